// The gloop stream and the goo surface: the trajectory of the defaults and
// its detail at a distance, the player's hit box, the attached prop's
// animation speed, decals and impact nodes at the landing and the drawing
// layers; the surface's grid, strip and colours, and the values it mends or
// refuses.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/animqueue.h"
#include "framework/CFActorResource.h"
#include "tests/effects/liquids_fixture.h"
#include "tools/name_crc.h"

namespace liquids {
namespace {

struct GloopTest : LiquidsTest {
  // Loads the stream after any nodes passed in and returns null if the load fails, so the callers
  // assert on the pointer before using it.
  CFxGloopStream* stream(const TECGloopStreamEffectParameters& v, std::vector<tools::WorldNode> more = {},
                         std::string* log = nullptr) {
    more.push_back(tools::gloopStreamNode("Stream", v, 0.0f, 0.0f, 0.0f));
    if (!loadLiquids(more, log)) return nullptr;
    return as<CFxGloopStream>("Stream");
  }
};

TEST_F(GloopTest, TheDefaultsCrossTheFloorBetweenPoints16And17) {
  CFxGloopStream* s = stream(tools::gloopStreamDefaults());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->fullSections, 20);
  EXPECT_EQ(s->sections, 20);
  // The fall grows with the square of the point's number, 0.375 x i x i below the start. Point 16
  // is at -96 and point 17 at -108.375, so a floor at -100 lies between them.
  for (int i : {0, 4, 16, 17}) EXPECT_FLOAT_EQ(s->points[i][1], -1.5f * 0.25f * float(i * i)) << i;
  EXPECT_FLOAT_EQ(s->points[16][1], -96.0f);
  EXPECT_FLOAT_EQ(s->points[17][1], -108.375f);
  // Points 0 to 17 are used: the first point below the floor is kept so that the strip reaches it.
  EXPECT_EQ(s->usedPoints, 18);
  ASSERT_EQ(s->impactFound, 1);
  EXPECT_FLOAT_EQ(s->impactPoint[1], -100.0f);
  // From -96 to the floor is 4 of the 12.375 units between the two points, so the landing is 0.323
  // of a step beyond point 16. Each step is one unit along -z.
  EXPECT_NEAR(s->impactPoint[2], -(16.0f + 4.0f / 12.375f), 1e-4f);  // about a third of the way
}

TEST_F(GloopTest, At1250UnitsTwelveSectionsOfAStretchedStep) {
  CFxGloopStream* s = stream(tools::gloopStreamDefaults());
  ASSERT_NE(s, nullptr);
  struct Case {
    float distance;
    int sections;
  };
  for (const Case& c : {Case{1250.0f, 12}, Case{400.0f, 20}, Case{3000.0f, 4}}) {
    SCOPED_TRACE(c.distance);
    // The distance is set directly, squared as the stream keeps it, and Update then picks the
    // section count from it.
    s->cameraDistanceSquared = c.distance * c.distance;
    s->Update();
    EXPECT_EQ(s->sections, c.sections);
    // The stream's length stays 20 and is shared among fewer sections: a step is 1 with 20
    // sections, about 1.67 with 12 and 5 with 4.
    EXPECT_FLOAT_EQ(s->points[1][2], -20.0f / float(c.sections));
  }
}

TEST_F(GloopTest, ThePlayerIsHitOnlyInsideTheBoxWidenedBySevenTenthsOfItsRadius) {
  struct Case {
    float x;
    int hits;
  };
  // Half-width 10, radius 50: the box reaches out to 10 + 35.
  for (const Case& c : {Case{44.0f, 3}, Case{46.0f, 0}, Case{-44.0f, 3}}) {
    SCOPED_TRACE(c.x);
    CFxGloopStream* s = stream(tools::gloopStreamDefaults());
    ASSERT_NE(s, nullptr);
    PlayerStandIn* p = standIn(c.x, -50.0f, -100.0f, 50.0f);
    // Three updates with the player inside give three hits, so the stream hits once per update for
    // as long as the contact lasts.
    for (int i = 0; i < 3; ++i) s->Update();
    EXPECT_EQ(int(p->kinds.size()), c.hits);
    EXPECT_EQ(s->hits, c.hits);
    if (c.hits) {
      EXPECT_EQ(p->kinds[0], 14);
      EXPECT_EQ(p->lastAmount, 1.0f);
      EXPECT_NEAR(p->lastPoint[0], 0.0f, 1e-4f);  // the nearest point of the stream's axis
      EXPECT_NEAR(p->lastPoint[1], 0.0f, 1e-4f);
      EXPECT_NEAR(p->lastPoint[2], -100.0f, 1e-3f);
    }
    g_globalData.m_apxPlayers[0] = nullptr;
    CFEntityClass*& k = static_cast<CFWorldNode*>(player)->entityClass;
    fDestroyEntityClass(k);
    k = nullptr;
    delete player;
    player = nullptr;
    world->Free();
  }
}

TEST_F(GloopTest, TheAttachedPropPlaysAtTheStreamsAnimationSpeed) {
  TECGloopStreamEffectParameters v = tools::gloopStreamDefaults();
  v.animSpeed = 0.7f;
  CFxGloopStream* s = stream(v);
  ASSERT_NE(s, nullptr);
  PlayerStandIn* prop = standIn(0.0f, 5000.0f, 0.0f, 1.0f);
  g_globalData.m_apxPlayers[0] = nullptr;  // only the parent here
  _TBActorInstance instance{};
  _TBQueuedAnim queued{};
  // A single queue entry marked as in use and playing in the normal mode at rate 1024, the value
  // that the stream's speed of 0.7 is applied to.
  queued.inUse = 1;
  queued.mode = BANIMMODE_NORMAL;
  queued.rate = 1024;
  instance.queue = &queued;
  instance.queueSize = 1;
  prop->actorResource = bkNew(0x100D) CFActorResource(0u, "pipe", 0, 0);
  prop->actorResource->instance = &instance;
  TFAttachment to{};
  to.target = prop;
  s->attachment = &to;
  s->Update();
  // The attachment and the actor instance are local variables, so both pointers are cleared before
  // the test returns and nothing reaches them during teardown.
  s->attachment = nullptr;
  prop->actorResource->instance = nullptr;
  EXPECT_EQ(queued.rate, 716);  // trunc(1024 x 0.7)
}

TEST_F(GloopTest, LandingsStampDecalsAndCarryTheImpactNodesOverTheDecalsLayer) {
  TECGloopStreamEffectParameters v = tools::gloopStreamDefaults();
  v.impacts[0].crc = tools::nameCrc("splash1");
  v.impacts[1].crc = tools::nameCrc("splash2");
  v.decalSystem.crc = tools::nameCrc("decals");
  v.secondImpactHeight = 30.0f;
  CFxGloopStream* s = stream(v, {decalNode("Decals"), tools::dripPointNode("Splash1", 0, 0, 0),
                                 tools::dripPointNode("Splash2", 0, 0, 0)});
  ASSERT_NE(s, nullptr);
  auto* d = as<CDecalSystemAdvanced>("Decals");
  ASSERT_NE(gDecalSystemAdvancedOf(d), nullptr);
  // The three layers follow each other: decals at 60, the stream over them at 61 and the splashes
  // on top at 62. The stream and the splashes take their layers from the decal node.
  EXPECT_EQ(d->drawLayers[FRENDERPASS_FOREGROUND], 60);
  EXPECT_EQ(s->drawLayers[FRENDERPASS_FOREGROUND], 61);
  auto* one = as<CFWorldNodeAdvanced>("Splash1");
  auto* two = as<CFWorldNodeAdvanced>("Splash2");
  EXPECT_EQ(one->drawLayers[FRENDERPASS_FOREGROUND], 62);
  EXPECT_EQ(two->drawLayers[FRENDERPASS_FOREGROUND], 62);
  for (int i = 0; i < 30; ++i) s->Update();  // half a second: decals at 0, 0.2 and 0.4
  EXPECT_EQ(d->decalsAdded, 3);
  // The points hold z per unit of flow speed, so it takes the multiplication to give the place in
  // the world where the stream lands.
  const float z = s->flowSpeed * s->impactPoint[2];
  // A node that was moved this frame has its new place in the next transform. Where there is none,
  // the current transform is the place to read.
  const CFTransform* a = one->nextTransform ? one->nextTransform : one->currentTransform;
  const CFTransform* b = two->nextTransform ? two->nextTransform : two->currentTransform;
  EXPECT_NEAR(a->position[0], 0.0f, 1e-3f);
  EXPECT_NEAR(a->position[1], -100.0f, 1e-3f);  // the node's height less the floor depth
  EXPECT_NEAR(a->position[2], z, 1e-3f);
  // The second impact node is held 30 above the first: -100 + 30 = -70.
  EXPECT_NEAR(b->position[1], -70.0f, 1e-3f);
}

TEST_F(GloopTest, ADecalNodeThatIsNoDecalSystemIsIgnored) {
  TECGloopStreamEffectParameters v = tools::gloopStreamDefaults();
  v.decalSystem.crc = tools::nameCrc("decals");
  std::string log;
  // The name matches but the node is of another class, so a lookup by name alone would accept it.
  // The stream has to check the class before using the node as a decal system.
  CFxGloopStream* s = stream(v, {tools::dripPointNode("Decals", 0, 0, 0)}, &log);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(log.find("CFxGloopStream::PostLoadFixup: WARNING - decal node"), std::string::npos) << log;
  // With no usable decal system the stream's layer is 64 rather than one above the decals.
  EXPECT_EQ(s->drawLayers[FRENDERPASS_FOREGROUND], 64);
  for (int i = 0; i < 30; ++i) s->Update();
  EXPECT_EQ(s->impactFound, 1);
}

TEST_F(GloopTest, AStreamDrawsTwoVerticesAPointAsOneStrip) {
  CFxGloopStream* s = stream(tools::gloopStreamDefaults());
  ASSERT_NE(s, nullptr);
  s->Update();
  const auto drawn = draws([&] { s->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  // The 18 points in use give two vertices each. They are paired edge by edge: u is 0 on one side
  // and 1 on the other, and both share the same v.
  ASSERT_EQ(drawn[0].size(), 36u);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(drawn[0][2 * i].u, 0.0f);
    EXPECT_EQ(drawn[0][2 * i + 1].u, 1.0f);
    EXPECT_EQ(drawn[0][2 * i].v, drawn[0][2 * i + 1].v);
    EXPECT_EQ(drawn[0][2 * i].a, 127);
  }
  EXPECT_LT(drawn[0][34].y, -90.0f);  // down at the floor
}

struct GooTest : LiquidsTest {
  /// A pool box from (-1250, -100, -500) to (1250, 0, 500) and the surface over it.
  CFxGooSurface* goo(TECGooSurfaceEffectParameters v, std::string* log = nullptr, bool withBox = true,
                     float half = 1250.0f) {
    v.box.crc = tools::nameCrc("pool");
    // No texture is named, so the surface loads without a texture resource.
    v.texture.nameCrc = 0;
    std::vector<tools::WorldNode> nodes;
    // Without the box the surface still names "pool", so its reference finds nothing, which is the
    // case of the missing box.
    if (withBox) nodes.push_back(tools::liquidBoxNode("Pool", 0, 0, 0, {-half, -100, -500}, {half, 0, 500}));
    nodes.push_back(tools::gooSurfaceNode("Goo", v, 0.0f, 0.0f, 0.0f));
    if (!loadLiquids(nodes, log)) return nullptr;
    return as<CFxGooSurface>("Goo");
  }
  std::vector<_TBPrimVertex> drawn(CFxGooSurface* g) {
    // Set by hand because no camera is placed in these tests. Only the first strip is returned, or
    // an empty list when nothing was drawn.
    g->frustumResult = 1;  // wholly in view
    const auto all = draws([&] { g->Render_Midground(nullptr); });
    return all.empty() ? std::vector<_TBPrimVertex>{} : all[0];
  }
};

TEST_F(GooTest, A2500By1000BoxAtCell1000HasFourByThreeRecordsAndDraws22Vertices) {
  CFxGooSurface* g = nullptr;
  const int draws = generatorDraws([&] { g = goo(tools::gooSurfaceDefaults()); });
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->columns, 4);
  EXPECT_EQ(g->rows, 3);
  // Loading takes six random numbers for each of the 4 x 3 = 12 records and two more for the
  // surface, 74 in all.
  EXPECT_EQ(draws, 6 * 12 + 2);
  EXPECT_EQ(drawn(g).size(), 22u);
}

TEST_F(GooTest, WithoutBobTheSurfaceLiesFlatWhileItsBrightnessFollowsTheBob) {
  for (int brightness : {80, 200}) {
    SCOPED_TRACE(brightness);
    TECGooSurfaceEffectParameters v = tools::gooSurfaceDefaults();
    v.brightness = uint8_t(brightness);
    CFxGooSurface* g = goo(v);
    ASSERT_NE(g, nullptr);
    // At this phase the sine is -1, so the colour is 255 less twice the brightness: 95 for 80, and
    // for 200 it would be -145 and is held at 0.
    g->grid[0].bobPhase = -1.5707964f;  // the darkest
    const std::vector<_TBPrimVertex> out = drawn(g);
    ASSERT_EQ(out.size(), 22u);
    for (const _TBPrimVertex& p : out) {
      EXPECT_EQ(p.y, 0.0f);
      EXPECT_EQ(p.ny, 1.0f);
      EXPECT_EQ(p.a, 127);
    }
    EXPECT_EQ(out[0].r, brightness == 80 ? 95 : 0);  // 255 - 2b, kept from going below black
    // Column 1, row 0 (the second vertex) from its own record's phase.
    const float bob = std::sin(std::fmod(g->grid[1 * 3 + 0].bobPhase, 6.2831853f));
    // Records are stored column by column, so column 1, row 0 is at index 3. The phase is reduced
    // to one turn and the result cut to a whole number in the same way as the drawn colour, since
    // the comparison is exact.
    EXPECT_EQ(int(out[1].r), std::max(0, 255 - brightness + int(float(brightness) * bob)));
    world->Free();
  }
}

TEST_F(GooTest, BadCellSizesTheirDefaultHugeGridsAndMissingBoxesNothing) {
  struct Case {
    const char* what;
    float cell;
    bool box;
    float half;
    int columns;
    const char* logged;
  };
  // Both counts are the whole part of the size over the cell, plus 2: 2500 / 1000 gives 4 columns.
  // A cell of 3 gives 833 + 2 = 835 by 333 + 2 = 335, or 279,725 records, far over the limit.
  const Case cases[] = {
      {"a cell of 0", 0.0f, true, 1250.0f, 4, "cell size 0 taken as 1000"},
      {"a negative cell", -5.0f, true, 1250.0f, 4, "cell size -5 taken as 1000"},
      {"more than 65,536 records", 3.0f, true, 1250.0f, 0, "a grid of 835 x 335 is refused (at most 65536 records)"},
      {"no box", 1000.0f, false, 1250.0f, 0, "is missing, the surface is not drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECGooSurfaceEffectParameters v = tools::gooSurfaceDefaults();
    v.cellSize = c.cell;
    std::string log;
    CFxGooSurface* g = goo(v, &log, c.box, c.half);
    ASSERT_NE(g, nullptr);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(g->columns, c.columns);
    EXPECT_EQ(g->grid == nullptr, c.columns == 0);
    // A refused surface has no grid but stays in the world, so its update and its drawing must
    // both cope with the null pointer.
    if (c.columns == 0) {
      g->Update();
      EXPECT_TRUE(drawn(g).empty());
    }
    world->Free();
  }
}

TEST_F(GooTest, PhasesAndScrollsAdvanceEachFrame) {
  CFxGooSurface* g = goo(tools::gooSurfaceDefaults());
  ASSERT_NE(g, nullptr);
  // A copy, not a reference, since Update changes the record in place.
  const TFxGooVertex before = g->grid[5];
  const float u = g->uOffset;
  g->Update();
  const float dt = 1.0f / 60.0f;
  EXPECT_FLOAT_EQ(g->grid[5].bobPhase, before.bobPhase + before.bobSpeed * dt);
  EXPECT_FLOAT_EQ(g->grid[5].swayPhase, before.swayPhase + before.swaySpeed * dt);
  // The speeds are drawn at random between 65 and 115 degrees a second and kept in radians, hence
  // the conversion factor.
  EXPECT_GE(before.bobSpeed, 65.0f * 0.017453292f);
  EXPECT_LE(before.bobSpeed, 115.0f * 0.017453292f);
  const float next = u + 0.1f * dt;
  // The scroll moves 0.1 a second and drops by 1 once it passes 1, so it stays small however long
  // the surface runs. The start is random, so the test has to allow for a wrap in this very frame.
  EXPECT_FLOAT_EQ(g->uOffset, next > 1.0f ? next - 1.0f : next);
}

}  // namespace
}  // namespace liquids
