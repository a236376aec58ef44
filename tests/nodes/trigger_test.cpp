// Trigger volumes read from their records: containment of box, sphere and
// beam in the node's own space (strict at the surface, scaled with the node),
// volumes moved after they were first asked, the plane's signed distance by
// axis with a static plane's kept row, and copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFTransform.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "tests/nodes/node_records.h"

namespace {

using Trigger = NodeRecordTest;

// One probe: an offset from the node's position, and the exact int the containment call must
// return for it. The result is compared with EXPECT_EQ, so an "inside" answer has to be 1 and not
// just nonzero.
struct Point {
  float x, y, z;
  int inside;
};

// Wraps one trigger record in a writer of its own, the form in which parse takes a node's
// type-specific data. Each call starts a fresh writer, so nothing carries over from one case to
// the next.
tools::WorldScriptWriter own(const tools::WorldTriggerRecord& r) {
  tools::WorldScriptWriter w;
  w.trigger(r);
  return w;
}

TEST_F(Trigger, ContainmentByShape) {
  tools::WorldTriggerRecord box;
  // Copied before its y range is turned round, so y is the one difference from the plain box. No y
  // is both above 1 and below -1, so even the centre counts as outside, and the bounds must not be
  // sorted on reading.
  tools::WorldTriggerRecord backward = box;  // minimum above maximum on one axis
  backward.boxMin[1] = 1.0f, backward.boxMax[1] = -1.0f;
  tools::WorldTriggerRecord sphere;
  sphere.shape = 1;
  sphere.radius = 2.0f;
  tools::WorldTriggerRecord beam;
  beam.shape = 3;
  // The segment runs from the node's origin to (0, 0, 4) with radius 1 around it, and its ends are
  // rounded: z = 4.9 is still inside, z = 5 lies on the surface and is out.
  beam.beamEnd[2] = 4.0f;
  beam.radius = 1.0f;
  tools::WorldTriggerRecord ball = beam;  // a zero end point: a sphere
  ball.beamEnd[2] = 0.0f;
  // A plane encloses nothing, so points on it and off it both expect 0.
  tools::WorldTriggerRecord plane;
  plane.shape = 2;
  struct Case {
    const char* name;
    tools::WorldTriggerRecord shape;
    float scale;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"box", box, 1.0f, {{0.0f, 0.0f, 0.0f, 1}, {0.99f, -0.99f, 0.5f, 1}, {1.0f, 0.0f, 0.0f, 0}, {0.0f, 0.0f, -1.0f, 0}}},
      {"backward box", backward, 1.0f, {{0.0f, 0.0f, 0.0f, 0}, {0.5f, 0.9f, 0.5f, 0}}},
      {"box scaled 2", box, 2.0f, {{1.9f, 0.0f, 0.0f, 1}, {0.0f, -1.5f, 1.5f, 1}, {2.0f, 0.0f, 0.0f, 0}}},
      {"sphere", sphere, 1.0f, {{1.99f, 0.0f, 0.0f, 1}, {2.0f, 0.0f, 0.0f, 0}, {0.0f, 0.0f, -2.0f, 0}}},
      {"sphere scaled 2", sphere, 2.0f, {{3.9f, 0.0f, 0.0f, 1}, {0.0f, 4.0f, 0.0f, 0}}},
      {"beam", beam, 1.0f, {{0.5f, 0.0f, 2.0f, 1}, {1.0f, 0.0f, 2.0f, 0}, {0.0f, 0.0f, 4.9f, 1}, {0.0f, 0.0f, 5.0f, 0}}},
      {"beam of zero length", ball, 1.0f, {{0.9f, 0.0f, 0.0f, 1}, {0.0f, -0.99f, 0.0f, 1}, {0.0f, 1.0f, 0.0f, 0}}},
      {"plane", plane, 1.0f, {{0.0f, 0.0f, 0.0f, 0}, {0.1f, 0.1f, 0.1f, 0}}},
  };
  // The offsets are not scaled with the node: at scale 2 the box reaches 2 units from this place,
  // so 1.9 is inside and 2.0 is not. The place and the surface offsets are whole numbers, which
  // floats add exactly, so the strict comparison at the surface does not hang on rounding.
  const float at[3] = {10.0f, -5.0f, 3.0f};  // the node's place: points are given from it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record's shape value doubles as the node's subtype, so the node made and the data read
    // into it always agree.
    CFWorldNode* t = parse<CFWorldNode>(FNODETYPE_TRIGGER, c.shape.shape, c.name,
                                        placedAt(at[0], at[1], at[2], c.scale), own(c.shape));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, FNODETYPE_TRIGGER);
    EXPECT_EQ(t->subType, c.shape.shape);
    for (const Point& p : c.points) {
      const float point[4] = {at[0] + p.x, at[1] + p.y, at[2] + p.z, 1.0f};
      EXPECT_EQ(fTriggerContainsPoint(t, point), p.inside) << p.x << " " << p.y << " " << p.z;
      // The box class has a containment method of its own, which must give the same answer as the
      // general function. It takes a non-const pointer, hence the cast.
      if (c.shape.shape == FTRIGGER_BOX) {
        EXPECT_EQ(static_cast<CFWorldNodeTriggerBox*>(t)->ContainsPoint(const_cast<float*>(point)), p.inside);
      }
    }
  }
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // A null node and a node that is no trigger both answer 0, so a caller need not check the type
  // first.
  EXPECT_EQ(fTriggerContainsPoint(nullptr, origin), 0);
  CFWorldNode plain(FNODETYPE_NODE, 0);
  EXPECT_EQ(fTriggerContainsPoint(&plain, origin), 0);
}

TEST_F(Trigger, MovedVolumesAreSeenWhereTheyAre) {
  tools::WorldTriggerRecord box;
  tools::WorldTriggerRecord sphere;
  sphere.shape = 1;
  sphere.radius = 1.0f;
  tools::WorldTriggerRecord beam;
  beam.shape = 3;
  beam.beamEnd[2] = 2.0f;
  beam.radius = 1.0f;
  for (const tools::WorldTriggerRecord& r : {box, sphere, beam}) {
    SCOPED_TRACE(r.shape);
    CFWorldNode* t = parse<CFWorldNode>(FNODETYPE_TRIGGER, r.shape, "moved", placedAt(0.0f, 0.0f, 0.0f), own(r));
    ASSERT_NE(t, nullptr);
    // Each point lies 0.5 along x from one of the two places the node takes, 0 and 10. That is
    // within the extent of 1 which all three shapes have along x, so each point is inside at one
    // place and outside at the other.
    const float near[4] = {0.5f, 0.0f, 0.0f, 1.0f};
    const float far[4] = {10.5f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(fTriggerContainsPoint(t, near), 1);
    EXPECT_EQ(fTriggerContainsPoint(t, far), 0);
    // Written straight into the transform, no flag raised: the next test still sees the new place.
    t->currentTransform->position[0] = 10.0f;
    // The first two questions may have left a matrix behind; an answer taken from it would still
    // report the old place here.
    EXPECT_EQ(fTriggerContainsPoint(t, near), 0);
    EXPECT_EQ(fTriggerContainsPoint(t, far), 1);
    // At scale 0.25 the offset of 0.5 becomes 2 units in the node's own space, beyond the extent
    // of 1, so the point drops out.
    t->currentTransform->scale[0] = t->currentTransform->scale[1] = t->currentTransform->scale[2] = 0.25f;
    t->currentTransform->flags |= FTRANSFORM_HAS_SCALE;
    EXPECT_EQ(fTriggerContainsPoint(t, far), 0);
    // The scale values stay at 0.25; clearing the flag alone makes the test ignore them, and the
    // point is inside again.
    t->currentTransform->flags &= ~FTRANSFORM_HAS_SCALE;
    EXPECT_EQ(fTriggerContainsPoint(t, far), 1);
  }
}

TEST_F(Trigger, RecordsFillTheShapes) {
  tools::WorldTriggerRecord r;
  // Every component differs, so a swapped axis or an exchanged minimum and maximum would show.
  r.boxMin[0] = -1.0f, r.boxMin[1] = -2.0f, r.boxMin[2] = -3.0f;
  r.boxMax[0] = 4.0f, r.boxMax[1] = 5.0f, r.boxMax[2] = 6.0f;
  auto* box = parse<CFWorldNodeTriggerBox>(FNODETYPE_TRIGGER, FTRIGGER_BOX, "box", {}, own(r));
  EXPECT_EQ(box->boxMin[1], -2.0f);
  EXPECT_EQ(box->boxMax[2], 6.0f);
  // The same record goes on to the next shape: the box fields stay filled in, and the shape value
  // decides which fields the node takes.
  r.shape = 3;
  r.beamEnd[0] = 7.0f, r.beamEnd[1] = 8.0f, r.beamEnd[2] = 9.0f;
  r.radius = 0.5f;
  auto* beam = parse<CFWorldNodeTriggerBeam>(FNODETYPE_TRIGGER, FTRIGGER_BEAM, "beam", {}, own(r));
  EXPECT_EQ(beam->beamEnd[1], 8.0f);
  // The record sets three components; the fourth must come out as 1 so that the end point
  // transforms as a position.
  EXPECT_EQ(beam->beamEnd[3], 1.0f);
  EXPECT_EQ(beam->beamRadius, 0.5f);
  r.shape = 2;
  r.width = 3.0f, r.height = 4.0f, r.axis = 1;
  auto* plane = parse<CFWorldNodeTriggerPlane>(FNODETYPE_TRIGGER, FTRIGGER_PLANE, "plane", {}, own(r));
  EXPECT_EQ(plane->planeWidth, 3.0f);
  EXPECT_EQ(plane->planeHeight, 4.0f);
  EXPECT_EQ(plane->planeAxis, 1);
  // Copies hold the same shapes; a plane's row is its own.
  auto* boxCopy = static_cast<CFWorldNodeTriggerBox*>(NodeFactory_CFWorldNodeTriggerBox());
  sector->AttachSiblingNode(boxCopy, nullptr);
  box->fReplicateNodeData(boxCopy);
  EXPECT_EQ(boxCopy->boxMin[0], -1.0f);
  EXPECT_EQ(boxCopy->boxMax[1], 5.0f);
  auto* beamCopy = static_cast<CFWorldNodeTriggerBeam*>(NodeFactory_CFWorldNodeTriggerBeam());
  sector->AttachSiblingNode(beamCopy, nullptr);
  beam->fReplicateNodeData(beamCopy);
  EXPECT_EQ(beamCopy->beamEnd[2], 9.0f);
  EXPECT_EQ(beamCopy->beamRadius, 0.5f);
}

TEST_F(Trigger, PlaneDistances) {
  tools::WorldTriggerRecord r;
  r.shape = 2;
  struct Case {
    int32_t axis;
    float point[3];
    float distance;  // the node sits at (1, 2, 3)
  };
  // Axis 0 measures along y, axis 1 along z and axis 2 along x, as the point's coordinate minus
  // the node's: for the first case 5 - 2 = 3. Other axis values have no normal and give 0 wherever
  // the point is.
  const Case cases[] = {
      {0, {9.0f, 5.0f, -7.0f}, 3.0f},  // along y only
      {0, {1.0f, 0.0f, 3.0f}, -2.0f},
      {1, {9.0f, 9.0f, 7.0f}, 4.0f},
      {2, {-1.0f, 9.0f, 9.0f}, -2.0f},
      {3, {50.0f, 60.0f, 70.0f}, 0.0f},
      {-1, {50.0f, 60.0f, 70.0f}, 0.0f},
  };
  for (bool isStatic : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.axis) + (isStatic ? " static" : " moving"));
      r.axis = c.axis;
      auto* plane = parse<CFWorldNodeTriggerPlane>(FNODETYPE_TRIGGER, FTRIGGER_PLANE, "plane",
                                                   placedAt(1.0f, 2.0f, 3.0f, 1.0f, isStatic), own(r));
      // Only a static plane whose axis has a normal keeps a row.
      EXPECT_EQ(plane->planeRow != nullptr, isStatic && c.axis >= 0 && c.axis <= 2);
      float p[4] = {c.point[0], c.point[1], c.point[2], 1.0f};
      EXPECT_FLOAT_EQ(plane->TestPoint(p, nullptr), c.distance);
      // Moved, a static plane keeps its parse-time row; the others follow the transform.
      plane->currentTransform->position[0] += 10.0f;
      plane->currentTransform->position[1] += 10.0f;
      plane->currentTransform->position[2] += 10.0f;
      // The node moved by 10 on every axis, so whichever axis is measured, the distance falls by
      // 10: 3 becomes -7. A static plane, or one without a normal, answers as before.
      const float moved = isStatic || c.axis < 0 || c.axis > 2 ? c.distance : c.distance - 10.0f;
      EXPECT_FLOAT_EQ(plane->TestPoint(p, nullptr), moved);
    }
  }
  // The loop leaves the shared record at axis -1, with which no row would be kept and there would
  // be nothing to copy.
  r.axis = 0;
  auto* kept = parse<CFWorldNodeTriggerPlane>(FNODETYPE_TRIGGER, FTRIGGER_PLANE, "kept",
                                              placedAt(0.0f, 1.0f, 0.0f, 2.0f, true), own(r));
  auto* copy = static_cast<CFWorldNodeTriggerPlane*>(NodeFactory_CFWorldNodeTriggerPlane());
  sector->AttachSiblingNode(copy, nullptr);
  kept->fReplicateNodeData(copy);
  ASSERT_NE(copy->planeRow, nullptr);
  // Equal values in separate storage: the copy must not point at the original's row.
  EXPECT_NE(copy->planeRow, kept->planeRow);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(copy->planeRow[i], kept->planeRow[i]);
  float p[4] = {0.0f, 5.0f, 0.0f, 1.0f};
  // The copied row carries the original's place and scale: (5 - 1) / 2 = 2.
  EXPECT_FLOAT_EQ(copy->TestPoint(p, nullptr), 2.0f);  // scale 2: local units are halved
}

}  // namespace
