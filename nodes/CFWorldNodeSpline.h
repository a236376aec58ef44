// A spline node: a path of knots joined by linear or cubic Bezier segments,
// each with a length, a twist (roll, degrees) and a speed scale, placed in
// the world by the node's transform. Evaluation takes a distance, a knot
// index × 1000 or per-mille of the length, folded by ping-pong, clamp or wrap.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeStandard.h"

class CFEntityClass;

struct TFSplineKnot {
  CFEntityClass* entityClass;  // the knot's parameters, or null
  float position[3];           // spline-local
};

struct TFSplineSegment {
  uint8_t type;  // 0 linear, else cubic Bezier
  TFSplineKnot* startKnot;
  TFSplineKnot* endKnot;
  float controlPoint1[4];  // Bezier: first control point; linear: start + controlPoint1 × t runs along
  float controlPoint2[4];  // Bezier only
  float length;
  float twist;            // degrees
  float twistControl[4];  // degrees: entry, two inner values, exit
  float speedScale;       // the segment takes length ÷ speedScale of the distance range
  CFEntityClass* entityClass;
};

class CFWorldNodeSpline : public CFWorldNodeSplineBase {
 public:
  /// Fills the Bezier table on the first spline of the run.
  CFWorldNodeSpline();
  /// Releases every knot's and segment's class and frees both arrays.
  ~CFWorldNodeSpline() override;

  /// The advanced record, the spline length, the knot and segment class headers, the knots and the segments.
  /// A knot index outside the knots, a speed scale not above 0 or not finite, a negative count or one the heap
  /// cannot hold refuse the node with a log line: it keeps no arrays.
  void ParseNode(CFMode_World* world) override;
  /// The base fix-up; on pass 0 the private classes' fix-ups, Update polling (unless static) and the twist
  /// control points.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The node's update; the matrices follow a changed transform.
  void Update() override;
  /// The advanced copy, then the counts, lengths and arrays; private classes are copied, shared ones shared.
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// With data, empty arrays for the counts already set.
  void InitialiseFromStructure(void* data) override;

  int EvalSpline(float* out, float* twist, float value, EQMVEvalSplinePosition positionMode,
                 EQMVEvalSplineLoopMode loopMode, int exact, float* segmentT) override;
  /// The distance whose point lies step (straight line) from the point at start, corrected passes times.
  float EvalSplineInterpolated(float* out, float* twist, float step, float start, EQMVEvalSplineLoopMode loopMode,
                               int exactStart, int passes);
  /// One segment at t from the Bezier table, into a world-space point; twist (may be null) in radians.
  void EvalBezierSegmentApprox(const TFSplineSegment* segment, float t, float* out, float* twist) const;
  /// One linear segment at t, into a world-space point; twist (may be null) in radians.
  void EvalLinearSegment(const TFSplineSegment* segment, float t, float* out, float* twist) const;

  /// Each segment's entry and exit twist the mean with its neighbours' (the ends are each other's neighbours).
  virtual void CalculateTwistControlPoints();
  /// World-space points (w = 1); an index outside the arrays writes nothing.
  virtual void GetTransformedKnotPosition(unsigned knot, float* out);
  virtual void GetTransformedEntryKnot(unsigned segment, float* out);
  virtual void GetTransformedExitKnot(unsigned segment, float* out);
  /// The entry knot, then the exit knot: eight floats.
  virtual void GetTransformedEntryExitKnot(unsigned segment, float* out);
  /// Control point 1 when which is 1, else control point 2.
  virtual void GetTransformedBezierControlPoint(unsigned segment, unsigned which, float* out);
  /// Control point 1, then control point 2: eight floats.
  virtual void GetTransformedBezierControlPoints(unsigned segment, float* out);

  float splineLength = 0.0f;  // where ping-pong distances turn back
  float totalLength = 0.0f;   // the distance range: the sum of length ÷ speedScale
  int32_t knotCount = 0;
  TFSplineKnot* knots = nullptr;  // owned
  int32_t segmentCount = 0;
  TFSplineSegment* segments = nullptr;  // owned
  float worldMatrix[4][4];
  float inverseWorldMatrix[4][4];

 private:
  void evalSegment(const TFSplineSegment& segment, float t, int exact, float* out, float* twist) const;
  void transformPoint(const float* local, float* out) const;
  void refreshMatrices();
  void freeArrays();
};

CFWorldNode* NodeFactory_CFWorldNodeSpline();
