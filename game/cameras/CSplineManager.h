// A spline as a timeline: the time is a distance along the spline that grows
// by a speed eased to a target (or kept level with a node in catch-up mode);
// at an end the manager loops, reflects, chains onto the next spline or stops;
// as the time moves it fires the triggers placed as its children, in time
// order, either way.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/cameras/CSplineBase.h"
#include "game/core/SaveRecordItems.h"

class CFSplineTriggerTransform;
class CFTrackingTransform;
class CRefPointSplineTrigger;
struct TECSplineManagerParameters;

/// The hold-mask bit under which spline travel advances.
constexpr uint32_t SPLINE_HOLD_BIT = 0x10000000u;
/// The most samples the trigger search takes along a spline; a longer spline is sampled more coarsely.
constexpr uint32_t SPLINE_TRIGGER_SAMPLES = 1u << 20;

enum ESplineAdvanceMode : int32_t { SPLINEADVANCE_TIMED = 0, SPLINEADVANCE_CATCHUP = 1 };
enum ESplineEndMode : int32_t { SPLINEEND_LOOP = 0, SPLINEEND_PINGPONG = 1, SPLINEEND_CHAIN = 2, SPLINEEND_NONE = 3 };

/// The save record's items, in order.
enum : size_t { SPLINEMANAGER_RECORD_ITEMS = 19 };
extern const TSaveItem gSplineManagerRecord[SPLINEMANAGER_RECORD_ITEMS];
extern const TSaveItem gSplineTriggerRecord[1];

class CSplineManager : public CSplineBase {
 public:
  CSplineManager();
  /// Releases both transforms and lets go of the triggers.
  ~CSplineManager() override;

  /// First pass: the transforms, the trigger list of the children, disabled until something enables it, the
  /// end mode from the class (checked). Last pass: the triggers sequenced and the pending time applied.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void PreShutdown(int) override {}
  /// Eases the speed, advances the time (unless held, paused or frozen), handles the ends, evaluates firing
  /// triggers and smooths the tracking transform.
  void Update() override;
  /// The record of gSplineManagerRecord.
  int UserFunction1(void* cursor) override;
  /// Reads the record back; a short or out-of-range record changes nothing, logged.
  int UserFunction2(void* cursor) override;

  /// Moves the triggers' bookkeeping to t without firing; before sequencing only stores t.
  void SetCurrentTime(float t);
  /// Restarts travel at t (-1.0: the start for the followed spline's direction); the time set.
  float ResetSplineTime(float t);
  /// The position (and orientation, twist; optional) at t, nothing fired and nothing changed.
  void GetSplinePosition(float t, float* position, float* orientation, float* twist);
  /// The spline transform's current position, orientation and twist; each optional.
  void GetCurrentSplinePosition(float* position, float* orientation, float* twist);
  /// Speed and target speed both.
  void SetSpeed(float v);
  /// The time on this spline nearest to a point, sampled every 10 units (within ±10000 of a hint unless it is
  /// -1.0); 0.0 for a null point.
  float GetClosestPointOnSpline(const float* point, float hint);
  /// 1 when `distance` along the spline is past knot `knot` in the direction of travel: knot 0 by any
  /// distance above 0 going forward; any other by the sum of the segments before it. 0 without a spline and
  /// for a knot at or beyond the knot count.
  static int IsDistancePastSplineKnot(const CFWorldNodeSpline* spline, unsigned knot, float distance, int forward);

  /// Finds each trigger's time and sorts the list by it (equal times keep child order).
  void UpdateTriggerSequence();
  /// Fires this spline's triggers passed from the last trigger time to t.
  void EvaluateTriggers(float t);

  /// The spline the transform follows (this one until a hand-over).
  CSplineManager* FollowedSpline() const;
  /// Speed in timed mode, the catch-up speed in catch-up mode, else 0.
  float ActiveSpeed() const;
  /// The spline's total length: the sum of its segments.
  float Length() const { return splineLength; }
  /// The class's values, or null without a spline-manager class.
  TECSplineManagerParameters* Settings() const;

  CFSplineTriggerTransform* splineTransform = nullptr;
  CFTrackingTransform* trackingTransform = nullptr;
  int32_t advanceMode = SPLINEADVANCE_TIMED;
  int32_t endMode = SPLINEEND_NONE;
  float time = 0.0f;
  float speed = 1000.0f;
  float targetSpeed = 1000.0f;
  float acceleration = 0.0f;
  float twistLag = 0.0f;
  int32_t frozen = 0;
  CFWorldNode* catchupTarget = nullptr;
  float catchupNear = 1000.0f;
  float catchupFar = 1000.0f;
  float catchupAcceleration = 0.0f;
  float catchupSpeed = 1000.0f;
  float lastCatchupDistance = 0.0f;
  int32_t catchupInverted = 0;
  Util_CList triggers;
  float lastTriggerTime = -0.001f;
  CRefPointSplineTrigger* nextTrigger = nullptr;
  int32_t forward = 1;
  int32_t triggersEnabled = 1;
  int32_t sequenceState = 0;
  float pendingTime = 0.0f;
  float pauseTimer = 0.0f;
  float lastPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t logTriggers = 0;  // the splinelog key at fix-up: each trigger fired is logged
  int32_t inUse = 0;        // an opponent races on it (moved there by script)

 private:
  void advance(float dt);
  void catchUp(float dt);
  void handleEnds();
  void handOver(CSplineManager* next, int towardsEnd, float overshoot);
  /// Evaluates at the time with nothing fired and smooths the tracking transform once.
  void placeQuietly();
  void smoothTracking();
  void armTriggers(float t);
  void releaseTriggers();
};

/// The node as a spline manager (made by its factory, of class 195 or one derived from it), else null.
CSplineManager* gSplineManagerOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CSplineManager();
