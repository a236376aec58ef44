// The smart door's script actions: lock and unlock it, force it open or
// closed, and end the forcing. Each acts on a smart door only; any other node,
// or none, is left alone. The two sound actions end the door's opening or
// closing sound; they act on the door whose own action list runs them, and
// only when its class is "Smart Door" itself.
#pragma once
#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

FENGINE_ACTION(LockDoor, "Lock Door", VerbNode, 0x59724EB8u)
FENGINE_ACTION(UnlockDoor, "Unlock Door", VerbNode, 0x59724EB8u)
FENGINE_ACTION(ForceDoorOpen, "Force Door Open", VerbNode, 0x59724EB8u)
FENGINE_ACTION(ForceDoorClosed, "Force Door Closed", VerbNode, 0x59724EB8u)
FENGINE_ACTION(UnforceDoor, "Unforce Door", VerbNode, 0x59724EB8u)
FENGINE_ACTION(DoorOpenSound, "DoorOpenSound", VerbNone, 0u)
FENGINE_ACTION(DoorCloseSound, "DoorCloseSound", VerbNone, 0u)

inline constexpr TFSimpleVerbRow fDoorActionRows[] = {
    fVerbRow("Lock Door", LockDoor, PbfLockDoor),
    fVerbRow("Unlock Door", UnlockDoor, PbfUnlockDoor),
    fVerbRow("Force Door Open", ForceDoorOpen, PbfForceDoorOpen),
    fVerbRow("Force Door Closed", ForceDoorClosed, PbfForceDoorClosed),
    fVerbRow("Unforce Door", UnforceDoor, PbfUnforceDoor),
    fVerbRow("DoorOpenSound", DoorOpenSound, PbfDoorOpenSound),
    fVerbRow("DoorCloseSound", DoorCloseSound, PbfDoorCloseSound),
};
