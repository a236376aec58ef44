// Lifts on two paths: the fixture's straight "Path" (0 to 400 to 1000 along
// +x) and a vertical "Shaft" of one segment from the floor up to y = 200,
// with the frame rate settable (60 or 30 a second).
#pragma once
#include <array>
#include <cmath>
#include <cstring>

#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/props/CPropBouncyLiftPlatform.h"
#include "game/props/CPropSlowdownLiftPlatform.h"
#include "tests/props/platform_fixture.h"

namespace lifts {

/// A spline of straight segments through the knots (spline-local positions).
inline tools::WorldNode straightSpline(const char* name, const std::vector<std::array<float, 3>>& knots) {
  tools::WorldSplineRecord r;
  r.knots.resize(knots.size());
  for (size_t i = 0; i < knots.size(); ++i)
    for (int k = 0; k < 3; ++k) r.knots[i].position[k] = knots[i][size_t(k)];
  // Writing i + 1 < size and not i < size - 1 keeps the unsigned count from wrapping for an empty
  // list. Two knots give one segment; one or none gives no segment.
  for (size_t i = 0; i + 1 < knots.size(); ++i) {
    tools::WorldSplineSegment s;
    s.startKnot = int32_t(i);
    s.endKnot = int32_t(i + 1);
    float d2 = 0.0f;
    for (int k = 0; k < 3; ++k) {
      // The control point is the offset from the start knot to the end knot, not a position. For
      // the shaft it is (0, 200, 0), so the length is 200.
      s.controlPoint1[k] = knots[i + 1][size_t(k)] - knots[i][size_t(k)];
      d2 += s.controlPoint1[k] * s.controlPoint1[k];
    }
    s.length = std::sqrt(d2);
    r.splineLength += s.length;
    r.segments.push_back(s);
  }
  tools::WorldNode n;
  n.keyword = "spline";
  n.name = name;
  n.record.transformKind = 1;
  n.own.advanced(tools::WorldAdvancedRecord{});
  tools::writeSpline(n.own, r);
  return n;
}

// Block must be the parameter type that belongs to the descriptor d.
template <class Block>
tools::WorldNode liftNode(const char* name, const char* nodeClass, const TFEntityClassDescriptor& d,
                          const std::function<void(Block&)>& edit, float x = 0.0f) {
  return platforms::platformNode(name, nodeClass, platforms::classRecord<Block>(d, edit), x);
}

struct LiftTest : platforms::PlatformTest {
  // Both step lengths describe the same frame and must change together: at 30 a second they are
  // 1/30 s and 2 sixtieths.
  void setRate(int perSecond) {
    CFSystem::deltaTSeconds = 1.0f / float(perSecond);
    CFSystem::deltaT60ths = 60.0f / float(perSecond);
  }
  void loadLifts(std::vector<tools::WorldNode> lifts) {
    tools::WorldNode sim = simnode::simulationNode("Phys");
    lifts.push_back(simnode::bodyNode("Crate", tools::WorldSimBodyClass{}, 0, 50, 0));
    sim.children = std::move(lifts);
    // "Drop" is the shaft with its knots swapped: going forward descends, going backward rises.
    loadWorld({{platforms::pathNode(), straightSpline("Shaft", {{{0, 0, 0}}, {{0, 200, 0}}}),
                straightSpline("Drop", {{{0, 200, 0}}, {{0, 0, 0}}}), sim}});
  }
  // The cast is unchecked, so the name must be that of a lift.
  CPropLiftPlatform* lift(const char* name) { return static_cast<CPropLiftPlatform*>(object(name)); }
  static const float* at(CFWorldNode* n) { return n->currentTransform->position; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
};

}  // namespace lifts
