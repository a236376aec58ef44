/*
 * Carries out the smart door's script actions by finding a door and calling one method on it. The
 * actions that name a node get their door through doorOf, while the two sound actions take nothing
 * from their parameters and use runningDoor, which reads fCurrentActionNode. Each action returns 1
 * even when no door was found, so the result does not tell whether anything happened.
 */
#include "game/script/fDoorVerbs.h"

#include "game/entityclasses/props/CECDoorClasses.h"
#include "game/props/CPropSmartDoor.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/fVerbFactories.h"

namespace {
// Parms has to be the calling action's own parameter type: the static_cast is unchecked.
template <class Parms>
CPropSmartDoor* doorOf(CFFunctionActionParms* parms) {
  return gSmartDoorOf(static_cast<Parms*>(parms)->parameters.node.node);
}

// The door running the action, of the class "Smart Door" itself (not one derived from it).
CPropSmartDoor* runningDoor() {
  CFWorldNode* node = fCurrentActionNode;
  // Tested left to right, so a null node or one without a class returns before classId is read.
  if (!node || !node->entityClass || node->entityClass->classId != FENTCLASS_SMARTDOOR) return nullptr;
  return gSmartDoorOf(node);
}
}  // namespace

int LockDoor(CFFunctionActionParms* parms) {
  if (CPropSmartDoor* door = doorOf<CFLockDoor>(parms)) door->Lock();
  return 1;
}
FVERB_FACTORY(LockDoor)

int UnlockDoor(CFFunctionActionParms* parms) {
  if (CPropSmartDoor* door = doorOf<CFUnlockDoor>(parms)) door->Unlock();
  return 1;
}
FVERB_FACTORY(UnlockDoor)

int ForceDoorOpen(CFFunctionActionParms* parms) {
  if (CPropSmartDoor* door = doorOf<CFForceDoorOpen>(parms)) door->ForceOpen();
  return 1;
}
FVERB_FACTORY(ForceDoorOpen)

int ForceDoorClosed(CFFunctionActionParms* parms) {
  if (CPropSmartDoor* door = doorOf<CFForceDoorClosed>(parms)) door->ForceClosed();
  return 1;
}
FVERB_FACTORY(ForceDoorClosed)

int UnforceDoor(CFFunctionActionParms* parms) {
  if (CPropSmartDoor* door = doorOf<CFUnforceDoor>(parms)) door->Unforce();
  return 1;
}
FVERB_FACTORY(UnforceDoor)

int DoorOpenSound(CFFunctionActionParms*) {
  // The argument picks the sound: 1 the opening one here, 0 the closing one in DoorCloseSound.
  if (CPropSmartDoor* door = runningDoor()) door->EndDoorSound(1);
  return 1;
}
FVERB_FACTORY(DoorOpenSound)

int DoorCloseSound(CFFunctionActionParms*) {
  if (CPropSmartDoor* door = runningDoor()) door->EndDoorSound(0);
  return 1;
}
FVERB_FACTORY(DoorCloseSound)
