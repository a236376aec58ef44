// Game progress: bit blocks, the new game's reset, the level and minigame
// groups, the save menu's level names and the commit of a level's pickups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/CFStringTableResource.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CStringCRC.h"
#include "game/core/FP_CBitBlock.h"
#include "game/core/gWorldQueries.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/stringtable.h"
#include "tests/game/string_table_package.h"
#include "tests/world/world_fixture.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/stringtable_writer.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldSector.h"

namespace {
// The engine heap alone.
struct HeapTest : WorldHeapTest {
  HeapTest() { withNodeSubsystems = false; }
};

using BitBlocks = HeapTest;

unsigned int count(const FP_CBitBlock& b) {
  unsigned int n = 0;
  for (unsigned int i = 0; i < b.m_unBitCount; ++i) n += b.Test(i);
  return n;
}
}  // namespace

TEST_F(BitBlocks, SizesOwnershipAndCounts) {
  struct Case {
    unsigned int bits, bytes;
  } cases[] = {{1, 1}, {8, 1}, {9, 2}, {0, 0}, {768, 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    FP_CBitBlock b;
    b.Init(c.bits);
    EXPECT_EQ(b.m_unBitCount, c.bits);
    EXPECT_EQ(b.m_unByteSize, c.bytes);
    EXPECT_EQ(b.m_bOwnsData, c.bytes != 0);
    EXPECT_EQ(b.m_pbData == nullptr, c.bytes == 0);
    EXPECT_EQ(b.m_unSetCount, 0u);
    // Beyond the bit count nothing is read or changed.
    b.Set(c.bits);
    EXPECT_FALSE(b.Test(c.bits));
    EXPECT_EQ(b.m_unSetCount, 0u);
    if (!c.bits) continue;
    b.Set(c.bits - 1);
    b.Set(c.bits - 1);  // counted once
    EXPECT_EQ(b.m_unSetCount, 1u);
    b.Clear(0);
    b.Clear(0);
    EXPECT_EQ(b.m_unSetCount, c.bits == 1 ? 0u : 1u);
    b.SetAll();
    EXPECT_EQ(b.m_unSetCount, c.bits);
    b.m_unSetCount = 0;
    b.Recount();  // padding bits of the last byte are no flags
    EXPECT_EQ(b.m_unSetCount, c.bits);
  }
}

// A block sized while a mode's pool is active keeps its bytes outside the pool: the pool can go first (as the
// front end's does at the game's end) and the block still frees its own bytes, and the pool stays active.
TEST_F(BitBlocks, OwnBytesNeverComeFromAnActivePool) {
  _TBHeapPool* pool = bHeapCreatePool(4096, nullptr);
  ASSERT_NE(pool, nullptr);
  auto* block = new FP_CBitBlock();
  bkHeapActivatePool(pool);
  block->Init(184);
  EXPECT_EQ(bHeap.activePool, pool);
  bkHeapDeactivatePool(pool, 0);
  ASSERT_TRUE(block->m_bOwnsData);
  const uint8_t* bytes = block->m_pbData;
  EXPECT_FALSE(bytes >= pool->base && bytes < pool->end);
  bkHeapFreePool(pool);
  block->Set(183);
  EXPECT_TRUE(block->Test(183));
  delete block;
}

TEST_F(BitBlocks, ACallersBufferIsClearedAndNeverFreed) {
  // On the stack: freeing it would be reported by the sanitizer.
  unsigned char buffer[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  {
    FP_CBitBlock b;
    b.Init(20, buffer);
    EXPECT_FALSE(b.m_bOwnsData);
    EXPECT_EQ(b.m_pbData, buffer);
    EXPECT_EQ(buffer[0] | buffer[1] | buffer[2], 0);
    EXPECT_EQ(buffer[3], 0xFF);  // past the block's three bytes
    b.Set(9);
    EXPECT_EQ(buffer[1], 0x02);
    b.Init(8);  // the next Init lets the buffer go without freeing it
    EXPECT_TRUE(b.m_bOwnsData);
    b.Init(16, buffer);
  }  // nor does the destructor
  EXPECT_EQ(buffer[3], 0xFF);
}

TEST_F(BitBlocks, EqualsComparesOnlyTheFlagsAsked) {
  FP_CBitBlock a, b;
  a.Init(24);
  b.Init(24);
  a.m_pbData[0] = 0x05;
  b.m_pbData[0] = 0xFD;  // bits 3 to 7 differ, 0 to 2 agree
  EXPECT_EQ(a.Equals(&b, 3), 1);
  EXPECT_EQ(a.Equals(&b, 4), 0);
  EXPECT_EQ(a.Equals(&b, 0), 1);
  b.m_pbData[0] = 0x05;
  b.m_pbData[2] = 0x80;  // flag 23
  EXPECT_EQ(a.Equals(&b, 23), 1);
  EXPECT_EQ(a.Equals(&b, 24), 0);
  b.m_pbData[1] = 0x01;  // flag 8, inside a whole byte
  EXPECT_EQ(a.Equals(&b, 12), 0);
  EXPECT_EQ(a.Equals(&b, 8), 1);
  // A count past both blocks (an objective count above 64, say) reads nothing beyond them.
  FP_CBitBlock c, d;
  c.Init(3);
  d.Init(3);
  EXPECT_EQ(c.Equals(&d, 64), 1);
  d.Set(2);
  EXPECT_EQ(c.Equals(&d, 64), 0);
}

namespace {
using Progress = HeapTest;
}

TEST_F(Progress, ANewGameHasEveryPickupAndNoUnlocks) {
  auto* p = new ("test", 0, 0x1001) CGameProgress();
  ASSERT_NE(p, nullptr);
  p->m_axBonusSelection[11].anIcon[2] = 7;  // the pause screen's copy is not reset
  p->m_nTokens = 12;
  p->m_bSeedTrackerOn = 0;
  p->m_eSavedLevelReference = 9;
  p->InitGameProgress();
  p->InitLevelProgress();
  for (int level = 0; level < NOOF_LEVELREFERENCES; ++level) {
    const FP_CBitBlock& b = p->m_axPickups[PICKUPTYPE_COLLECTIBLE][level];
    EXPECT_EQ(b.m_unBitCount, 768u);
    EXPECT_EQ(b.m_unSetCount, 768u);
    EXPECT_EQ(count(b), 768u);
    for (int type = 0; type < NOOF_PICKUPTYPES; ++type)
      EXPECT_EQ(p->m_axPickups[type][level].m_unBitCount, static_cast<unsigned>(g_anPickupMaximums[type]));
  }
  EXPECT_EQ(p->m_xBonusBits.m_unBitCount, 184u);
  EXPECT_EQ(p->m_xBonusBits.m_unSetCount, 0u);
  EXPECT_EQ(count(p->m_xBonusBits), 0u);
  EXPECT_EQ(p->m_nSavedFormat, -1);
  EXPECT_EQ(p->m_nTokens, 0);
  EXPECT_EQ(p->m_bSeedTrackerOn, 1);
  EXPECT_EQ(p->m_eSavedLevelReference, 9);
  for (int g = 0; g < NOOF_OBJECTIVEGROUPS; ++g) EXPECT_EQ(p->m_axObjectives[g].m_unBitCount, 64u);
  // Every choice the default; the slots' bits and icons are the bonus-selection defaults.
  for (int g = 0; g < NOOF_MAJORLEVELS; ++g)
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(p->m_axBonusSelection[g].anChoice[slot], 0);
  EXPECT_EQ(p->m_axBonusSelection[10].anNeededBit[3], 19);
  EXPECT_EQ(p->m_axBonusSelection[11].anIcon[2], 7);
  EXPECT_EQ(p->m_axLevelPickups[5].m_unSetCount, 96u);
  // The collectible count goes; its bits stay.
  p->m_anLevelPickupCount[PICKUPTYPE_COLLECTIBLE] = 4;
  p->m_axLevelPickups[PICKUPTYPE_COLLECTIBLE].Clear(3);
  p->ResetLevelZCountToZero();
  EXPECT_EQ(p->m_anLevelPickupCount[PICKUPTYPE_COLLECTIBLE], 0);
  EXPECT_FALSE(p->m_axLevelPickups[PICKUPTYPE_COLLECTIBLE].Test(3));
  delete p;  // owned bytes go with it (the heap's shutdown reports a leak otherwise)
}

TEST_F(Progress, CommittingALevelCopiesEqualBlocksAndLeavesOtherReferencesAlone) {
  auto* p = new ("test", 0, 0x1001) CGameProgress();
  p->InitGameProgress();
  p->InitLevelProgress();
  p->m_axLevelPickups[PICKUPTYPE_COLLECTIBLE].Clear(0);
  p->m_axLevelPickups[PICKUPTYPE_COLLECTIBLE].Clear(700);
  p->m_axLevelPickups[0].Clear(1);
  p->m_axLevelPickups[2].Init(9);  // another byte size: that type is skipped
  for (int level : {-1, 0, 41, 1000}) {
    SCOPED_TRACE(level);
    p->CommitLevelPickups(level);
    for (int l = 0; l < NOOF_LEVELREFERENCES; ++l) EXPECT_EQ(p->m_axPickups[1][l].m_unSetCount, 768u);
  }
  p->CommitLevelPickups(12);
  EXPECT_EQ(p->m_axPickups[PICKUPTYPE_COLLECTIBLE][12].m_unSetCount, 766u);
  EXPECT_FALSE(p->m_axPickups[PICKUPTYPE_COLLECTIBLE][12].Test(700));
  EXPECT_EQ(p->m_axPickups[0][12].m_unSetCount, 127u);
  EXPECT_EQ(p->m_axPickups[2][12].m_unSetCount, 4u);
  EXPECT_EQ(p->m_axPickups[PICKUPTYPE_COLLECTIBLE][11].m_unSetCount, 768u);
  delete p;
}

TEST(ProgressGroups, LevelReferences) {
  struct Case {
    int level, group;
  } cases[] = {{0, 11},  {1, 0},  {7, 0},  {8, 1},  {11, 1}, {12, 2},  {16, 2},  {17, 3},
               {20, 3},  {21, 4}, {23, 4}, {24, 5}, {25, 5}, {26, 6},  {32, 6},  {33, 7},
               {37, 7},  {38, 8}, {39, 9}, {40, 10}, {41, 11}, {-1, 11}, {-40, 11}};
  for (const Case& c : cases)
    EXPECT_EQ(CGameProgress::ConvertLevelReferenceToLevelMajorName(c.level), c.group) << c.level;
}

TEST(ProgressGroups, MinigameWorlds) {
  bkInitCRCTable();
  CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
  struct Case {
    const char* name;
    int group;
  } cases[] = {
      {"mini-Asteroids Bonus World", 4}, {"mini-Asteroids World", 4},
      {"mini-Junk World 1", 3},          {"mini-Junk World 2", 3},
      {"mini-Junk World 3", 3},          {"mini-Junk Bonus world", 3},
      {"mini-Sneaky World 1", 2},        {"mini-Sneaky World 2", 2},
      {"mini-Sneaky World 3", 2},        {"mini-Sneaky World 4", 2},
      {"mini-Sneaky Bonus world", 2},    {"mini-Wakey Shakey World 1", 5},
      {"mini-Wakey Shakey World 2", 5},  {"mini-WWSS World 6_1-6_2 InGame", 5},
      {"mini-WWSS World 6-7 InGame", 5}, {"mini-Wakey Shakey Bonus world", 5},
      {"mini-junk world 1", 11},  // the name as written: case counts
      {"mini-Sneaky World 5", 11},       {"demolevel", 11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CGameProgress::ConvertMiniGameNameToLevelMajorName(bkStringCRC(c.name, 0)), c.group) << c.name;
}

namespace {
// A World Sector class holding only what the game core reads of it.
struct TestSectorClass : CFEntityClass {
  TestSectorClass(int16_t id, int32_t level) : level(level) { classId = id; }
  CFEntityClass* ReplicateEntityClass() const override { return nullptr; }
  int32_t level;
};
int32_t readLevel(const CFEntityClass* c) { return static_cast<const TestSectorClass*>(c)->level; }

std::u16string text(const unsigned short* t) {
  std::u16string s;
  for (; t && *t; ++t) s += static_cast<char16_t>(*t);
  return s;
}

// The resident and save-text tables, and a level world whose global sector has a class of the test's choice.
struct SaveDescription : HeapTest {
  void SetUp() override {
    HeapTest::SetUp();
    CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
    tools::StringTableSpec resident, saveText;
    resident.entries = {{"TESTWORLDS", {}, u"Test worlds", {}, {}, 0, {}}};
    for (int g = 0; g < 11; ++g) {
      const std::string name = g == 0 ? "LEVEL1_SAVENAME" : "LEVEL" + std::to_string(g + 1) + "_SAVENAME";
      std::string t = "Group " + std::to_string(g);
      saveText.entries.push_back({name, {}, std::u16string(t.begin(), t.end()), {}, {}, 0, {}});
    }
    package = gPackStringTables({{"resident", resident}, {"savetext", saveText}});
    ASSERT_NE(package, nullptr);
    residentTable = new ("test", 0, 0x1001) CFStringTableResource(0u, "resident");
    saveTable = new ("test", 0, 0x1001) CFStringTableResource(0u, "savetext");
    residentTable->table = bLoadStringTableByCRC(package, bkStringCRC("resident", 0));
    saveTable->table = bLoadStringTableByCRC(package, bkStringCRC("savetext", 0));
    ASSERT_NE(residentTable->table, nullptr);
    ASSERT_NE(saveTable->table, nullptr);
    g_globalData.m_pxResidentStringTable = residentTable;
    g_globalData.m_pxSaveTextStringTable = saveTable;
    g_pfnWorldSectorLevelReference = readLevel;
    world = new ("test", 0, 0x1001) CGameMode_World();
    global = new ("test", 0, 0x1001) CFWorldSector("World", nullptr, world);
    world->globalSector = global;
  }
  void TearDown() override {
    global->entityClass = nullptr;
    world->globalSector = nullptr;
    global->Release();
    world->Release();
    g_pfnWorldSectorLevelReference = nullptr;
    g_globalData.m_pxResidentStringTable = g_globalData.m_pxSaveTextStringTable = nullptr;
    for (CFStringTableResource* t : {residentTable, saveTable}) {
      bDeleteStringTable(t->table);
      t->table = nullptr;
      t->Release();
    }
    bClosePackage(package, 1);
    HeapTest::TearDown();
  }
  std::u16string describe(TestSectorClass* sectorClass, const char* name, int miniGame) {
    global->entityClass = sectorClass;
    std::strncpy(world->worldName, name, sizeof world->worldName - 1);
    world->m_boMiniGameWorld = miniGame;
    const unsigned short* t = progress.GetLevelSaveDescription(world);
    return t ? text(t) : u"(null)";
  }
  _TBPackageIndex* package = nullptr;
  CFStringTableResource* residentTable = nullptr;
  CFStringTableResource* saveTable = nullptr;
  CGameMode_World* world = nullptr;
  CFWorldSector* global = nullptr;
  CGameProgress progress;
};
}  // namespace

TEST_F(SaveDescription, ByLevelGroupOrMinigameName) {
  TestSectorClass level12(WORLDSECTOR_CLASSID, 12), level38(WORLDSECTOR_CLASSID, 38),
      noLevel(WORLDSECTOR_CLASSID, 0), other(80, 12);
  struct Case {
    TestSectorClass* sectorClass;
    const char* world;
    int miniGame;
    std::u16string text;
  } cases[] = {
      {&level12, "level", 0, u"Group 2"},  // "LEVEL1_SAVENAME" variant 2
      {&level38, "level", 0, u"Group 8"},
      {&noLevel, "mini-Junk World 2", 1, u"Group 3"},  // a minigame is named by its world
      {&noLevel, "mini-Somewhere", 1, u"Test worlds"},
      {&noLevel, "mini-Junk World 2", 0, u"Test worlds"},  // no minigame world: reference 0 is no level
      {&level12, "mini-Junk World 2", 1, u"Group 2"},   // a minigame world with a reference converts it
      {&other, "level", 0, u"(null)"},                // no World Sector class
      {nullptr, "level", 0, u"(null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.world) + " " + std::to_string(c.miniGame));
    EXPECT_EQ(describe(c.sectorClass, c.world, c.miniGame), c.text);
  }
  EXPECT_EQ(progress.GetLevelSaveDescription(nullptr), nullptr);
  // Without the save-text table there is no entry.
  g_globalData.m_pxSaveTextStringTable = nullptr;
  EXPECT_EQ(describe(&level12, "level", 0), u"(null)");
}
