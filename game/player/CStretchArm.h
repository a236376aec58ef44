// One of the player's two stretch arms, right or left: a shot goes out over
// 0.4 s as a growing wavy line, holds on to a target point or is pulled back
// with a decaying wiggle, and the hand node at its tip shows once the arm has
// been out for four frames. The shape is kept in arm space (x sideways, y up,
// z along the arm, 1.0 the full length) in a ring of the last four frames,
// which the drawing fades as a trail.
#pragma once
#include <cstdint>

class CFWorldNodeAdvanced;
class CFTransform;
class CPickup;
class CPropBase;
class CFResource;
struct _TBPrimVertex;

// Phases of a shot.
constexpr int32_t STRETCHARM_IDLE = 0;
constexpr int32_t STRETCHARM_EXTENDING = 1;
constexpr int32_t STRETCHARM_HOLDING = 3;
constexpr int32_t STRETCHARM_RETRACTING = 5;
/// Points of a shape, frames of the ring.
constexpr int STRETCHARM_POINTS = 40;
constexpr int STRETCHARM_FRAMES = 4;
/// Seconds a shot takes to go out, and over which the wiggle of a retraction dies away.
constexpr float STRETCHARM_EXTEND_TIME = 0.4f;
constexpr float STRETCHARM_WIGGLE_TIME = 0.3f;
/// A retraction ends once the tip is this near the shoulder.
constexpr float STRETCHARM_RETRACTED = 0.1f;
/// A left arm's retraction this long after its start sounds.
constexpr float STRETCHARM_SOUND_AFTER = 0.2f;
/// The drawn strip's width, and the alpha of its newest frame (halved for each older one).
constexpr float STRETCHARM_WIDTH = 3.0f;
constexpr int STRETCHARM_ALPHA = 127;
/// The ends of a trailing frame fade over this many vertices.
constexpr int STRETCHARM_FADE_VERTICES = 10;

class CStretchArm {
 public:
  CStretchArm(int32_t armSide = 0) : side(armSide) { reset(); }

  /// The arm's nodes and side; the upper arm follows the owner's shoulder bone.
  void GlobalInit(CFWorldNodeAdvanced* owner, CPropBase* hand, CPropBase* upperArm, CFResource* texture, int armSide);
  /// Starts a shot of that length at the target point, or at the pickup's position, or straight ahead (both null).
  void StartArm(float armLength, const float* targetPoint, CPickup* fetched);
  /// One frame of the shape; 1 while the arm is out. Inline: an idle arm, most frames, only moves its ring on.
  int Update() {
    // The ring's index is never negative: a mask moves it on without the remainder's sign fix.
    static_assert((STRETCHARM_FRAMES & (STRETCHARM_FRAMES - 1)) == 0);
    frameIndex = (frameIndex + 1) & (STRETCHARM_FRAMES - 1);
    return phase == STRETCHARM_IDLE ? 0 : stepOut();
  }
  /// The current frame's points in the world: along the player's orientation without a target, else from the
  /// shoulder to the target point. A target on the line of the shoulder's right vector (or at the shoulder) gives
  /// no frame of its own: the last one is kept.
  /// The hand goes to the tip, turned along its last segment, and the upper arm's offset along its first.
  void PreRenderUpdate(const float* orientation, const float* shoulder);
  /// Draws the ring's four frames, newest first, as fading strips through the world's 3-D vertex buffer.
  void RenderArm(CFTransform* playerTransform);
  /// The strip of ring pass 0-3 (0 the current frame) with normals up: its vertices (2 a point), 0 when the
  /// frame has fewer than 2 points. out has room for 2 × STRETCHARM_POINTS.
  int BuildStrip(int pass, const float* up, _TBPrimVertex* out) const;
  /// Pulls an extending or holding arm back from the start of its retraction; other phases stay.
  void Retract() {
    if (phase != STRETCHARM_EXTENDING && phase != STRETCHARM_HOLDING) return;
    phase = STRETCHARM_RETRACTING;
    time = 0.0f;
  }
  /// The fixed shoulder points of every ring frame, no shot.
  void reset();
  /// The x of the arm's fixed second point: to the right for the right arm.
  float Offset() const { return side == 0 ? 0.03f : -0.03f; }

  int32_t side = 0;  // 0 right, 1 left
  float length = 0.0f;
  CFResource* texture = nullptr;
  CPropBase* hand = nullptr;
  CPropBase* upperArm = nullptr;
  float shape[STRETCHARM_FRAMES][STRETCHARM_POINTS][4] = {};
  int32_t pointCount = 0;
  float world[STRETCHARM_FRAMES][STRETCHARM_POINTS][4] = {};
  float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the arm's frame last placed
  int32_t frameCounts[STRETCHARM_FRAMES] = {};
  int32_t frameIndex = 0;
  int32_t hasTarget = 0;
  float target[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPickup* pickup = nullptr;
  int32_t phase = STRETCHARM_IDLE;
  float time = 0.0f;  // seconds in the phase
  float extendTime = 0.0f;
  int32_t wiggleSign = 1;

 private:
  /// The frame of an arm that is out when it starts.
  int stepOut();
  void extend();
  void retract();
  void endPhase();
  void showHand(bool show);
};
