// Working a mechanism: the operate box hands over a mover (a winch, lever,
// pull handle, pump or power generator) and its operating position. The
// player turns, then walks onto that position, plays the mover's operating
// animation in step with the mover's turn and drives it by the mover's
// control kind: circling the remote, alternating the stick, or pumping
// (remote strokes, shakes, a pointer pull on the power bar, or button
// presses). A new jump press, or a mover that is done, lets go: the end
// animation plays, the player steps back and returns to Move.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

class CPropObjectMover;
class CPropPowerGenerator;
class CFWorldNode;
struct TECObjectMoverParameters;
struct _TBAnimTreeNode;

// Operating animations by the mover's object type, and the end animation.
constexpr int32_t OPERATE_ANIM_WINCH = 24;  // "winchflat"
constexpr int32_t OPERATE_ANIM_WINCH_END = 25;  // "winchend"
constexpr int32_t OPERATE_ANIM_LEVER = 73;  // "leverplatform"
constexpr int32_t OPERATE_ANIM_PULL = 100;  // "pullloop"
constexpr int32_t OPERATE_NO_ANIM = -1;

// Control kinds (the mover's method).
constexpr int32_t OPERATE_KIND_CIRCLE = 0;
constexpr int32_t OPERATE_KIND_STICK_SIDEWAYS = 1;
constexpr int32_t OPERATE_KIND_STICK_UPDOWN = 2;
constexpr int32_t OPERATE_KIND_PUMP = 3;

// Input flags.
constexpr uint32_t OPERATE_INPUT_STICK_Y_SIDE = 0x40000000u;
constexpr uint32_t OPERATE_INPUT_STICK_X_SIDE = 0x20000000u;  // also the side of the last shake
constexpr uint32_t OPERATE_INPUT_FRESH_PRESS = 0x10000000u;

constexpr float OPERATE_CIRCLE_Z_TOLERANCE = -0.4f;
constexpr float OPERATE_CIRCLE_DETECT_MIN_FAIL_DURATION = 1.0f;
/// The last circle angle when there is none.
constexpr float OPERATE_NO_CIRCLE_ANGLE = 3.4028235e38f;
/// The HUD overlay of the power generator's bar, and the info line's.
constexpr int OPERATE_POWER_OVERLAY = 69;
constexpr int OPERATE_INFO_OVERLAY = 70;

class CMainCharacterStateOperate : public CMainCharacterState {
 public:
  void GainFocus() override;
  void Input() override;
  void Update() override;
  void LoseFocus() override;
  /// No hazard may start a contact animation while the player works a mover.
  int SafeToPlayOverlayAnim() override { return 0; }

  /// 1 when the player may take the mover up: enabled, not completed, not all locked, of object type 0, 1 or 3.
  static int CanTakeUp(CPropObjectMover* mover);
  /// The start place and facing, the target place and facing, the leave place, the approach times and the
  /// animation offset.
  void SetupCharacterAnimPosition();
  /// The stroke detector of the pump in spline travel; acc the remote's mean acceleration.
  void PlungerUpdate(const float* acc);
  /// The pointer's pull on the power bar; pointer the prepared pointer position (x, y). acc is not used.
  void PullTabUpdate(const float* acc, const float* pointer);
  /// The operating animation of an object type: OPERATE_NO_ANIM for a type other than 0, 1, 3.
  static int32_t OperatingAnimOf(int32_t objectType);

  /// The stroke timer, one for the whole program.
  static float fStateTimer;

  float targetOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float targetPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float leavePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float startOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float startPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPropObjectMover* mover = nullptr;  // set by the operate box, never cleared here
  CFWorldNode* standNode = nullptr;   // the box's operating position, set by the box
  float animOffset = 0.0f;            // fraction of one cycle of the operating animation
  float positionProgress = 0.0f;
  float rotationProgress = 0.0f;
  float positionTime = 0.0f;  // 0: at once; kept from the last operation when not computed
  float rotationTime = 0.0f;
  int32_t inPosition = 0;
  int32_t leaving = 0;
  int32_t operating = 0;  // 1 from GainFocus to LoseFocus
  float smoothedAmount = 0.0f;
  float amount = 0.0f;
  float catchUpRate = 0.01f;  // per 60th
  float circleFailTimer = 0.0f;  // seconds
  float strokeIdleTime = 0.0f;   // seconds
  int32_t plungerPhase = 0;
  float lastStrokeDirection[2] = {0.0f, 0.0f};
  uint32_t inputFlags = 0;
  float alternationTimer = 0.0f;  // 60ths
  float circleRate = 0.0f;        // turns per frame
  float lastCircleAngle = 0.0f;
  float operateOutput = 0.0f;

 private:
  /// The mover's class values, or null.
  const TECObjectMoverParameters* moverClass() const;
  int32_t controlKind() const;
  /// The mover as a power generator of the pump kind, else null.
  CPropPowerGenerator* pumpedGenerator() const;
  /// The operating animation's tree node, or null.
  _TBAnimTreeNode* animNode(int32_t id) const;
  /// Whether the end animation is still playing.
  bool endAnimRunning() const;
  /// (point - position) / dt60 x 60 as the input velocity; a frame of no time sets none.
  void approachPoint(const float* point);
  void letGo();
  /// Unless the mover is finished or at cycle position 0: its release boost.
  void releaseObject();
  void circleInput();
  void stickInput(int32_t channel, uint32_t flag, bool setWhenPositive);
  void pumpInput();
  CFWorldNode* powerBar() const;
};
