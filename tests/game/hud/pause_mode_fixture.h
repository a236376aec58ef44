// A pause mode for the HUD's tests: its controller of eleven channels the
// test presses, the music and speech groups, and page sectors with a list
// and a bar the test makes; the reports of the pages' callback recorded.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "framework/CFController.h"
#include "framework/CFStreamHandler.h"
#include "game/core/PauseMenuHooks.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/hud/pausemenu/CPauseMenuPages.h"
#include "input/input.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "tests/game/hud/hud_fixture.h"
#include "world/CFWorldSector.h"

// Runs a pause menu on input that the test writes itself. SetUp joins the menu, eleven channels,
// two stream groups and the global state; a test then calls listPage for the pages it needs, sets
// channels through pressOnly or directly, and steps the menu with update. What pages report
// through record ends up in the reports vector. The menu borrows the channels, the controller and
// the sector table from the fixture, so TearDown cuts those links before the objects behind them
// go away.
struct PauseReport {
  std::string name;
  std::vector<int32_t> data;
};

struct PauseModeTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    LogOf([&] { menu = GAME_NEW CGameMode_PauseMenu(); });
    g_globalData.m_pxPauseMenu = menu;
    feStreamHandler = &streams;
    // paused() uses the result of FindGroup without a null test, so it may be asked only about
    // groups pushed here or by the test.
    streams.PushStreamGroup("music", 0.0f, 0);
    streams.PushStreamGroup("__speech__", 0.0f, 0);
    for (_TBIInputChannel& c : channels) c = _TBIInputChannel{};
    for (int i = 0; i < 11; ++i) pointers[i] = &channels[i];
    controller.channels = pointers;
    controller.channelCount = 11;
    controllerNode = bkNew(0x100D) CFWorldNodeController();
    controllerNode->controller = &controller;
    menu->m_pxControllerNode = controllerNode;
    g_globalData.m_boControllerReady = 1;
    g_globalData.m_boMenuSoundsAllowed = 1;
    g_globalData.m_unFrameCounter = 100;
    fInstallPauseMenuHooks();
  }
  void TearDown() override {
    g_pauseMenuHooks = TPauseMenuHooks{};
    // The fixture deletes the controller node itself further down, so the menu lets go of it
    // before being deactivated and released.
    menu->m_pxControllerNode = nullptr;
    LogOf([&] { menu->Deactivate(0); });
    // The table is the storage of the sectors vector, not the menu's own memory.
    menu->sectorTable = nullptr;
    menu->sectorCount = 0;
    for (CFWorldSector* s : sectors) s->Release();
    for (CFWorldNode* n : nodes) n->Delete();
    LogOf([&] { menu->Release(); });
    // The controller is a member of the fixture, not a heap object, so it is unlinked before its
    // node is deleted.
    controllerNode->controller = nullptr;
    controllerNode->Delete();
    controller.channels = nullptr;
    controller.channelCount = 0;
    g_globalData.m_pxPauseMenu = nullptr;
    g_globalData.m_pxScreenFade = nullptr;
    g_globalData.m_pxLoadSaveManager = nullptr;
    g_globalData.m_unGameFlags = 0;
    feStreamHandler = nullptr;
    HudTest::TearDown();
  }
  bool paused(const char* group) { return streams.FindGroup(bkStringCRC(group, 0))->paused != 0; }
  // Edge 2 marks a first press. Value stays 0 even for the named channels, so a test that needs a
  // direction writes the value afterwards; an empty list releases everything.
  void pressOnly(std::initializer_list<int> pressed) {
    for (_TBIInputChannel& c : channels) c.edge = 0, c.value = 0;
    for (int channel : pressed) channels[channel].edge = 2;
  }
  void update() {
    LogOf([&] { menu->Update(); });
  }

  // A page sector named `sector` with a set `set` whose binding names a list of `items` texts and a bar.
  CPauseOverlayMenu* listPage(const char* sectorName, const char* setName, int items, CFWorldNode** setOut = nullptr) {
    CFWorldSector* sector = bkNew(0x100D) CFWorldSector(sectorName, nullptr, menu);
    sectors.push_back(sector);
    // push_back may have moved the vector's storage, so the pointer is taken again for each added
    // page.
    menu->sectorTable = sectors.data();
    menu->sectorCount = int32_t(sectors.size());
    auto* list = GAME_NEW CPauseOverlayMenu();
    list->members = static_cast<CFWorldNode**>(bkHeapAlloc(unsigned(sizeof(CFWorldNode*) * unsigned(items)),
                                                           __FILE__, __LINE__, 0x2001));
    list->memberCount = list->memberCapacity = items;
    for (int i = 0; i < items; ++i) {
      auto* item = GAME_NEW CFWorldNodeOverlay(2);
      item->InitialiseProperties();
      item->EnableNode(1);
      nodes.push_back(item);
      list->members[i] = item;
    }
    auto* bar = GAME_NEW CFWorldNodeOverlay(0);
    bar->InitialiseProperties();
    auto* set = GAME_NEW CFWorldNodeOverlay(0);
    set->InitialiseProperties();
    set->nameCrc = bkStringLwrCRC(setName, 0);
    set->entityClass = fCreateEntityClass(&fPauseMenuScreenSectorDescriptor);
    auto* binding = static_cast<TECPauseMenuScreenSectorParameters*>(
        fPauseMenuClassSettings(set->entityClass, FENTCLASS_PAUSEMENUSCREENSECTOR));
    binding->list.node = list;
    binding->highlight.node = bar;
    // The set is not entered in nodes, unlike the items, list and bar, so TearDown's loop does not
    // delete it.
    sector->AttachSiblingNode(set, nullptr);
    menu->BalanceBinarySearchTree();
    nodes.push_back(list);
    nodes.push_back(bar);
    if (setOut) *setOut = set;
    return list;
  }
  // The user pointer must be the fixture. A "pausemenu" report carries four words and other names
  // one; null data is recorded as an empty vector.
  static void record(const char* name, int32_t* data, void* user) {
    auto* self = static_cast<PauseModeTest*>(user);
    PauseReport r{name, {}};
    const int words = std::string(name) == "pausemenu" ? 4 : 1;
    for (int i = 0; i < words && data; ++i) r.data.push_back(data[i]);
    self->reports.push_back(r);
  }

  CGameMode_PauseMenu* menu = nullptr;
  CFStreamHandler streams;
  _TBIInputChannel channels[11];
  _TBIInputChannel* pointers[11];
  CFController controller;
  CFWorldNodeController* controllerNode = nullptr;
  std::vector<CFWorldSector*> sectors;
  std::vector<CFWorldNode*> nodes;
  std::vector<PauseReport> reports;
};
