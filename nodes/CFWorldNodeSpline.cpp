/*
 * Turns a distance, knot position or per-mille value into a world-space point and roll on a chain
 * of segments. ParseNode builds the knots and the segments that point into them, and PostLoadFixup
 * then blends each segment's twist with its neighbours'. EvalSpline folds the value, picks a
 * segment and a local t, and passes both to evalSegment, which chooses the linear, table or exact
 * Bezier form. Results go through worldMatrix, a cached copy of the node's transform that Update
 * refreshes on a change. Both arrays are owned here and hold references to entity classes, so they
 * are dropped through freeArrays.
 */
#include "nodes/CFWorldNodeSpline.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "nodes/fElementClasses.h"
#include "nodes/splineBasis.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr float kDegreesToRadians = 0.017453292f;
// Knot positions from this on (× 0.001) do not fit an int index.
constexpr float kKnotIndexLimit = 2147483648.0f;

// The class a copy holds: null stays null, a shared class is shared once more, a private one copied.
CFEntityClass* copiedClass(CFEntityClass* source) {
  if (!source) return nullptr;
  if (source->flags & FENTCLASS_SHARED) {
    // Balances the release that freeArrays later makes for the copy's entry.
    ++source->referenceCount;
    return source;
  }
  CFEntityClass* instance = source->ReplicateEntityClass();
  if (instance) instance->CopyEntityClass(source);
  return instance;
}

// x reduced by period towards 0, keeping its sign.
float reduced(float x, float period) {
  // A zero period would divide by zero, so x passes unchanged. Example: x = -7 with period 3 gives
  // q = 2 and returns -1.
  if (x == 0.0f || period == 0.0f) return x;
  const float q = std::trunc(std::fabs(x) / std::fabs(period));
  return x > 0.0f ? x - q * period : x + q * period;
}

// Roll of a linear segment in radians: it runs straight from the entry twist to the segment's own
// twist at t = 0.5, then on to the exit twist. With entry 10, twist 20 and t = 0.25, u is 0.5 and
// the roll is 15 degrees, about 0.262 radians.
float twistAt(const float* control, float twist, float t) {
  if (t < 0.5f) {
    const float u = 2.0f * t;
    return (control[0] * (1.0f - u) + twist * u) * kDegreesToRadians;
  }
  const float u = 2.0f * (t - 0.5f);
  return (twist * (1.0f - u) + control[3] * u) * kDegreesToRadians;
}
}  // namespace

CFWorldNodeSpline::CFWorldNodeSpline() : CFWorldNodeSplineBase(0) {
  fFillBlendLUT();
  std::memcpy(worldMatrix, bIdentityMatrix, sizeof worldMatrix);
  std::memcpy(inverseWorldMatrix, bIdentityMatrix, sizeof inverseWorldMatrix);
}

CFWorldNodeSpline::~CFWorldNodeSpline() { freeArrays(); }

// The classes must be released while the arrays and counts still stand. Pointers and counts are
// cleared together, so a second call, such as the destructor's after a refused parse, finds
// nothing to release.
void CFWorldNodeSpline::freeArrays() {
  for (int32_t i = 0; knots && i < knotCount; ++i) frReleaseEntityClass(knots[i].entityClass);
  for (int32_t i = 0; segments && i < segmentCount; ++i) frReleaseEntityClass(segments[i].entityClass);
  bkHeapFree(knots);
  bkHeapFree(segments);
  knots = nullptr;
  segments = nullptr;
  knotCount = 0;
  segmentCount = 0;
}

void CFWorldNodeSpline::refreshMatrices() {
  if (currentTransform) {
    currentTransform->GetBothMatrices(worldMatrix, inverseWorldMatrix);
    // Cleared once the matrices are taken, so Update does not rebuild them until the transform is
    // marked changed again.
    currentTransform->flags &= ~FTRANSFORM_CHANGED;
  } else {
    std::memcpy(worldMatrix, bIdentityMatrix, sizeof worldMatrix);
    std::memcpy(inverseWorldMatrix, bIdentityMatrix, sizeof inverseWorldMatrix);
  }
}

void CFWorldNodeSpline::ParseNode(CFMode_World* world) {
  CFWorldNodeSplineBase::ParseNode(world);
  CFWorldFileParser* p = world;
  const char* name = p->nodeName ? p->nodeName : "";
  splineLength = p->fGetNextFloat();
  // Each template is read once and serves every element of its array. It holds a model reference
  // of its own, which must be released on each way out of the method, the early returns included.
  const TFElementTemplate knotTemplate = fReadElementTemplate(p);
  if (p->fFailed()) {
    frReleaseEntityClass(knotTemplate.model);
    return;
  }
  const TFElementTemplate segmentTemplate = fReadElementTemplate(p);
  if (p->fFailed()) {
    frReleaseEntityClass(knotTemplate.model);
    frReleaseEntityClass(segmentTemplate.model);
    return;
  }

  // Holds the first reason to refuse the node; while it is empty the record is good. A bad segment
  // does not end the loop, so the rest of the record is still read and the parser ends up past it.
  char why[96] = "";
  const int32_t knotsInFile = p->fGetNextInt();
  knots = fZeroedArray<TFSplineKnot>(knotsInFile);
  if (knotsInFile < 0 || (knotsInFile > 0 && !knots)) {
    std::snprintf(why, sizeof why, "%d knots", int(knotsInFile));
  } else {
    // Set only once the array exists, and before the loop: if the parser fails halfway, freeArrays
    // still visits the classes already read.
    knotCount = knotsInFile;
    for (int32_t i = 0; i < knotCount && !p->fFailed(); ++i) {
      TFSplineKnot& knot = knots[i];
      for (float& v : knot.position) v = p->fGetNextFloat();
      knot.entityClass = fReadElementClass(p, knotTemplate);
    }
  }
  frReleaseEntityClass(knotTemplate.model);

  if (!why[0]) {
    const int32_t segmentsInFile = p->fGetNextInt();
    segments = fZeroedArray<TFSplineSegment>(segmentsInFile);
    if (segmentsInFile < 0 || (segmentsInFile > 0 && !segments)) {
      std::snprintf(why, sizeof why, "%d segments", int(segmentsInFile));
    } else {
      segmentCount = segmentsInFile;
      for (int32_t i = 0; i < segmentCount && !p->fFailed(); ++i) {
        TFSplineSegment& s = segments[i];
        s.type = p->fGetNextIntOf<uint8_t>();
        const int32_t start = p->fGetNextInt();
        const int32_t end = p->fGetNextInt();
        // An index outside the knots would point anywhere: the node is refused once the record is read.
        if (!why[0] && (start < 0 || start >= knotCount || end < 0 || end >= knotCount))
          std::snprintf(why, sizeof why, "segment %d joins knots %d and %d of %d", int(i), int(start), int(end),
                        int(knotCount));
        // Segments keep pointers into knots, so that array must not be moved or replaced while the
        // segments are in use.
        s.startKnot = start >= 0 && start < knotCount ? &knots[start] : nullptr;
        s.endKnot = end >= 0 && end < knotCount ? &knots[end] : nullptr;
        for (int k = 0; k < 3; ++k) s.controlPoint1[k] = p->fGetNextFloat();
        // A linear segment's record has no second control point; reading one would shift all the
        // fields after it.
        if (s.type != 0)
          for (int k = 0; k < 3; ++k) s.controlPoint2[k] = p->fGetNextFloat();
        s.length = p->fGetNextFloat();
        s.twist = p->fGetNextFloat();
        // A flat twist for now. The blend needs the twists of both neighbours, so it waits for
        // CalculateTwistControlPoints.
        for (float& v : s.twistControl) v = s.twist;
        s.speedScale = p->fGetNextFloat(false);  // refused below when not finite and above 0
        // A scale of 0 would divide the length; a negative one would run the range backwards.
        if (!(s.speedScale > 0.0f) || !std::isfinite(s.speedScale)) {
          if (!why[0]) std::snprintf(why, sizeof why, "segment %d has speed scale %g", int(i), double(s.speedScale));
        } else {
          // The segment's share of the distance range: length 10 at speed scale 2 takes 5 units.
          // EvalSpline divides the same way, and the two must agree for a distance to land in the
          // right segment.
          totalLength += s.length / s.speedScale;
        }
        s.entityClass = fReadElementClass(p, segmentTemplate);
      }
    }
  }
  frReleaseEntityClass(segmentTemplate.model);

  if (why[0]) {
    bkPrintf("CFWorldNodeSpline::ParseNode: ERROR - spline \"%s\" refused: %s\n", name, why);
    // With the counts back at 0, EvalSpline returns -1 for this node.
    freeArrays();
    totalLength = 0.0f;
  }
  refreshMatrices();
}

void CFWorldNodeSpline::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeSplineBase::PostLoadFixup(world, pass);
  if (pass != 0) return;
  // Entry 0 speaks for the whole array: if its class is null or shared, no segment class is fixed
  // up here. The knots below follow the same rule.
  if (segments && segments[0].entityClass && !(segments[0].entityClass->flags & FENTCLASS_SHARED))
    for (int32_t i = 0; i < segmentCount; ++i)
      if (segments[i].entityClass) segments[i].entityClass->PostLoadFixup(world, pass);
  if (knots && knots[0].entityClass && !(knots[0].entityClass->flags & FENTCLASS_SHARED))
    for (int32_t i = 0; i < knotCount; ++i)
      if (knots[i].entityClass) knots[i].entityClass->PostLoadFixup(world, pass);
  if (!(nodeFlags & FNODE_STATIC)) SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  // Needs the complete segment array, since each segment reads the twist of the ones before and
  // after it.
  CalculateTwistControlPoints();
}

void CFWorldNodeSpline::Update() {
  CFWorldNodeSplineBase::Update();
  // Tested after the base update, so a change made there reaches the matrices in the same call.
  if (currentTransform && (currentTransform->flags & FTRANSFORM_CHANGED)) refreshMatrices();
}

void CFWorldNodeSpline::fReplicateNodeData(CFWorldNode* copyNode) {
  CFWorldNodeSplineBase::fReplicateNodeData(copyNode);
  auto* copy = static_cast<CFWorldNodeSpline*>(copyNode);
  // Drops whatever the copy already holds and sets its counts to 0, which the failure path below
  // relies on.
  copy->freeArrays();
  copy->totalLength = totalLength;
  copy->splineLength = splineLength;
  copy->knots = fZeroedArray<TFSplineKnot>(knotCount);
  copy->segments = fZeroedArray<TFSplineSegment>(segmentCount);
  if ((knotCount > 0 && !copy->knots) || (segmentCount > 0 && !copy->segments)) {
    bkPrintf("CFWorldNodeSpline::fReplicateNodeData: ERROR - no memory for a copy of %d knots and %d segments\n",
             int(knotCount), int(segmentCount));
    // No class has been put into either array yet and the copy's counts are still 0, so freeing
    // the two blocks is enough.
    bkHeapFree(copy->knots);
    bkHeapFree(copy->segments);
    copy->knots = nullptr;
    copy->segments = nullptr;
    copy->totalLength = 0.0f;
    return;
  }
  copy->knotCount = knotCount;
  copy->segmentCount = segmentCount;
  for (int32_t i = 0; i < knotCount; ++i) {
    // The plain assignment copies the class pointer without taking a reference; the next line
    // replaces it with one the copy may release.
    copy->knots[i] = knots[i];
    copy->knots[i].entityClass = copiedClass(knots[i].entityClass);
  }
  for (int32_t i = 0; i < segmentCount; ++i) {
    TFSplineSegment& s = copy->segments[i];
    // For a moment the knot pointers still lead into the source's array. They are rebased by index
    // below: a segment starting at the source's knot 2 then starts at the copy's knot 2. Left
    // alone, they would dangle once the source is freed.
    s = segments[i];
    s.entityClass = copiedClass(segments[i].entityClass);
    // The copy's segments join the copy's knots.
    s.startKnot = segments[i].startKnot ? &copy->knots[segments[i].startKnot - knots] : nullptr;
    s.endKnot = segments[i].endKnot ? &copy->knots[segments[i].endKnot - knots] : nullptr;
  }
}

void CFWorldNodeSpline::InitialiseFromStructure(void* data) {
  if (!data) return;
  // Saved first because freeArrays sets both counts to 0. The data pointer is only tested for
  // null; what it points to is not read.
  const int32_t wantedKnots = knotCount, wantedSegments = segmentCount;
  freeArrays();
  knots = fZeroedArray<TFSplineKnot>(wantedKnots);
  segments = fZeroedArray<TFSplineSegment>(wantedSegments);
  // An array that could not be made gets count 0, so loops over it do nothing.
  knotCount = knots ? wantedKnots : 0;
  segmentCount = segments ? wantedSegments : 0;
}

void CFWorldNodeSpline::transformPoint(const float* local, float* out) const {
  bmVanillaMatMultiplyVector2(out, worldMatrix, local);
}

// Type 0 takes the linear form whatever exact says. For a Bezier segment, exact 0 means the
// quicker table and any other value the full polynomial below.
void CFWorldNodeSpline::evalSegment(const TFSplineSegment& s, float t, int exact, float* out, float* twist) const {
  if (s.type == 0) {
    EvalLinearSegment(&s, t, out, twist);
    return;
  }
  if (!exact) {
    EvalBezierSegmentApprox(&s, t, out, twist);
    return;
  }
  const float u = 1.0f - t;
  // The cubic Bernstein weights, which sum to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and
  // 0.125. The same weights blend the four twist values, so roll and position advance together.
  const float b[4] = {u * u * u, 3.0f * t * u * u, 3.0f * t * t * u, t * t * t};
  float p[4];
  for (int k = 0; k < 3; ++k)
    p[k] = b[0] * s.startKnot->position[k] + b[1] * s.controlPoint1[k] + b[2] * s.controlPoint2[k] +
           b[3] * s.endKnot->position[k];
  p[3] = 1.0f;
  transformPoint(p, out);
  if (twist)
    *twist = (b[0] * s.twistControl[0] + b[1] * s.twistControl[1] + b[2] * s.twistControl[2] +
              b[3] * s.twistControl[3]) *
             kDegreesToRadians;
}

void CFWorldNodeSpline::EvalBezierSegmentApprox(const TFSplineSegment* s, float t, float* out, float* twist) const {
  const float scaled = 200.0f * t;
  // Truncates to a table entry without interpolating: t = 0.337 scales to 67.4 and uses entry 67,
  // so nearby values of t can give the same point. Values past the end take the last entry;
  // negative ones and NaN take entry 0.
  const int j = scaled >= float(QMV_BLENDLUT_STEPS) ? QMV_BLENDLUT_STEPS : scaled > 0.0f ? int(scaled) : 0;
  const float b[4] = {blendLUT[0][j], blendLUT[1][j], blendLUT[2][j], blendLUT[3][j]};
  float p[4];
  for (int k = 0; k < 3; ++k)
    p[k] = b[0] * s->startKnot->position[k] + b[1] * s->controlPoint1[k] + b[2] * s->controlPoint2[k] +
           b[3] * s->endKnot->position[k];
  p[3] = 1.0f;
  transformPoint(p, out);
  if (twist)
    *twist = (b[0] * s->twistControl[0] + b[1] * s->twistControl[1] + b[2] * s->twistControl[2] +
              b[3] * s->twistControl[3]) *
             kDegreesToRadians;
}

void CFWorldNodeSpline::EvalLinearSegment(const TFSplineSegment* s, float t, float* out, float* twist) const {
  float p[4];
  // controlPoint1 is the offset from the start knot here, not a point. The end knot is not read,
  // so t = 1 lands on start plus offset.
  for (int k = 0; k < 3; ++k) p[k] = s->startKnot->position[k] + s->controlPoint1[k] * t;
  p[3] = 1.0f;
  transformPoint(p, out);
  if (twist) *twist = twistAt(s->twistControl, s->twist, t);
}

// Reduces value to a segment index k and a local t in it, then evaluates that segment. Returns k,
// or -1 with out, twist and segmentT left untouched.
int CFWorldNodeSpline::EvalSpline(float* out, float* twist, float value, EQMVEvalSplinePosition positionMode,
                                  EQMVEvalSplineLoopMode loopMode, int exact, float* segmentT) {
  if (segmentCount <= 0 || !segments) return -1;
  const int32_t n = segmentCount;
  int32_t k = 0;
  float t = 0.0f;
  if (positionMode == QMV_SPLINEPOS_KNOT) {
    const float u = value * 0.001f;
    // Written as a negated test so that NaN is refused too. Converting a float beyond the int
    // range would be undefined.
    if (!(std::fabs(u) < kKnotIndexLimit)) return -1;
    // The whole part is the segment and the fraction is t: value 2500 gives u = 2.5, so k = 2 and
    // t = 0.5.
    k = static_cast<int32_t>(u);
    t = u - float(k);
    if (loopMode == QMV_SPLINELOOP_WRAP) {
      k %= n;
    } else if (loopMode == QMV_SPLINELOOP_CLAMP) {
      if (k >= n) {
        // The end of the last segment, since there is no segment n to start. With 3 segments,
        // value 3200 gives k = 3 and becomes k = 2, t = 1.
        k = n - 1;
        t = 1.0f;
      } else if (k < 0) {
        k = 0;
        t = 0.0f;
      }
    } else if (loopMode == QMV_SPLINELOOP_PINGPONG) {
      // One trip out and back covers 2n segments. With n = 3, u = 4.25 has k = 4 and t = 0.25,
      // which mirrors to k = 1 and t = 0.75, or 6 - 4.25 = 1.75.
      k %= 2 * n;
      if (k >= n) {
        k = 2 * n - k - 1;
        t = 1.0f - t;
      }
    }
    // A negative index folds to no segment.
    if (k < 0 || k >= n) return -1;
  } else if (positionMode == QMV_SPLINEPOS_DISTANCE || positionMode == QMV_SPLINEPOS_PERMILLE) {
    const float total = totalLength;
    float d = positionMode == QMV_SPLINEPOS_DISTANCE ? value : value * 0.001f * total;
    if (loopMode == QMV_SPLINELOOP_WRAP) {
      d = reduced(d, total);
    } else if (loopMode == QMV_SPLINELOOP_CLAMP) {
      if (d > total)
        d = total;
      else if (d < 0.0f)
        d = 0.0f;
    } else if (loopMode == QMV_SPLINELOOP_PINGPONG) {
      // A full trip out and back. With totalLength and splineLength both 40, distance 50 is past
      // the turn and becomes 80 - 50 = 30.
      const float period = 2.0f * total;
      d = reduced(d, period);
      if (d > splineLength) d = period - d;
    }
    // The result when the loop finds no segment: a distance at or past the total stays at the very
    // end of the spline.
    k = n - 1;
    t = 1.0f;
    for (int32_t i = 0; i < n; ++i) {
      const float span = segments[i].length / segments[i].speedScale;
      // Walks the spans, taking off each one passed: with spans 10 and 5, d = 12 leaves 2 in the
      // second, so k = 1 and t = 0.4. The strict comparison also steps over a span of 0 when d is
      // not negative, which keeps the division sound.
      if (d < span) {
        k = i;
        t = d / span;
        break;
      }
      d -= span;
    }
  } else {
    return -1;
  }
  const TFSplineSegment& segment = segments[k];
  if (!segment.startKnot || !segment.endKnot) return -1;
  evalSegment(segment, t, exact, out, twist);
  if (segmentT) *segmentT = t;
  return k;
}

float CFWorldNodeSpline::EvalSplineInterpolated(float* out, float* twist, float step, float start,
                                                EQMVEvalSplineLoopMode loopMode, int exactStart, int passes) {
  // Distance along the range and straight-line distance differ on curves and where the speed scale
  // is not 1, so this is a first guess. With a step of 0 or less it is used as it is.
  float guess = start + step;
  if (step > 0.0f) {
    float from[4];
    EvalSpline(from, nullptr, start, QMV_SPLINEPOS_DISTANCE, loopMode, exactStart, nullptr);
    for (int pass = 0; pass < passes; ++pass) {
      EvalSpline(out, nullptr, guess, QMV_SPLINEPOS_DISTANCE, loopMode, 1, nullptr);
      // Moves the guess by the remaining error: with step 2 and guess 12, a point 1.8 away gives
      // 12.2 for the next pass.
      guess -= bmVanillaVectorDistance(out, from) - step;
    }
  }
  // Evaluated again because the last pass changed the guess after using it; out and twist now
  // belong to the returned distance. That distance is not folded and may lie beyond totalLength.
  EvalSpline(out, twist, guess, QMV_SPLINEPOS_DISTANCE, loopMode, 1, nullptr);
  return guess;
}

void CFWorldNodeSpline::CalculateTwistControlPoints() {
  const int32_t n = segmentCount;
  for (int32_t i = 0; segments && i < n; ++i) {
    TFSplineSegment& s = segments[i];
    // Adding n before the remainder keeps the index from going negative at segment 0, whose
    // previous neighbour is the last segment.
    const float previous = segments[(i + n - 1) % n].twist;
    const float next = segments[(i + 1) % n].twist;
    const float entry = (s.twist + previous) / 2.0f;
    const float exit = (s.twist + next) / 2.0f;
    // One segment's exit equals the next one's entry, so the roll has no jump at a knot. For
    // twists 0, 30 and 60, the middle segment gets 15, 25, 35 and 45. Only twist is read and only
    // twistControl written, so the order of the loop does not matter and the method can be run
    // again.
    s.twistControl[0] = entry;
    s.twistControl[1] = (entry + 2.0f * s.twist) / 3.0f;
    s.twistControl[2] = (exit + 2.0f * s.twist) / 3.0f;
    s.twistControl[3] = exit;
  }
}

void CFWorldNodeSpline::GetTransformedKnotPosition(unsigned knot, float* out) {
  // A negative index turned unsigned becomes a huge one, so this single comparison refuses both
  // ends of the range.
  if (knots && knot < unsigned(knotCount)) transformPoint(knots[knot].position, out);
}

void CFWorldNodeSpline::GetTransformedEntryKnot(unsigned segment, float* out) {
  if (segments && segment < unsigned(segmentCount) && segments[segment].startKnot)
    transformPoint(segments[segment].startKnot->position, out);
}

void CFWorldNodeSpline::GetTransformedExitKnot(unsigned segment, float* out) {
  if (segments && segment < unsigned(segmentCount) && segments[segment].endKnot)
    transformPoint(segments[segment].endKnot->position, out);
}

void CFWorldNodeSpline::GetTransformedEntryExitKnot(unsigned segment, float* out) {
  GetTransformedEntryKnot(segment, out);
  GetTransformedExitKnot(segment, out + 4);
}

void CFWorldNodeSpline::GetTransformedBezierControlPoint(unsigned segment, unsigned which, float* out) {
  if (segments && segment < unsigned(segmentCount))
    transformPoint(which == 1 ? segments[segment].controlPoint1 : segments[segment].controlPoint2, out);
}

void CFWorldNodeSpline::GetTransformedBezierControlPoints(unsigned segment, float* out) {
  GetTransformedBezierControlPoint(segment, 1, out);
  GetTransformedBezierControlPoint(segment, 2, out + 4);
}

CFWorldNode* NodeFactory_CFWorldNodeSpline() { return bkNew(kObjectTag) CFWorldNodeSpline(); }
