// The wind: the gust under the room's, sector's or world's settings, the
// sources' reach, the full list, the clearing at the next update, and a global
// sector without a block.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "framework/CFSystem.h"
#include "game/core/SectorSettings.h"
#include "game/effects/CNoiseGenerator.h"
#include "game/effects/CWindManager.h"
#include "game/entityclasses/engine/CECRoomBase.h"
#include "game/entityclasses/sectors/CECNormalSector.h"
#include "kernel/random.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldNodeRoom.h"

namespace {

// Runs a CWindManager against a small world whose room, sector and global sector each hold a
// settings block with its own wind direction, so a sampled vector tells which block was used.
// Update turns the chosen settings into windX and windZ and empties the source list, AddSource
// fills that list, and GetWindForPosition adds the sources in reach to the base wind. A source
// must therefore be added after Update to be felt. The block helper dereferences the settings
// unchecked, so it needs a class that has them.
TECNormalSectorParameters& block(CFEntityClass* c) { return *fNormalSectorSettings(c); }

struct WindTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    bHoldRand = 1;
    CNoiseGenerator::Init();
    // A fixed step of a 60th of a second makes the gust's progress depend only on the number of
    // updates, which the phase check in the varied wind test relies on.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    global = addSector("World");
    global->entityClass = EntityClassFactory_WorldSector();
    sector = addSector("Sector");
    sector->entityClass = EntityClassFactory_NormalSector();
    room = static_cast<CFWorldNodeRoom*>(NodeFactory_CFWorldNodeRoom());
    room->entityClass = EntityClassFactory_RoomBase();
    sector->AttachSiblingNode(room, nullptr);  // the sector frees it
    for (CFEntityClass* c : {global->entityClass, sector->entityClass, room->entityClass}) c->InitEntityClass();
    world->globalSector = global;
    world->currentSector = sector;
    world->currentRoom = room;
    // Steady winds of strength 0.5: the world's along x, the sector's along z, the room's against x.
    steady(fNormalSectorSettings(global->entityClass), 0.0f);
    steady(fNormalSectorSettings(sector->entityClass), 90.0f);
    steady(fNormalSectorSettings(room->entityClass), 180.0f);
  }
  // The world's pointers are cleared before the base class tears down, so nothing there can reach
  // the room or the sectors through them.
  void TearDown() override {
    world->currentRoom = nullptr;
    world->currentSector = world->globalSector = nullptr;
    WorldTest::TearDown();
  }
  // A range of 0 and equal strengths leave the gust nothing to vary. Directions are in degrees
  // from x towards z, and a strength of 0.5 gives a wind of 50: 0 gives (50, 0, 0), 90 gives (0,
  // 0, 50) and 180 gives (-50, 0, 0).
  static void steady(TECNormalSectorParameters* s, float direction) {
    ASSERT_NE(s, nullptr);
    s->windDirection = direction;
    s->windDirectionRange = 0.0f;
    s->windMinStrength = s->windMaxStrength = 0.5f;
  }
  CFWorldSector* global = nullptr;
  CFWorldSector* sector = nullptr;
  CFWorldNodeRoom* room = nullptr;
  CWindManager wind;
};

TEST_F(WindTest, TheWindAtAPointUnderEachSettingAndSource) {
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float up[3] = {0.0f, 30.0f, 0.0f};
  struct Row {
    const char* what;
    std::function<void(WindTest&)> arrange;
    float at[3];
    float expected[3];
  };
  // The base wind has no y part, so an expected y comes from sources alone. A new manager starts
  // with a wind of 1 along z, which is how a row shows that no update took effect.
  const Row rows[] = {
      {"before the first update", [](WindTest&) {}, {0, 0, 0}, {0, 0, 1}},
      {"a room that overrides beats the sector",
       [](WindTest& t) {
         // Both flags are set so that the two blocks compete. With the room's alone, the order
         // between them would go untested.
         block(t.room->entityClass).windEnabled = 1;
         block(t.sector->entityClass).windEnabled = 1;
         t.wind.Update(t.world);
       },
       {0, 0, 0},
       {-50, 0, 0}},
      {"a sector that overrides beats the world",
       [](WindTest& t) {
         block(t.sector->entityClass).windEnabled = 1;
         t.wind.Update(t.world);
       },
       {0, 0, 0},
       {0, 0, 50}},
      {"else the world's, override not asked",
       [](WindTest& t) {
         // The global block is the fallback, so its wind applies even with its own flag at 0.
         block(t.global->entityClass).windEnabled = 0;
         for (int i = 0; i < 30; ++i) t.wind.Update(t.world);  // variation 0 and one strength: steady
       },
       {0, 0, 0},
       {50, 0, 0}},
      {"a point on a source's radius gets nothing",
       [&](WindTest& t) {
         t.wind.Update(t.world);
         // The third argument is the reach squared, so 100 reaches 10 units. At x = 10 the falloff
         // is (100 - 100) / 100 = 0.
         t.wind.AddSource(origin, up, 100.0f, WINDSOURCE_DIRECTIONAL);
       },
       {10, 0, 0},
       {50, 0, 0}},
      {"a directional centre gets its whole vector",
       [&](WindTest& t) {
         t.wind.Update(t.world);
         t.wind.AddSource(origin, up, 100.0f, WINDSOURCE_DIRECTIONAL);
       },
       {0, 0, 0},
       {50, 30, 0}},
      {"radial, a quarter of the reach squared away: outward by 0.75 of its strength",
       [&](WindTest& t) {
         t.wind.Update(t.world);
         const float strength[3] = {40.0f, 0.0f, 0.0f};
         // A radial source takes its strength from the vector's x and pushes away from its centre.
         // Five units up, the falloff is (100 - 25) / 100 = 0.75, so 40 becomes 30 along y.
         t.wind.AddSource(origin, strength, 100.0f, WINDSOURCE_RADIAL);
       },
       {0, 5, 0},
       {50, 30, 0}},
      {"a radial source exactly at the point adds nothing",
       [&](WindTest& t) {
         t.wind.Update(t.world);
         const float strength[3] = {40.0f, 0.0f, 0.0f};
         // At the centre the distance is 0 and there is no outward direction. The source has to be
         // skipped, since dividing by that length would give NaN.
         t.wind.AddSource(origin, strength, 100.0f, WINDSOURCE_RADIAL);
       },
       {0, 0, 0},
       {50, 0, 0}},
      {"the 100th source is dropped",
       [&](WindTest& t) {
         t.wind.Update(t.world);
         for (int i = 0; i < WIND_MAX_SOURCES; ++i)
           EXPECT_EQ(t.wind.AddSource(origin, up, 100.0f, WINDSOURCE_DIRECTIONAL), 1);
         // AddSource returns 1 when it stores a source and 0 when the list is full. The expected y
         // is 30 for each stored source, so one more slipping in would show in the sum as well.
         EXPECT_EQ(t.wind.AddSource(origin, up, 100.0f, WINDSOURCE_DIRECTIONAL), 0);
       },
       {0, 0, 0},
       {50, 30 * WIND_MAX_SOURCES, 0}},
      {"sources clear at the next update",
       [&](WindTest& t) {
         t.wind.AddSource(origin, up, 100.0f, WINDSOURCE_DIRECTIONAL);
         t.wind.Update(t.world);
       },
       {0, 0, 0},
       {50, 0, 0}},
      {"a global sector without a block: nothing changes, the sources stay",
       [&](WindTest& t) {
         // Added before Update on purpose: its 30 along y and the starting 1 along z both remain,
         // because without the global block Update returns with the wind and the list as they
         // were.
         t.wind.AddSource(origin, up, 100.0f, WINDSOURCE_DIRECTIONAL);
         frReleaseEntityClass(t.global->entityClass);
         // The class has just been released, so the sector must not keep pointing at it.
         t.global->entityClass = nullptr;
         t.wind.Update(t.world);
       },
       {0, 0, 0},
       {0, 30, 1}},
      {"no world: nothing changes",
       [&](WindTest& t) { t.wind.Update(nullptr); },
       {0, 0, 0},
       {0, 0, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A new manager and cleared flags keep one row's sources, wind and overrides out of the next.
    wind = CWindManager();
    for (CFEntityClass* c : {room->entityClass, sector->entityClass}) block(c).windEnabled = 0;
    r.arrange(*this);
    float out[4];
    const float at[4] = {r.at[0], r.at[1], r.at[2], 1.0f};
    wind.GetWindForPosition(out, at, 0.0f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], r.expected[k], 1e-3f) << k;
    EXPECT_EQ(out[3], 1.0f);
    if (!global->entityClass) break;  // the block is gone for good
  }
}

TEST_F(WindTest, AVariedWindTurnsAndSwellsWithinItsSettings) {
  TECNormalSectorParameters& s = block(global->entityClass);
  s.windDirection = 90.0f;
  // The range is the full width, centred on the direction: 90 with a range of 60 allows 60 to 120
  // degrees. That is far from the jump at 180 in atan2, so the angles compare directly.
  s.windDirectionRange = 60.0f;
  s.windMinStrength = 0.1f;
  s.windMaxStrength = 0.75f;
  s.windChangeRate = 3.0f;
  bool turned = false, swelled = false;
  // A strength is never negative, so -1 marks that no sample has been taken yet.
  float first = -1.0f;
  for (int i = 0; i < 600; ++i) {
    wind.Update(world);
    const float strength = std::hypot(wind.windX, wind.windZ) / WIND_MULTIPLIER;
    const float angle = std::atan2(wind.windZ, wind.windX) / 0.017453292f;
    ASSERT_GE(strength, 0.1f - 1e-4f);
    ASSERT_LE(strength, 0.75f + 1e-4f);
    ASSERT_GE(angle, 60.0f - 1e-3f);
    ASSERT_LE(angle, 120.0f + 1e-3f);
    // A wind that stood still would pass the bounds above, so these flags require it to move by
    // more than 5 degrees and 0.05 in strength.
    turned |= std::fabs(angle - 90.0f) > 5.0f;
    if (first < 0.0f) first = strength;
    swelled |= std::fabs(strength - first) > 0.05f;
  }
  // The phase grows by the change rate times the frame time: 600 steps of 0.05 make 30. The
  // tolerance covers the rounding of that many float additions.
  EXPECT_NEAR(wind.phase, 600 * 3.0f / 60.0f, 1e-3f);
  EXPECT_TRUE(turned);
  EXPECT_TRUE(swelled);
}

// The probe's point comes from the command line: three finite numbers or no probe at all.
TEST_F(WindTest, TheProbeTakesThreeFiniteNumbersAndLogsEverySixtiethUpdate) {
  struct Case {
    const char* text;
    bool taken;
  };
  // Leading spaces are accepted, but anything after the third number is refused, even a lone
  // comma. 1e39 reads as a number yet is beyond the largest float, about 3.4e38, so it counts as
  // not finite.
  for (const Case& c : {Case{"0,0,-350", true}, Case{"1.5,-2e3,7", true}, Case{"0,0", false}, Case{"0,0,1,", false},
                        Case{"0,0,1x", false}, Case{"a,b,c", false}, Case{"0,nan,1", false}, Case{"0,inf,1", false},
                        Case{"0,1e39,1", false}, Case{"", false}, Case{" 0, 0, 0", true}}) {
    SCOPED_TRACE(c.text);
    // A new manager for each text, so a probe taken earlier cannot make a refused one look
    // accepted.
    CWindManager probe;
    EXPECT_EQ(probe.SetProbe(c.text), c.taken);
    EXPECT_EQ(probe.probing, c.taken);
  }
  EXPECT_FALSE(wind.SetProbe(nullptr));

  ASSERT_TRUE(wind.SetProbe("1,2,3"));
  // 121 updates run from 0 to 120, so the last one is just enough to log a third line.
  const std::string log = LogOf([&] {
    for (int i = 0; i < 121; ++i) wind.Update(world);
  });
  // Even the line from update 0 shows 50 and not the starting wind, so the probe must log after
  // the update has set the wind.
  const std::string line = "CWindManager: wind at (1.0, 2.0, 3.0): (50.00, 0.00, 0.00)\n";  // the world's
  size_t at = log.find(line), count = 0;
  for (; at != std::string::npos; at = log.find(line, at + 1)) ++count;
  EXPECT_EQ(count, 3u) << log;  // updates 0, 60 and 120
}

}  // namespace
