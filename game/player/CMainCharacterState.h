// The player's state machine and the base of its states: a change is only
// requested and taken over in the player's post-update, so the last accepted
// request of a frame wins. The base state lets every hit through and does
// nothing else; the states that later issues bring are the base state until
// they come.
#pragma once
#include <cstdint>

#include "game/core/Util_CStateSystem.h"
#include "game/props/CPropBase.h"
#include "simulation/body.h"

class CPropMainCharacter;

/// Change parameters a requester hands to the state that gains focus.
constexpr uint32_t MAINCHARACTER_CHANGE_FALL = 0x80000000u;          // Jump starts falling, no impulse
constexpr uint32_t MAINCHARACTER_CHANGE_FALLING_DEATH = 0x20000000u;  // Death by falling

class CMainCharacterStateSystem : public Util_CStateSystem {
 public:
  explicit CMainCharacterStateSystem(CPropMainCharacter* owner);

  uint32_t changeParameter = 0;
  CPropMainCharacter* player;
};

class CMainCharacterState : public Util_CState {
 public:
  virtual int SafeToPlayOverlayAnim() { return 1; }
  virtual void PrepareForCutscene() {}
  virtual void PrepareForHoldState(unsigned int) {}
  /// 1 lets the hit go on to the player's own handling.
  virtual int Hit(EQMVHitType, CPropBase*, float*, float*, float) { return 1; }
  virtual void EnableMovement(int) {}

  /// The prop a body belongs to, or null.
  static CPropBase* PropOfBody(_TBBody* body);
  /// The contact callback of the player's body (its character's user callback when it has one), and setting it.
  static TBBodyContactCallback ContactCallbackOf(CPropMainCharacter* player);
  static void SetContactCallback(CPropMainCharacter* player, TBBodyContactCallback callback);

  /// Off the ground for longer than delay (seconds): a fall into Jump; on the ground the time in the air starts
  /// again. Whether the player is on the ground.
  bool FallAfter(float delay);
  /// The jump button held on the ground, or within the falling delay of leaving it, with the first jump allowed:
  /// Jump.
  void JumpIfAsked(bool grounded);

  CMainCharacterStateSystem* States() const { return static_cast<CMainCharacterStateSystem*>(system); }
  CPropMainCharacter* Player() const { return States()->player; }
};

/// A state that takes no hits and lets no overlay animation play over it.
class CMainCharacterStateUnhittable : public CMainCharacterState {
 public:
  int SafeToPlayOverlayAnim() override { return 0; }
  int Hit(EQMVHitType, CPropBase*, float*, float*, float) override { return 0; }
};
