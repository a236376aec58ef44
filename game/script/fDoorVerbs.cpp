#include "game/script/fDoorVerbs.h"

#include "game/props/CPropSmartDoor.h"
#include "world/fVerbFactories.h"

namespace {
template <class Parms>
CPropSmartDoor* doorOf(CFFunctionActionParms* parms) {
  return gSmartDoorOf(static_cast<Parms*>(parms)->parameters.node.node);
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
