// The lift: a platform that carries its riders along the knots of a spline
// node, each segment a straight line from its entry knot to its exit knot
// at a constant speed, turning back at the ends and finishing a run at the
// last knot, back at the first or at every knot. The slowdown and bouncy
// lifts build on its four steps.
#pragma once
#include <cstdint>

#include "game/props/CPropPlatform.h"

class CFWorldNodeSpline;
struct TFSplineSegment;

// m_nLiftState
constexpr int32_t LIFT_INITIALISE = 0;
constexpr int32_t LIFT_START = 1;
constexpr int32_t LIFT_MOVING = 2;
constexpr int32_t LIFT_SEGMENT_FINISHED = 3;
constexpr int32_t LIFT_PAUSED = 4;
constexpr int32_t LIFT_CONSTRUCTED = 5;

// m_nDirection
constexpr int32_t LIFT_FORWARD = 0;
constexpr int32_t LIFT_BACKWARD = 1;
constexpr int32_t LIFT_NOT_STARTED = 2;

class CPropLiftPlatform : public CPropPlatform {
 public:
  ~CPropLiftPlatform() override = default;

  /// The platform's; the class's copies and the path at the first pass, a reset at the last.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The platform's, then the step of the lift's state.
  void Update() override;
  /// The platform's reset, then back to segment 0 on the next frame.
  void Reset() override;
  /// The platform's record, the common record again, the lift's words and the packed position.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote; a segment cursor outside the path refuses the lift's part (logged).
  int UserFunction2(void* cursor) override;
  /// The node's motion this frame (units per 60th).
  void GetVelocity(float* out, CFTransform* rider) override;

  /// At the start of the segment under the cursor, aimed at its exit knot.
  virtual void InitialiseUpdate();
  /// Sets off forward.
  virtual void StartUpdate();
  /// One frame of travel towards the target.
  virtual void MovingUpdate();
  /// The target reached: the next segment, a turn at an end, a finished run.
  virtual void FinishSegmentUpdate();

  float m_vTarget[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  TFSplineSegment* m_pSegment = nullptr;
  CFWorldNodeSpline* m_pPathSpline = nullptr;
  float m_fSpeed = 0.0f;  // units per second
  float m_fStep = 0.0f;
  float m_fPauseTime = 0.0f;
  float m_fPauseTimer = 0.0f;
  int32_t m_nSegmentCursor = 0;  // forward: segment + 1; backward: segment
  int32_t m_nSegmentCount = 0;
  uint32_t m_auReserved[3] = {0u, 0u, 0u};
  int32_t m_nLiftState = LIFT_CONSTRUCTED;
  int32_t m_nDirection = LIFT_NOT_STARTED;
  int32_t m_nCompleteAt = 3;

 protected:
  /// Stops with the sounds the platform's deactivation stops.
  void liftHalt();
  /// The node's pending position.
  void setPendingPosition(const float* at);
  /// The node's current position, or null.
  const float* position() const;
  /// The node's first motion vector (and m_vVelocity) set to v.
  void setMotion(const float* v);
  /// The first motion vector, or null for a node that does not move.
  float* motion() const;
  void selectForward();
  void selectBackward();

 private:
  void pauseStep();
  void finishRun() { ApplyCompletion(); }
};

CFWorldNode* NodeFactory_CPropLiftPlatform();
