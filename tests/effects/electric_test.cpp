// Electric arcs, the climbing ladder and the conductors on the recorded draws:
// about two of four arcs at chance 0.5, different each frame and the same in
// every view of one frame, the generator left as found; the end point kept
// when handed over again; free arcs collapsing at no intensity; the ladder's
// end modes, its pause and its missing rails; the conductor search's choices
// and draws; the vertex budget; the points clamped to 2-32; and an arc along Y.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/CFFrustum.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/effects/CFxElectric.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_arcs.h"

namespace {
// Shared ground for the tests below: each loads a small script of nodes, finds them by name, sets
// a state by hand, then calls Update and looks at fields, at the recorded draws or at the random
// generator. Update picks the end and the seed for a frame, and Render_Foreground only draws from
// them, which is why tests that draw call Update first.
struct ElectricTest : EffectsWorldTest {
  void SetUp() override {
    // Goes before the base SetUp so that the hooks are in place while the level world is set up;
    // tests rely on the conductor manager being there before they load anything.
    gInstallElectricConductorHooks();
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CFxElectric", NodeFactory_CFxElectric);
    fxUseNodeFactory("CFxJacobsLadder", NodeFactory_CFxJacobsLadder);
    fxUseNodeFactory("CRefPointElectricConductor", NodeFactory_CRefPointElectricConductor);
    // The camera stands behind and above the origin and looks at it, so arcs that leave the origin
    // along +Z run away from it within view.
    const float from[4] = {0.0f, 300.0f, -1500.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    placeCamera(from, to);
  }
  /// A free arc block: straight arcs of 400 along +Z, no jitter, no glow.
  static TECElectricEffectParameters freeArcs(int arcs = 4, float chance = 0.5f) {
    TECElectricEffectParameters v = tools::electricDefaults();
    v.nominalLength = 400.0f;
    v.arcCount = int8_t(arcs);
    v.drawChance = chance;
    // No radius means no search, so no conductor can give the arc an end, and a weight of 0 keeps
    // the arc from being offered as an end to others. Tests of the search raise these again.
    v.conductorSearchRadius = 0.0f;
    v.conductorWeight = 0.0f;
    return v;
  }
  CElectricConductorManager* manager() { return gElectricConductorManager(); }
  /// Each frame's ribbons: the vertex count of every draw.
  std::vector<size_t> ribbons(CFxElectric* e) {
    std::vector<size_t> out;
    for (const auto& d : draws([&] { e->Render_Foreground(nullptr); })) out.push_back(d.size());
    return out;
  }
  // Compares positions exactly, with no tolerance, because a repeated draw from the same seed must
  // give identical floats. Lists with different numbers of ribbons or vertices differ, and two
  // empty lists are the same.
  static bool same(const std::vector<std::vector<_TBPrimVertex>>& a, const std::vector<std::vector<_TBPrimVertex>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].size() != b[i].size()) return false;
      for (size_t j = 0; j < a[i].size(); ++j)
        if (a[i][j].x != b[i][j].x || a[i][j].y != b[i][j].y || a[i][j].z != b[i][j].z) return false;
    }
    return true;
  }
};
}  // namespace

TEST_F(ElectricTest, AboutTwoOfFourArcsDifferentEachFrameTheSameInEveryView) {
  TECElectricEffectParameters v = freeArcs();
  // Radius and jitter give the arcs a random shape, so two frames that happen to draw the same
  // number of arcs can still be told apart.
  v.middle.radius = 40.0f;
  v.middle.jitter = 10.0f;
  ASSERT_TRUE(load({tools::electricNode("Arc", v, 0.0f, 0.0f, 0.0f)}));
  auto* e = as<CFxElectric>("Arc");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->drawLayers[FRENDERPASS_FOREGROUND], 82);
  int total = 0, changed = 0;
  std::vector<std::vector<_TBPrimVertex>> previous;
  const int frames = 400;
  for (int f = 0; f < frames; ++f) {
    e->Update();
    // Taken after Update, which does draw from the generator; only the rendering has to leave it
    // untouched.
    const unsigned before = bHoldRand;
    const auto first = draws([&] { e->Render_Foreground(nullptr); });
    EXPECT_EQ(bHoldRand, before) << "the draw leaves the generator as it found it";
    const auto second = draws([&] { e->Render_Foreground(nullptr); });
    ASSERT_TRUE(same(first, second)) << "frame " << f;
    // A ribbon has two vertices for each point, so 32 vertices are 16 points.
    for (const auto& d : first) EXPECT_EQ(d.size(), 32u);
    total += int(first.size());
    // The first frame is compared with an empty list, so it counts as changed if it draws at all.
    // Two frames in a row without an arc count as unchanged, about 1 in 256 at chance 0.5, which
    // the limit of nine in ten easily allows.
    if (!same(first, previous)) ++changed;
    previous = first;
  }
  // Four arcs at 0.5 give a mean of 2. Over 400 frames that mean strays by about 0.05, so 0.25
  // leaves room for chance but not for a wrong rule.
  EXPECT_NEAR(double(total) / frames, 2.0, 0.25);
  EXPECT_GT(changed, frames * 9 / 10);
}

TEST_F(ElectricTest, TheSameEndAgainChangesNothingNotEvenTheHeight) {
  ASSERT_TRUE(load({tools::electricNode("Arc", freeArcs(), 0.0f, 0.0f, 0.0f), tools::conductorNode("End", 0.5f, 0, 0, 300)}));
  auto* e = as<CFxElectric>("Arc");
  CFTransform* end = as("End")->currentTransform;
  // The count is read first because the transform already has holders; the checks are on the one
  // reference the arc adds and later gives back.
  const int refs = end->refs;
  e->SetEndPoint(end, 10.0f);
  EXPECT_EQ(e->endTransform, end);
  EXPECT_EQ(e->endHeight, 10.0f);
  EXPECT_EQ(end->refs, refs + 1);
  e->SetEndPoint(end, 50.0f);
  // The call returns the same state when the transform is the one already held: the new height of
  // 50 is ignored and no second reference is taken. To change only the height, the end must be let
  // go first.
  EXPECT_EQ(e->endHeight, 10.0f);
  EXPECT_EQ(end->refs, refs + 1);
  // The bounds span the arc from the node to the end, lifted by the height.
  EXPECT_FLOAT_EQ(e->boundsMax[1], 10.0f);
  EXPECT_FLOAT_EQ(e->boundsMax[2], 300.0f);
  e->SetEndPoint(nullptr, 0.0f);
  EXPECT_EQ(e->endTransform, nullptr);
  EXPECT_EQ(end->refs, refs);
}

TEST_F(ElectricTest, NoIntensityCollapsesFreeArcsOntoTheNode) {
  ASSERT_TRUE(load({tools::electricNode("Arc", freeArcs(4, 1.0f), 0.0f, 0.0f, 0.0f)}));
  auto* e = as<CFxElectric>("Arc");
  const float half = 0.5f;
  // The hook takes a pointer to a float, not the value itself. It clamps the value, so 3 becomes
  // 1, and a null pointer means an intensity of 0.
  EXPECT_EQ(e->UserFunction4(const_cast<float*>(&half)), 1);
  EXPECT_EQ(e->intensity, 0.5f);
  const float above = 3.0f;
  e->UserFunction4(const_cast<float*>(&above));
  EXPECT_EQ(e->intensity, 1.0f);
  e->Update();
  float reach = 0.0f;
  for (const auto& d : draws([&] { e->Render_Foreground(nullptr); }))
    for (const _TBPrimVertex& p : d) reach = std::max(reach, p.z);
  EXPECT_GT(reach, 350.0f);
  e->UserFunction4(nullptr);
  EXPECT_EQ(e->intensity, 0.0f);
  e->Update();
  const auto collapsed = draws([&] { e->Render_Foreground(nullptr); });
  // At intensity 0 all four arcs are still drawn, since the chance is 1; they lose their length,
  // not their draw.
  EXPECT_EQ(collapsed.size(), 4u);
  for (const auto& d : collapsed)
    for (const _TBPrimVertex& p : d) EXPECT_LT(std::fabs(p.z), 30.0f) << "within the ribbon's width of the node";
}

TEST_F(ElectricTest, TheLaddersEndModesPauseAndMissingRails) {
  struct TCase {
    const char* what;
    int mode;
    float climbTime;
    int paused;
    bool allRails;
    float progress;   // after one frame from 0.95
    int direction;
    int climbing;
  };
  const std::vector<TCase> cases = {
      TCase{"bounce turns back from 1.1 to 0.9", JACOBSLADDER_BOUNCE, 1.0f, 0, true, 0.9f, -1, 1},
      TCase{"stop holds at 1", JACOBSLADDER_STOP, 1.0f, 0, true, 1.0f, 1, 0},
      TCase{"restart goes on from 0.1", JACOBSLADDER_RESTART, 1.0f, 0, true, 0.1f, 1, 1},
      TCase{"paused", JACOBSLADDER_RESTART, 1.0f, 1, true, 0.95f, 1, 1},
      TCase{"no climb time pauses", JACOBSLADDER_RESTART, 0.0f, 0, true, 0.95f, 1, 1},
      TCase{"a rail node missing: idle", JACOBSLADDER_RESTART, 1.0f, 0, false, 0.0f, 1, 1},
  };
  std::vector<tools::WorldNode> nodes = {
      tools::conductorNode("S1", 0.5f, 0, 0, 0), tools::conductorNode("S2", 0.5f, 0, 100, 0),
      tools::conductorNode("E1", 0.5f, 200, 0, 0), tools::conductorNode("E2", 0.5f, 200, 100, 0)};
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCase& t = cases[i];
    TECJacobsLadderEffectParameters v = tools::ladderDefaults();
    // The ladder sets its own end, so its defaults must not search; a conductor found nearby would
    // take the place of that end.
    EXPECT_EQ(v.electric.conductorSearchRadius, 0.0f);
    v.endMode = t.mode;
    v.climbTime = t.climbTime;
    v.paused = int8_t(t.paused);
    v.startRail1.crc = tools::worldNameCrc("S1");
    v.startRail2.crc = tools::worldNameCrc("S2");
    v.endRail1.crc = tools::worldNameCrc("E1");
    // Rails are named by the checksum of a node's name. No node is called "Nowhere", so the last
    // case has one rail end that cannot be resolved.
    v.endRail2.crc = tools::worldNameCrc(t.allRails ? "E2" : "Nowhere");
    nodes.push_back(tools::ladderNode("Ladder" + std::to_string(i), v, 5.0f, 5.0f, 5.0f));
  }
  std::string log;
  ASSERT_TRUE(load(nodes, &log)) << log;
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCase& t = cases[i];
    SCOPED_TRACE(t.what);
    auto* l = as<CFxJacobsLadder>(("Ladder" + std::to_string(i)).c_str());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->endTransform, l->ladderTransform);
    if (!t.allRails) {
      EXPECT_EQ(l->railPoints, 0);
      EXPECT_NE(log.find("rail node is missing"), std::string::npos);
      // One missing rail node leaves the ladder with no rail points. Update then draws nothing
      // from the generator and leaves the node where it was placed, at 5, so the rail checks
      // further down do not apply.
      const unsigned before = bHoldRand;
      l->Update();
      EXPECT_EQ(bHoldRand, before) << "not even the seed";
      EXPECT_EQ(l->currentTransform->position[0], 5.0f);
      continue;
    }
    EXPECT_EQ(l->railPoints, 2);
    l->climbProgress = 0.95f;
    // With a climb time of 1 second, 0.15 seconds adds 0.15 and takes 0.95 to 1.1. Bounce reflects
    // that to 2 - 1.1 = 0.9, stop holds it at 1 and restart carries 1.1 - 1 = 0.1 over.
    CFSystem::deltaTSeconds = 0.15f;
    l->Update();
    // The frame time is global, so it goes back to a sixtieth before the next case.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    EXPECT_NEAR(l->climbProgress, t.progress, 1e-5f);
    EXPECT_EQ(l->climbDirection, t.direction);
    EXPECT_EQ(l->climbing, t.climbing);
    // Both ends on their rails at the progress.
    CFTransform* local = l->nextTransform ? l->nextTransform : l->currentTransform;
    // Both rails rise from y 0 to y 100, so the height is 100 times the progress: 90 after the
    // bounce. The start rail stands at x 0 and the end rail at x 200.
    EXPECT_NEAR(local->position[1], 100.0f * l->climbProgress, 1e-3f);
    EXPECT_NEAR(l->ladderTransform->position[0], 200.0f, 1e-3f);
    EXPECT_NEAR(l->ladderTransform->position[1], 100.0f * l->climbProgress, 1e-3f);
  }
}

TEST_F(ElectricTest, TheSearchPassesOverAQuarterAndNeverPicksADisabledConductor) {
  TECElectricEffectParameters v = freeArcs();
  v.conductorSearchRadius = 1000.0f;
  ASSERT_TRUE(load({tools::electricNode("Arc", v, 0.0f, 0.0f, 0.0f), tools::conductorNode("Near", 0.5f, 0, 0, 100),
                    tools::conductorNode("Far", 0.5f, 0, 0, 300), tools::conductorNode("Off", 0.5f, 0, 0, 10, false)}));
  auto* e = as<CFxElectric>("Arc");
  CElectricConductorManager* m = manager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->conductors.count, 3);
  EXPECT_EQ(m->electrics.count, 0) << "a weight of 0 offers no conductor";
  CFTransform* nearT = as("Near")->currentTransform;
  CFTransform* farT = as("Far")->currentTransform;
  bHoldRand = 12345;
  int nearest = 0;
  const int searches = 400;
  for (int i = 0; i < searches; ++i) {
    // The choice the rule gives: the update's seed draw, then one draw for each enabled conductor.
    unsigned x = bHoldRand * 214013u + 2531011u;
    const auto next = [&] {
      x = x * 214013u + 2531011u;
      // Bits 16 to 30 of the state give 0 to 32767. Dividing by 32767 puts 0 to 8191 below 0.25,
      // exactly a quarter of the values.
      return float((x >> 16) & 0x7FFFu) / 32767.0f;
    };
    const bool nearTaken = next() >= 0.25f;
    const bool farTaken = next() >= 0.25f;
    // The nearer one wins when both are taken, but the draw for the far one is still spent. When
    // both are passed over, 1 search in 16, the arc has no end.
    CFTransform* expected = nearTaken ? nearT : farTaken ? farT : nullptr;
    // "Off" is the closest of the three, yet being disabled it is neither chosen nor given a draw.
    EXPECT_EQ(generatorDraws([&] { e->Update(); }), 3) << "the seed and one per enabled conductor";
    ASSERT_EQ(e->endTransform, expected) << "search " << i;
    if (e->endTransform == nearT) ++nearest;
  }
  EXPECT_NEAR(double(nearest) / searches, 0.75, 0.07);
}

TEST_F(ElectricTest, ArcsOfferingThemselvesAreFoundButNeverThemselves) {
  TECElectricEffectParameters seeker = freeArcs();
  seeker.conductorSearchRadius = 1000.0f;
  seeker.conductorWeight = 0.5f;
  ASSERT_TRUE(load({tools::electricNode("A", seeker, 0.0f, 0.0f, 0.0f), tools::electricNode("B", seeker, 0, 0, 200)}));
  EXPECT_EQ(manager()->electrics.count, 2);
  auto* a = as<CFxElectric>("A");
  EXPECT_EQ(generatorDraws([&] { a->Update(); }), 1) << "arcs cost no draw";
  // A lies at distance 0 from itself and would win any search by distance, so it has to be left
  // out by identity.
  EXPECT_EQ(a->endTransform, as("B")->currentTransform);
}

TEST_F(ElectricTest, TooFewFreeVerticesSkipTheArcAndItsDraws) {
  TECElectricEffectParameters v = freeArcs(1, 1.0f);
  v.pointsPerArc = 8;
  ASSERT_TRUE(load({tools::electricNode("Arc", v, 0.0f, 0.0f, 0.0f)}));
  auto* e = as<CFxElectric>("Arc");
  e->Update();
  // Eight points need 16 vertices, and the arc is drawn only when more than 16 + 2 are free: 18 is
  // refused and 19 is enough.
  for (int room : {2 * 8 + 2, 2 * 8 + 3}) {
    SCOPED_TRACE(room);
    world->vertices3D.Flip();
    world->vertices3D.used = kVertexCapacity - room;
    hostGxRecord(true);
    const unsigned before = bHoldRand;
    e->Render_Foreground(nullptr);
    EXPECT_EQ(bHoldRand, before);
    int begins = 0;
    for (const std::string& c : hostGxRecordedCalls()) begins += c.rfind("GXBegin", 0) == 0;
    hostGxRecord(false);
    EXPECT_EQ(begins, room > 2 * 8 + 2 ? 1 : 0);
  }
}

TEST_F(ElectricTest, PointsPerArcAreKeptInTwoToThirtyTwo) {
  const int counts[] = {-3, 0, 1, 2, 16, 32, 33, 127};
  std::vector<tools::WorldNode> nodes;
  for (int points : counts) {
    TECElectricEffectParameters v = freeArcs(1, 1.0f);
    // The count is a signed byte, so the cases stay between -128 and 127. A negative count must be
    // raised to 2 and not read as a large number.
    v.pointsPerArc = int8_t(points);
    nodes.push_back(tools::electricNode("Arc" + std::to_string(nodes.size()), v, 0.0f, 0.0f, 0.0f));
  }
  ASSERT_TRUE(load(nodes));
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(counts[i]);
    auto* e = as<CFxElectric>(("Arc" + std::to_string(i)).c_str());
    e->Update();
    const std::vector<size_t> r = ribbons(e);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], size_t(2 * std::clamp(counts[i], 2, 32)));
  }
}

TEST_F(ElectricTest, AnArcAlongYHasAFrameAndGlowSpritesAtBothEnds) {
  TECElectricEffectParameters v = freeArcs(4, 1.0f);
  v.start.radius = v.middle.radius = v.end.radius = 30.0f;
  v.glowMinSize = 10.0f;
  v.glowMaxSize = 20.0f;
  v.glowDepthBias = -0.5f;
  ASSERT_TRUE(load({tools::electricNode("Arc", v, 0.0f, 0.0f, 0.0f), tools::conductorNode("Up", 0.5f, 0, 500, 0)}));
  auto* e = as<CFxElectric>("Arc");
  e->SetEndPoint(as("Up")->currentTransform, 0.0f);
  e->Update();
  const auto d = draws([&] { e->Render_Foreground(nullptr); });
  // One draw for each of the four arcs, then a single draw for both glow sprites.
  ASSERT_EQ(d.size(), 5u);
  for (const auto& strip : d)
    for (const _TBPrimVertex& p : strip) {
      // An arc parallel to Y has no cross product with the Y axis; a frame built from that alone
      // would divide by zero and show up here as non-finite vertices.
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
  EXPECT_EQ(d[4].size(), 8u) << "a sprite at the node and one at the end";
  float topY = 0.0f;
  // Vertices 4 to 7 are the second sprite, and their average is its centre, which must lie on the
  // end at y 500.
  for (int k = 4; k < 8; ++k) topY += d[4][k].y / 4.0f;
  EXPECT_NEAR(topY, 500.0f, 1e-2f);
  EXPECT_EQ(CFxElectric::ms_boBezierFilled, 1);
  // The table holds the cubic Bezier weights, with index 100 at t = 0.5 and 200 at t = 1. The
  // second weight at the middle is 3 * 0.5 * 0.5 * 0.5 = 0.375, and the first has fallen to 0 at
  // the end.
  EXPECT_FLOAT_EQ(CFxElectric::ms_afBezier[1][100], 0.375f);
  EXPECT_EQ(CFxElectric::ms_afBezier[0][200], 0.0f);
}

TEST_F(ElectricTest, TheLevelWorldsListsArePublishedAndLetTheirNodesGoWhole) {
  CElectricConductorManager* m = manager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->world, game);
  EXPECT_EQ(gElectricConductorManagerOf(game), m);
  ASSERT_TRUE(load({tools::conductorNode("C", 0.5f, 0, 0, 0)}));
  auto* c = as<CRefPointElectricConductor>("C");
  EXPECT_EQ(c->list, &m->conductors);
  // Hidden, the world withdraws its lists; shown, it publishes them again.
  game->LostVisibility(0);
  EXPECT_EQ(g_globalData.m_pxElectricityLists, nullptr);
  game->GainedVisibility(0);
  EXPECT_EQ(g_globalData.m_pxElectricityLists, m);
  // Lists going first leave the node listed nowhere, and its own end later unlinks nothing.
  void* lists = game->m_pxElectricityLists;
  g_electricConductorHooks.destroy(lists);
  // The hook is given the pointer's value and cannot clear the copies held by the world and the
  // global data, so both are cleared by hand before anything can use the freed lists.
  game->m_pxElectricityLists = nullptr;
  g_globalData.m_pxElectricityLists = nullptr;
  EXPECT_EQ(c->list, nullptr);
  EXPECT_EQ(c->next, nullptr);
}

TEST_F(ElectricTest, MovingEitherEndRefreshesTheBounds) {
  ASSERT_TRUE(load({tools::electricNode("Arc", freeArcs(), 0.0f, 0.0f, 0.0f), tools::conductorNode("End", 0.5f, 0, 0, 300)}));
  auto* e = as<CFxElectric>("Arc");
  CFTransform* end = as("End")->currentTransform;
  e->SetEndPoint(end, 0.0f);
  EXPECT_FLOAT_EQ(e->boundsMax[2], 300.0f);
  CFFrustum frustum;
  // The position is written directly, with nothing told to the arc. TestVisibility has to notice
  // the move by itself, from the copies it keeps of both ends.
  end->position[2] = 500.0f;
  e->TestVisibility(&frustum, nullptr);
  EXPECT_FLOAT_EQ(e->boundsMax[2], 500.0f);
  EXPECT_FLOAT_EQ(e->endCopy[2], 500.0f);
  e->currentTransform->position[0] = 100.0f;
  e->TestVisibility(&frustum, nullptr);
  // The bounds are relative to the node: with the node at x 100 and the end still at x 0, the end
  // lies at -100. The radius is the distance to that far corner, about 510.
  EXPECT_FLOAT_EQ(e->boundsMin[0], -100.0f);
  EXPECT_FLOAT_EQ(e->startCopy[0], 100.0f);
  EXPECT_FLOAT_EQ(e->boundingRadius, std::sqrt(100.0f * 100.0f + 500.0f * 500.0f));
}
