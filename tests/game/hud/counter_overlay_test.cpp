// The icon counter: one icon per unit of the range filled up to the value,
// the row's spacing and zigzag with the bob on top, integer limits taken as
// numbers, and ranges the icon table cannot hold.
#include <cmath>

#include "framework/CFSystem.h"
#include "game/hud/overlays/COverlayVariableCounter.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "tests/game/hud/hud_fixture.h"
#include "world/CFWorldSector.h"

// Builds a counter overlay in a small hand-made world and checks how many icons it makes, where
// they stand and which show as filled. SetUp puts one icon in the sector; counter() names it by
// its CRC in the overlay's parameters and keeps what was logged meanwhile. The tests set the
// health or the enemy counts first, then read m_apxIcons.
struct CounterOverlayTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    world = bkNew(0x100D) CGameMode_World();
    sector = bkNew(0x100D) CFWorldSector("HUD", nullptr, world);
    // The table is the fixture's own sector pointer, not an allocation, so TearDown takes it out
    // of the world before releasing the world.
    world->sectorTable = &sector;
    world->sectorCount = 1;
    fixupWorld = world;
    descriptor = &fVariableCounterOverlayDescriptor;
    icon = bkNew(0x100D) CFWorldNodeTextureOverlay();
    icon->InitialiseProperties();
    icon->width = 15.0f;  // with the gap of 5: a spacing of 20
    icon->nameCrc = 0x1CE1u;
    world->treeRoot = icon;
    sector->AttachSiblingNode(icon, nullptr);
  }
  void TearDown() override {
    HudTest::TearDown();
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    world->treeRoot = nullptr;
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    sector->Release();
    LogOf([&] { world->Release(); });
  }
  COverlayVariableCounter* counter(int variable, int layout = 0, int animation = 0, bool half = true) {
    COverlayVariableCounter* o = nullptr;
    log = LogOf([&] {
      o = overlay<COverlayVariableCounter>(
          [&](TECVariableOverlaySetParameters& p) {
            p.variable = variable;
            p.noShowOnChange = 1;
            p.startsShown = 1;
            auto& c = reinterpret_cast<TECVariableCounterOverlayParameters&>(p);
            c.texture.indicator.crc = icon->nameCrc;
            c.layout = layout, c.iconAnimation = animation, c.halfTextureIcons = half;
          },
          true, nullptr, 0.0f, 0.0f, sector);
    });
    return o;
  }
  // A filled icon draws the right half of its texture, which fits only the half-texture icons
  // counter() asks for by default.
  static bool full(const CFWorldNodeTextureOverlay* i) { return i->uLeft == 0.5f && i->uRight == 1.0f; }

  CGameMode_World* world = nullptr;
  CFWorldSector* sector = nullptr;
  CFWorldNodeTextureOverlay* icon = nullptr;
  std::string log;
};

TEST_F(CounterOverlayTest, FiveUnitsAtThreeShowThreeFullAndTwoEmptyAndTwoPointNineTwo) {
  player->health = 3.0f;  // variable 5: 0 to 5
  COverlayVariableCounter* o = counter(5);
  ASSERT_EQ(o->m_nCount, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(full(o->m_apxIcons[i]), i < 3) << i;
    EXPECT_EQ(o->m_apxIcons[i]->parent, o) << "in the set";
  }
  // Part of a unit fills nothing: 2.9 is cut to 2, not rounded to 3.
  player->health = 2.9f;
  frame();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(full(o->m_apxIcons[i]), i < 2) << i;
}

TEST_F(CounterOverlayTest, IntegerLimitsAndTheRowsSpacing) {
  // Icon i of n stands at (i - n / 2) * 20 in whole-number division: 5 and 4 both halve to 2, so
  // both rows begin at -40 and the row of four sits left of centre.
  struct Case {
    int enemies;
    std::vector<float> xs;
  };
  // Variable 53 counts kills against integer limits 0 and the wave's enemies.
  for (const Case& c : {Case{5, {-40, -20, 0, 20, 40}}, Case{4, {-40, -20, 0, 20}}}) {
    SCOPED_TRACE(c.enemies);
    CPropPatrollingEnemy::m_snEnemiesThisWave = c.enemies;
    CPropPatrollingEnemy::m_snEnemiesKilledThisWave = 2;
    COverlayVariableCounter* o = counter(53);
    ASSERT_EQ(o->m_nCount, int(c.xs.size()));
    for (int i = 0; i < o->m_nCount; ++i) {
      EXPECT_EQ(o->m_apxIcons[i]->properties[FOVERLAY_X].value, c.xs[size_t(i)]) << i;
      EXPECT_EQ(o->m_apxIcons[i]->properties[FOVERLAY_Y].value, 0.0f);
      // Read as a real, the bits of the integer 2 are about 2.8e-45, which would fill no icon.
      EXPECT_EQ(full(o->m_apxIcons[i]), i < 2) << "the integer value, not its bits read as a real";
    }
  }
}

TEST_F(CounterOverlayTest, AZigzagStartsDownThenUpAndTheBobAddsToIt) {
  player->health = 5.0f;
  COverlayVariableCounter* o = counter(5, 1, 1);
  ASSERT_EQ(o->m_nCount, 5);
  EXPECT_EQ(o->m_apxIcons[0]->properties[FOVERLAY_Y].value, -5.0f);
  EXPECT_EQ(o->m_apxIcons[1]->properties[FOVERLAY_Y].value, 5.0f);
  CFSystem::timeRunningSeconds = 1.0f;
  o->Update();
  // The phase scales the bob and does not shift it in time: the wave is about 2.52 here, so a
  // phase of 1 would put icon 0 at -2.48.
  const float wave = 3.0f * std::sin(1.0f);
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(o->m_afPhases[i], 0.0f);
    EXPECT_LE(o->m_afPhases[i], 1.2f);
    EXPECT_FLOAT_EQ(o->m_apxIcons[i]->properties[FOVERLAY_Y].value, wave * o->m_afPhases[i] + (i ? 5.0f : -5.0f));
  }
  // The running time is static, so it goes back to 0 for the tests that follow.
  CFSystem::timeRunningSeconds = 0.0f;
}

TEST_F(CounterOverlayTest, ARangeBeyondTheTableMakesThirtyTwoIconsAndANegativeOneNoneBothLogged) {
  struct Case {
    int enemies, icons;
  };
  // 32 fills the table exactly and must log nothing; 40 is cut to 32 and -3 to none, each with a
  // warning.
  for (const Case& c : {Case{40, 32}, Case{-3, 0}, Case{32, 32}}) {
    SCOPED_TRACE(c.enemies);
    CPropPatrollingEnemy::m_snEnemiesThisWave = c.enemies;
    COverlayVariableCounter* o = counter(53);
    EXPECT_EQ(o->m_nCount, c.icons);
    EXPECT_EQ(log.find("COverlayVariableCounter: WARNING") != std::string::npos, c.enemies != 32) << log;
  }
}
