// Level start: the level's named nodes that the game keeps, the fuel-pipe
// slider's alpha and the seed counters of the HUD.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CTextEffectShared.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "tests/game/hud_call_log.h"
#include "tests/support/log_capture.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldNodeStandard.h"
#include "world/CFWorldSector.h"

namespace {
// The fixture builds a heap, a world with one global sector and an overlay manager from the
// recording HUD hooks. Tests add named nodes, call InitAtLevelStart and read what g_globalData and
// the HUD log hold afterwards, so a node has to be added before the level start that is to find
// it. All of this hangs on globals, which TearDown clears before it deletes the nodes, the sector,
// the world and at last the heap.
struct Overlay : CFWorldNodeOverlay {
  Overlay() : CFWorldNodeOverlay(0) {}
};

// A level whose global sector "World" holds the named nodes.
struct LevelStart : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    int ok = 0;
    // The result leaves the lambda through the captured ok, so that the ASSERT_EQ below runs in
    // SetUp itself. Inside the lambda a failed assertion would return from the lambda only, and
    // the set-up would go on without a heap.
    LogOf([&] { ok = bInitHeap(nullptr, 8u << 20); });
    ASSERT_EQ(ok, 1);
    world = bkNew(0x100D) CGameMode_World();
    global = bkNew(0x100D) CFWorldSector("World", nullptr, world);
    // The table is the address of the fixture's own pointer, a table of one entry. TearDown takes
    // it off the world again before the world is released.
    world->sectorTable = &global;
    world->sectorCount = 1;
    world->globalSector = global;
    g_globalData.m_pxCurrentWorld = world;
    HudCallLog::install();
    overlays = g_hudHooks.create();
    g_globalData.m_pxOverlayManager = overlays;
  }
  void TearDown() override {
    g_globalData.m_pxCurrentWorld = nullptr;
    g_globalData.m_pxOverlayManager = nullptr;
    g_hudHooks.destroy(overlays);
    HudCallLog::uninstall();
    while (global->topLevelRing) global->topLevelRing->Delete();
    // The loop above ends because Delete takes each node out of topLevelRing, so nodes that a test
    // has already deleted need no special care.
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    world->globalSector = nullptr;
    global->Release();
    world->Release();
    LogOf(bShutdownHeap);
  }
  // T needs a default constructor. The node is keyed by its name's CRC and the tree is rebalanced
  // after every node. The returned pointer is only borrowed: the node stays in the sector's ring
  // until the test or TearDown deletes it.
  template <typename T = CFWorldNode>
  T* add(const char* name) {
    T* node = bkNew(0x100D) T();
    node->nameCrc = bkStringLwrCRC(name, 0);
    global->AttachSiblingNode(node, nullptr);
    world->BalanceBinarySearchTree();
    return node;
  }
  CGameMode_World* world = nullptr;
  CFWorldSector* global = nullptr;
  COverlayManager* overlays = nullptr;
};

struct Plain : CFWorldNode {
  Plain() : CFWorldNode(FNODETYPE_NODE, 0) {}
};
}  // namespace

// Entries keep fixed places in the table: a name the level lacks leaves a null gap, and
// "gfxTextZap" stays at entry 2 although it is only the second node found.
TEST_F(LevelStart, TextEffectSourcesAreBoundAndLetGoWhenTheirNodeGoes) {
  Plain* pow = add<Plain>("gfxTextPow");
  Plain* zap = add<Plain>("gfxTextZap");
  g_globalData.InitAtLevelStart();
  const TTextEffectSourceNode* sources = CTextEffectShared::s_axStandardSourceNodes;
  EXPECT_STREQ(sources[0].m_szName, "gfxTextPow");
  EXPECT_EQ(sources[0].m_pxNode, pow);
  EXPECT_EQ(sources[1].m_pxNode, nullptr);  // "gfxTextWhack" is not in the level
  EXPECT_EQ(sources[2].m_pxNode, zap);
  // No level start follows the deletion, so the node's going must clear the pointer by itself, and
  // in its own entry only.
  pow->Delete();
  EXPECT_EQ(sources[0].m_pxNode, nullptr);
  EXPECT_EQ(sources[2].m_pxNode, zap);
}

TEST_F(LevelStart, TheFuelPipeSliderIsFoundOrLeftNull) {
  // The cast address is just a non-null marker with no overlay behind it, so the level start must
  // overwrite it without reading through it.
  g_globalData.m_pxFuelPipeSlider = reinterpret_cast<CFWorldNodeOverlay*>(&overlays);  // a stale value
  g_globalData.InitAtLevelStart();
  EXPECT_EQ(g_globalData.m_pxFuelPipeSlider, nullptr);

  Overlay* slider = add<Overlay>("Fuel Pipe Slider");
  slider->properties[FOVERLAY_ALPHA].compositionFlags = FPROPERTY_COMPOSE | FPROPERTY_COMPOSEADD;
  slider->properties[FOVERLAY_RED].compositionFlags = FPROPERTY_COMPOSE;
  Plain* warp = add<Plain>("Warp In Effect");
  // The second start on the same globals looks the names up anew and finds the nodes added since
  // the first.
  g_globalData.InitAtLevelStart();
  EXPECT_EQ(g_globalData.m_pxFuelPipeSlider, slider);
  EXPECT_EQ(g_globalData.m_pxWarpInEffect, warp);
  EXPECT_EQ(g_globalData.m_pxGeneralWarpInEffect, nullptr);
  // Only the alpha stops following the parent overlay.
  EXPECT_EQ(slider->properties[FOVERLAY_ALPHA].compositionFlags, FPROPERTY_COMPOSEADD);
  EXPECT_EQ(slider->properties[FOVERLAY_RED].compositionFlags, FPROPERTY_COMPOSE);
}

TEST_F(LevelStart, SeedCountersShowOnlyForSeedsTheLevelHas) {
  struct Case {
    int seedsA, seedsB;
    bool hiddenA, hiddenB;
  };
  // Overlay types 71 and 72 go with seed counts A and B: {3, 0} shows 71 and hides 72, {0, 5} does
  // the reverse.
  for (const Case& c : {Case{0, 0, true, true}, Case{3, 0, false, true}, Case{0, 5, true, false},
                        Case{2, 2, false, false}}) {
    HudCallLog::install();
    // Type 71 is hidden beforehand, so where the level has A seeds, a false hidden flag proves
    // that the level start showed the counter, not merely that nothing had hidden it.
    g_hudHooks.hideOverlayByType(overlays, 71, 0);
    world->m_xLevelSettings.m_nSeedCountA = c.seedsA;
    world->m_xLevelSettings.m_nSeedCountB = c.seedsB;
    g_globalData.m_unSubtitleInfo = 7;
    g_globalData.InitAtLevelStart();
    EXPECT_EQ(HudCallLog::hidden[71], c.hiddenA) << c.seedsA;
    EXPECT_EQ(HudCallLog::hidden[72], c.hiddenB) << c.seedsB;
    EXPECT_EQ(HudCallLog::shown[71], !c.hiddenA) << c.seedsA;
    EXPECT_EQ(HudCallLog::shown[72], !c.hiddenB) << c.seedsB;
    // A counter is hidden at once (no fade).
    EXPECT_EQ(HudCallLog::hiddenAtOnce[71], c.hiddenA);
    EXPECT_EQ(HudCallLog::hiddenAtOnce[72], c.hiddenB);
    EXPECT_EQ(g_globalData.m_unSubtitleInfo, 0u);
  }
}

namespace {
// What the level start handed the pickups' seed locator, and the world whose sets it refreshed.
struct SeedStart {
  // The fields are static because start is a static function placed in the hook table and has no
  // object to write to.
  static inline void* manager = nullptr;
  static inline CFWorldNode* overlaySet = nullptr;
  static inline int trackerOn = -1;
  static inline CFMode_World* refreshed = nullptr;
  // Returns the address of trackerOn as a recognisable non-null locator, to be compared and never
  // dereferenced.
  static CSleepySeedLocator* start(void* m, CFWorldNode* set, int on) {
    manager = m, overlaySet = set, trackerOn = on;
    return reinterpret_cast<CSleepySeedLocator*>(&trackerOn);
  }
};
}  // namespace

TEST_F(LevelStart, TheSeedLocatorTakesItsOverlaySetAndTheCheatsFlagAndTheWorldsSetsRebind) {
  const TPickupManagerHooks saved = g_pickupManagerHooks;
  g_pickupManagerHooks.startSeedLocator = SeedStart::start;
  g_hudHooks.refreshWorldSets = [](COverlayManager*, CFMode_World* w) { SeedStart::refreshed = w; };
  CFWorldNode* set = add<Overlay>("SleepySeed Overlay Set");
  int pickups = 0;
  world->m_pxPickupManager = &pickups;
  CGameProgress progress;
  g_globalData.m_pxGameProgress = &progress;
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    progress.m_bSeedTrackerOn = on;
    // Cleared in each round, so the world seen in the first round cannot pass for a refresh in the
    // second.
    SeedStart::refreshed = nullptr;
    g_globalData.InitAtLevelStart();
    EXPECT_EQ(SeedStart::manager, &pickups);
    EXPECT_EQ(SeedStart::overlaySet, set);
    EXPECT_EQ(SeedStart::trackerOn, on);
    EXPECT_EQ(g_globalData.m_pxSleepySeedLocator, reinterpret_cast<CSleepySeedLocator*>(&SeedStart::trackerOn));
    EXPECT_EQ(SeedStart::refreshed, world);
  }
  // A level without pickups has no locator.
  world->m_pxPickupManager = nullptr;
  // The locator is still set from the loop, so null here means that this start cleared it.
  g_globalData.InitAtLevelStart();
  EXPECT_EQ(g_globalData.m_pxSleepySeedLocator, nullptr);
  // progress is a local, so the global must let go of it before the test returns.
  g_globalData.m_pxGameProgress = nullptr;
  g_pickupManagerHooks = saved;
}
