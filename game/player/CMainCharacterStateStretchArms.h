// The player shooting its arms out: at a pickup ahead they fetch it back
// between the hands, else they reach out as an attack. A reach stops on what
// it hits; the state returns to Move once both arms are back. What the arms
// do is its mode. A touch while the player swings on them ends the swing (the
// body callback).
#pragma once

#include "game/player/CMainCharacterState.h"

class CPickup;
class CPickupManager;
class CRefPointGrappleTarget;

// Modes of the stretch arms.
constexpr int32_t STRETCHARMS_REACH = 1;
constexpr int32_t STRETCHARMS_APPROACH = 2;  // flying towards the grapple point
constexpr int32_t STRETCHARMS_SWING = 3;
constexpr int32_t STRETCHARMS_FETCH = 4;
/// How far ahead the arms look for a pickup.
constexpr float STRETCHARMS_RANGE = 525.0f;
/// The reach's hit sphere about the hands, its push, and how near the hands' height a level prop stops it.
constexpr float STRETCHARMS_HIT_RADIUS = 30.0f;
constexpr float STRETCHARMS_PUSH = 400.0f;
constexpr float STRETCHARMS_LEVEL_STOP = 15.0f;
/// The granted move of the swing, the hands' spread about a grapple point, the rope's pull-in per 60th.
constexpr uint32_t STRETCHARMS_SWING_MOVE = 0x20000000u;
constexpr float STRETCHARMS_HAND_SPREAD = 25.0f;
constexpr float STRETCHARMS_ROPE_RATE = 6.0f;
/// The swing's rate change per 60th and its bound (radians per 60th).
constexpr float STRETCHARMS_SWING_ACCEL = 0.002f;
constexpr float STRETCHARMS_SWING_MAX_RATE = 0.05f;

class CMainCharacterStateStretchArms : public CMainCharacterState {
 public:
  void Input() override;
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;

  /// On the way to a grapple point or swinging from it.
  bool Swinging() const { return mode == STRETCHARMS_APPROACH || mode == STRETCHARMS_SWING; }
  /// A fetched pickup rides back between the hands; one collected meanwhile goes back to where it was.
  void UpdateCollection();
  /// The reach's blows while the right arm extends; what stops the arms.
  void CheckCollisions();
  /// What the arms were doing, forgotten: no mode, pickup or starting place.
  void ClearArms() {
    mode = 0;
    pickup = nullptr;
    grappleTarget = nullptr;
    approachSide = 0;
    for (int k = 0; k < 3; ++k) pickupStart[k] = 0.0f;
    pickupStart[3] = 1.0f;
  }
  /// Stops both arms where they are: holding on to a target point, else pulled back; no pickup any more.
  void StopArms();
  /// A frame of the swing: the heading eased round the grapple point, the approach and the swing itself, the
  /// release into Jump on the far side.
  void UpdateSwing();
  /// The fetched pickup was taken: the arms and the state let go of it, so that losing focus does not collect
  /// it a second time.
  void PickupTaken(const CPickup* taken) {
    if (taken && taken == pickup) forgetPickup();
  }

  int32_t mode = 0;
  float pickupStart[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPickup* pickup = nullptr;
  int32_t approachSide = 0;
  CRefPointGrappleTarget* grappleTarget = nullptr;
  float ropeLength = 0.0f, ropeTargetLength = 0.0f, ropeRate = 0.0f;
  float heading = 0.0f, headingTarget = 0.0f, headingFollowRate = 0.0f, headingMaxStep = 0.0f;  // radians
  float swingAngle = 0.0f, swingRate = 0.0f;  // radians, per 60th

 private:
  /// Takes hold of the grapple point with both hands and jumps (on the ground) towards it.
  void startSwing(CRefPointGrappleTarget* target, int side);
  /// The chase camera looks down a little while the player swings.
  void hintCamera();
  /// The midpoint of the two hand nodes; false without both.
  bool handsMidpoint(float* out) const;
  void forgetPickup();
};
