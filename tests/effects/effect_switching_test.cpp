// Switching effect trees read from a script: placement by offset, repeat,
// what a running and a finished particle system report, the flag setters,
// hiding, the visibility test, intensity, the nodes attached to the same
// prop, and a null root everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/effects/UtilEffects.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_particles.h"
#include "world/fNodeFactories.h"

namespace {
/// An effect that keeps what its intensity hook was given.
class IntensityProbe : public CFWorldNodeEffect {
 public:
  int UserFunction4(void* data) override {
    given.push_back(data);
    return 0;
  }
  std::vector<void*> given;
};
CFWorldNode* NodeFactory_IntensityProbe() { return bkNew(0x100D) IntensityProbe(); }

/// Every report of every effect, in order.
std::vector<std::pair<CFWorldNodeEffect*, EFEffectCallbackReason>> g_reports;
void record(CFWorldNodeEffect* e, void*, EFEffectCallbackReason reason) { g_reports.emplace_back(e, reason); }

tools::WorldNode placed(tools::WorldNode n, float x, float y, float z) {
  n.name = n.name.empty() ? "unnamed" : n.name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  return n;
}
/// A probe effect placed disabled (finished, hidden) at (x, y, z).
tools::WorldNode effect(const std::string& name, float x = 0, float y = 0, float z = 0) {
  tools::WorldNode n;
  n.keyword = "effect";
  n.name = name;
  n.className = "IntensityProbe";
  n.record.enabled = 0;
  n.record.shown = 0;
  tools::WorldEffectRecord e;
  e.noLifetime = 1;
  n.own.advanced(tools::WorldAdvancedRecord{}).effect(e);
  return placed(n, x, y, z);
}
tools::WorldNode group(const std::string& name, std::vector<tools::WorldNode> children, float x = 0) {
  tools::WorldNode n;
  n.name = name;
  n.record.enabled = 0;
  n.record.shown = 0;
  n.children = std::move(children);
  return placed(n, x, 0, 0);
}
/// A particle system placed enabled, emitting from the start, at (x, y, z).
tools::WorldNode particles(const std::string& name, float x = 0, float y = 0, float z = 0) {
  tools::WorldEffectRecord e;
  e.noLifetime = 1;
  tools::WorldNodeRecord r;
  r.transformKind = 1;
  r.placement.position[0] = x, r.placement.position[1] = y, r.placement.position[2] = z;
  return tools::worldParticleSystemNode(name, tools::WorldParticleSystemClass{}, e, r);
}

struct EffectSwitchingTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    frRegisterNodeFactory("IntensityProbe", NodeFactory_IntensityProbe);
    g_reports.clear();
  }
  CFWorldNodeEffect* fx(const char* name) {
    auto* e = as<CFWorldNodeEffect>(name);
    EXPECT_NE(e, nullptr) << name;
    if (e) {
      e->effectCallback = record;
      e->effectCallbackData = nullptr;
    }
    return e;
  }
  static std::vector<float> at(CFWorldNode* n) {
    return {n->currentTransform->position[0], n->currentTransform->position[1], n->currentTransform->position[2]};
  }
  static int liveParticles(CFWorldNodeParticleSystem* s) {
    int live = 0;
    for (int i = 0; i < s->particleCount; ++i) live += s->particles[i].life > 0.0f;
    return live;
  }
};
using V = std::vector<float>;
const float kP[4] = {10.0f, 20.0f, 30.0f, 1.0f};
}  // namespace

TEST_F(EffectSwitchingTest, RelativePlacementMovesEachTopEffectToThePlaceAndItsSubtreeByTheSameOffset) {
  tools::WorldNode parent = effect("Parent", 100.0f, 0.0f, 0.0f);
  parent.children = {effect("Child", 150.0f, 5.0f, 0.0f)};
  ASSERT_TRUE(load({group("Group", {effect("A", 100.0f, 0.0f, 0.0f), effect("B", 0.0f, 200.0f, 0.0f)}), parent}));
  // A group of two effects: each computes its own offset, so both go to the place.
  UtilSwitchOnEffectRecursive(as("Group"), kP, nullptr, 0, 1, nullptr, 0, nullptr, 0, 0, 0);
  EXPECT_EQ(at(fx("A")), (V{10.0f, 20.0f, 30.0f}));
  EXPECT_EQ(at(fx("B")), (V{10.0f, 20.0f, 30.0f}));
  EXPECT_FALSE(fx("A")->effectFlags & FEFFECT_FINISHED);
  // An effect and its child: the child keeps its offset from the parent.
  UtilSwitchOnEffectRecursive(as("Parent"), kP, nullptr, 0, 1, nullptr, 0, nullptr, 0, 0, 0);
  EXPECT_EQ(at(fx("Parent")), (V{10.0f, 20.0f, 30.0f}));
  EXPECT_EQ(at(fx("Child")), (V{60.0f, 25.0f, 30.0f}));
  // Not relative: every effect goes to the place.
  UtilSwitchOnEffectRecursive(as("Parent"), kP, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  EXPECT_EQ(at(fx("Child")), (V{10.0f, 20.0f, 30.0f}));
}

TEST_F(EffectSwitchingTest, ParticleSystemsNeverRepeatReportWhatTheyWereAndKeepTheirParticles) {
  ASSERT_TRUE(load({particles("Spray", 0.0f, 0.0f, -500.0f), effect("Other")}));
  auto* spray = as<CFWorldNodeParticleSystem>("Spray");
  ASSERT_NE(spray, nullptr);
  fx("Spray");
  for (int i = 0; i < 30; ++i) frame();
  const int live = liveParticles(spray);
  ASSERT_GT(live, 0);
  g_reports.clear();
  // A running system: switched off on the way (reason 1), on again, its particles kept; repeat stays clear.
  UtilSwitchOnEffectRecursive(spray, kP, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 1);
  EXPECT_EQ(g_reports, (decltype(g_reports){{spray, FEFFECT_SWITCHINGOFFREASON}}));
  EXPECT_EQ(liveParticles(spray), live);
  EXPECT_FALSE(spray->effectFlags & (FEFFECT_REPEAT | FEFFECT_SWITCHINGOFF));
  EXPECT_EQ(at(spray), (V{10.0f, 20.0f, 30.0f}));
  EXPECT_EQ(V(spray->previousEmitterPosition, spray->previousEmitterPosition + 3), (V{10.0f, 20.0f, 30.0f}));
  // Another effect keeps repeat set.
  UtilSwitchOnEffectRecursive(fx("Other"), nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 1);
  EXPECT_TRUE(fx("Other")->effectFlags & FEFFECT_REPEAT);
  // A finished one resets and reports the switch-on alone.
  UtilSetFinishedRecursive(spray, 1);
  g_reports.clear();
  UtilSwitchOnEffectRecursive(spray, nullptr, nullptr, 1, 0, nullptr, 0, nullptr, 0, 0, 0);
  EXPECT_EQ(g_reports, (decltype(g_reports){{spray, FEFFECT_SWITCHEDON}}));
  EXPECT_FALSE(spray->effectFlags & FEFFECT_FINISHED);
  EXPECT_TRUE(spray->effectFlags & FEFFECT_DELETEWHENFINISHED);
}

TEST_F(EffectSwitchingTest, FlagSettersHidingVisibilityAndIntensityOverATree) {
  tools::WorldNode top = group("Top", {group("Middle", {effect("Leaf")}), effect("Side")});
  ASSERT_TRUE(load({top}));
  CFWorldNode* root = as("Top");
  struct TCase {
    const char* what;
    void (*set)(CFWorldNode*, int);
    uint32_t flag;
    int on;
    bool expect;
  };
  const TCase cases[] = {
      {"finished on", UtilSetFinishedRecursive, FEFFECT_FINISHED, 1, true},
      {"finished 2 is off", UtilSetFinishedRecursive, FEFFECT_FINISHED, 2, false},
      {"finished 3 is on", UtilSetFinishedRecursive, FEFFECT_FINISHED, 3, true},
      {"delete on", UtilSetDeleteWhenFinishedRecursive, FEFFECT_DELETEWHENFINISHED, 1, true},
      {"delete 2 is off", UtilSetDeleteWhenFinishedRecursive, FEFFECT_DELETEWHENFINISHED, 2, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(root, c.on);
    for (const char* name : {"Leaf", "Side"}) EXPECT_EQ((fx(name)->effectFlags & c.flag) != 0, c.expect) << name;
  }
  // A hidden tree is not visible; one shown grandchild makes it so.
  EXPECT_EQ(UtilIsNodeVisibleRecursive(root), 0);
  fx("Leaf")->ShowNode(1);
  EXPECT_EQ(UtilIsNodeVisibleRecursive(root), 1);
  EXPECT_EQ(UtilIsNodeVisibleRecursive(as("Side")), 0);
  // Intensity reaches every effect once, in walk order.
  float target = 0.5f;
  UtilSetEffectIntensityRecursive(root, &target);
  EXPECT_EQ(as<IntensityProbe>("Leaf")->given, (std::vector<void*>{&target}));
  EXPECT_EQ(as<IntensityProbe>("Side")->given, (std::vector<void*>{&target}));
  // Off with hide disables too, so the effects stop updating.
  UtilSwitchOnEffectRecursive(root, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 1);
  EXPECT_TRUE(fx("Side")->nodeFlags & FNODE_ENABLED);
  UtilSwitchOffEffectRecursive(root, 1, 0, 1);
  for (const char* name : {"Leaf", "Side"}) {
    EXPECT_FALSE(fx(name)->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED)) << name;
    EXPECT_TRUE(fx(name)->effectFlags & FEFFECT_SWITCHINGOFF) << name;
    EXPECT_FALSE(fx(name)->effectFlags & FEFFECT_REPEAT) << name;
  }
  // Hiding takes every node, of any type.
  as("Middle")->ShowNode(1);
  as("Middle")->EnableNode(1);
  UtilDisableAndHideRecursive(root);
  EXPECT_FALSE(as("Middle")->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED));
  EXPECT_EQ(UtilIsNodeVisibleRecursive(root), 0);
}

TEST_F(EffectSwitchingTest, FollowingAttachmentsStartsEveryEffectOnTheSamePropOnce) {
  tools::WorldNode prop;
  prop.name = "Prop";
  std::vector<tools::WorldNode> nodes = {placed(prop, 0, 0, 0)};
  float x = 0.0f;
  for (const char* name : {"First", "Second", "Third"}) {
    tools::WorldNode n = effect(name, x += 100.0f);
    n.record.hasAttachment = true;
    n.record.attachment.target = "Prop";
    nodes.push_back(n);
  }
  nodes.push_back(effect("Elsewhere"));
  ASSERT_TRUE(load(nodes));
  for (const char* name : {"First", "Second", "Third", "Elsewhere"}) fx(name);
  ASSERT_NE(as("Second")->attachment, nullptr);
  // Relative placement: the root goes to the place, each other node by the root's offset, once.
  UtilSwitchOnEffectRecursive(as("Second"), kP, nullptr, 0, 1, nullptr, 0, nullptr, 0, 1, 0);
  EXPECT_EQ(at(as("First")), (V{-90.0f, 20.0f, 30.0f}));
  EXPECT_EQ(at(as("Second")), (V{10.0f, 20.0f, 30.0f}));
  EXPECT_EQ(at(as("Third")), (V{110.0f, 20.0f, 30.0f}));
  EXPECT_EQ(at(as("Elsewhere")), (V{0.0f, 0.0f, 0.0f}));
  std::vector<std::string> started;
  for (const auto& [e, reason] : g_reports) {
    EXPECT_EQ(reason, FEFFECT_SWITCHEDON);
    for (const char* name : {"First", "Second", "Third", "Elsewhere"})
      if (e == as(name)) started.push_back(name);
  }
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<std::string>{"First", "Second", "Third"}));
  // Without following, only the node itself; switching off follows the same ring.
  g_reports.clear();
  UtilSwitchOffEffectRecursive(as("First"), 0, 1, 0);
  EXPECT_EQ(g_reports.size(), 3u);
  for (const char* name : {"First", "Second", "Third"})
    EXPECT_TRUE(fx(name)->effectFlags & FEFFECT_SWITCHINGOFF) << name;
}

TEST_F(EffectSwitchingTest, ANullRootDoesNothingAndIsNotVisible) {
  EXPECT_EQ(UtilIsNodeVisibleRecursive(nullptr), 0);
  UtilDisableAndHideRecursive(nullptr);
  UtilSetDeleteWhenFinishedRecursive(nullptr, 1);
  UtilSetFinishedRecursive(nullptr, 1);
  UtilSetEffectIntensityRecursive(nullptr, nullptr);
  UtilSwitchOnEffectRecursive(nullptr, kP, kP, 1, 1, nullptr, 1, nullptr, 1, 1, 1);
  UtilSwitchOffEffectRecursive(nullptr, 1, 1, 1);
  UtilSwitchEffectsRecursive(nullptr, true);
  EXPECT_TRUE(g_reports.empty());
}
