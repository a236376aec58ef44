// The giant form thrown back by a heavy hit (popped up, thrown away from the
// blow, sliding out after landing) or held in a net until the net lets go.
// It takes no further hits.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

/// Hit kinds of the giant form: thrown, netted, and the state left.
constexpr EQMVHitType MAINCHARACTER_GIANTHIT_THROWN = EQMVHitType(16);
constexpr EQMVHitType MAINCHARACTER_GIANTHIT_NETTED = EQMVHitType(20);
constexpr EQMVHitType MAINCHARACTER_GIANTHIT_LEFT = EQMVHitType(21);
/// Seconds of sliding out after the landing.
constexpr float MAINCHARACTER_GIANTHIT_RECOVERY = 1.0f;
/// 60ths off the ground after which a thrown giant dies.
constexpr float MAINCHARACTER_GIANTHIT_FALL_DEATH_TIME = 360.0f;

class CMainCharacterStateGiantHit : public CMainCharacterStateUnhittable {
 public:
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;

  float hitVector[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float hitPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float throwDirection[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float throwVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float recoveryTimer = 0.0f;  // seconds
  int32_t landed = 0;
  EQMVHitType hitKind = MAINCHARACTER_GIANTHIT_LEFT;
  CPropMainCharacter* player = nullptr;
};
