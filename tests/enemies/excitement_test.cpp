// The music's excitement that a ground enemy raises while the player is within
// its excitement range: the level grows by the frame time × the handler's
// rise rate, is held in its bounds and starts the excited music above the
// threshold; nothing in the handler's quiet states, with excitement off, out
// of range, or from a dead enemy.
#include <gtest/gtest.h>

#include "game/core/CMusicHandler.h"
#include "game/enemies/CPropTetheredEnemy.h"
#include "tests/enemies/family_fixture.h"

namespace {
using families::FamilyTest;

struct ExcitementTest : FamilyTest {
  void SetUp() override {
    FamilyTest::SetUp();
    saved = g_globalData.m_pxMusicHandler;
    g_globalData.m_pxMusicHandler = &music;
    music.m_boExcitement = 1;
    music.m_nExcitementState = 1;
    music.m_fExcitementRiseRate = 30.0f;
    music.m_fExcitementMinimum = 10.0f;
    music.m_fExcitementMaximum = 100.0f;
    music.m_fExcitementStartThreshold = 50.0f;
    music.m_fExcitementLevel = 10.0f;
  }
  void TearDown() override {
    g_globalData.m_pxMusicHandler = saved;
    FamilyTest::TearDown();
  }
  /// A chained enemy at the origin noticing the player within 400; the player 300 away.
  CPropTetheredEnemy* enemy() {
    heroAt(300.0f, 0.0f, 0.0f);
    return make<CPropTetheredEnemy, TECTetheredEnemyParameters>(
        fTetheredEnemyDescriptor, 0.0f, 0.0f, [](TECTetheredEnemyParameters& p) { p.enemy.spotPlayerRange = 400.0f; });
  }
  CMusicHandler music;
  CMusicHandler* saved = nullptr;
};
}  // namespace

TEST_F(ExcitementTest, ThePlayerInRangeRaisesTheLevelHeldInItsBoundsAndStartsTheExcitedMusic) {
  CPropTetheredEnemy* e = enemy();
  frames(e, 60);  // one second: 10 + 30
  EXPECT_NEAR(music.m_fExcitementLevel, 40.0f, 1e-3f);
  EXPECT_EQ(music.m_nExcitementStarts, 0);
  frames(e, 30);  // 55: above the threshold
  EXPECT_NEAR(music.m_fExcitementLevel, 55.0f, 1e-2f);
  const int32_t starts = music.m_nExcitementStarts;
  EXPECT_GT(starts, 0);
  frame(e);  // every frame above it starts it again
  EXPECT_EQ(music.m_nExcitementStarts, starts + 1);
  frames(e, 300);
  EXPECT_FLOAT_EQ(music.m_fExcitementLevel, 100.0f);
}

TEST_F(ExcitementTest, QuietStatesExcitementOffThePlayerOutOfRangeAndADeadEnemyRaiseNothing) {
  struct Case {
    const char* what;
    int32_t state;
    int32_t on;
    float playerX;
    int32_t dead;
    bool rises;
  };
  const Case cases[] = {
      {"state 1", 1, 1, 300.0f, 0, true},     {"state 4", 4, 1, 300.0f, 0, true},
      {"state 0", 0, 1, 300.0f, 0, false},    {"state 5", 5, 1, 300.0f, 0, false},
      {"state 6", 6, 1, 300.0f, 0, false},    {"state 7", 7, 1, 300.0f, 0, false},
      {"excitement off", 1, 0, 300.0f, 0, false}, {"at the range", 1, 1, 400.0f, 0, false},
      {"dead", 1, 1, 300.0f, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPropTetheredEnemy* e = enemy();
    heroAt(c.playerX, 0.0f, 0.0f);
    e->defeated = c.dead;
    music.m_nExcitementState = c.state;
    music.m_boExcitement = c.on;
    music.m_fExcitementLevel = 10.0f;
    frame(e);
    if (c.rises)
      EXPECT_NEAR(music.m_fExcitementLevel, 10.5f, 1e-4f);
    else
      EXPECT_FLOAT_EQ(music.m_fExcitementLevel, 10.0f);
  }
}

TEST_F(ExcitementTest, WithoutAMusicHandlerNothingHappens) {
  g_globalData.m_pxMusicHandler = nullptr;
  CPropTetheredEnemy* e = enemy();
  frames(e, 10);
  EXPECT_FLOAT_EQ(music.m_fExcitementLevel, 10.0f);
}
