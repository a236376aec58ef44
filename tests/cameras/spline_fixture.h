// Splines of the game built two ways: a spline node filled in memory for the
// nearest-point queries, and spline managers with their trigger children read
// from a world script through the node factories, in the camera world.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/cameras/CRefPointSplineTrigger.h"
#include "game/cameras/CSplineManager.h"
#include "game/cameras/CSplineTriggerTransform.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "tests/cameras/camera_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_spline.h"
#include "world/CFWorldSector.h"

namespace splines {

struct Knot {
  float x, y, z;
};

/// A segment from knot `from` to knot `to`: linear, or a Bezier with its two control points.
struct Segment {
  int from, to;
  bool bezier = false;
  Knot control1{}, control2{};
};

/// The record of knots joined by the segments; each segment's length is its chord's (a Bezier's own length
/// is given when `lengths` has it).
inline tools::WorldSplineRecord splineRecord(const std::vector<Knot>& knots, const std::vector<Segment>& segments,
                                             const std::vector<float>& lengths = {}) {
  tools::WorldSplineRecord r;
  for (const Knot& k : knots) {
    tools::WorldSplineKnot w;
    w.position[0] = k.x;
    w.position[1] = k.y;
    w.position[2] = k.z;
    r.knots.push_back(w);
  }
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    tools::WorldSplineSegment w;
    w.type = s.bezier ? 1 : 0;
    w.startKnot = s.from;
    w.endKnot = s.to;
    const Knot& a = knots[size_t(s.from)];
    const Knot& b = knots[size_t(s.to)];
    const float d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    if (s.bezier) {
      const float c1[3] = {s.control1.x, s.control1.y, s.control1.z};
      const float c2[3] = {s.control2.x, s.control2.y, s.control2.z};
      for (int k = 0; k < 3; ++k) {
        w.controlPoint1[k] = c1[k];
        w.controlPoint2[k] = c2[k];
      }
    } else {
      for (int k = 0; k < 3; ++k) w.controlPoint1[k] = d[k];
    }
    w.length = i < lengths.size() ? lengths[i] : std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    r.splineLength += w.length;
    r.segments.push_back(w);
  }
  return r;
}

/// Knots along +x at the given distances, joined by linear segments.
inline tools::WorldSplineRecord straight(const std::vector<float>& at) {
  std::vector<Knot> knots;
  std::vector<Segment> segments;
  for (size_t i = 0; i < at.size(); ++i) {
    knots.push_back({at[i], 0.0f, 0.0f});
    if (i > 0) segments.push_back({int(i) - 1, int(i)});
  }
  return splineRecord(knots, segments);
}

/// A trigger child placed at (x, y, z).
inline tools::WorldNode triggerNode(const std::string& name, float x, float y = 0.0f, float z = 0.0f) {
  return tools::splineTriggerNode(name, x, y, z);
}

using ManagerClass = tools::WorldSplineManagerClass;

/// A spline manager of a private class over the record, with trigger children.
inline tools::WorldNode managerNode(const std::string& name, const tools::WorldSplineRecord& r,
                                    const ManagerClass& c = {}, std::vector<tools::WorldNode> children = {}) {
  return tools::splineManagerNode(name, r, c, std::move(children));
}

/// The spline classes made by their built factories. The registry outlives a test, and the first entry of a
/// name wins: an entry an earlier test registered unbuilt takes the built factory.
inline void useBuiltSplineClasses() {
  gInitCameras();
  for (const char* name : {"CSplineManager", "CRefPointSplineTrigger"}) {
    const uint32_t crc = bkStringCRC(name, 0);
    bool found = false;
    for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
      if (fRegisteredNodeFactories[i].classNameCrc == crc) {
        fRegisteredNodeFactories[i].factory = gBuiltNodeFactory(name);
        found = true;
      }
    if (!found) frRegisterNodeFactory(name, gBuiltNodeFactory(name));
  }
}

struct SplineWorldTest : CameraWorldTest {
  void SetUp() override {
    CameraWorldTest::SetUp();
    useBuiltSplineClasses();
  }
  /// Loads the managers beside the camera world's physics; no error logged.
  void loadSplines(const std::vector<tools::WorldNode>& managers) { build({}, managers); }
  CFWorldNode* named(const std::string& name) {
    return world->FindNodeByCrc(tools::worldNameCrc(name), nullptr, 1);
  }
  /// A loaded manager, enabled.
  CSplineManager* manager(const std::string& name) {
    CSplineManager* m = gSplineManagerOf(named(name));
    EXPECT_NE(m, nullptr) << name;
    if (m) m->EnableNode(1);
    return m;
  }
  CRefPointSplineTrigger* trigger(const std::string& name) { return gSplineTriggerOf(named(name)); }
  /// The triggers of the names that fired since the last look (their run flag), cleared.
  std::vector<std::string> fired(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& n : names) {
      CRefPointSplineTrigger* t = trigger(n);
      if (t && (t->nodeFlags & FNODE_RUNACTIONLIST)) {
        out.push_back(n);
        t->nodeFlags &= ~FNODE_RUNACTIONLIST;
      }
    }
    return out;
  }
  /// One frame of the manager at 60 frames per second.
  static void frames(CSplineManager* m, int n) {
    for (int i = 0; i < n; ++i) m->Update();
  }
};

}  // namespace splines
