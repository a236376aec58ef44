// The turret: a destructible gun emplacement. Packed until armed (by itself
// when its target comes within range, by its group or by a script), it
// unpacks, turns after its target, fires its shots from the actor's
// "barrelend", waits and packs up again. Hits count only while it is armed.
#pragma once
#include <cstdint>

#include "game/props/CPropDestructionObject.h"

class CPropBase;
class CTurretGroup;
struct TECTurretParameters;

// m_uTurretFlags
constexpr uint32_t TURRET_ARMED = 0x80000000u;
constexpr uint32_t TURRET_IN_GROUP = 0x40000000u;
constexpr uint32_t TURRET_SELF_ARMING = 0x20000000u;
constexpr uint32_t TURRET_STOP_REQUESTED = 0x10000000u;

enum ETurretStage : int32_t {
  TURRET_STAGE_UNPACK = 0,
  TURRET_STAGE_UNPACKING = 1,
  TURRET_STAGE_AIMING = 2,
  TURRET_STAGE_SHOOTING = 3,
  TURRET_STAGE_WAITING_TO_PACK = 4,
  TURRET_STAGE_PACKING = 5,
};

/// On target when 1 - (current . target) is below this (about 1.5 degrees).
constexpr float TURRET_ON_TARGET = 8.726646e-5f;
/// Radians per 60th; in effect no limit.
constexpr float TURRET_MAX_TURN_RATE = 9999.0f;
/// Seconds between two shots of one arming.
constexpr float TURRET_SHOT_INTERVAL = 2.0f;

class CPropTurret : public CPropDestructionObject {
 public:
  CPropTurret() = default;
  ~CPropTurret() override = default;

  /// The prop's parse; then its collision nodes' second group word gets group 3 in its upper half.
  void ParseNode(CFMode_World* world) override;
  /// First pass: the class's target, linked prop, tracking rate and self-arming; last pass: the placed
  /// orientation kept, "closed" played, out of the simulation.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The destruction object's update, then self-arming or the armed stages.
  void Update() override;
  /// The reactive object's hit while armed; a packed turret takes none (0).
  int Hit(EQMVHitType kind, CPropBase* source, float* vector, float* contactPoint, float amount) override;
  /// Disarmed; the class's destroyed list reset and run to completion.
  void Destroyed() override;
  /// The destruction object's record, then two reserved words, flags, shots left, stage, fire timer and
  /// cooldown; 0.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;

  /// Turns the current aim towards the target (at once with snap); 1 when on target. A target straight above
  /// or below leaves the aim as it was and is not on target.
  int TrackTarget(int snap);
  /// Current and target aim set to the placed orientation or (when the class asks) the target's, and written.
  void InitialiseOrientation();
  /// Arms a turret that is neither armed nor destroyed with this many shots; 1 when it did.
  int Arm(int shots);
  /// A stop request: aiming ends now, a wait to pack ends now, an unpacking or shot ends at its next aim.
  void RequestStop();
  /// Disarmed at once, "closed" played, out of the simulation.
  void ResetToClosed();
  /// Plays an animation on the turret and its linked prop: loop style 0 once, 1 looping.
  void PlayOnBoth(uint32_t animCrc, int loopStyle);
  int IsArmed() const { return (m_uTurretFlags & TURRET_ARMED) ? 1 : 0; }
  /// The turret values of the node's class, or null.
  TECTurretParameters* Settings() const;

  uint32_t m_auReserved[2] = {0u, 0u};  // saved only
  float m_qCurrentAim[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_qTargetAim[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fTrackingRate = 0.025f;
  float m_fMaxTurnRate = TURRET_MAX_TURN_RATE;
  float m_qPlacedOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  TECTurretParameters* m_pTurretClass = nullptr;
  CFWorldNode* m_pTarget = nullptr;
  CPropBase* m_pLinkedProp = nullptr;
  CTurretGroup* m_pGroup = nullptr;
  float m_fFireTimer = 0.0f;
  float m_fCooldown = 0.0f;
  int32_t m_nShotsLeft = 0;
  int32_t m_nStage = TURRET_STAGE_UNPACK;
  uint32_t m_uTurretFlags = 0;

 private:
  void selfArming();
  void armedStep();
  void fire();
  /// 1 when the actor no longer plays the animation (no actor: finished).
  int finished(uint32_t animCrc);
  /// The facing of the target in XZ; 0 when the target is straight above or below (no direction).
  int aimAtTarget(float* aim) const;
  void writeAim();
};

CFWorldNode* NodeFactory_CPropTurret();
/// The node as a turret when a turret class and its factory made it, else null.
CPropTurret* gTurretOf(CFWorldNode* node);
