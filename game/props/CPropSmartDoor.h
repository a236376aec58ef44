// The smart door: a game object that opens by itself while the player, or
// the line from the camera to the player, is near, and closes when they go;
// it can be locked, forced open or closed by script, keeps its doorway's
// portal transparent only while open, and stays shut until the rooms on both
// sides of the portal are loaded. Each change waits for the running
// transition animation to end.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

enum : int32_t { DOORSTATE_OPEN = 0, DOORSTATE_CLOSED = 1, DOORSTATE_LOCKED = 2 };
enum : int32_t { DOORFORCE_NONE = 0, DOORFORCE_OPEN = 1, DOORFORCE_CLOSED = 2 };

class CPropSmartDoor : public CPropGameObject {
 public:
  /// The game object's; at the last pass the lock from the class (with its effects) and the four sounds.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The game object's, then the door's start, nearness, portal and state change.
  void Update() override;
  /// The common prop record, then the state, lock, remembered lock, forcing and start words.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote; the lock effects follow the lock, and a started door plays the idle of the
  /// state read.
  int UserFunction2(void* cursor) override;
  int GetType() override { return QMVPROPTYPE_PROPBASE; }

  /// 1 when the class names no portal, or its portal has both rooms and their sectors are loaded; 0 for a portal
  /// that did not resolve. The portal is transparent while the door opens, is open or closes, or plays nothing.
  int ArePortalsLoaded();
  /// The lock effects: the locked effect on and the unlocked off while locked, the other way round while not.
  void SetLockEffects();

  // The script's operations ("Lock Door", "Unlock Door", "Force Door Open", "Force Door Closed", "Unforce Door").
  void Lock();
  void Unlock();
  void ForceOpen();
  void ForceClosed();
  void Unforce();
  /// The end of the opening (`opened`) or closing sound, run by the door's own action list ("DoorOpenSound",
  /// "DoorCloseSound"): every sound of the opening (closing) sound stopped and the opened (closed) sound, when
  /// the class names one, played once through the world's sound context.
  void EndDoorSound(int opened);

  int32_t m_nDoorState = DOORSTATE_CLOSED;
  int32_t m_bLocked = 0;
  int32_t m_bLockWhenUnforced = 0;  // the lock to restore when the forcing ends
  int32_t m_nForced = DOORFORCE_NONE;
  uint32_t m_uClosingSound = 0;
  uint32_t m_uClosedSound = 0;
  uint32_t m_uOpeningSound = 0;
  uint32_t m_uOpenedSound = 0;
  int32_t m_bStarted = 0;   // the closed idle has been started
  int32_t m_pDoorSound = 0;  // handle of the opening or closing sound last started, 0 for none

 private:
  /// 1 when the point on the player–camera line nearest the door is closer than the class's distance.
  int isNear() const;
  /// A transition, then its idle queued looped.
  void playTransition(int transition, int idle);
  /// The state change in the log ("opens", "closes", "locks", "unlocks"), by the door's name.
  void logChange(const char* change) const;
  /// The door's sound at the door, its handle kept.
  void startSound(uint32_t sound);
  /// The lock remembered at the forcing put back, and forgotten.
  void relockIfRemembered();
};

/// The node as a smart door (a door factory made it, its class "Smart Door" or derived), else null.
CPropSmartDoor* gSmartDoorOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropSmartDoor();
