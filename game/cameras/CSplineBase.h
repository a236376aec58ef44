// The game's spline node: the engine's knots-and-segments spline that can sit
// in a game list and answers where on it a point is nearest. A curve parameter
// here is segment index + the fraction within that segment, not a distance.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "nodes/CFWorldNodeSpline.h"

/// How finely `GetClosestPoint` refines the chord answer on a Bezier segment.
enum FP_EGetPointResolution : int32_t { FP_RESOLUTION_LOW = 0, FP_RESOLUTION_MEDIUM = 1, FP_RESOLUTION_HIGH = 2 };

class CSplineBase : public CFWorldNodeSpline, public Util_CListEntry {
 public:
  CSplineBase() = default;
  ~CSplineBase() override;

  /// The engine's fix-up; on the first pass the stored length becomes the sum of the segments, the closed
  /// flag is found and, for a static node, the inverse matrix kept.
  void PostLoadFixup(CFMode_World* world, int pass) override;

  /// The nearest point on the segments' straight chords (world space): the curve parameter, or -1.0 when none
  /// lies within maxDistance (optional: on return the distance found). outPoint's w is 1.0.
  float GetClosestSegment(float* outPoint, const float* point, int xzOnly, float* maxDistance);
  /// The nearest point on the curve: the chord answer refined by sampling a window around it (from
  /// startParameter when it is not negative). -1.0 without segments, for a point whose search cube misses the
  /// bounds, or beyond maxDistance. outPoint is written only when a better point is found.
  float GetClosestPoint(float* outPoint, const float* point, int xzOnly, float* maxDistance,
                        FP_EGetPointResolution resolution, float startParameter);
  /// The point at a curve parameter clamped to [0, segments]; approximate takes the Bezier table, else a Bezier
  /// segment is exact in local space (world with toWorld); a linear segment is always world space.
  void GetPointOnCurve(float parameter, float* outPoint, int approximate, int toWorld);

  float cachedPoints[4][4] = {};  // the last exactly evaluated Bezier segment: start, controls, end (local)
  const TFSplineSegment* cachedSegment = nullptr;
  float cachedInverse[4][4];
  int32_t closed = 0;

 private:
  void nodeMatrix(float out[4][4]) const;
};

/// The node as a game spline (a node its factory made as one, whatever its class), else null.
CSplineBase* gSplineBaseOf(CFWorldNode* node);
