// The old film and the star field: when scratch lines start and how they
// wander and flicker, the rare large blemish, the overlay's alpha under a
// cutscene, what a frame draws, and the stars kept or placed again about the
// point ahead of the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/effects/CFxOldFilm.h"
#include "game/effects/CFxStarField.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "kernel/random.h"
#include "platform/gx/gx.h"
#include "tests/support/effects_fixture.h"

namespace {

float fractionOf(unsigned seed, int nth) {
  const unsigned saved = bHoldRand;
  bHoldRand = seed;
  int draw = 0;
  for (int i = 0; i <= nth; ++i) draw = bkRandomDraw();
  bHoldRand = saved;
  return float(draw) / 32767.0f;
}

/// The first seed whose draws, from the first on, each pass their test.
template <class... Tests>
unsigned seedWhere(Tests... tests) {
  for (unsigned seed = 1;; ++seed) {
    int nth = 0;
    if ((tests(fractionOf(seed, nth++)) && ...)) return seed;
  }
}

int drawsOf(CFxOldFilm* film) {
  hostGxRecord(true);
  film->Render_Foreground(nullptr);
  int draws = 0;
  for (const std::string& call : hostGxRecordedCalls()) draws += call.rfind("GXBegin", 0) == 0;
  hostGxRecord(false);
  return draws;
}

struct OldFilmTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    ASSERT_TRUE(load({}));
    parameters = frGetEntityClass(fOldFilmEffectDescriptor.nameCrc, 1);
    ASSERT_NE(parameters, nullptr);
    film = static_cast<CFxOldFilm*>(NodeFactory_CFxOldFilm());
    world->globalSector->AttachSiblingNode(film, nullptr);
    film->entityClass = parameters;
    film->PostLoadFixup(world, fFirstFixupPassNumber);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
  }
  void TearDown() override {
    film->entityClass = nullptr;
    frReleaseEntityClass(parameters);
    EffectsWorldTest::TearDown();
  }
  TECOldFilmEffectParameters& values() {
    return *reinterpret_cast<TECOldFilmEffectParameters*>(
        static_cast<CECDescribedEntityClass*>(parameters)->Parameters());
  }
  CFEntityClass* parameters = nullptr;
  CFxOldFilm* film = nullptr;
};

}  // namespace

TEST_F(OldFilmTest, TheBlocksValuesAndTheNodesLayerAndPolling) {
  EXPECT_EQ(film->blemishChance, 0.08f);
  EXPECT_EQ(film->blemishSizeFactor, 1.0f);
  EXPECT_EQ(film->scratchAlphaRange, 55);
  EXPECT_EQ(film->drawLayers[FRENDERPASS_FOREGROUND], 95);
  EXPECT_TRUE(film->nodeFlags & FNODE_SHOWN);
  EXPECT_EQ(film->pollingFlags & (FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY),
            FPOLL_UPDATE | FPOLL_FOREGROUND);
  // Without a system object the screen is the display's: 640 by 480 about its centre.
  EXPECT_EQ(film->overlayQuad[0].x, -320.0f);
  EXPECT_EQ(film->overlayQuad[3].x, 320.0f);
  EXPECT_EQ(film->overlayQuad[1].y, 240.0f);
  EXPECT_EQ(film->overlayQuad[2].y, -240.0f);
  EXPECT_EQ(film->overlayQuad[3].u, 1.0f);
}

TEST_F(OldFilmTest, OneLowDrawStartsEveryInactiveLineAndNoneWhenAllRun) {
  film->blemishChance = 0.0f;
  bHoldRand = seedWhere([](float u) { return u < 0.005f; });
  film->Update();
  for (const CFxOldFilm::TScratchLine& line : film->scratchLines) EXPECT_TRUE(line.active);
  EXPECT_NE(film->scratchLines[0].x, film->scratchLines[1].x);
  EXPECT_NE(film->scratchLines[0].lifetime, film->scratchLines[1].lifetime);
  for (const CFxOldFilm::TScratchLine& line : film->scratchLines) {
    EXPECT_LE(line.lifetime, 10.0f);
    EXPECT_GE(line.x, -320.0f);
  }
  // With all four running, the chance starts nothing: their ages go on.
  for (CFxOldFilm::TScratchLine& line : film->scratchLines) line.lifetime = 100.0f, line.age = 1.0f;
  bHoldRand = seedWhere([](float u) { return u < 0.005f; });
  film->Update();
  for (const CFxOldFilm::TScratchLine& line : film->scratchLines) EXPECT_FLOAT_EQ(line.age, 1.0f + 1.0f / 60.0f);
}

TEST_F(OldFilmTest, ALineWandersUpToItsTopSpeedAndShowsOnlyOnceAFlickerDrawSetsItsAlpha) {
  CFxOldFilm::TScratchLine& line = film->scratchLines[0];
  line = CFxOldFilm::TScratchLine{};
  line.active = 1, line.lifetime = 10.0f, line.speed = 19.5f, line.x = 5.0f;
  // The speed's draw is at least 0.7, the flicker's misses its 5 %.
  bHoldRand = seedWhere([](float u) { return u >= 0.7f; }, [](float u) { return u >= 0.05f; });
  film->UpdateScratchLine(line);
  EXPECT_EQ(line.x, 24.5f);
  EXPECT_EQ(line.speed, 20.0f) << "held at the top speed, not 20.2";
  EXPECT_EQ(line.acceleratingRight, 0);
  EXPECT_EQ(line.alpha, 0) << "a new line is invisible";
  for (const _TBPrimVertex& v : line.vertices) EXPECT_EQ(v.a, 0);
  EXPECT_EQ(line.vertices[0].y >= -240.0f, true);
  // The next frame it slows; a flicker draw now gives it an alpha below the range.
  bHoldRand = seedWhere([](float u) { return u > 0.0f; }, [](float u) { return u < 0.05f; });
  film->UpdateScratchLine(line);
  EXPECT_LT(line.speed, 20.0f);
  EXPECT_LT(line.alpha, 55);
  for (int j = 0; j < OLDFILM_SCRATCH_VERTICES; ++j) {
    EXPECT_GE(line.vertices[j].x, line.x);
    EXPECT_LE(line.vertices[j].x, line.x + 7.0f);
    EXPECT_EQ(line.vertices[j].r, 10);
  }
  EXPECT_NEAR(line.vertices[OLDFILM_SCRATCH_VERTICES - 1].y, 240.0f, 10.0f + 1e-3f);
  // A range of 0 would divide by zero: its flicker keeps the line dark.
  film->scratchAlphaRange = 0;
  bHoldRand = seedWhere([](float u) { return u > 0.0f; }, [](float u) { return u < 0.05f; });
  film->UpdateScratchLine(line);
  EXPECT_EQ(line.alpha, 0);
}

TEST_F(OldFilmTest, TheLargeBurnMarkIsRareSubtractiveAndSizedByTheFactor) {
  film->blemishSizeFactor = 2.0f;
  bHoldRand = 12345;
  const int kStarts = 40000;
  int large = 0, subtractive = 0;
  for (int i = 0; i < kStarts; ++i) {
    film->StartBlemish();
    CFxOldFilm::TBlemish& b = film->blemishes[0];
    ASSERT_TRUE(b.active);
    if (b.type == 3) {
      ++large;
      EXPECT_TRUE(b.subtractive);
      EXPECT_GE(b.size, 40.0f);
      EXPECT_LE(b.size, 40.0f + 55.0f * 2.0f);
      EXPECT_LT(b.alpha, 50);
    } else {
      EXPECT_LE(b.size, 2.0f * 17.0f);
      EXPECT_GE(b.alpha, 10);
      EXPECT_LT(b.alpha, 70);
    }
    subtractive += b.subtractive;
    EXPECT_LE(b.lifetime, 0.3f);
    b.active = 0;
  }
  EXPECT_NEAR(double(large) / kStarts, 0.025, 0.004);
  EXPECT_NEAR(double(subtractive) / kStarts, 0.55 * 0.975 + 0.025, 0.01);
  // The quad's corners lie at the size from the centre, a square turned by the rotation.
  film->StartBlemish();
  const CFxOldFilm::TBlemish& b = film->blemishes[0];
  for (const _TBPrimVertex& v : b.vertices)
    EXPECT_NEAR(std::hypot(v.x - b.centre[0], v.y - b.centre[1]), b.size, 1e-3f);
  // All eight in use: nothing starts.
  for (CFxOldFilm::TBlemish& other : film->blemishes) other.active = 1, other.age = 0.0f;
  const unsigned before = bHoldRand;
  film->StartBlemish();
  EXPECT_EQ(bHoldRand, before);
}

TEST_F(OldFilmTest, AFrameDrawsTheOverlayThenEachLineAndBlemishAndACutsceneShowsTheFullOverlay) {
  EXPECT_EQ(drawsOf(film), 1);
  EXPECT_EQ(film->overlayQuad[0].a, 90);
  film->scratchLines[1].active = 1;
  film->scratchLines[3].active = 1;
  film->blemishes[5].active = 1;
  EXPECT_EQ(drawsOf(film), 4);
  values().overlayAlpha = 40;  // read every frame
  drawsOf(film);
  EXPECT_EQ(film->overlayQuad[2].a, 40);

  auto* resident = bkNew(0x100D) CGameMode_ResidentData();
  g_globalData.m_pxResidentData = resident;
  resident->m_pxCutsceneManager->m_nState = 1;
  drawsOf(film);
  EXPECT_EQ(film->overlayQuad[0].a, 127);
  resident->m_pxCutsceneManager->m_nState = 0;
  drawsOf(film);
  EXPECT_EQ(film->overlayQuad[0].a, 40);
  g_globalData.m_pxResidentData = nullptr;
  resident->Release();
}

namespace {
struct StarFieldTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    ASSERT_TRUE(load({}));
    parameters = frGetEntityClass(fStarFieldEffectDescriptor.nameCrc, 1);
    ASSERT_NE(parameters, nullptr);
    stars = static_cast<CFxStarField*>(NodeFactory_CFxStarField());
    world->globalSector->AttachSiblingNode(stars, nullptr);
    stars->entityClass = parameters;
  }
  void TearDown() override {
    stars->entityClass = nullptr;
    frReleaseEntityClass(parameters);
    EffectsWorldTest::TearDown();
  }
  TECStarFieldEffectParameters& values() {
    return *reinterpret_cast<TECStarFieldEffectParameters*>(
        static_cast<CECDescribedEntityClass*>(parameters)->Parameters());
  }
  CFEntityClass* parameters = nullptr;
  CFxStarField* stars = nullptr;
};
}  // namespace

TEST_F(StarFieldTest, StarsFillTheNodesCubeThenKeepOrMoveAboutThePointAhead) {
  values().starCount = 1000;
  values().radius = 100.0f;
  stars->PostLoadFixup(world, fFirstFixupPassNumber);
  EXPECT_EQ(stars->count, 0) << "taken on the last pass";
  stars->PostLoadFixup(world, fLastFixupPassNumber);
  ASSERT_EQ(stars->count, STARFIELD_MAX_STARS);
  EXPECT_EQ(stars->alpha, 70);
  const float at[3] = {0.0f, 0.0f, 0.0f};  // a node placed nowhere stands at the origin
  for (int i = 0; i < stars->count; ++i)
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(stars->stars[i][axis] - at[axis]), 100.0f);

  // The camera at (0, 0, -1000) looking along +z: the centre is R ahead, at (0, 0, -900).
  const float from[4] = {0, 0, -1000, 1}, to[4] = {0, 0, 0, 1};
  placeCamera(from, to);
  stars->stars[0][0] = 100.0f, stars->stars[0][1] = 0.0f, stars->stars[0][2] = -900.0f;  // exactly R away
  stars->stars[1][0] = 0.0f, stars->stars[1][1] = -100.5f, stars->stars[1][2] = -900.0f;  // beyond R
  stars->Update();
  EXPECT_EQ(stars->stars[0][0], 100.0f) << "a star exactly R away stays";
  EXPECT_EQ(stars->stars[0][2], -900.0f);
  const float centre[3] = {0.0f, 0.0f, -900.0f};
  for (int i = 1; i < stars->count; ++i)
    for (int axis = 0; axis < 3; ++axis)
      ASSERT_LE(std::fabs(stars->stars[i][axis] - centre[axis]), 50.0f + 1e-3f) << i << " " << axis;
  EXPECT_EQ(stars->starVertices[7].r, 120);
  EXPECT_EQ(stars->starVertices[7].a, 70);
  EXPECT_EQ(stars->starVertices[0].x, 100.0f);

  hostGxRecord(true);
  stars->Render_Foreground(nullptr);
  int points = 0;
  for (const std::string& call : hostGxRecordedCalls()) points += call.rfind("GXBegin(0xb8", 0) == 0;
  hostGxRecord(false);
  EXPECT_EQ(points, 1) << "one draw of every star as points";

  // Without a camera the stars stay put.
  fCurrentCamera = nullptr;
  stars->stars[2][0] = 5000.0f;
  stars->Update();
  EXPECT_EQ(stars->stars[2][0], 5000.0f);
  fCurrentCamera = camera;
}

// What a frame takes of the shared generator: the old film two draws, 62 more for each running line (63 when
// its alpha is drawn again); a star placed again three.
TEST_F(OldFilmTest, AFramesDrawsOfTheSharedGenerator) {
  film->blemishChance = 0.0f;
  bHoldRand = seedWhere([](float u) { return u >= 0.005f; });
  EXPECT_EQ(generatorDraws([&] { film->Update(); }), 2);
  CFxOldFilm::TScratchLine& line = film->scratchLines[0];
  line.active = 1, line.lifetime = 100.0f;
  // The draws: a scratch start missed, the blemish chance, the line's speed, its flicker.
  bHoldRand = seedWhere([](float u) { return u >= 0.005f; }, [](float) { return true; }, [](float) { return true; },
                        [](float u) { return u >= 0.05f; });
  EXPECT_EQ(generatorDraws([&] { film->Update(); }), 2 + 62);
  bHoldRand = seedWhere([](float u) { return u >= 0.005f; }, [](float) { return true; }, [](float) { return true; },
                        [](float u) { return u < 0.05f; });
  EXPECT_EQ(generatorDraws([&] { film->Update(); }), 2 + 63);
}

TEST_F(StarFieldTest, AStarPlacedAgainTakesThreeDraws) {
  values().starCount = 1;
  values().radius = 100.0f;
  stars->PostLoadFixup(world, fLastFixupPassNumber);
  const float from[4] = {0, 0, 0, 1}, to[4] = {0, 0, 1000, 1};
  placeCamera(from, to);
  stars->stars[0][0] = 1000.0f;  // far out of the cube
  EXPECT_EQ(generatorDraws([&] { stars->Update(); }), 3);
  EXPECT_EQ(generatorDraws([&] { stars->Update(); }), 0) << "inside the cube now: kept";
}
