// The game's plain decal system: made for a decal-system node without a node
// class, re-laying a decal in place (collapsed for a normal straight down or
// size 0, its lone free neighbour kept joined), and a held decal's hold and
// permanence given up at the next update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/core/LevelParseClasses.h"
#include "game/effects/CDecalSystemBase.h"
#include "tests/support/effects_fixture.h"

namespace {
constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};
constexpr float kAt[3] = {0.0f, 0.0f, 0.0f};

struct DecalBaseTest : EffectsWorldTest {
  /// A system of vertices vertex slots, in blocks of 6.
  CDecalSystemBase* system(int vertices) {
    auto* d = static_cast<CDecalSystemBase*>(NodeFactory_CDecalSystemBase());
    TFDecalSystemLimits limits{vertices, vertices / 6, 0, 6, 5, 0};
    LogOf([&] { d->InitialiseFromStructure(&limits); });
    made = d;
    return d;
  }
  void TearDown() override {
    delete made;
    EffectsWorldTest::TearDown();
  }
  static _TBPrimVertex* vertices(CDecalSystemBase* d) { return static_cast<_TBPrimVertex*>(d->vertexBuffer->data); }
  CDecalSystemBase* made = nullptr;
};
}  // namespace

TEST_F(DecalBaseTest, AWorldsDecalSystemWithoutANodeClassIsTheGames) {
  const TFNodeFactory before = g_levelParseFactories.plainDecalSystem;
  g_levelParseFactories.plainDecalSystem = NodeFactory_CDecalSystemBase;
  CFWorldNode* node = game->ReturnParseNode(FNODETYPE_DECALSYSTEM, 0, 0x1234u, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(dynamic_cast<CDecalSystemBase*>(node), nullptr);
  delete node;
  g_levelParseFactories.plainDecalSystem = before;
}

TEST_F(DecalBaseTest, SetDecalInfoLaysTheSquareAndCollapsesItWhenItCannotFace) {
  struct TCase {
    const char* what;
    float normal[3];
    float size;
    float corners[4][3];
  };
  const float p[3] = {10.0f, 5.0f, -3.0f};
  // Up: t = (0, 0, -4), s = t x n = (4, 0, 0); along +x: t = (0, 0, 4), s = (0, 4, 0).
  const TCase cases[] = {
      {"facing up", {0.0f, 1.0f, 0.0f}, 4.0f,
       {{12.0f, 5.0f, -5.0f}, {8.0f, 5.0f, -5.0f}, {12.0f, 5.0f, -1.0f}, {8.0f, 5.0f, -1.0f}}},
      {"facing +x", {1.0f, 0.0f, 0.0f}, 4.0f,
       {{10.0f, 7.0f, -1.0f}, {10.0f, 3.0f, -1.0f}, {10.0f, 7.0f, -5.0f}, {10.0f, 3.0f, -5.0f}}},
      {"straight down", {0.0f, -1.0f, 0.0f}, 4.0f, {{10, 5, -3}, {10, 5, -3}, {10, 5, -3}, {10, 5, -3}}},
      {"size 0", {0.0f, 1.0f, 0.0f}, 0.0f, {{10, 5, -3}, {10, 5, -3}, {10, 5, -3}, {10, 5, -3}}},
  };
  CDecalSystemBase* d = system(7);  // one square and a lone free vertex after it
  _TFDecalInfo* decal = d->AddSimpleDecal(kAt, kUp, 2.0f, 10, 20, 30, 40, 5.0f, 1, 1, 0, 0, nullptr);
  ASSERT_NE(decal, nullptr);
  ASSERT_EQ(decal->firstVertex, 0);
  ASSERT_EQ(d->runTable[6], 1);
  _TBPrimVertex* v = vertices(d);
  const _TBPrimVertex coloured = v[1];
  const uint32_t flags = decal->flags;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    d->SetDecalInfo(decal, p, c.normal, c.size);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(v[1 + k].x, c.corners[k][0], 1e-5f);
      EXPECT_NEAR(v[1 + k].y, c.corners[k][1], 1e-5f);
      EXPECT_NEAR(v[1 + k].z, c.corners[k][2], 1e-5f);
      EXPECT_EQ(v[1 + k].ny, c.normal[1]);
    }
    EXPECT_EQ(std::memcmp(&v[0], &v[1], sizeof v[0]), 0);
    EXPECT_EQ(std::memcmp(&v[5], &v[4], sizeof v[0]), 0);
    EXPECT_EQ(std::memcmp(&v[6], &v[5], sizeof v[0]), 0);
    EXPECT_EQ(v[1].r, coloured.r);
    EXPECT_EQ(v[1].a, coloured.a);
    EXPECT_EQ(v[1].u, coloured.u);
    EXPECT_EQ(decal->flags, flags);
    EXPECT_EQ(decal->life, 5.0f);
  }
}

TEST_F(DecalBaseTest, ANeighbourThatIsNoLoneFreeVertexIsLeftAlone) {
  CDecalSystemBase* d = system(12);
  _TFDecalInfo* first = d->AddSimpleDecal(kAt, kUp, 2.0f, 10, 20, 30, 40, 5.0f, 1, 1, 0, 0, nullptr);
  const float there[3] = {50.0f, 0.0f, 0.0f};
  _TFDecalInfo* second = d->AddSimpleDecal(there, kUp, 2.0f, 10, 20, 30, 40, 5.0f, 1, 1, 0, 0, nullptr);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(second->firstVertex, 6);
  const _TBPrimVertex next = vertices(d)[6];
  d->SetDecalInfo(first, kAt, kUp, 8.0f);
  EXPECT_EQ(std::memcmp(&vertices(d)[6], &next, sizeof next), 0);
}

TEST_F(DecalBaseTest, AHeldDecalGivesUpItsHoldAndPermanenceAtTheNextUpdate) {
  CDecalSystemBase* d = system(24);
  _TFDecalInfo* held = d->AddSimpleDecal(kAt, kUp, 2.0f, 10, 20, 30, 40, 1.0f, 1, 1, 0, 0, nullptr);
  _TFDecalInfo* permanent = d->AddSimpleDecal(kAt, kUp, 2.0f, 10, 20, 30, 40, 1.0f, 1, 1, 0, 0, nullptr);
  ASSERT_TRUE(held && permanent);
  held->flags |= FDECAL_FRESH | FDECAL_PERMANENT;
  permanent->flags |= FDECAL_PERMANENT;
  CFSystem::deltaTSeconds = 0.25f;
  d->Update();
  EXPECT_EQ(held->flags, FDECAL_INUSE);
  EXPECT_EQ(held->life, 1.0f);  // not aged in the frame it was held
  EXPECT_EQ(permanent->flags, FDECAL_INUSE | FDECAL_PERMANENT);
  d->Update();
  EXPECT_EQ(held->life, 0.75f);
  EXPECT_EQ(permanent->life, 1.0f);
}

// A prop's shadow moves by the game's SetDecalInfo in the game's system, so that one facing straight down
// collapses; in an engine system of another kind by its own adjust, which picks another up vector and lays it.
TEST_F(DecalBaseTest, AShadowMovesBySetDecalInfoInTheGamesSystemOnly) {
  const float down[3] = {0.0f, -1.0f, 0.0f}, p[3] = {10.0f, 5.0f, -3.0f};
  CDecalSystemBase* game = system(12);
  auto* engine = static_cast<CFWorldNodeDecalSystem*>(bkNew(0x100D) CFWorldNodeDecalSystem());
  TFDecalSystemLimits limits{12, 2, 0, 6, 5, 0};
  LogOf([&] { engine->InitialiseFromStructure(&limits); });
  for (CFWorldNodeDecalSystem* d : {static_cast<CFWorldNodeDecalSystem*>(game), engine}) {
    const bool isGame = d == game;
    SCOPED_TRACE(isGame ? "the game's" : "an engine's");
    _TFDecalInfo* decal = d->AddSimpleDecal(kAt, kUp, 2.0f, 127, 127, 127, 127, 5.0f, 1, 1, 0, 0, nullptr);
    ASSERT_NE(decal, nullptr);
    gMoveShadowDecal(d, decal, p, down, 4.0f);
    const auto* v = static_cast<_TBPrimVertex*>(d->vertexBuffer->data) + decal->firstVertex;
    const float span = std::fabs(v[1].x - v[4].x) + std::fabs(v[1].z - v[4].z);
    if (isGame)
      EXPECT_EQ(span, 0.0f);
    else
      EXPECT_GT(span, 1.0f);
    EXPECT_NEAR(0.5f * (v[1].x + v[4].x), p[0], 1e-4f);
    EXPECT_EQ(v[1].y, p[1]);
  }
  delete engine;
}
