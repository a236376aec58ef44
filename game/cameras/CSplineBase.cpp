/*
 * Finds the nearest point on a spline and evaluates points along it. The fix-up prepares the
 * length, the closed flag and, for static nodes, the inverse matrix that the queries rely on.
 * GetClosestPoint first rejects far points by the bounds, then takes a rough parameter from
 * GetClosestSegment and narrows a sampling window around it through GetPointOnCurve. Knots and
 * control points are stored in the node's local space, so they go through the node's matrix before
 * they are compared with a world-space query.
 */
#include "game/cameras/CSplineBase.h"

#include <cmath>
#include <cstring>

#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"

namespace {
constexpr float kLargestFloat = 3.4028234663852886e+38f;

struct TSamplingPlan {
  int passes;
  float steps;
};

// Each pass divides the window by steps, and the next window reaches one step to either side, so
// the spacing shrinks by 2 / steps per pass. From a window of 2 segments, low ends at 0.4^5, about
// 0.01 of a segment, the default at (1/3)^8, about 0.00015, and high at (2/9)^8, about 0.000006.
TSamplingPlan samplingPlan(FP_EGetPointResolution resolution) {
  switch (resolution) {
    case FP_RESOLUTION_LOW:
      return {5, 5.0f};
    case FP_RESOLUTION_HIGH:
      return {8, 9.0f};
    default:
      return {8, 6.0f};
  }
}

float squaredDistance(const float* a, const float* b, int xzOnly) {
  const float dx = a[0] - b[0], dy = xzOnly ? 0.0f : a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

float dot(const float* a, const float* b, int xzOnly) { return a[0] * b[0] + (xzOnly ? 0.0f : a[1] * b[1]) + a[2] * b[2]; }

void toWorld(const float m[4][4], const float* local, float* out) {
  const float p[4] = {local[0], local[1], local[2], 1.0f};
  bmVanillaMatMultiplyVector2(out, m, p);
}

// The fraction of a chord of length `length` that a projection `along` it reaches, clamped to the ends.
float chordFraction(float along, float length) {
  // These two tests also keep a zero length out of the division, which is reached only with 0 <
  // along < length; 3 along a chord of 12 gives 0.25.
  if (along <= 0.0f) return 0.0f;
  return along >= length ? 1.0f : along / length;
}
}  // namespace

CSplineBase::~CSplineBase() { RemoveEntry(); }

CSplineBase* gSplineBaseOf(CFWorldNode* node) {
  // The spline manager's factory makes the game's only spline nodes.
  static const uint32_t kClassCrc = bkStringCRC("CSplineManager", 0);
  if (!node || node->type != FNODETYPE_SPLINE || node->subType != 0 || node->classNameCrc != kClassCrc)
    return nullptr;
  return static_cast<CSplineBase*>(node);
}

void CSplineBase::nodeMatrix(float out[4][4]) const {
  if (currentTransform)
    currentTransform->GetMatrix(out);
  else
    std::memcpy(out, bIdentityMatrix, sizeof(float[4][4]));
}

void CSplineBase::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeSpline::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  float length = 0.0f;
  int ends = 0;
  for (int32_t i = 0; segments && i < segmentCount; ++i) {
    length += segments[i].length;
    // Counts how often the first knot serves as a segment end. An open run touches it once, as the
    // start of its first segment; a loop touches it twice, since the last segment ends there too.
    if (knots && segments[i].startKnot == &knots[0]) ++ends;
    if (knots && segments[i].endKnot == &knots[0]) ++ends;
  }
  splineLength = length;
  closed = segmentCount > 0 && knotCount > 0 && ends >= 2 ? 1 : 0;
  // A static node's matrix is inverted once here. GetClosestPoint reads the stored inverse only
  // under this same flag and computes a fresh one for other nodes.
  if (nodeFlags & FNODE_STATIC) {
    float m[4][4];
    nodeMatrix(m);
    bmVanillaMatInverse(cachedInverse, m);
  }
}

float CSplineBase::GetClosestSegment(float* outPoint, const float* point, int xzOnly, float* maxDistance) {
  // Distances are compared squared, so the limit is squared too. The test below is strict: a point
  // exactly at the limit is not accepted, and of equally near segments the first one wins.
  float best = maxDistance ? *maxDistance * *maxDistance : kLargestFloat;
  float result = -1.0f;
  float m[4][4];
  nodeMatrix(m);
  for (int32_t i = 0; segments && i < segmentCount; ++i) {
    const TFSplineSegment& s = segments[i];
    if (!s.startKnot || !s.endKnot) continue;
    float start[4], end[4];
    toWorld(m, s.startKnot->position, start);
    toWorld(m, s.endKnot->position, end);
    float chord[4] = {end[0] - start[0], end[1] - start[1], end[2] - start[2], 0.0f};
    const float offset[4] = {point[0] - start[0], point[1] - start[1], point[2] - start[2], 0.0f};
    float fraction;
    if (s.type != 0) {
      const float length = std::sqrt(dot(chord, chord, xzOnly));
      // A chord that starts and ends on one point has no direction: it counts as its start point.
      fraction = length > 0.0f ? chordFraction(dot(offset, chord, xzOnly) / length, length) : 0.0f;
    } else {
      // A linear segment is divided by its stored length, so one of zero length has to be skipped.
      if (s.length == 0.0f) continue;
      // The stored start-to-end vector, turned into the world with the node.
      bmVanillaMatMultiply33Vector2(chord, m, s.controlPoint1);
      fraction = chordFraction(dot(offset, chord, xzOnly) / s.length, s.length);
    }
    float candidate[4] = {start[0] + fraction * chord[0], start[1] + fraction * chord[1],
                          start[2] + fraction * chord[2], 1.0f};
    if (xzOnly) candidate[1] = start[1];
    const float d = squaredDistance(point, candidate, xzOnly);
    if (d < best) {
      best = d;
      std::memcpy(outPoint, candidate, 3 * sizeof(float));
      // Segment 3 at a quarter of its chord gives 3.25.
      result = float(i) + fraction;
    }
  }
  if (result != -1.0f && maxDistance) *maxDistance = std::sqrt(best);
  outPoint[3] = 1.0f;
  return result;
}

float CSplineBase::GetClosestPoint(float* outPoint, const float* point, int xzOnly, float* maxDistance,
                                   FP_EGetPointResolution resolution, float startParameter) {
  if (segmentCount <= 0 || !segments) return -1.0f;
  float range = kLargestFloat;
  if (maxDistance) {
    // Copied now because GetClosestSegment overwrites *maxDistance with the distance it finds,
    // while the last check needs the caller's limit.
    range = *maxDistance;
    float inverse[4][4];
    if (nodeFlags & FNODE_STATIC) {
      std::memcpy(inverse, cachedInverse, sizeof inverse);
    } else {
      float m[4][4];
      nodeMatrix(m);
      bmVanillaMatInverse(inverse, m);
    }
    float local[4];
    toWorld(inverse, point, local);
    // With a range of 5, a local x of 12 and a bounds maximum of 6, 12 - 5 = 7 lies past 6, so the
    // search ends before any segment is looked at.
    for (int k = 0; k < 3; ++k)
      if (local[k] - range > boundsMax[k] || local[k] + range < boundsMin[k]) return -1.0f;
  }
  float parameter = startParameter >= 0.0f ? startParameter : GetClosestSegment(outPoint, point, xzOnly, maxDistance);
  if (parameter < 0.0f) return parameter;
  const int32_t n = segmentCount;
  const int32_t index = parameter < float(n) ? int32_t(parameter) : n - 1;
  // A linear segment is its own chord, so sampling could not improve the answer.
  if (segments[index].type == 0) return parameter;

  const TSamplingPlan plan = samplingPlan(resolution);
  const int approximate = resolution != FP_RESOLUTION_HIGH;
  float m[4][4];
  nodeMatrix(m);
  float knot[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (segments[index].startKnot) toWorld(m, segments[index].startKnot->position, knot);
  // The distance to beat is that of the start knot, which lies on the curve. The chord point may
  // be nearer to the query than the curve ever comes, so its distance would turn good samples
  // away.
  float best = squaredDistance(point, knot, xzOnly);
  // One whole segment to either side, because the nearest curve point can lie in a neighbour of
  // the segment whose chord was nearest.
  float lo = parameter - 1.0f, hi = parameter + 1.0f;
  for (int pass = 0; pass < plan.passes; ++pass) {
    const float step = (hi - lo) / plan.steps;
    if (!(step > 0.0f)) break;
    // Counted steps: a float sum could stall on a large parameter.
    for (int j = 1; float(j) < plan.steps + 1.0f && lo + float(j) * step < hi; ++j) {
      float folded = lo + float(j) * step;
      if (closed) {
        // On a closed spline with 8 knots, -0.6 becomes 7.4 and 8.2 becomes 0.2; an open one is
        // held at its ends instead.
        if (folded < 0.0f) folded += float(knotCount);
        if (folded > float(knotCount)) folded -= float(knotCount);
      } else {
        folded = folded < 0.0f ? 0.0f : folded > float(n) ? float(n) : folded;
      }
      float sample[4];
      // Exact samples are local: they go to the world as the query point is.
      GetPointOnCurve(folded, sample, approximate, approximate ? 0 : 1);
      const float d = squaredDistance(point, sample, xzOnly);
      if (d < best) {
        best = d;
        parameter = folded;
        std::memcpy(outPoint, sample, 4 * sizeof(float));
      }
    }
    lo = parameter - step;
    hi = parameter + step;
  }
  // The end of a closed spline is also its start, so it is reported as 0.
  if (parameter >= float(n)) parameter = closed ? 0.0f : float(n);
  if (maxDistance) {
    *maxDistance = std::sqrt(best);
    if (*maxDistance > range) return -1.0f;
  }
  return parameter;
}

void CSplineBase::GetPointOnCurve(float parameter, float* outPoint, int approximate, int toWorldSpace) {
  outPoint[3] = 1.0f;
  if (segmentCount <= 0 || !segments) return;
  const int32_t n = segmentCount;
  // Not-a-number goes to the start as a negative parameter does.
  const float p = parameter > 0.0f ? (parameter < float(n) ? parameter : float(n)) : 0.0f;
  int32_t index = int32_t(p);
  float fraction = p - float(index);
  // Only the very end gets here: with 4 segments, p = 4 becomes segment 3 at fraction 1.
  if (index >= n) {
    index = n - 1;
    fraction = p - float(n - 1);
  }
  const TFSplineSegment& s = segments[index];
  if (!s.startKnot || !s.endKnot) return;
  if (s.type == 0) {
    EvalLinearSegment(&s, fraction, outPoint, nullptr);
  } else if (approximate) {
    EvalBezierSegmentApprox(&s, fraction, outPoint, nullptr);
  } else {
    // The copy is keyed on the segment's address alone, so knots or control points changed in
    // place are not seen until another segment has been evaluated exactly.
    if (cachedSegment != &s) {
      std::memcpy(cachedPoints[0], s.startKnot->position, 3 * sizeof(float));
      std::memcpy(cachedPoints[1], s.controlPoint1, 3 * sizeof(float));
      std::memcpy(cachedPoints[2], s.controlPoint2, 3 * sizeof(float));
      std::memcpy(cachedPoints[3], s.endKnot->position, 3 * sizeof(float));
      cachedSegment = &s;
    }
    const float u = fraction, v = 1.0f - u;
    // The cubic Bernstein weights, which add up to 1: at u = 0.5 they are 0.125, 0.375, 0.375 and
    // 0.125.
    const float b[4] = {v * v * v, 3.0f * u * v * v, 3.0f * u * u * v, u * u * u};
    for (int k = 0; k < 3; ++k)
      outPoint[k] = b[0] * cachedPoints[0][k] + b[1] * cachedPoints[1][k] + b[2] * cachedPoints[2][k] +
                    b[3] * cachedPoints[3][k];
    if (toWorldSpace) {
      float m[4][4];
      nodeMatrix(m);
      const float local[4] = {outPoint[0], outPoint[1], outPoint[2], 1.0f};
      bmVanillaMatMultiplyVector2(outPoint, m, local);
    }
  }
  outPoint[3] = 1.0f;
}
