// Drips over a ray-test floor: the sources each child gives, the cap, forming
// and falling, landings with the one splash copy and the decal at the floor
// height, sources that never find a floor, the generator's draws, and
// splash and decal nodes of the wrong kind, and splash templates of every
// particle system built on the engine's, each copied as its own class.
#include <string>
#include <vector>

#include "game/effects/CFxDangerousParticle.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "tests/effects/liquids_fixture.h"
#include "tools/name_crc.h"
#include "tools/world_writer_leaves.h"
#include "tools/world_writer_particle_variants.h"

namespace liquids {
namespace {

// drip() loads a world of the given nodes and looks the drip up by name; it returns null when the
// load fails, so callers assert on it before use. The world owns the drip, and the pointer is dead
// once world->Free() has run.
struct DripTest : LiquidsTest {
  /// A drip ("Drip") of these values with these sources and a splash template beside it.
  CFxDrip* drip(const TECDripEffectParameters& v, std::vector<tools::WorldNode> sources, std::string* log = nullptr,
                bool withSplash = true) {
    std::vector<tools::WorldNode> nodes;
    if (withSplash) nodes.push_back(splashNode());
    nodes.push_back(tools::dripNode("Drip", v, 0.0f, 0.0f, 0.0f, std::move(sources)));
    if (!loadLiquids(nodes, log)) return nullptr;
    return as<CFxDrip>("Drip");
  }
  /// Defaults that drip at once and without a texture, naming the splash.
  static TECDripEffectParameters quick() {
    // The forming time stays at its default, which the test of an immediate fall relies on. The
    // template's name is hashed from lower case here while the node is called "Splash"; both must
    // give the same hash or no copy is made.
    TECDripEffectParameters v = tools::dripDefaults();
    v.minWait = v.maxWait = 0.0f;
    v.splashTemplate.crc = tools::nameCrc("splash");
    return v;
  }
  static void run(CFxDrip* d, int frames) {
    for (int i = 0; i < frames; ++i) d->Update();
  }
};

TEST_F(DripTest, SourcesPerChild) {
  struct Case {
    const char* what;
    int perPoint, perBox;
    std::vector<tools::WorldNode> children;
    int records;
  };
  // The first box covers 6,000,000 square units and gets 60 sources, which is density 10 per
  // million. By that measure the 100 x 100 box would get 0.1, yet it gets one, so a box is never
  // left without a source. A count of 5 for boxes replaces the density, and two points of 3 give
  // 6.
  const Case cases[] = {
      {"a 2,000 x 3,000 box at density 10", 1, 0,
       {tools::liquidBoxNode("Ceiling", 0, 0, 0, {-1000, 0, -1500}, {1000, 10, 1500})}, 60},
      {"a 100 x 100 box", 1, 0, {tools::liquidBoxNode("Ceiling", 0, 0, 0, {-50, 0, -50}, {50, 10, 50})}, 1},
      {"a box's own count", 1, 5, {tools::liquidBoxNode("Ceiling", 0, 0, 0, {-50, 0, -50}, {50, 10, 50})}, 5},
      {"two reference points of 3", 3, 0, {tools::dripPointNode("A", 0, 500, 0), tools::dripPointNode("B", 100, 500, 0)},
       6},
      {"spheres, beams and no children add none", 1, 0,
       {tools::leafAreaCylinderNode("Sphere", 0, 0, 0, 50), tools::leafPostNode("Beam", 0, 0, 0, 10, 100)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECDripEffectParameters v = quick();
    v.sourcesPerPoint = uint8_t(c.perPoint);
    v.sourcesPerBox = uint8_t(c.perBox);
    int draws = 0;
    CFxDrip* d = nullptr;
    // Random draws are counted over the whole load. A record costs one draw for its wait even
    // though quick() sets both ends of the wait to 0, so the sequence other users of the generator
    // see depends on the number of sources.
    draws = generatorDraws([&] { d = drip(v, c.children); });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dropCount, c.records);
    EXPECT_EQ(draws, c.records);  // one wait each
    EXPECT_EQ(d->drops == nullptr, c.records == 0);
    for (int i = 0; i < d->dropCount; ++i) {
      // An age of -1 marks a drop that is not placed yet, and the floor is still unknown: loading
      // casts no ray, the search belongs to Update.
      EXPECT_EQ(d->drops[i].age, -1.0f);
      EXPECT_EQ(d->drops[i].floorHeight, DRIP_EFFECT_NO_FLOOR);
    }
    // Records of one point lie next to each other: 0 to 2 belong to A and 3 starts B.
    if (c.perPoint == 3) {
      EXPECT_EQ(d->drops[0].source, d->drops[2].source);
      EXPECT_NE(d->drops[2].source, d->drops[3].source);
    }
    world->Free();
  }
}

TEST_F(DripTest, AHugeDensityIsCappedWithALogLine) {
  TECDripEffectParameters v = quick();
  // Over a 100 x 100 box this density asks for about 1e28 sources, far outside the range of an
  // int, so the limit has to apply before the number is converted. The point listed after the box
  // must not push the count past the cap either.
  v.density = 1.0e30f;
  std::string log;
  CFxDrip* d = drip(v, {tools::liquidBoxNode("Ceiling", 0, 0, 0, {-50, 0, -50}, {50, 10, 50}),
                        tools::dripPointNode("A", 0, 500, 0)},
                    &log);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dropCount, DRIP_EFFECT_MAX_DROPS);
  EXPECT_NE(log.find("CFxDrip::PostLoadFixup: WARNING - drop sources capped at 4096\n"), std::string::npos) << log;
}

TEST_F(DripTest, AFormingTimeOfZeroFallsFromTheFirstFrameAtFullSize) {
  g_floorY = 100.0f;
  CFxDrip* d = drip(quick(), {tools::dripPointNode("A", 0, 500, 0)});
  ASSERT_NE(d, nullptr);
  TFxDripDrop& drop = d->drops[0];
  // A point source needs two updates before its drop exists. The first finds the floor and leaves
  // the age at -1, the second places the drop at the point's height with age 0, and the third is
  // the first to move it.
  d->Update();  // the floor search
  EXPECT_EQ(drop.floorHeight, 100.0f);
  EXPECT_EQ(drop.age, -1.0f);
  d->Update();  // the wait is over: placed
  EXPECT_EQ(drop.age, 0.0f);
  EXPECT_EQ(drop.position[1], 500.0f);
  d->Update();
  const float dt = 1.0f / 60.0f;
  // One frame of 1/60 s gives 1000 / 3600, so the drop is about 0.278 below its start at 499.722.
  // With no forming time it must not spend a frame hanging.
  EXPECT_FLOAT_EQ(drop.position[1], 500.0f - 1000.0f * dt * dt);
  const auto drawn = draws([&] { d->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].size(), 4u);
  float lo = 1e9f, hi = -1e9f;
  // The drop's drawn height is measured as the spread of y over the four corners, so the check
  // does not depend on the order of the vertices.
  for (const _TBPrimVertex& p : drawn[0]) lo = std::fmin(lo, p.y), hi = std::fmax(hi, p.y);
  EXPECT_NEAR(hi - lo, 2.0f * 20.0f, 1e-3f);  // half size 20: the full drop
}

TEST_F(DripTest, AFormingDropGrowsAndSags) {
  TECDripEffectParameters v = quick();
  v.formingTime = 0.5f;
  CFxDrip* d = drip(v, {tools::dripPointNode("A", 0, 500, 0)});
  ASSERT_NE(d, nullptr);
  // Two updates go to the floor search and the placing, so the 15 that follow are all forming
  // time: 0.25 of 0.5 seconds. Half formed, the drop has sagged by half of 20, to y = 490, and is
  // drawn 20 high instead of 40.
  run(d, 2);
  const int frames = 15;  // a quarter second: half formed
  run(d, frames);
  EXPECT_NEAR(d->drops[0].position[1], 500.0f - 20.0f * 0.25f / 0.5f, 1e-3f);
  const auto drawn = draws([&] { d->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  float lo = 1e9f, hi = -1e9f;
  for (const _TBPrimVertex& p : drawn[0]) lo = std::fmin(lo, p.y), hi = std::fmax(hi, p.y);
  EXPECT_NEAR(hi - lo, 20.0f, 1e-2f);  // half of the size
}

TEST_F(DripTest, LandingsRestartTheOneSplashCopyAndStampDecalsAtTheFloor) {
  g_floorY = 100.0f;
  TECDripEffectParameters v = quick();
  v.sourcesPerPoint = 2;
  CFxDrip* d = drip(v, {tools::dripPointNode("A", 40, 500, -30)});
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->splashCopy, nullptr);
  // The drip works on a copy and leaves the template node in the world as it is. The copy is not
  // enabled before the first landing.
  EXPECT_NE(as("Splash"), static_cast<CFWorldNode*>(d->splashCopy));
  EXPECT_FALSE(d->splashCopy->nodeFlags & FNODE_ENABLED);
  // The decal system is put straight into the drip's own parameters after loading, since no node
  // in this world provides one. It has to be there before the updates start, or the first landing
  // would leave nothing in the list of laid decals.
  live<TECDripEffectParameters>(d).decalSystem.node = decalSystem();
  int frames = 0;
  while (d->landings == 0 && frames < 600) d->Update(), ++frames;
  ASSERT_GE(d->landings, 1);
  CFWorldNodeParticleSystem* s = d->splashCopy;
  // A restart shows in three things: the finished flag is cleared, the repeat flag is off so that
  // one landing gives one burst, and the emission timer is back at 0.
  EXPECT_FALSE(s->effectFlags & (FEFFECT_FINISHED | FEFFECT_REPEAT));
  EXPECT_EQ(s->emissionTimer, 0.0f);
  // A node that has been moved may hold its new place in nextTransform, so that one is read first
  // and the current one is used when there is none.
  const CFTransform* at = s->nextTransform ? s->nextTransform : s->currentTransform;
  EXPECT_EQ(at->position[0], 40.0f);
  EXPECT_EQ(at->position[1], 100.0f);  // the floor, not where the drop was last drawn
  EXPECT_EQ(at->position[2], -30.0f);
  EXPECT_EQ(s->previousEmitterPosition[1], 100.0f);
  // Both drops of the point landed in the same frame: one copy, restarted, and a decal each 5 above the floor.
  EXPECT_EQ(d->landings, 2);
  // A laid decal is noted as position followed by normal: 100 for the floor plus 5 gives y = 105,
  // and (0, 1, 0) faces up.
  ASSERT_EQ(decals->laid.size(), 2u);
  for (const std::vector<float>& laid : decals->laid)
    EXPECT_EQ(laid, (std::vector<float>{40.0f, 105.0f, -30.0f, 0.0f, 1.0f, 0.0f}));
  // A second landing restarts the same copy.
  const int before = d->landings;
  while (d->landings == before && frames < 1200) d->Update(), ++frames;
  // The frame counter runs on from the first loop, so 1200 bounds both waits together. A drip that
  // stopped after one landing fails here instead of hanging the test.
  EXPECT_GT(d->landings, before);
  EXPECT_EQ(d->splashCopy, s);
  EXPECT_FALSE(s->effectFlags & FEFFECT_FINISHED);
}

TEST_F(DripTest, ASourceWithoutAFloorKeepsSearching) {
  // Both sources sit at x = 3000, beyond the floor's reach of 1000. The box is only 50 wide to
  // either side, so none of its random points can find the floor either.
  g_floorReach = 1000.0f;
  TECDripEffectParameters v = quick();
  CFxDrip* d = drip(v, {tools::dripPointNode("A", 3000, 500, 0),
                        tools::liquidBoxNode("Ceiling", 3000, 500, 0, {-50, 0, -50}, {50, 10, 50})});
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->dropCount, 2);
  for (int i = 0; i < 30; ++i) {
    // The point casts its ray again and draws nothing; the box tries two new random numbers.
    EXPECT_EQ(generatorDraws([&] { d->Update(); }), 2);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(d->drops[k].age, -1.0f);
      EXPECT_EQ(d->drops[k].floorHeight, DRIP_EFFECT_NO_FLOOR);
    }
  }
  // Nothing drawn and one draw without vertices both count as no drop. The second half runs just
  // when the first finds a draw, so indexing [0] is valid.
  EXPECT_TRUE(draws([&] { d->Render_Foreground(nullptr); }).empty() ||
              draws([&] { d->Render_Foreground(nullptr); })[0].empty());
  EXPECT_EQ(d->landings, 0);
}

TEST_F(DripTest, ABoxDropCostsTwoDrawsAndAWaitAndStartsOnTheTopFace) {
  TECDripEffectParameters v = quick();
  v.sourcesPerBox = 1;
  CFxDrip* d = drip(v, {tools::liquidBoxNode("Ceiling", 100, 400, 0, {-50, 0, -50}, {50, 10, 50})});
  ASSERT_NE(d, nullptr);
  // Two draws choose the place on the box and one the next wait. Unlike a point source, the box
  // finds its floor and places the drop within one update, so the age is already 0 below.
  EXPECT_EQ(generatorDraws([&] { d->Update(); }), 3);
  const TFxDripDrop& drop = d->drops[0];
  EXPECT_EQ(drop.age, 0.0f);
  // The top face is at 400 + 10, and x may lie 50 to either side of the node's 100.
  EXPECT_EQ(drop.position[1], 410.0f);
  EXPECT_GE(drop.position[0], 50.0f);
  EXPECT_LE(drop.position[0], 150.0f);
  EXPECT_EQ(drop.floorHeight, 0.0f);
}

TEST_F(DripTest, SplashesAndDecalNodesOfTheWrongKindAreIgnored) {
  struct Case {
    const char* what;
    bool template_, templateIsPoint, decalIsPoint;
    const char* logged;
  };
  const Case cases[] = {
      {"a missing splash", false, false, false, "is missing, the drops only stamp decals"},
      {"a splash that is no particle system", true, true, false, "is not a particle system, the drops only"},
      {"a decal node that is no decal system", true, false, true, "is not a decal system, ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECDripEffectParameters v = quick();
    // This name is set in all three cases, but a node called "Decals" exists just in the last one,
    // where it is found and turned down for its class.
    v.decalSystem.crc = tools::nameCrc("decals");
    std::vector<tools::WorldNode> nodes;
    if (c.template_) nodes.push_back(c.templateIsPoint ? tools::dripPointNode("Splash", 0, 0, 0) : splashNode());
    if (c.decalIsPoint) nodes.push_back(tools::dripPointNode("Decals", 0, 0, 0));
    nodes.push_back(tools::dripNode("Drip", v, 0, 0, 0, {tools::dripPointNode("A", 0, 300, 0)}));
    std::string log;
    ASSERT_TRUE(loadLiquids(nodes, &log));
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    auto* d = as<CFxDrip>("Drip");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->splashCopy == nullptr, !c.template_ || c.templateIsPoint);
    // In the last case the drip keeps what loading left it with, and no recording system is made,
    // so decals stays null and the check on laid decals is skipped.
    if (!c.decalIsPoint) live<TECDripEffectParameters>(d).decalSystem.node = decalSystem();
    for (int i = 0; i < 120 && d->landings == 0; ++i) d->Update();
    EXPECT_EQ(d->landings, 1);
    if (decals) {
      EXPECT_EQ(decals->laid.size(), 1u);  // decals without a splash
      // The system belongs to the test, not to the world. Clearing the pointer keeps the next case
      // from reading, or deleting again, a system that is gone.
      delete decals;
      decals = nullptr;
    }
    world->Free();
  }
}

TEST_F(DripTest, EveryParticleSystemBuiltOnTheEnginesIsCopiedAsItsOwnClassAndRestarted) {
  // The game's two classes are registered through both calls before the first world is loaded, as
  // loading and copying nodes need their factories.
  gSetNodeFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
  fxUseNodeFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
  gSetNodeFactory("CFxDangerousParticle", NodeFactory_CFxDangerousParticle);
  fxUseNodeFactory("CFxDangerousParticle", NodeFactory_CFxDangerousParticle);
  struct Case {
    const char* what;
    tools::WorldNode splash;
    const char* className;
  };
  const Case cases[] = {
      {"the engine's", splashNode(), "CFWorldNodeParticleSystem"},
      {"the game's", tools::qlParticleSystemNode("Splash", tools::qlParticleSystemDefaults()),
       "CQLDefaultParticleSystem"},
      {"a dangerous one", tools::dangerousParticleNode("Splash", tools::dangerousParticleDefaults()),
       "CFxDangerousParticle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_floorY = 100.0f;
    std::string log;
    ASSERT_TRUE(loadLiquids({c.splash, tools::dripNode("Drip", quick(), 0, 0, 0, {tools::dripPointNode("A", 40, 500, -30)})},
                            &log));
    EXPECT_EQ(log.find("the drops only stamp decals"), std::string::npos) << log;
    auto* d = as<CFxDrip>("Drip");
    ASSERT_NE(d, nullptr);
    CFWorldNodeParticleSystem* s = d->splashCopy;
    ASSERT_NE(s, nullptr);
    EXPECT_NE(as("Splash"), static_cast<CFWorldNode*>(s));
    // A copy made through the base class would still splash, but it would carry the engine class's
    // name and lose what the template's own class adds. The engine's own system is in the table as
    // the plain case.
    EXPECT_EQ(s->classNameCrc, tools::nameCrc(c.className));
    EXPECT_FALSE(s->nodeFlags & FNODE_ENABLED);
    for (int i = 0; i < 600 && d->landings == 0; ++i) d->Update();
    ASSERT_EQ(d->landings, 1);
    EXPECT_EQ(d->splashCopy, s);
    EXPECT_FALSE(s->effectFlags & (FEFFECT_FINISHED | FEFFECT_REPEAT));
    EXPECT_EQ(s->emissionTimer, 0.0f);
    EXPECT_EQ(s->previousEmitterPosition[1], 100.0f);
    const CFTransform* at = s->nextTransform ? s->nextTransform : s->currentTransform;
    EXPECT_EQ(at->position[0], 40.0f);
    EXPECT_EQ(at->position[1], 100.0f);
    world->Free();
  }
}

}  // namespace
}  // namespace liquids
