// Spline nodes read from their records and evaluated: positions by distance,
// knot and per-mille folded by each loop mode, the Bezier table, twists,
// element classes by template, copies, the world matrix following the node,
// refusals of records that would point outside the knots or divide by zero;
// and the spline transform riding a spline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeSpline.h"
#include "nodes/splineBasis.h"
#include "tests/nodes/node_records.h"
#include "tools/world_writer_spline.h"
#include "world/CFEntityClass.h"
#include "world/CFSplineTransform.h"

namespace {

// Builds spline nodes from written records, evaluates them at chosen distances, knots and
// per-mille positions, and follows them through fix-up, copying, deletion and refusal; the last
// test lets a transform ride one. A small table of entity classes gives knots and segments a
// parameter block of one integer, whose value tells which record a class was filled from. The
// fixture installs that table before it starts the runtime and deletes the nodes before it shuts
// the runtime down. Several tests start from threeSegments, where x equals the distance travelled,
// so an expected position can be checked by eye.
struct TKnotValues {
  int32_t number;
};
// The last argument, 7, is the default, which a knot keeps when its record carries a foreign
// signature.
constexpr TFValueDescriptor kKnotValues[] = {fValueInt(offsetof(TKnotValues, number), 4, 7)};
constexpr uint32_t kKnotSignature = 0x5E1E0001u;
constexpr TFEntityClassDescriptor kKnot =
    fDescribeEntityClass("Spline Knot", 1, nullptr, nullptr, kKnotSignature,
                         TFValueLayout{kKnotValues, 1, sizeof(TKnotValues)}, sizeof(TKnotValues));
// Signature and layout are those of the knot class, so numberOf can read either; only the name and
// the number differ.
constexpr TFEntityClassDescriptor kSegment =
    fDescribeEntityClass("Test Spline Segment", 2, nullptr, nullptr, kKnotSignature,
                         TFValueLayout{kKnotValues, 1, sizeof(TKnotValues)}, sizeof(TKnotValues));
// Each class stands at the index it declares as its number, knot 1 and segment 2, with the null
// class at 0. The two tables below repeat the length 3 and must change with this list.
constexpr const TFEntityClassDescriptor* kClasses[] = {&fEntityClassNULLDescriptor, &kKnot, &kSegment};
constexpr TFEntityClassTableData<3> kData = fBuildEntityClassTable(kClasses);
// Only drops the pointers to the shared classes; it releases nothing.
void clearShared() {
  for (CFEntityClass*& slot : fGlobalEntityClasses) slot = nullptr;
}
constexpr TFEntityClassTable kTable{3, kData.factories, kData.crcs, clearShared};

int32_t numberOf(CFEntityClass* c) {
  // The casts are unchecked: the class must come from one of the descriptors above, whose
  // parameter block is a TKnotValues.
  return reinterpret_cast<TKnotValues*>(static_cast<CECDescribedEntityClass*>(c)->Parameters())->number;
}

tools::WorldSplineKnot knotAt(float x, float y = 0.0f) {
  tools::WorldSplineKnot k;
  k.position[0] = x;
  k.position[1] = y;
  return k;
}

tools::WorldSplineSegment linear(int32_t from, float dx, float length, float twist = 0.0f, float speed = 1.0f) {
  tools::WorldSplineSegment s;
  s.startKnot = from;
  s.endKnot = from + 1;
  // For a linear segment this is the offset from the start knot, not a point: the last segment of
  // threeSegments uses 3 to get from 7 to 10. Bezier control points are positions.
  s.controlPoint1[0] = dx;
  s.length = length;
  s.twist = twist;
  s.speedScale = speed;
  return s;
}

/// Knots at x = 0, 3, 7, 10: linear 3, Bezier 4 (controls a third of the way, so x = 3 + 4t), linear 3.
/// The length 10 is also the ping-pong turn.
tools::WorldSplineRecord threeSegments() {
  tools::WorldSplineRecord r;
  r.splineLength = 10.0f;
  r.knots = {knotAt(0), knotAt(3), knotAt(7), knotAt(10)};
  tools::WorldSplineSegment bezier = linear(1, 0.0f, 4.0f, 0.0f);
  bezier.type = 1;
  bezier.controlPoint1[0] = 3.0f + 4.0f / 3.0f;
  bezier.controlPoint2[0] = 3.0f + 8.0f / 3.0f;
  r.segments = {linear(0, 3.0f, 3.0f), bezier, linear(2, 3.0f, 3.0f)};
  return r;
}

struct SplineTest : NodeRecordTest {
  void SetUp() override {
    NodeRecordTest::SetUp();
    frSetEntityClassTable(&kTable);
    // Starting the runtime may register node factories, so the count is kept here and put back in
    // TearDown, which gives the next test the same starting point.
    savedFactories = fNoofRegisteredNodeFactories;
    frInitRuntimeEx(3);
  }
  // Nodes are deleted while the runtime is still up, since they can hold references to entity
  // classes; the class table is withdrawn only after the shutdown.
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    fNoofRegisteredNodeFactories = savedFactories;
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    NodeRecordTest::TearDown();
  }
  CFWorldNodeSpline* spline(const tools::WorldSplineRecord& r, const tools::WorldNodeRecord& node = {}) {
    tools::WorldScriptWriter w;
    w.advanced(tools::WorldAdvancedRecord{});
    tools::writeSpline(w, r);
    return parse<CFWorldNodeSpline>(FNODETYPE_SPLINE, 0, "path", node, w);
  }
  int savedFactories = 0;
};

TEST_F(SplineTest, EvaluationByModeAndLoop) {
  CFWorldNodeSpline* s = spline(threeSegments());
  ASSERT_EQ(s->segmentCount, 3);
  EXPECT_FLOAT_EQ(s->totalLength, 10.0f);
  struct Case {
    float value;
    EQMVEvalSplinePosition position;
    int loop;
    int segment;
    float t;
    float x;
  };
  constexpr auto D = QMV_SPLINEPOS_DISTANCE, K = QMV_SPLINEPOS_KNOT, M = QMV_SPLINEPOS_PERMILLE;
  // Distances fold by the length 10, knot values by the 3 segments. Wrap keeps the sign of the
  // remainder: -21.5 becomes -1.5, which extends segment 0 backwards to t = -1.5 / 3 = -0.5.
  // Ping-pong runs back from the end: 13 becomes 20 - 13 = 7, and knot value 4250 becomes 6000 -
  // 4250 = 1750, segment 1 at 0.75. 500 per mille is distance 5, so t = (5 - 3) / 4. A distance on
  // a joint belongs to the later segment. Clamped knot value -500 stays in segment 0 at -0.5,
  // while -1500 stops at its start.
  const Case cases[] = {
      {10.0f, D, QMV_SPLINELOOP_CLAMP, 2, 1.0f, 10.0f},    {10.0f, D, 7, 2, 1.0f, 10.0f},
      {25.0f, D, QMV_SPLINELOOP_CLAMP, 2, 1.0f, 10.0f},    {-2.0f, D, QMV_SPLINELOOP_CLAMP, 0, 0.0f, 0.0f},
      {-1.5f, D, QMV_SPLINELOOP_WRAP, 0, -0.5f, -1.5f},    {-21.5f, D, QMV_SPLINELOOP_WRAP, 0, -0.5f, -1.5f},
      {21.5f, D, QMV_SPLINELOOP_WRAP, 0, 0.5f, 1.5f},      {13.0f, D, QMV_SPLINELOOP_PINGPONG, 2, 0.0f, 7.0f},
      {23.0f, D, QMV_SPLINELOOP_PINGPONG, 1, 0.0f, 3.0f},  {500.0f, M, QMV_SPLINELOOP_WRAP, 1, 0.5f, 5.0f},
      {2500.0f, K, QMV_SPLINELOOP_WRAP, 2, 0.5f, 8.5f},    {5500.0f, K, QMV_SPLINELOOP_WRAP, 2, 0.5f, 8.5f},
      {4250.0f, K, QMV_SPLINELOOP_PINGPONG, 1, 0.75f, 6.0f}, {3000.0f, K, QMV_SPLINELOOP_CLAMP, 2, 1.0f, 10.0f},
      {-500.0f, K, QMV_SPLINELOOP_CLAMP, 0, -0.5f, -1.5f}, {-1500.0f, K, QMV_SPLINELOOP_CLAMP, 0, 0.0f, 0.0f},
      // A negative index folds to no segment in wrap and ping-pong, and past the end with no folding.
      {-1500.0f, K, QMV_SPLINELOOP_WRAP, -1, 0.0f, 99.0f}, {-1500.0f, K, QMV_SPLINELOOP_PINGPONG, -1, 0.0f, 99.0f},
      {3500.0f, K, 5, -1, 0.0f, 99.0f},                    {1.0f, EQMVEvalSplinePosition(3), 2, -1, 0.0f, 99.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " position " << c.position << " loop " << c.loop);
    // Filled with 99 so that an evaluation that finds no segment can be seen to leave its outputs
    // as they were.
    float out[4] = {99.0f, 99.0f, 99.0f, 99.0f}, twist = 99.0f, t = 99.0f;
    // The 1 asks for the exact curve; 0, as in the last call of this test, takes the Bezier
    // weights from the table.
    EXPECT_EQ(s->EvalSpline(out, &twist, c.value, c.position, EQMVEvalSplineLoopMode(c.loop), 1, &t), c.segment);
    EXPECT_NEAR(out[0], c.x, 1e-4f);
    if (c.segment < 0) {
      EXPECT_EQ(t, 99.0f);
      EXPECT_EQ(twist, 99.0f);
    } else {
      EXPECT_NEAR(t, c.t, 1e-5f);
      EXPECT_EQ(out[3], 1.0f);
    }
  }
  float out[4] = {99.0f, 99.0f, 99.0f, 99.0f};
  EXPECT_EQ(s->EvalSpline(out, nullptr, 5.0f, D, QMV_SPLINELOOP_WRAP, 0, nullptr), 1);  // the table, no twist
}

TEST_F(SplineTest, TableEntryBySegmentParameter) {
  tools::WorldSplineRecord r = threeSegments();
  r.segments[1].controlPoint1[1] = 5.0f;  // a curve, so that each table entry gives its own point
  r.segments[1].controlPoint2[1] = -2.0f;
  CFWorldNodeSpline* s = spline(r);
  const TFSplineSegment& b = s->segments[1];
  // The table has 200 steps, and the entry is t × 200 cut down, not rounded: 0.999 gives 199.8,
  // entry 199. Outside 0 to 1 the end entries serve.
  for (const auto& [t, entry] : {std::pair{0.999f, 199}, std::pair{1.0f, 200}, std::pair{1.7f, 200},
                                 std::pair{-0.2f, 0}, std::pair{0.5f, 100}}) {
    SCOPED_TRACE(t);
    float out[4];
    s->EvalBezierSegmentApprox(&b, t, out, nullptr);
    // Both knots of this segment have y = 0, so only the two middle weights add to y. The expected
    // point is made from the table because the exact cubic at 0.999 differs from entry 199.
    const float y = blendLUT[1][entry] * 5.0f + blendLUT[2][entry] * -2.0f;
    const float x = blendLUT[0][entry] * 3.0f + blendLUT[1][entry] * b.controlPoint1[0] +
                    blendLUT[2][entry] * b.controlPoint2[0] + blendLUT[3][entry] * 7.0f;
    EXPECT_FLOAT_EQ(out[0], x);
    EXPECT_FLOAT_EQ(out[1], y);
  }
}

TEST_F(SplineTest, SpeedScaleAndEmptySpline) {
  tools::WorldSplineRecord r = threeSegments();
  r.segments[1].speedScale = 2.0f;
  CFWorldNodeSpline* s = spline(r);
  // A segment counts as its length divided by its speed scale: 3 + 4 / 2 + 3 = 8. Distance 4 is
  // then 1 into a stretch of 2, so t = 0.5.
  EXPECT_FLOAT_EQ(s->totalLength, 8.0f);
  float out[4], t = 0.0f;
  EXPECT_EQ(s->EvalSpline(out, nullptr, 4.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, &t), 1);
  EXPECT_FLOAT_EQ(t, 0.5f);

  // A record without knots or segments still gives a node, but evaluating it finds no segment and
  // writes nothing.
  CFWorldNodeSpline* none = spline({});
  float untouched[4] = {5, 5, 5, 5};
  EXPECT_EQ(none->EvalSpline(untouched, nullptr, 0.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_WRAP, 1, nullptr), -1);
  EXPECT_EQ(untouched[0], 5.0f);
}

TEST_F(SplineTest, TwistsMeetTheirNeighbours) {
  tools::WorldSplineRecord one;
  one.knots = {knotAt(0), knotAt(4)};
  one.segments = {linear(0, 4.0f, 4.0f, 30.0f)};
  CFWorldNodeSpline* a = spline(one, placedAt(0.0f, 0.0f, 0.0f));
  fixUp(a);
  // With no neighbour to meet, the segment's own twist stays in all four control values.
  for (float v : a->segments[0].twistControl) EXPECT_FLOAT_EQ(v, 30.0f);
  EXPECT_TRUE(a->pollingFlags & FPOLL_UPDATE);

  tools::WorldSplineRecord two;
  two.knots = {knotAt(0), knotAt(4), knotAt(8)};
  two.segments = {linear(0, 4.0f, 4.0f, 10.0f), linear(1, 4.0f, 4.0f, 40.0f)};
  CFWorldNodeSpline* b = spline(two);
  // Before the fix-up every control value is the segment's own twist.
  float twist = 0.0f, out[4];
  b->EvalSpline(out, &twist, 0.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, nullptr);
  // Twists are stored in degrees and returned in radians.
  EXPECT_FLOAT_EQ(twist, 10.0f * 0.017453292f);
  fixUp(b);
  // The end value is the mean (10 + 40) / 2 = 25, and the inner ones lie two thirds of the way
  // from it to the segment's own twist: 25 - 10 = 15 and 25 + 10 = 35. The free ends, at knots 0
  // and 2, get 25 as well.
  const float expected[2][4] = {{25.0f, 15.0f, 15.0f, 25.0f}, {25.0f, 35.0f, 35.0f, 25.0f}};
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(b->segments[i].twistControl[k], expected[i][k]) << i << " " << k;
  // Half way along the first segment the twist is its own; at its end the mean of both.
  b->EvalSpline(out, &twist, 2.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, nullptr);
  EXPECT_FLOAT_EQ(twist, 10.0f * 0.017453292f);
  b->EvalSpline(out, &twist, 8.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, nullptr);
  // Distance 8 is the free end of the second segment, so the twist there is the mean 25 and not
  // the 40 of its record.
  EXPECT_FLOAT_EQ(twist, 25.0f * 0.017453292f);
}

TEST_F(SplineTest, ElementClassesAndCopies) {
  tools::WorldSplineRecord r;
  r.knots = {knotAt(0), knotAt(4), knotAt(8)};
  r.segments = {linear(0, 4.0f, 4.0f), linear(1, 4.0f, 4.0f)};
  r.knotClass.name = "Spline Knot";
  r.knotClass.mode = 1;  // private: a record per knot
  for (int i = 0; i < 3; ++i) {
    tools::WorldSplineParameters p;
    // Knot 1 gets a foreign signature and one value too many. Its values must be passed over
    // whole, or knot 2 would not read its own 42.
    p.signature = i == 1 ? 0x0BADF00Du : kKnotSignature;
    p.valueCount = i == 1 ? 2 : 1;
    p.values.integer(40 + i);
    if (i == 1) p.values.integer(77);
    r.knots[i].parameters = p;
  }
  r.segmentClass.name = "Test Spline Segment";  // shared: no records
  CFEntityClass* sharedClass = nullptr;
  CFWorldNodeSpline* s = nullptr;
  LogOf([&] { s = spline(r); });
  ASSERT_EQ(s->knotCount, 3);
  ASSERT_NE(s->knots[0].entityClass, nullptr);
  EXPECT_NE(s->knots[0].entityClass, s->knots[2].entityClass);
  EXPECT_EQ(numberOf(s->knots[0].entityClass), 40);
  EXPECT_EQ(numberOf(s->knots[1].entityClass), 7);  // the signature differs: the defaults
  EXPECT_EQ(numberOf(s->knots[2].entityClass), 42);
  sharedClass = s->segments[0].entityClass;
  ASSERT_NE(sharedClass, nullptr);
  EXPECT_TRUE(sharedClass->flags & FENTCLASS_SHARED);
  EXPECT_EQ(s->segments[1].entityClass, sharedClass);
  // Counted after both segments took the class, so that only the references of the copy show up
  // below.
  const uint16_t sharedRefs = sharedClass->referenceCount;

  auto* copy = static_cast<CFWorldNodeSpline*>(NodeFactory_CFWorldNodeSpline());
  sector->AttachSiblingNode(copy, nullptr);
  s->fReplicateNodeData(copy);
  ASSERT_EQ(copy->segmentCount, 2);
  EXPECT_EQ(copy->totalLength, 8.0f);
  // The copied segments must point into the copy's own knots; pointers to the source's knots would
  // dangle once the source is deleted.
  EXPECT_EQ(copy->segments[1].startKnot, &copy->knots[1]);
  EXPECT_EQ(copy->segments[1].endKnot, &copy->knots[2]);
  // A private class is duplicated together with its value, while the shared one only gains a
  // reference for each of the copy's two segments.
  EXPECT_NE(copy->knots[0].entityClass, s->knots[0].entityClass);
  EXPECT_EQ(numberOf(copy->knots[0].entityClass), 40);
  EXPECT_EQ(sharedClass->referenceCount, sharedRefs + 2);
  s->Delete();
  // Deleting the source gives back its own two references. The copy must go on working without it:
  // distance 6 is half way along its second segment, at x = 6.
  EXPECT_EQ(sharedClass->referenceCount, sharedRefs);
  float out[4];
  EXPECT_EQ(copy->EvalSpline(out, nullptr, 6.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, nullptr), 1);
  EXPECT_FLOAT_EQ(out[0], 6.0f);
  copy->Delete();
}

TEST_F(SplineTest, WorldMatrixFollowsTheNode) {
  CFWorldNodeSpline* s = spline(threeSegments(), placedAt(100.0f, 0.0f, 0.0f));
  float out[4];
  s->EvalSpline(out, nullptr, 5.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, nullptr);
  EXPECT_FLOAT_EQ(out[0], 105.0f);
  s->currentTransform->position[2] = 50.0f;
  // Moving the transform by hand includes raising this flag; Update then brings the spline's world
  // matrix up to date and clears it.
  s->currentTransform->flags |= FTRANSFORM_CHANGED;
  s->Update();
  EXPECT_FALSE(s->currentTransform->flags & FTRANSFORM_CHANGED);
  s->EvalSpline(out, nullptr, 5.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, nullptr);
  EXPECT_FLOAT_EQ(out[2], 50.0f);
  float knot[4];
  s->GetTransformedKnotPosition(3, knot);
  // Knot 3 lies at 10 in the node's own space, and the node stands at 100.
  EXPECT_FLOAT_EQ(knot[0], 110.0f);
  EXPECT_FLOAT_EQ(knot[3], 1.0f);
}

TEST_F(SplineTest, BadRecordsRefuseTheNode) {
  struct Case {
    const char* name;
    void (*spoil)(tools::WorldSplineRecord&);
    const char* line;
  };
  // Each entry spoils a good record in one respect and names the log line expected for it. With
  // four knots the valid indices are 0 to 3, so 4 is the first past the end.
  const Case cases[] = {
      {"a knot past the end", [](tools::WorldSplineRecord& r) { r.segments[2].endKnot = 4; },
       "segment 2 joins knots 2 and 4 of 4"},
      {"a negative knot", [](tools::WorldSplineRecord& r) { r.segments[0].startKnot = -1; },
       "segment 0 joins knots -1 and 1 of 4"},
      {"speed scale 0", [](tools::WorldSplineRecord& r) { r.segments[1].speedScale = 0.0f; },
       "segment 1 has speed scale 0"},
      {"a negative speed scale", [](tools::WorldSplineRecord& r) { r.segments[1].speedScale = -1.0f; },
       "segment 1 has speed scale -1"},
      {"an infinite speed scale",
       [](tools::WorldSplineRecord& r) { r.segments[0].speedScale = std::numeric_limits<float>::infinity(); },
       "segment 0 has speed scale inf"},
      {"a negative knot count",
       [](tools::WorldSplineRecord& r) {
         r.knots.clear();
         r.segments.clear();
         // With the lists emptied and the count set by hand, the record claims a number that its
         // contents do not back. The segment count below works the same way.
         r.knotCount = -3;
       },
       "-3 knots"},
      {"more segments than the heap holds",
       [](tools::WorldSplineRecord& r) {
         r.segments.clear();
         r.segmentCount = 0x7FFFFFFF;
       },
       "2147483647 segments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldSplineRecord r = threeSegments();
    c.spoil(r);
    tools::WorldScriptWriter w;
    w.node(tools::WorldNodeRecord{}).advanced(tools::WorldAdvancedRecord{});
    tools::writeSpline(w, r);
    w.integer(kMarker);
    script(w.text());
    auto* s = static_cast<CFWorldNodeSpline*>(NodeFactory_CFWorldNodeSpline());
    sector->AttachSiblingNode(s, nullptr);
    const std::string log = LogOf([&] { s->ParseNode(world); });
    EXPECT_NE(log.find(std::string("CFWorldNodeSpline::ParseNode: ERROR - spline \"\" refused: ") + c.line),
              std::string::npos)
        << log;
    // A refused node is left empty rather than half built: no arrays and a count of 0, so
    // evaluation returns -1 and Delete can still run.
    EXPECT_EQ(s->knots, nullptr);
    EXPECT_EQ(s->segments, nullptr);
    EXPECT_EQ(s->segmentCount, 0);
    float out[4];
    EXPECT_EQ(s->EvalSpline(out, nullptr, 1.0f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_WRAP, 1, nullptr), -1);
    s->Delete();
  }
}

TEST_F(SplineTest, TransformRidesTheSpline) {
  CFWorldNodeSpline* s = spline(threeSegments());
  fixUp(s);
  CFSplineTransform plain(0u);
  // Cleared first, so that a flag found raised later can only come from the calls under test.
  plain.flags &= ~FTRANSFORM_CHANGED;
  plain.SetEvaluation(QMV_SPLINELOOP_WRAP, QMV_SPLINEPOS_PERMILLE, 2.0f, 100.0f);
  // The parameter is the scale times the value: 2 × 100 = 200.
  EXPECT_EQ(plain.parameter, 200.0f);
  EXPECT_FALSE(plain.flags & FTRANSFORM_CHANGED);  // no spline: only the parameter

  plain.SetSpline(s);  // the kept 200 is scaled again: 400 per mille
  EXPECT_EQ(plain.parameter, 400.0f);
  EXPECT_TRUE(plain.flags & FTRANSFORM_CHANGED);
  // 400 per mille of the length 10 is distance 4, where x is 4 too.
  EXPECT_NEAR(plain.position[0], 4.0f, 1e-4f);

  // By distance a step is corrected to a straight-line step from the old point.
  CFSplineTransform facing(FTRANSFORM_HAS_ROTATION, s);
  facing.SetEvaluation(QMV_SPLINELOOP_CLAMP, QMV_SPLINEPOS_DISTANCE, 1.0f, 1.0f);
  // This spline runs straight along x, so the step from 1 to 2.5 is as long on the curve as on the
  // straight line, and the correction leaves 2.5 as it is.
  facing.Evaluate(2.5f);
  EXPECT_EQ(facing.parameter, 2.5f);
  EXPECT_NEAR(facing.position[0], 2.5f, 1e-4f);
  // It turns by the vector from the point 5 ahead to itself, rolled by the negated twist.
  float ahead[4], q[4];
  s->EvalSpline(ahead, nullptr, 7.5f, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, nullptr);
  // The vector points backwards along x: 2.5 - 7.5 = -5. Swapping the two points would reverse the
  // expected facing. The y and z parts are 0 because the knots lie on the x axis.
  const float direction[4] = {facing.position[0] - ahead[0], 0.0f, 0.0f, 1.0f};
  bmVanillaDirectionToQuat(q, direction, -facing.twist);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(facing.rotation[k], q[k], 1e-5f);
}

}  // namespace
