// The world scripts' string tables: one game client per table name and world,
// shared by every block that names it, and in the game's manager only while it
// lives.
#include <gtest/gtest.h>

#include <cstddef>

#include "framework/CFPackageHandler.h"
#include "framework/CFResourceClient.h"
#include "game/core/CGlobalData.h"
#include "game/core/CStringTableManager.h"
#include "game/core/GameNew.h"
#include "kernel/crc.h"
#include "tests/game/game_class_table_fixture.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"
#include "world/values.h"
#include "world/values_reader.h"

namespace {
// A value block as a world script would hold it, with two string-table references. Tests read the
// client pointers straight from it after registration.
struct TTables {
  TFResourceValue level, speech;
};
// Field offsets come from offsetof, so the descriptors follow the struct if its members move; a
// new table field needs its own descriptor here to be registered.
constexpr TFValueDescriptor kTableValues[] = {fValueStringTable(offsetof(TTables, level)),
                                              fValueStringTable(offsetof(TTables, speech))};
constexpr TFValueLayout kTables = fCompiledValueLayout<kTableValues, TTables>();

// The value functions work on raw bytes plus a layout, so each block is passed through this cast.
uint8_t* bytes(TTables& t) { return reinterpret_cast<uint8_t*>(&t); }

struct StringTablesTest : GameResourceClassTest {
  // The manager is in place before the maker is installed, so a client made through
  // gNewLocalStringTable finds a list to join.
  void SetUp() override {
    GameResourceClassTest::SetUp();
    const uint32_t keys[CStringTableManager::SLOTS] = {};
    g_globalData.m_pxStringTableManager = GAME_NEW CStringTableManager(keys);
    fSetValueClientMaker(FVALUECLIENT_STRINGTABLE, gNewLocalStringTable);
  }
  // Undoes SetUp in reverse: no game client can be made once the manager is going, and the global
  // is nulled so nothing keeps a dangling pointer. Tests unregister their blocks first, while the
  // manager still exists.
  void TearDown() override {
    fSetValueClientMaker(FVALUECLIENT_STRINGTABLE, nullptr);
    delete g_globalData.m_pxStringTableManager;
    g_globalData.m_pxStringTableManager = nullptr;
    GameResourceClassTest::TearDown();
  }
  // Counts by walking the manager's linked list from m_pxFirst, so it shows which clients are
  // listed at that moment.
  static int entries() {
    int n = 0;
    for (const CStringTableData* e = g_globalData.m_pxStringTableManager->m_pxFirst; e; e = e->m_pxNext) ++n;
    return n;
  }
  // The block starts uninitialised, so fInitValues runs before the names are written; the other
  // way round it could overwrite them.
  static TTables named(uint32_t level, uint32_t speech) {
    TTables t;
    fInitValues(bytes(t), kTables);
    t.level.nameCrc = level;
    t.speech.nameCrc = speech;
    return t;
  }
};

// Traces the list length: block a names 0x51 (1 entry), block b names 0x51 and 0x52 (2 entries),
// releasing a changes nothing, and releasing b empties it.
TEST_F(StringTablesTest, BlocksNamingATableShareOneGameClientListedWhileItLives) {
  TTables a = named(0x51u, 0);
  fRegisterValueResources(bytes(a), kTables, world, 0x1111u, 0x2222u);
  ASSERT_NE(dynamic_cast<CLocalStringTableResource*>(a.level.client), nullptr);
  EXPECT_EQ(a.level.client->type, FRESCLIENT_STRINGTABLE);
  EXPECT_EQ(a.level.client->nameCRC, 0x51u);
  EXPECT_TRUE(a.level.client->IsRegistered());
  EXPECT_EQ(a.speech.client, nullptr);  // CRC 0 names none
  EXPECT_EQ(entries(), 1);

  TTables b = named(0x51u, 0x52u);
  fRegisterValueResources(bytes(b), kTables, world, 0x1111u, 0x2222u);
  EXPECT_EQ(b.level.client, a.level.client);  // one more reference to the same table
  ASSERT_NE(dynamic_cast<CLocalStringTableResource*>(b.speech.client), nullptr);
  EXPECT_EQ(entries(), 2);

  fUnregisterValueResources(bytes(a), kTables);
  EXPECT_EQ(a.level.client, nullptr);
  EXPECT_EQ(entries(), 2);  // b still holds both
  fUnregisterValueResources(bytes(b), kTables);
  EXPECT_EQ(entries(), 0);  // the gone clients left the list with them
  // An empty list counts as all loaded.
  EXPECT_EQ(g_globalData.m_pxStringTableManager->AllLoaded(), 1);
}

// The two casts together tell the classes apart: the client is a CFStringTableResource but not the
// game's CLocalStringTableResource, and it does not enter the manager's list.
TEST_F(StringTablesTest, WithoutTheGamesMakerTheEngineMakesAStringTableClient) {
  fSetValueClientMaker(FVALUECLIENT_STRINGTABLE, nullptr);
  TTables t = named(0x51u, 0);
  fRegisterValueResources(bytes(t), kTables, world, 0x1111u, 0x2222u);
  ASSERT_NE(dynamic_cast<CFStringTableResource*>(t.level.client), nullptr);
  EXPECT_EQ(dynamic_cast<CLocalStringTableResource*>(t.level.client), nullptr);
  EXPECT_EQ(entries(), 0);
  EXPECT_TRUE(t.level.client->IsRegistered());
  fUnregisterValueResources(bytes(t), kTables);
}

// The requesting modes of a package at a priority.
int requestsBy(const CFPackage& package, const CFMode* mode, int priority) {
  int n = 0;
  // Mode and priority must both match; a null mode counts the requests made without one.
  for (const TFPackageRequest& r : package.requests) n += r.mode == mode && r.priority == priority;
  return n;
}

TEST_F(StringTablesTest, AfterParsingATablesPackageThatNobodyAsksForIsRequestedForItsWorld) {
  CFPackage* text = fePackageHandler->GetPackageHandle("leveltext");
  CFPackage* held = fePackageHandler->GetPackageHandle("heldtext");
  CFPackage* streamed = fePackageHandler->GetPackageHandle("sectortext");
  ASSERT_TRUE(text && held && streamed);
  CFMode* other = nullptr;  // a request of no mode, as the front end's sound group makes
  // This existing request is what should keep the pass from adding one for the world.
  fePackageHandler->SetPackagePriority(held, static_cast<EFPackagePriority>(2), other, 0);
  CFWorldSector sector("Streamed", nullptr, world);
  sector.package = streamed;
  // Makes sectortext belong to a sector of the world. Both the array and the sector are locals, so
  // the world must drop them before the test returns.
  CFWorldSector* table[1] = {&sector};
  world->sectorTable = table;
  world->sectorCount = 1;

  // One table in each: the free package, the held one, the sector's, and one the handler does not know.
  TTables a = named(0x61u, 0x62u), b = named(0x63u, 0x64u);
  fRegisterValueResources(bytes(a), kTables, world, 0x1111u, 0x2222u);
  fRegisterValueResources(bytes(b), kTables, world, 0x1111u, 0x2222u);
  // Four differently named tables give four clients, each pointed at its own package by the CRC of
  // the lower-cased name.
  a.level.client->SetPackageCRC(bkStringLwrCRC("leveltext", 0));
  a.speech.client->SetPackageCRC(bkStringLwrCRC("heldtext", 0));
  b.level.client->SetPackageCRC(bkStringLwrCRC("sectortext", 0));
  b.speech.client->SetPackageCRC(0x5eedu);
  ASSERT_EQ(entries(), 4);

  CStringTableManager* manager = g_globalData.m_pxStringTableManager;
  // Of the four packages only leveltext gains a request, at priority 4 for the world.
  EXPECT_EQ(manager->ProcessStringTableList(), 1);
  EXPECT_EQ(requestsBy(*text, world, 4), 1);
  EXPECT_EQ(requestsBy(*held, world, 4), 0);
  EXPECT_EQ(requestsBy(*held, other, 2), 1);  // kept as it was
  EXPECT_EQ(requestsBy(*streamed, world, 4), 0);
  // The unknown CRC is passed over without a package being created for it.
  EXPECT_EQ(fePackageHandler->GetPackageHandleByCRC(0x5eedu), nullptr);
  // Asked once: a second pass has nothing pending.
  EXPECT_EQ(manager->ProcessStringTableList(), 0);
  EXPECT_EQ(requestsBy(*text, world, 4), 1);

  fUnregisterValueResources(bytes(a), kTables);
  fUnregisterValueResources(bytes(b), kTables);
  // The world outlives this function, so its pointer to the local sector array is cleared here.
  world->sectorTable = nullptr;
  world->sectorCount = 0;
  // Each request is withdrawn with the mode it was made for: the world for the one the manager
  // added, null for the one made above.
  fePackageHandler->SetPackagePriority(text, FPACKAGEPRIORITY_NONE, world, 0);
  fePackageHandler->SetPackagePriority(held, FPACKAGEPRIORITY_NONE, other, 0);
}
}  // namespace
