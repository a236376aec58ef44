// The giant form: the player as a towering giant in a city. It walks, runs
// and boosts; a sideways swing of the remote starts a combo of up to three
// punches whose window the punch animations open and close; a button fires
// the eye laser, which scorches what it cannot break; a shaken nunchuk winds
// up a roar that spends growl charge; an upward jerk of the remote then a
// downward one stomps out a shockwave. Its body's touches bump it off walls.
#pragma once
#include <cstdint>

#include "game/core/CWibbleEffect.h"
#include "game/player/CMainCharacterState.h"
#include "game/presentation/CPropCharacterAnimSystem.h"

class CFWorldNodeEffect;
class CFWorldNodeOverlay;
class CFxScorch;
class CFEntityClass;
struct _TBSimulationCollision;
struct _TBSimulation;

// Gaits.
constexpr int32_t GIANT_STAND = 0;
constexpr int32_t GIANT_WALK = 1;
constexpr int32_t GIANT_RUN = 2;
constexpr int32_t GIANT_BOOST = 3;
constexpr int32_t GIANT_NO_GAIT = 4;

/// The movement class while boosting.
constexpr int32_t GIANT_MOVE_BOOST = 4;

// The flags word, from its top bit down.
constexpr uint32_t GIANT_LASER_IDLE = 0x80000000u;       // bit 31: ready or cooling down
constexpr uint32_t GIANT_LASER_START = 0x40000000u;      // 30
constexpr uint32_t GIANT_LASER_FIRING = 0x20000000u;     // 29
constexpr uint32_t GIANT_LASER_LIVE = 0x10000000u;       // 28: the beam between the animation's switches
constexpr uint32_t GIANT_COMBO_IDLE = 0x08000000u;       // 27
constexpr uint32_t GIANT_COMBO_START = 0x04000000u;      // 26
constexpr uint32_t GIANT_COMBO_DAMAGE = 0x02000000u;     // 25
constexpr uint32_t GIANT_COMBO_WINDOW = 0x01000000u;     // 24
constexpr uint32_t GIANT_EARLY_OUT_ALLOWED = 0x00800000u;  // 23
constexpr uint32_t GIANT_NEXT_PUNCH = 0x00400000u;       // 22
constexpr uint32_t GIANT_EARLY_OUT = 0x00200000u;        // 21
constexpr uint32_t GIANT_PUNCH_BLENDING = 0x00100000u;   // 20
constexpr uint32_t GIANT_STANDING_PUSH = 0x00080000u;    // 19: the stick pushed during a standing punch
constexpr uint32_t GIANT_RUNNING_PUNCH = 0x00040000u;    // 18
constexpr uint32_t GIANT_GROWL_IDLE = 0x00020000u;       // 17
constexpr uint32_t GIANT_GROWL_REQUEST = 0x00010000u;    // 16
constexpr uint32_t GIANT_STOMP_DETECTED = 0x00008000u;   // 15
constexpr uint32_t GIANT_STOMP_IDLE = 0x00004000u;       // 14
constexpr uint32_t GIANT_SHOCKWAVE_LIVE = 0x00002000u;   // 13

// Combo step phases.
constexpr int32_t GIANT_STEP_START = 0;
constexpr int32_t GIANT_STEP_PLAYING = 1;
constexpr int32_t GIANT_STEP_CLOSED = 2;
constexpr int32_t GIANT_STEP_FINISHING = 3;
constexpr int32_t GIANT_STEP_NONE = 4;

// Stomp phases.
constexpr int32_t GIANT_STOMP_COOLDOWN = 0;
constexpr int32_t GIANT_STOMP_ARMED = 1;
constexpr int32_t GIANT_STOMP_STOMPING = 2;
constexpr int32_t GIANT_STOMP_ENDING = 3;

/// The overlay slots: the bump, the upper body (growl and stomp), and the laser's while moving and standing.
constexpr EQMVOverlayAnimID GIANT_BUMP_OVERLAY = 26;
constexpr EQMVOverlayAnimID GIANT_UPPER_OVERLAY = 72;
constexpr EQMVOverlayAnimID GIANT_LASER_MOVING = 35;
constexpr EQMVOverlayAnimID GIANT_LASER_STANDING = 36;
constexpr EQMVOverlayAnimID GIANT_NO_PUNCH = 109;

/// Nunchuk samples of shaking that start a growl, and that make it a roar.
constexpr int32_t GIANT_SHAKE_TRIGGER = 50;
constexpr int32_t GIANT_FULLY_CHARGED = GIANT_SHAKE_TRIGGER + 75;
constexpr float GIANT_GROWL_MAX = 3.0f;
constexpr float GIANT_LASER_COOLDOWN = 10.0f;  // seconds
constexpr float GIANT_SHOCKWAVE_MAX_MULTIPLIER = 5.0f;
constexpr float GIANT_SHOCKWAVE_LIFETIME = 0.75f;
constexpr float GIANT_SHOCKWAVE_FINAL_RADIUS = 1500.0f;
constexpr float GIANT_AIRBORNE_DEATH = 6.0f;  // seconds
constexpr float GIANT_BUMP_STRENGTH = 25.0f;

class CMainCharacterStateGiantSnivvet : public CMainCharacterState {
 public:
  /// One punch of the combo: its overlays standing and moving, its bone sweeps (CRCs, 0 none) and its strength.
  struct THitComboInfo {
    EQMVOverlayAnimID standingAnim;
    EQMVOverlayAnimID movingAnim;
    uint32_t sweepStart[2];
    uint32_t sweepEnd[2];
    float multiplier;
  };
  static const THitComboInfo m_axHitComboInfo[3];

  CMainCharacterStateGiantSnivvet();
  ~CMainCharacterStateGiantSnivvet() override;
  void Update() override;
  void Input() override;
  void LoseFocus() override;
  void GainFocus() override;
  int SafeToPlayOverlayAnim() override { return 1; }
  void PrepareForCutscene() override { ResetState(); }
  void PrepareForHoldState(unsigned int flags) override;
  /// Trip (17), the heavy blow (16) and the net (20) take the giant out of the state; always 1.
  int Hit(EQMVHitType kind, CPropBase* source, float* vector, float* point, float strength) override;
  void EnableMovement(int enable) override;
  virtual void ResetState();

  /// The strength the touch hands to the other prop: 0 for a touch behind, 1 for a breakable or a hazard,
  /// 25 for a bump, else 0.25.
  float HandleCollision(_TBSimulationCollision* collision);
  static int SnivvetCollisionCallback(_TBSimulation* s, _TBBody* own, _TBBody* other,
                                      _TBSimulationCollision* collisions, int count);
  void UpdateCombo();

  void UpdateLazer(unsigned int animId);
  void UpdateGrowl(unsigned int animId);
  void UpdateStomp();
  void UpdateStompDetect();
  /// Growl charge: a gift (amount ≥ 1, set or added, at most 3; refused at a full 3 when added) or a spend.
  int AddGrowl(int amount, int set);
  /// The charge pickup's boost (5 s at full speed), only while laser, growl, combo and stomp are all idle.
  void ChargeBoost();
  /// The stomp's impact: the shockwave at the right foot, its rumble and the screen wobble.
  void EnableShockwave();
  /// The beam of this frame from the eye at `eye` looking along `dir`: level, 6000 out from the giant; what it
  /// meets is hit, and what refuses the hit is scorched; the crowd is warned.
  void FireBeam(const float* eye, const float* dir);
  /// The animation's beam switch: the beam live and its sound and effect on, or all off.
  void EnableLaser(int enable);

  /// The script actions of the punch animations (each only while a combo runs).
  void HitComboCheck(int open);
  void EnableHitComboDamage(int on);
  void CanEarlyOutCombo();

  /// The giant form of a main character node (class 115 or derived) whose current state it is, else null.
  static CMainCharacterStateGiantSnivvet* OfActionNode(CFWorldNode* node);
  /// The thirteenth script value of a class when it is a float, else 1.0 (logged once).
  float GrowlHeightFactor(CFEntityClass* cls);

  bool LaserIdle() const { return flags & GIANT_LASER_IDLE; }
  bool ComboIdle() const { return flags & GIANT_COMBO_IDLE; }
  bool GrowlIdle() const { return flags & GIANT_GROWL_IDLE; }
  bool StompIdle() const { return flags & GIANT_STOMP_IDLE; }

  CWibbleEffectData stompWibble;
  float step[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float beamStart[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float beamEnd[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPropMainCharacter* player = nullptr;
  CFWorldNodeEffect* laserEffect = nullptr;
  CFxScorch* scorchEffect = nullptr;
  CFWorldNodeEffect* shockwaveEffect = nullptr;
  CFWorldNodeEffect* growlEffect = nullptr;
  float speed = 0.0f;
  float boostTime = 0.0f;
  int32_t gait = GIANT_NO_GAIT;
  EQMVOverlayAnimID comboAnim = GIANT_NO_PUNCH;
  int32_t punchLanded = 0;
  int32_t stepPhase = GIANT_STEP_NONE;
  EQMVOverlayAnimID laserAnim = GIANT_LASER_STANDING;
  int32_t boostActive = 0;
  int32_t inputDisabled = 0;
  int32_t giantHitTaken = 0;
  int32_t active = 0;
  float laserCooldown = 0.0f;
  float laserCharge = 0.0f;
  CFWorldNodeOverlay* laserReadyOverlay = nullptr;
  float growlCharge = 0.0f;
  uint32_t flags = 0;
  float turnRate = 5.0f;
  float acceleration = 25.0f;
  float deceleration = 800.0f;
  float walkThreshold = 60.0f;
  float runThreshold = 650.0f;
  float startSpeed = 250.0f;
  float beamStartOffset = 150.0f;
  float beamLength = 6000.0f;
  float laserCooldownTime = GIANT_LASER_COOLDOWN;
  int32_t scorchStarted = 0;
  uint32_t comboStep = 0;
  float airborneTime = 0.0f;
  int32_t punchDetector = -1;
  int32_t secondDetector = -1;
  float shakeCharge = 0.0f;
  float stompTimer = 0.0f;
  float shockwaveMultiplier = 0.0f;
  float growlCooldown = 0.0f;
  int32_t fullyCharged = 0;
  int32_t growlCharging = 0;
  int32_t stompLanded = 0;
  int32_t netted = 0;
  float postNetTimer = 0.0f;  // seconds left of the calm after a net let the player go (the net copter sets 4)
  uint32_t stompAnim = 0;
  uint32_t growlAnim = 0;
  int32_t stompPhase = GIANT_STOMP_COOLDOWN;

 private:
  /// The punch's bone sweeps of this frame, with its rumble and impact effect on the first landing.
  void comboDamage();
  /// A named animation on the upper-body overlay (its name is kept by the caller); false when the character
  /// has no overlays.
  bool playUpper(uint32_t anim, float blendIn, float blendOut);
  bool upperPlaying() const;
  /// The right foot's world place, or the giant's own without the bone; false without a transform.
  bool footPosition(float* at) const;
  /// The stick's magnitude, 0 without a player.
  float stick() const;
  void releaseDetectors();
  /// Every prop met by the cylinder at `at` so turned: Hit(kind, ...) with that strength; kind 10 for hit
  /// chargers when chargers.
  void cylinderHits(const float* at, const float* orientation, float radius, float height, EQMVHitType kind,
                    float strength, bool chargers);
  int32_t heightFactorLogged = 0;
};
