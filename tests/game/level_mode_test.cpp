// The level's world mode over a world whose global sector "World" holds a
// private "World Sector" class: the nodes it makes for the script's records,
// the level start (resume, intro, objectives and help), the help that waits
// for the fade, the pause button, the input under a fade, the pointer by game
// type, the frame-rate lock, rooms' wobble and sectors' excitement, cloning,
// deferred levels and the current-world role at destruction.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <typeinfo>

#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CRevolutionController.h"
#include "game/core/LevelParseClasses.h"
#include "game/core/ProgressStreamLayout.h"
#include "game/core/SaveMenuSetup.h"
#include "game/props/CNavMeshBase.h"
#include "game/props/CNonSimPropBase.h"
#include "game/props/CSectorBase.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/CEnemyRegistry.h"
#include "game/enemies/gInitEnemies.h"
#include "game/props/CPropBase.h"
#include "game/entityclasses/engine/CECRoomBase.h"
#include "game/script/fWorldTables.h"
#include "input/channelMap.h"
#include "kernel/random.h"
#include "save/savemenu.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "tests/game/pause_menu_recorder.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldNodeStandard.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {
// The level's hooks below are lambdas without captures, stored as function pointers, so what they
// count and what they answer has to live in globals. SetUp resets them for each test.
int g_cleared = 0, g_read = 0, g_dying = 0, g_helpEnabled = 1;

// A node with no behaviour of its own, for places where only a name or an address matters.
struct Plain : CFWorldNode {
  Plain() : CFWorldNode(FNODETYPE_NODE, 0) {}
};
// Supplies the default constructor that add() needs to create a room.
struct Room : CFWorldNodeRoom {
  Room() : CFWorldNodeRoom(0) {}
};

// Builds a running level by hand instead of loading one: a private world sector class, one global
// sector and the managers the level reaches through g_globalData. The heap objects are owned here,
// and g_globalData only borrows them.
struct LevelModeTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    // The class table has to be in place before the runtime starts, and both before make(), which
    // looks up the world sector class by name.
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
    // The real system object is put back in TearDown. Until then the tests can read the frame
    // rates the level sets without touching it.
    savedSystem = feSystem;
    feSystem = &system;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    gInitCameras();
    world = make(0);
    fade = bkNew(0x100D) CGameMode_ScreenFade();
    menu = bkNew(0x100D) PauseMenuRecorder();
    resident = bkNew(0x100D) CGameMode_ResidentData();
    g_globalData.m_pxScreenFade = fade;
    g_globalData.m_pxPauseMenu = menu;
    g_globalData.m_pxResidentData = resident;
    g_globalData.m_pxMusicHandler = &music;
    g_globalData.m_pxGameProgress = &progress;
    // In order, the hooks count clearing a player's input, count reading it, answer whether the
    // player is dying, answer a constant 0, and answer whether help is enabled.
    g_levelHooks = TLevelHooks{
        [](CFWorldNode*) { ++g_cleared; }, [](CFWorldNode*) { ++g_read; }, [](CFWorldNode*) { return g_dying; },
        [](CFWorldNode*) { return 0; }, [](CFWorldNode*) { return g_helpEnabled; }, nullptr, nullptr};
    g_cleared = g_read = g_dying = 0;
    g_helpEnabled = 1;
    // The pause controller has a single channel. A test presses the button by setting that
    // channel's edge.
    channelPointer = &pauseChannel;
    pauseController.channels = &channelPointer;
    pauseController.channelCount = 1;
    menu->m_pxController = &pauseController;
  }
  void TearDown() override {
    // The channel list is a member of the fixture, so the controller lets go of it before either
    // is destroyed.
    pauseController.channels = nullptr;
    pauseController.channelCount = 0;
    g_levelHooks = TLevelHooks{};
    // The players are often nodes of the level, which is destroyed a few lines below, so the
    // global pointers are cleared first.
    g_globalData.m_apxPlayers[0] = g_globalData.m_apxPlayers[1] = nullptr;
    g_globalData.m_pxScreenFade = nullptr;
    g_globalData.m_pxPauseMenu = nullptr;
    g_globalData.m_pxResidentData = nullptr;
    g_globalData.m_pxMusicHandler = nullptr;
    g_globalData.m_pxGameProgress = nullptr;
    g_globalData.m_unGameFlags = 0;
    g_globalData.m_unCheckpointRoomCRC = 0;
    destroy(world);
    fade->Release();
    menu->Release();
    resident->Release();
    // Cleared after the level has gone, because its destruction may itself hand the current-world
    // role to another level.
    g_globalData.m_pxCurrentWorld = g_globalData.m_pxPreviousWorld = nullptr;
    feSystem = savedSystem;
    // The runtime stops before its class table is taken away, the reverse of the order in SetUp.
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    WorldHeapTest::TearDown();
  }
  /// A level whose global sector "World" holds a private World Sector class; it becomes the current world.
  CGameMode_World* make(int deferred) {
    auto* w = bkNew(0x100D) CGameMode_World(0, "Level", deferred);
    // The 1 asks for a private instance, so what a test writes into the settings stays with this
    // level and never reaches the shared class.
    CFEntityClass* c = frGetEntityClass(bkStringLwrCRC("World Sector", 0), 1);
    CFWorldSector* global = w->ReturnParseSector("World", c);
    sectors[0] = global;
    // Does the part of loading that the tests need: one sector, which is also the global one, and
    // a state in which the level updates.
    w->sectorTable = sectors;
    w->sectorCount = 1;
    w->globalSector = global;
    w->state = FWORLDSTATE_RUNNING;
    // Every call takes the current-world role. A test that makes a second level has to give the
    // role back to the fixture's level afterwards.
    g_globalData.m_pxCurrentWorld = w;
    return w;
  }
  // Takes apart what make() put together. The nodes go first, while their sector is still attached
  // to the level. Then the level drops its pointers, and the class, the sector and the level are
  // released in that order.
  void destroy(CGameMode_World* w) {
    if (!w) return;
    // Kept in a local, because the level's own pointer is cleared before the sector is released.
    CFWorldSector* global = w->globalSector;
    while (global->topLevelRing) global->topLevelRing->Delete();
    // The camera node was among those just deleted, so the viewport must not go on pointing at it.
    w->SetViewportCamera(nullptr, 0);
    // The table is an array of the fixture, not of the level, so the level must not keep it to its
    // end.
    w->sectorTable = nullptr;
    w->sectorCount = 0;
    w->globalSector = nullptr;
    w->currentSector = nullptr;
    w->currentRoom = nullptr;
    frReleaseEntityClass(global->entityClass);
    // The class has been released on the line above, so the sector must not find it during its own
    // release.
    global->entityClass = nullptr;
    global->Release();
    w->Release();
  }
  // Fetched anew on each call, since a test may replace the level and with it the private class
  // behind this pointer.
  TECWorldSectorParameters* settings() { return world->WorldSettings(); }
  template <typename T = Plain>
  T* add(const char* name) {
    T* node = bkNew(0x100D) T();
    // References in the settings are hashes made by the same function, so a node is found under
    // the name given here.
    node->nameCrc = bkStringLwrCRC(name, 0);
    // The global sector's ring owns the node from here on, and destroy() deletes it. Tests do not
    // free what add() returns.
    world->globalSector->AttachSiblingNode(node, nullptr);
    world->BalanceBinarySearchTree();
    return node;
  }
  /// The world sector's node references resolved.
  void fixUp() { world->globalSector->entityClass->PostLoadFixup(world, 0); }
  /// The rate of a fade from black over 0.15 s.
  static float fadeInRate() {
    CGameMode_ScreenFade* reference = bkNew(0x100D) CGameMode_ScreenFade();
    LogOf([&] { reference->StartFade(FADETYPE_FROMBLACK, 0.15f, nullptr, nullptr); });
    const float rate = reference->m_fRate;
    reference->Release();
    return rate;
  }

  CFSystem system;
  CFSystem* savedSystem = nullptr;
  // Lent to each level as its sector table. Only the first entry is filled.
  CFWorldSector* sectors[2] = {};
  CGameMode_World* world = nullptr;
  CGameMode_ScreenFade* fade = nullptr;
  // Records which page was opened and how many pages were set up, which is what the tests compare.
  PauseMenuRecorder* menu = nullptr;
  CGameMode_ResidentData* resident = nullptr;
  CMusicHandler music;
  CGameProgress progress;
  CFController pauseController;
  _TBIInputChannel pauseChannel{};
  _TBIInputChannel* channelPointer = nullptr;
};
}  // namespace

TEST_F(LevelModeTest, RecordsWithoutAFactoryBecomeTheGamesNodesByType) {
  // Registers the prop factories, which choose the game's own node types. The last line of the
  // test takes the one for CPropBase away again.
  gInitProps();
  CFEntityClass* someClass = fGlobalEntityClasses[FENTCLASS_NORMALSECTOR];
  struct Case {
    int type, subType;
    bool withClass;
    // Compared as the exact type, so a class derived from the expected one would not pass.
    const std::type_info* game;  // null: the framework's choice
  } cases[] = {
      {FNODETYPE_SIMULATIONOBJECT, 0, false, &typeid(CPropBase)},
      {FNODETYPE_PROP, 0, false, &typeid(CNonSimPropBase)},
      {FNODETYPE_NAVIGATIONMESH, 0, false, &typeid(CNavMeshBase)},
      {FNODETYPE_NAVIGATIONMESH, 1, false, nullptr},
      {FNODETYPE_DECALSYSTEM, 0, false, nullptr},
      {FNODETYPE_SPLINE, 0, false, nullptr},
      {FNODETYPE_PROP, 0, true, nullptr},
      {FNODETYPE_CAMERA, 0, false, nullptr},
  };
  // A plain framework world serves as the measure: where the game has no node of its own, both
  // worlds must make the same type, or neither may make one.
  CFMode_World* framework = bkNew(0x100D) CFMode_World();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subType) + (c.withClass ? " with a class" : ""));
    // The same prop type is tried with and without a class. Only the record without one becomes
    // the game's node.
    CFEntityClass* e = c.withClass ? someClass : nullptr;
    CFWorldNode* ours = world->ReturnParseNode(char(c.type), char(c.subType), 0, e);
    CFWorldNode* theirs = framework->ReturnParseNode(char(c.type), char(c.subType), 0, e);
    if (c.game) {
      ASSERT_NE(ours, nullptr);
      EXPECT_TRUE(typeid(*ours) == *c.game);
      EXPECT_EQ(ours->type, c.type);
    } else if (!theirs) {
      EXPECT_EQ(ours, nullptr);
    } else {
      ASSERT_NE(ours, nullptr);
      EXPECT_TRUE(typeid(*ours) == typeid(*theirs));
    }
    // Deleting null is allowed, so the cases where neither world makes a node need no check. These
    // nodes were never attached to a sector, so the test owns them.
    delete ours;
    delete theirs;
  }
  framework->Release();
  CFWorldSector* sector = world->ReturnParseSector("Hall", nullptr);
  ASSERT_TRUE(typeid(*sector) == typeid(CSectorBase));
  EXPECT_EQ(static_cast<CSectorBase*>(sector)->rootCollisionNode, nullptr);
  sector->Release();
  gSetNodeFactory("CPropBase", nullptr);  // the other tests' levels make the framework's simulation objects
}

// The start has two stages. PostScriptParse chooses the room and the camera. GlobalPackageLoaded
// then plays the intro or fades in, and opens the objectives or the help. Each case sets the
// conditions and checks both stages.
TEST_F(LevelModeTest, LevelStartByResumeIntroObjectivesAndHelp) {
  struct Case {
    const char* name;
    // resume and checkpoint only count together. The third case has a checkpoint but does not
    // resume, so it begins in the start room.
    bool resume, checkpoint, intro, objectives, helpEnabled;
    bool startsInCheckpoint, cutscene;
    int page;  // the pause menu's page after the start, -1 closed
  } cases[] = {
      {"resume with a checkpoint room: there, no intro, a fade-in", true, true, true, false, true, true, false, 10},
      {"resume without a checkpoint: the start room", true, false, true, false, true, false, false, 10},
      {"an intro when not resuming, and no fade", false, true, true, false, true, false, true, -1},
      {"no objective text: the help at once", false, false, false, false, true, false, false, 10},
      {"objective text: the objectives page", false, false, false, true, true, false, false, 21},
      {"help bytes not both set: no help", false, false, false, false, false, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new level for each case, because it remembers that its help has been dealt with and would
    // not show it again.
    destroy(world);
    world = make(0);
    // The fade, the menu and the cutscene manager outlive the level, so the marks of the previous
    // case are wiped by hand.
    fade->m_eFadeType = FADETYPE_NONE;
    fade->m_fRate = 0.0f;
    menu->m_boOpen = 0;
    menu->m_nPage = -1;
    menu->m_nPagesSetUp = 0;
    *resident->m_pxCutsceneManager = CCutsceneManager();
    g_helpEnabled = c.helpEnabled;
    // Any value other than 0 counts as objective text, and then the objectives page comes up in
    // place of the help.
    progress.m_unObjectiveTextCRC = c.objectives ? 0x1234u : 0;
    auto* start = add<Room>("StartRoom");
    auto* checkpoint = add<Room>("Checkpoint");
    auto* camera = add<CFWorldNodeCamera>("camera");
    Plain* intro = add("Intro");
    add("Help");
    settings()->startRoom.crc = bkStringLwrCRC("StartRoom", 0);
    settings()->introCutsceneNode.crc = c.intro ? bkStringLwrCRC("Intro", 0) : 0;
    settings()->controllerHelpNode.crc = bkStringLwrCRC("Help", 0);
    // Turns the name hashes set above into node pointers. It has to run after the nodes are added
    // and before the level reads them.
    fixUp();
    g_globalData.m_unGameFlags = c.resume ? uint32_t(GAMEFLAG_RESUME) : 0u;
    g_globalData.m_unCheckpointRoomCRC = c.checkpoint ? bkStringLwrCRC("Checkpoint", 0) : 0;
    LogOf([&] { world->PostScriptParse(); });
    // The checkpoint room wins only when the resume flag is set and a checkpoint is recorded.
    // Without either one it is the start room.
    EXPECT_EQ(world->currentRoom, c.startsInCheckpoint ? checkpoint : start);
    EXPECT_EQ(camera->parent, world->currentRoom);  // the start camera moves into the start room
    EXPECT_EQ(world->m_pxCameraManager->GetActiveCamera(), camera);
    EXPECT_EQ(world->viewports[0].cameraNode, camera);
    LogOf([&] { world->GlobalPackageLoaded(); });
    // The intro runs only when the player is not resuming, even if the settings name one, as the
    // first two cases show.
    EXPECT_EQ(resident->m_pxCutsceneManager->m_pxLastCutscene, c.cutscene ? intro : nullptr);
    if (c.cutscene) {
      EXPECT_EQ(fade->m_eFadeType, FADETYPE_NONE);
    } else {
      EXPECT_EQ(fade->m_eFadeType, FADETYPE_FROMBLACK);
      // Shows that the fade lasts 0.15 s, by comparing its rate with that of a reference fade.
      EXPECT_EQ(fade->m_fRate, fadeInRate());
    }
    EXPECT_EQ(menu->m_boOpen ? menu->m_nPage : -1, c.page);
    // Counts the pages set up and not just the one showing, so a page opened and then replaced by
    // another would be noticed.
    EXPECT_EQ(menu->m_nPagesSetUp, c.page == -1 ? 0 : 1);
    // After a cutscene or an objectives page the help is still to come, so these checks apply only
    // to the cases where it has been dealt with.
    if (!c.cutscene && !c.objectives) {
      // Handled once for the level, shown or skipped: never asked for again.
      EXPECT_EQ(world->m_boHelpShown, 1);
      menu->m_boOpen = 0;
      // Neither form of the call brings the help back, and neither leaves a request pending that a
      // later update could act on.
      EXPECT_EQ(world->ShowControllerHelpMenu(1), 0);
      EXPECT_EQ(world->ShowControllerHelpMenu(0), 0);
      EXPECT_EQ(world->m_boHelpPending, 0);
      EXPECT_EQ(menu->m_nPagesSetUp, c.page == -1 ? 0 : 1);
    }
  }
}

TEST_F(LevelModeTest, AStartRoomThatIsNoRoomIsIgnored) {
  // The name resolves to an existing node, so it is the node's type that must be checked. Without
  // that check a plain node would be used as a room.
  add("NotARoom");
  settings()->startRoom.crc = bkStringLwrCRC("NotARoom", 0);
  fixUp();
  LogOf([&] { world->PostScriptParse(); });
  EXPECT_EQ(world->currentRoom, nullptr);
}

// The world sector's node named by default "shadowdecalsystem" holds the level's shadow decals when it is a
// decal system; another node, or none, leaves the level without.
TEST_F(LevelModeTest, TheShadowDecalSystemIsTheWorldSectorsWhenItIsADecalSystem) {
  // The cases run on one level, with the real decal system first. The two after it must therefore
  // reset the pointer to null, not just leave it alone.
  auto* decals = add<CFWorldNodeDecalSystem>("shadowdecalsystem");
  add("NotDecals");
  struct Case {
    const char* name;
    CFWorldNodeDecalSystem* expected;
  };
  for (const Case& c : {Case{"shadowdecalsystem", decals}, Case{"NotDecals", nullptr}, Case{"", nullptr}}) {
    SCOPED_TRACE(c.name);
    // The settings keep this reference in the field called focusNode.
    settings()->focusNode.crc = *c.name ? bkStringLwrCRC(c.name, 0) : 0;
    fixUp();
    world->PostLoadFixup(0, 0);
    EXPECT_EQ(world->m_pxShadowDecalSystem, c.expected);
  }
}

// Sets a pending request directly and runs one update for each state of the fade. A request that
// cannot be served yet has to stay pending, so that a later frame can take it up.
TEST_F(LevelModeTest, AHelpRequestWaitsForTheFadeToSettle) {
  struct Case {
    // Type and level are both needed. A fade from black that has reached 0 lets the help open,
    // while a fade to black at 1.0 has finished too but leaves the screen black.
    EFadeType type;
    float level;
    bool opens;
  } cases[] = {
      {FADETYPE_TOBLACK, 0.5f, false},   {FADETYPE_TOBLACK, 1.0f, false},  // black: waits
      {FADETYPE_HOLDBLACK, 1.0f, false}, {FADETYPE_FROMBLACK, 0.4f, false},
      {FADETYPE_FROMBLACK, 0.0f, true},  {FADETYPE_NONE, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.level));
    menu->m_boOpen = 0;
    menu->m_nPage = -1;
    world->m_boHelpPending = 1;
    fade->m_eFadeType = c.type;
    fade->m_fLevel = c.level;
    world->Update_Main();
    // The request is used up exactly when the page opens, so it can be neither lost nor served
    // twice.
    EXPECT_EQ(world->m_boHelpPending, c.opens ? 0 : 1);
    EXPECT_EQ(menu->m_boOpen ? menu->m_nPage : -1, c.opens ? 10 : -1);
  }
}

TEST_F(LevelModeTest, PauseOpensItsPageOnlyWhenTheFadeIsIdleAndThePlayerLives) {
  Plain* player = add("Player");
  g_globalData.m_apxPlayers[0] = player;
  struct Case {
    // A cutscene alone does not block the pause; it changes the page from 0 to 2. A fade or a
    // dying player blocks it altogether, and the hold case shows that the fade takes precedence
    // over the cutscene.
    const char* name;
    EFadeType fade;
    int dying, cutscene, pressed;
    int page;  // -1 nothing
  } cases[] = {
      {"in play: the first page", FADETYPE_NONE, 0, 0, 1, 0},
      {"in a cutscene: page 2", FADETYPE_NONE, 0, 1, 1, 2},
      {"during a fade: nothing", FADETYPE_FROMBLACK, 0, 0, 1, -1},
      {"during a hold: nothing", FADETYPE_HOLDBLACK, 0, 1, 1, -1},
      {"while dying: nothing", FADETYPE_NONE, 1, 0, 1, -1},
      {"no press: nothing", FADETYPE_NONE, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu->m_boOpen = 0;
    menu->m_nPage = -1;
    fade->m_eFadeType = c.fade;
    g_dying = c.dying;
    resident->m_pxCutsceneManager->m_nState = c.cutscene;
    // The button counts through the channel's edge and not through being held down; 0 means
    // nothing was pressed in this frame.
    pauseChannel.edge = c.pressed ? 2 : 0;
    world->Input(0);
    EXPECT_EQ(menu->m_boOpen ? menu->m_nPage : -1, c.page);
  }
}

// With two players each hook should run twice or not at all. Clearing happens whenever the players
// are active; reading happens only on top of that, when the fade level is exactly 0.
TEST_F(LevelModeTest, AboveFadeLevelZeroInputIsClearedNotRead) {
  g_globalData.m_apxPlayers[0] = add("Player0");
  g_globalData.m_apxPlayers[1] = add("Player1");
  struct Case {
    float level;
    uint32_t mask;
    int cleared, read;
  } cases[] = {
      {0.0f, 0xFFFFFFFFu, 2, 2},
      {0.01f, 0xFFFFFFFFu, 2, 0},
      {1.0f, 0xFFFFFFFFu, 2, 0},
      {0.0f, ~0x20000000u, 0, 0},  // the players held: neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level));
    // The hooks only ever add to these counters, so each case starts them at 0.
    g_cleared = g_read = 0;
    fade->m_fLevel = c.level;
    world->m_unActiveMask = c.mask;
    world->Input(0);
    EXPECT_EQ(g_cleared, c.cleared);
    EXPECT_EQ(g_read, c.read);
  }
}

// Runs the types 1 to 5 through one level, so the pointer goes on, off and on again. This also
// shows that each activation sets it afresh.
TEST_F(LevelModeTest, GameTypesTwoToFourTurnThePointerOff) {
  g_globalData.m_apxPlayers[0] = add("Player");
  progress.m_unObjectiveTextCRC = 1;  // no help in the way
  for (int type = 1; type <= 5; ++type) {
    SCOPED_TRACE(type);
    settings()->gameType = type;
    // The level works from its own copy of the game type, which this call takes from the settings.
    world->PostLoadFixup(0, 0);
    EXPECT_EQ(world->m_eGameType, type);
    // -1 is neither on nor off, so the check below fails if the activation leaves the controller
    // alone.
    CRevolutionController::ms_Controllers[0].pointerWanted = -1;
    LogOf([&] { world->WorldActivation(); });
    const int wanted = type >= 2 && type <= 4 ? 0 : 1;
    EXPECT_EQ(world->m_boPointerWanted, wanted);
    EXPECT_EQ(CRevolutionController::ms_Controllers[0].pointerWanted, wanted);
  }
  // The last type, 5, left the pointer on, so the 0 expected below must come from this call.
  world->LostVisibility(0);
  EXPECT_EQ(CRevolutionController::ms_Controllers[0].pointerWanted, 0);
}

// The lock to 30 holds only in normal play. A cutscene or a mini-game world runs at 60 even when
// the class asks for 30, and a level that is not running yet leaves the system's rates alone.
TEST_F(LevelModeTest, HalfRateLevelsLockTo30AndTo60InACutscene) {
  struct Case {
    int lock30, cutscene, miniGame;
    EFWorldState state;
    float rate;  // the only rate of the list; 0: left as it was
  } cases[] = {
      {1, 0, 0, FWORLDSTATE_RUNNING, 30.0f},          {1, 0, 0, FWORLDSTATE_RUNNINGWITHERRORS, 30.0f},
      {1, 1, 0, FWORLDSTATE_RUNNING, 60.0f},          {0, 0, 0, FWORLDSTATE_RUNNING, 60.0f},
      {1, 0, 1, FWORLDSTATE_RUNNING, 60.0f},          {1, 0, 0, FWORLDSTATE_WAITINGFORPACKAGES, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lock30) + std::to_string(c.cutscene) + std::to_string(c.miniGame));
    settings()->lock30Fps = uint8_t(c.lock30);
    resident->m_pxCutsceneManager->m_nState = c.cutscene;
    world->m_boMiniGameWorld = c.miniGame;
    world->state = c.state;
    // Both values are ones the level would not set. If it does nothing they stay 0 and 3; if it
    // acts, the list shrinks to a single rate.
    system.frameRates[0] = 0.0f;
    system.frameRateCount = 3;
    world->SetFPSLock();
    EXPECT_EQ(system.frameRates[0], c.rate);
    EXPECT_EQ(system.frameRateCount, c.rate != 0.0f ? 1 : 3);
  }
}

// Goes through three rooms that have no class of their own, so the wobble comes from the level's
// settings, which the test changes between the moves.
TEST_F(LevelModeTest, WobbleTwiceReAimsItsSlotAndFadesOutInARoomWithout) {
  TECNormalSectorParameters& global = settings()->normal;
  auto* first = add<Room>("First");
  auto* second = add<Room>("Second");
  auto* calm = add<Room>("Calm");
  global.ambienceEnabled = 1;
  global.wibbleEnabled = 1;
  global.wibble[4] = 3.0f;  // amplitude x
  global.wibble[5] = 0.0f;  // amplitude y
  global.wibble[8] = 2.0f;  // fade time, seconds
  CWibbleEffect& wibble = *resident->m_pxWibbleEffect;
  world->SetCurrentRoom(first);
  ASSERT_EQ(world->m_nWibbleSlot, 0);
  // The fade time is given in seconds and kept in frames: 2 s at 60 per second gives 120.
  EXPECT_EQ(wibble.m_axSlots[0].m_afPhaseTime[1], 120.0f);
  // The amplitude is entry 4 in the settings and ends up as entry 2 of the effect's target.
  EXPECT_EQ(wibble.m_axSlots[0].m_xTarget.m_af[2], 3.0f);
  // Makes the slot look partly played, so the 0 expected after the next room shows that its clock
  // was restarted.
  wibble.m_axSlots[0].m_fClock = 40.0f;
  global.wibble[4] = 4.0f;
  world->SetCurrentRoom(second);
  // Taking a second slot for the new room would leave the first one running with no owner, so the
  // level has to reuse the one it holds.
  EXPECT_EQ(world->m_nWibbleSlot, 0);  // the same slot, re-aimed
  EXPECT_EQ(wibble.m_nCurrentSlot, 0);
  EXPECT_EQ(wibble.m_axSlots[0].m_fClock, 0.0f);
  EXPECT_EQ(wibble.m_axSlots[0].m_xTarget.m_af[2], 4.0f);
  global.wibble[4] = 0.0f;  // amplitudes 0: no wobble wanted
  world->SetCurrentRoom(calm);
  // The level gives up its hold on the slot, while the effect still plays it out over the same 120
  // frames.
  EXPECT_EQ(world->m_nWibbleSlot, -1);
  EXPECT_EQ(wibble.m_axSlots[0].m_afPhaseTime[2], 120.0f);
}

TEST_F(LevelModeTest, ARoomBaseSetsTheGlobalReverbByItsAmbienceAndItsFourthOrFirstSet) {
  TECNormalSectorParameters& global = settings()->normal;
  global.ambienceEnabled = 1;
  global.reverb[0] = TSectorReverb{1, 2, {10, 20, 30}};
  // Builds a room with its own class and three reverb sets, each with its own type and first
  // parameter, so the result shows which set was used. The flags decide whether a set is enabled.
  auto room = [&](const char* name, uint8_t ambience, uint8_t wind, bool first, bool fourth, bool second) {
    auto* r = add<Room>(name);
    auto* cls = static_cast<CECRoomBase*>(EntityClassFactory_RoomBase());
    TECNormalSectorParameters* e = cls->Settings();
    e->ambienceEnabled = ambience;
    e->windEnabled = wind;
    e->reverb[0] = TSectorReverb{uint8_t(first), 5, {1, 2, 3}};
    e->reverb[1] = TSectorReverb{uint8_t(second), 6, {4, 5, 6}};
    e->reverb[3] = TSectorReverb{uint8_t(fourth), 9, {7, 8, 9}};
    r->entityClass = cls;
    return r;
  };
  Room* quiet = room("Quiet", 0, 0, true, true, false);  // its sets count for nothing without its ambience
  // Only its first set is on, so it falls back from the fourth to the first.
  Room* hall = room("Hall", 1, 0, true, false, false);
  // Has both sets on, which shows that the fourth is preferred.
  Room* cave = room("Cave", 1, 0, true, true, false);
  Room* odd = room("Odd", 1, 0, false, false, true);  // ambience, but only its second set
  CSFXManager& sfx = *world->m_pxSFXManager;
  struct Step {
    Room* room;
    int32_t type;
    int32_t first;
  };
  // The order matters. The odd room comes straight after the cave, so the values it must leave
  // unchanged are the cave's 9 and 7, and the last step shows that the level's own reverb can
  // still return.
  const Step steps[] = {
      {quiet, 2, 10},  // the global sector's block
      {hall, 5, 1},    // the first set
      {cave, 9, 7},    // the fourth before the first
      {odd, 9, 7},     // neither the first nor the fourth: the reverb stays
      {quiet, 2, 10},
  };
  for (const Step& c : steps) {
    world->SetCurrentRoom(c.room);
    EXPECT_EQ(sfx.m_nReverbType, c.type);
    EXPECT_EQ(sfx.m_anReverbParams[0], c.first);
  }
  // A block without ambience switches it off; a player standing in another room changes nothing.
  global.ambienceEnabled = 0;
  // The quiet room is already current at this point. Going through the odd room first makes the
  // next call a real change of room.
  world->SetCurrentRoom(odd);
  world->SetCurrentRoom(quiet);
  EXPECT_EQ(sfx.m_nReverbType, 0);
  Plain player;
  // The player is in the hall while the cave becomes current, so the cave's reverb must not be
  // applied.
  player.room = hall;
  g_globalData.m_apxPlayers[0] = &player;
  world->SetCurrentRoom(cave);
  EXPECT_EQ(sfx.m_nReverbType, 0);
  player.room = cave;
  // The cave is still current, so the room is set to null in between to make entering it a change
  // again.
  world->SetCurrentRoom(nullptr);
  world->SetCurrentRoom(cave);
  EXPECT_EQ(sfx.m_nReverbType, 9);
  // The player is a local object, so the global pointer must be cleared before the test returns.
  g_globalData.m_apxPlayers[0] = nullptr;
}

TEST_F(LevelModeTest, ASectorWithoutExcitementKeepsTheLevels) {
  // Each sector gets a private class, so switching on the excitement in one leaves the other as it
  // is.
  CFWorldSector* hall = world->ReturnParseSector("Hall", frGetEntityClass(bkStringLwrCRC("Normal Sector", 0), 1));
  CFWorldSector* crypt = world->ReturnParseSector("Crypt", frGetEntityClass(bkStringLwrCRC("Normal Sector", 0), 1));
  fNormalSectorSettings(crypt->entityClass)->musicExcitement = 1;
  // Entry 3 of the settings arrives as entry 1 in the handler, which the last check of the loop
  // confirms.
  fNormalSectorSettings(crypt->entityClass)->excitement[3] = 7.0f;  // decay, the handler's second value
  struct Case {
    const char* name;
    int levelExcitement;
    CFWorldSector* sector;
    int calls, excitement;
  } cases[] = {
      {"a sector without, the level with: unchanged", 1, hall, 0, -1},
      {"a sector without, nor the level: off", 0, hall, 1, 0},
      {"a sector with its own: on", 0, crypt, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, setting the same sector twice in a row, as the first two cases do, would be no
    // change of sector.
    world->currentSector = nullptr;
    settings()->normal.musicExcitement = uint8_t(c.levelExcitement);
    music = CMusicHandler();
    // Neither on nor off, so the first case can tell "left alone" from "switched off".
    music.m_boExcitement = -1;
    world->SetCurrentSector(c.sector);
    // The number of calls separates a sector that keeps the music's state from one that sets the
    // same state again.
    EXPECT_EQ(music.m_nExcitementCalls, c.calls);
    EXPECT_EQ(music.m_boExcitement, c.excitement);
    if (c.excitement == 1) {
      EXPECT_EQ(music.m_afExcitement[1], 7.0f);
    }
  }
  world->currentSector = nullptr;
  // These two are not in the level's sector table, so destroy() does not reach them and the test
  // takes them apart itself, class before sector.
  for (CFWorldSector* s : {hall, crypt}) {
    frReleaseEntityClass(s->entityClass);
    s->entityClass = nullptr;
    s->Release();
  }
}

TEST_F(LevelModeTest, CloneNodeNamesCopiesFromTheRandomNumbersAndFinishesTheirEffects) {
  gInitProps();  // the level's plain props are the props tier's
  // Taken away again so that levels made after this get the framework's simulation objects. The
  // test needs only the plain prop.
  gSetNodeFactory("CPropBase", nullptr);
  auto* source = add<CNonSimPropBase>("Crate");
  auto* effect = add<CFWorldNodeEffect>("Spark");
  effect->ReattachNode(source, nullptr);
  // Starts with no flags at all, so a finished mark seen later can only come from the cloning.
  effect->effectFlags = 0;
  // Fixes the seed, so the test can work out the same random number beforehand.
  bHoldRand = 12345;
  unsigned int state = 12345;
  // One step of the generator. From 12345 it gives 2644521496.
  state = state * 214013u + 2531011u;
  char name[16];
  // Shifted right by 16 and cut to 15 bits, that state gives 7584. Modulo 1000 this is 584, so the
  // copy is called "copy584". Numbers below 100 are padded with spaces, which are part of the
  // hash.
  std::snprintf(name, sizeof name, "copy%3d", int((state >> 16) & 0x7fffu) % 1000);
  CFWorldNode* copy = world->CloneNode(source, 0, nullptr, 1, nullptr, 1);
  ASSERT_NE(copy, nullptr);
  // The state has moved by exactly one step, so cloning draws only one random number.
  EXPECT_EQ(bHoldRand, state);
  // The hash continues from the source's own hash, so copies of two different sources get
  // different hashes even when they draw the same number.
  EXPECT_EQ(copy->nameCrc, bkStringLwrCRC(name, source->nameCrc));
  EXPECT_TRUE(typeid(*copy) == typeid(CNonSimPropBase));
  EXPECT_EQ(source->nodeFlags & 0x80000000u, 0u);  // the source's mark restored
  EXPECT_EQ(copy->nodeFlags & 0x40000000u, 0u);
  EXPECT_EQ(copy->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), FNODE_SHOWN | FNODE_ENABLED);
  ASSERT_NE(copy->firstChild, nullptr);
  ASSERT_EQ(copy->firstChild->type, FNODETYPE_EFFECT);
  // A copied effect arrives already finished, so cloning a prop does not start its effects a
  // second time.
  EXPECT_NE(static_cast<CFWorldNodeEffect*>(copy->firstChild)->effectFlags & FEFFECT_FINISHED, 0u);
  EXPECT_EQ(effect->effectFlags & FEFFECT_FINISHED, 0u);  // the source's effect runs on
  // Cloning nothing gives null.
  EXPECT_EQ(world->CloneNode(nullptr, 0, nullptr, 1, nullptr, 1), nullptr);
}

TEST_F(LevelModeTest, ADeferredLevelLoadsButNeitherActivatesDrawsNorReadsInput) {
  destroy(world);
  // The argument 1 makes the level deferred, and it takes the place of the fixture's level for the
  // rest of the test.
  world = make(1);
  EXPECT_EQ(world->pollFlags & 0x10000000u, 0u);  // not drawn
  EXPECT_NE(world->pollFlags & 0x80000000u, 0u);
  EXPECT_EQ(world->opaqueFlags & 0x90000000u, 0u);
  EXPECT_NE(world->opaqueFlags & 0x01000000u, 0u);
  g_globalData.m_apxPlayers[0] = add("Player");
  // In an ordinary level this call starts the fade-in. Here the fade must stay idle.
  LogOf([&] { world->GlobalPackageLoaded(); });
  EXPECT_EQ(fade->m_eFadeType, FADETYPE_NONE);  // no activation
  world->Input(0);
  EXPECT_EQ(g_cleared, 0);
  // Planted as a marker. An update that got as far as the camera manager would reset it, so a
  // value of 1 after both calls shows that neither did.
  world->m_pxCameraManager->m_boChangedThisFrame = 1;
  world->Update();  // running and deferred: nothing
  world->PostUpdate_Main();
  EXPECT_EQ(world->m_pxCameraManager->m_boChangedThisFrame, 1);
  // An ordinary level as the counterpart, to show that the missing draw bit comes from deferring
  // and is not how every level starts.
  CGameMode_World* level = make(0);
  EXPECT_NE(level->pollFlags & 0x10000000u, 0u);
  EXPECT_EQ(level->worldFlags & FWORLD_KEEPLISTENER, 0u);  // the listener follows the camera
  // make() gave the role to the second level, so it is handed back before that level goes.
  g_globalData.m_pxCurrentWorld = world;
  destroy(level);
}

// A level that is both the current and the previous world (a world loaded from itself) never hands the role to
// itself: the role and the previous-world field are cleared, and another previous world gets the role.
TEST_F(LevelModeTest, ADyingLevelNeverStaysTheCurrentWorld) {
  struct Case {
    const char* name;
    bool previousIsSelf, previousIsOther;
  } cases[] = {
      {"current and previous", true, false},
      {"current, another previous", false, true},
      {"current, no previous", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made before the dying level, so that the dying one is the last made and therefore the
    // current world.
    CGameMode_World* other = c.previousIsOther ? make(0) : nullptr;
    CGameMode_World* dying = make(0);
    g_globalData.m_pxPreviousWorld = c.previousIsSelf ? dying : other;
    destroy(dying);
    // With another previous world the role passes to it. In the two remaining cases the expected
    // value is null, because the dying level must not be found there afterwards.
    EXPECT_EQ(g_globalData.m_pxCurrentWorld, other);
    // Cleared in every case, even when the previous world has just become the current one.
    EXPECT_EQ(g_globalData.m_pxPreviousWorld, nullptr);
    if (other) destroy(other);
  }
  // The levels made in the loop have taken the role from the fixture's level, so it is restored
  // for TearDown.
  g_globalData.m_pxCurrentWorld = world;
}

namespace {
// Counts how often it is told to attack and answers with a value other than 0. It stands at the
// origin.
struct BudgetedAttacker : CEnemyAttackCandidate {
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int attacks = 0;
  int ChangeToAttack(int) override { return ++attacks; }
  int ChangeToRetreat() override { return 1; }
  const float* CandidatePosition() override { return position; }
};
}  // namespace

// The level makes its enemy registry, hands out the attack budget before its nodes update (on foot only) and
// deletes the registry with itself.
TEST_F(LevelModeTest, TheLevelRunsItsEnemiesAttackBudgetBeforeTheNodes) {
  // Installs the hooks through which a level makes its registry. The fixture's level was made
  // earlier and therefore has none, which the last check relies on.
  gInitEnemies();
  CGameMode_World* level = make(0);
  ASSERT_NE(level->m_pxEnemyRegistry, nullptr);
  EXPECT_EQ(gCurrentEnemyRegistry(), level->m_pxEnemyRegistry);
  BudgetedAttacker attacker;
  // The list holds a pointer to a local object. The level and its registry are destroyed further
  // down, while the attacker still exists.
  level->m_pxEnemyRegistry->priorityList.AddEnemy(&attacker, 2);
  level->m_eGameType = 2;  // driving: no budget
  level->Update_Main();
  // The same candidate gets nothing under type 2 and one attack under type 1, so the game type is
  // the only difference.
  EXPECT_EQ(attacker.attacks, 0);
  level->m_eGameType = 1;
  level->Update_Main();
  EXPECT_EQ(attacker.attacks, 1);
  destroy(level);
  // Removes the hooks again, so that levels in later tests are made without a registry.
  g_enemyRegistryHooks = TEnemyRegistryHooks{};
  g_globalData.m_pxCurrentWorld = world;
  EXPECT_EQ(gCurrentEnemyRegistry(), nullptr);  // the fixture's level was made without the hooks
}

namespace {
// A loaded string table of named entries, hashed as the kernel's loader leaves it.
struct NamedTable {
  // Works in two passes. The first collects texts and entries, the second sets the pointers
  // between them, since a growing vector moves its elements and pointers taken earlier would go
  // stale.
  NamedTable(std::initializer_list<std::pair<const char*, const char*>> rows) {
    for (const auto& [name, text] : rows) {
      // Widens each character to 16 bits and includes the terminating zero, which readers of the
      // table need to find the end.
      texts.emplace_back(text, text + std::strlen(text) + 1);
      entries.push_back(_TBStringTableString{});
      entries.back().crc = bkStringCRC(name, 0);
    }
    for (size_t i = 0; i < entries.size(); ++i) entries[i].text = texts[i].data();
    // Twice as many slots as entries, so three names get six slots. Some slots therefore stay
    // null, which ends the search for a name that is not in the table.
    hash.assign(2 * entries.size(), nullptr);
    for (_TBStringTableString& e : entries) {
      // An entry's first choice is its hash modulo the number of slots. If that slot is taken, the
      // next free one is used, going round to 0 after the last.
      size_t s = e.crc % hash.size();
      while (hash[s]) s = (s + 1) % hash.size();
      hash[s] = &e;
    }
    table.entries = entries.data();
    table.count = int(entries.size());
    table.hash = hash.data();
    // The table and the client point into this object's own members, so a NamedTable must stay
    // where it was built and outlive everyone given its client.
    client.table = &table;
  }
  std::vector<std::vector<unsigned short>> texts;
  std::vector<_TBStringTableString> entries;
  std::vector<_TBStringTableString*> hash;
  _TBStringTable table{};
  CFStringTableResource client{0, 0u};
};

// For comparing and printing only: each 16-bit character is cut down to a char, which suits the
// plain texts used here. Null becomes a visible word, so that it can be told from an empty text.
std::string narrow(const unsigned short* text) {
  if (!text) return "(null)";
  std::string s;
  while (*text) s += char(*text++);
  return s;
}
}  // namespace

TEST_F(LevelModeTest, StringsComeFromTheLevelItsSpeechGroupOrTheResidentTable) {
  // "BOTH" is in two tables with different texts, so the answer shows which table was searched
  // first.
  NamedTable level{{"BOTH", "level both"}, {"NEXT", "level next"}, {"LEVELONLY", "level only"}};
  NamedTable resident{{"BOTH", "resident both"}, {"RESIDENTONLY", "resident only"}};
  NamedTable speech{{"SPOKEN", "speech"}};
  TECWorldSectorParameters* s = settings();
  ASSERT_NE(s, nullptr);
  s->levelStringTable.client = &level.client;
  // The level takes its string table from the settings here, so the client must be set before this
  // call.
  LogOf([&] { world->PostScriptParse(); });
  EXPECT_EQ(world->m_pxLevelStringTable, &level.client);
  s->speechGroup = 3;
  CSpeechManager* manager = g_globalData.m_pxResidentData->m_pxSpeechManager;
  manager->m_apxGroupStringTables[3] = &speech.client;
  manager->m_nCurrentGroup = 3;
  g_globalData.m_pxResidentStringTable = &resident.client;
  CGlobalData& g = g_globalData;
  auto crc = [](const char* name) { return bkStringCRC(name, 0); };
  struct Case {
    const char* name;
    // offset counts on from the entry that was found: "BOTH" with offset 1 gives the level's next
    // entry. skipLevel leaves the level's table out, so "BOTH" then comes from the resident table
    // and "LEVELONLY" is not found.
    int offset, skipLevel, group;
    const char* text;
  } const cases[] = {
      {"BOTH", 0, 0, 3, "level both"},
      {"BOTH", 1, 0, 3, "level next"},
      {"BOTH", 0, 1, 3, "resident both"},
      {"LEVELONLY", 0, 0, 3, "level only"},
      {"LEVELONLY", 0, 1, 3, "NO STRING"},
      {"SPOKEN", 0, 0, 3, "speech"},
      {"SPOKEN", 0, 0, SPEECHGROUP_NONE, "NO STRING"},
      {"RESIDENTONLY", 0, 0, 3, "resident only"},
      {"MISSING", 0, 0, 3, "NO STRING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " offset " + std::to_string(c.offset) + " skip " + std::to_string(c.skipLevel));
    // Only the group in the class changes from case to case. The manager keeps group 3 loaded, so
    // the case without a group shows that a loaded table alone is not enough.
    s->speechGroup = c.group;
    EXPECT_EQ(narrow(g.GetStringByCRC(crc(c.name), c.offset, c.skipLevel)), c.text);
  }
  s->speechGroup = 3;
  // The order differs from GetStringByCRC, which gave the level's text for the same name above.
  EXPECT_EQ(g.FindStringTableForString(crc("BOTH")), &resident.client) << "the resident table comes first here";
  EXPECT_EQ(g.FindStringTableForString(crc("LEVELONLY")), &level.client);
  EXPECT_EQ(g.FindStringTableForString(crc("SPOKEN")), &speech.client);
  EXPECT_EQ(g.FindStringTableForString(crc("MISSING")), nullptr);
  // The class still asks for group 3. That the manager no longer has it as its current group is
  // enough to make the table unavailable.
  manager->m_nCurrentGroup = SPEECHGROUP_NONE;
  EXPECT_EQ(g.FindStringTableForString(crc("SPOKEN")), nullptr);
  g_globalData.m_pxResidentStringTable = nullptr;
  EXPECT_EQ(g.GetStringByCRC(crc("MISSING"), 0, 0), nullptr) << "no resident table: null";
  // The tables are locals of this test, so every pointer to them is removed before the level is
  // taken apart in TearDown.
  s->levelStringTable.client = nullptr;
  world->m_pxLevelStringTable = nullptr;
  manager->m_apxGroupStringTables[3] = nullptr;
}

// The level's music volumes, bloom and speech group from its world sector class: the volumes whether or not a
// stream plays; a bloom only above 0 and while a request is free, given back as the level goes; the speech group
// loaded after the script and unloaded as the level goes, only when the class asks for it; the music stopped as
// it goes.
TEST_F(LevelModeTest, TheLevelsVolumesBloomAndSpeechGroupComeFromItsWorldSector) {
  NamedTable speechTable{{"SPOKEN", "speech"}};
  TECWorldSectorParameters* s = settings();
  ASSERT_NE(s, nullptr);
  progress.m_unObjectiveTextCRC = 1;  // no help in the way
  // One set of volumes is stored as bytes and the other as floats, but both count up to 255. 51
  // becomes 0.2, and 127.5 becomes 0.5.
  const uint8_t excited[4] = {255, 51, 0, 102};
  const float plain[4] = {255.0f, 127.5f, 0.0f, 25.5f};
  std::memcpy(s->normal.excitedVolume, excited, sizeof excited);
  std::memcpy(s->musicVolume, plain, sizeof plain);
  s->bloomColour[0] = 10;
  s->bloomColour[1] = 20;
  s->bloomColour[2] = 30;
  s->bloomCount = 5;
  s->bloomValue[0] = 300;
  s->bloomValue[1] = 200;
  s->speechGroup = 4;
  s->speechStringTable.client = &speechTable.client;
  CBloomEffect& bloom = *resident->m_pxBloomEffect;
  CSpeechManager& speech = *resident->m_pxSpeechManager;
  struct Case {
    const char* name;
    float factor;
    // At most five requests fit. With four taken the level gets the last one, at index 4, and with
    // five taken it goes without a bloom.
    int takenBefore;  // requests other owners hold
    int loadSpeech;
    bool bloomed;
  } const cases[] = {
      {"bloom and speech", 0.75f, 0, 1, true},
      {"no bloom at 0", 0.0f, 0, 0, false},
      {"four taken: the last one", 0.5f, 4, 0, true},
      {"all taken", 0.5f, 5, 1, false},
  };
  // All cases share one level, so each pass has to leave the effects as it found them. The checks
  // after PreShutdown make sure of that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->bloomFactor = c.factor;
    s->loadSpeechGroup = uint8_t(c.loadSpeech);
    // m_nNewest is the index of the newest request, so the number taken is one more, and -1 means
    // none.
    bloom.m_nNewest = c.takenBefore - 1;
    // The counters run on through the cases, so each pass compares with its own starting values.
    const int loads = speech.m_nGroupLoads, unloads = speech.m_nGroupUnloads, inits = music.m_nVolumeInits;
    LogOf([&] { world->PostScriptParse(); });
    EXPECT_EQ(speech.m_nGroupLoads, loads + c.loadSpeech);
    // The table can be had only once the group is loaded. Naming the group and its table in the
    // settings does not suffice.
    EXPECT_EQ(speech.GroupStringTable(4), c.loadSpeech ? &speechTable.client : nullptr);
    LogOf([&] { world->WorldActivation(); });
    EXPECT_EQ(music.m_nVolumeInits, inits + 1) << "no stream plays, the volumes are set";
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(music.m_afExcitedVolume[i], excited[i] / 255.0f) << i;
      EXPECT_FLOAT_EQ(music.m_afPlainVolume[i], plain[i] / 255.0f) << i;
    }
    EXPECT_EQ(bloom.m_nNewest, c.takenBefore - 1 + (c.bloomed ? 1 : 0));
    // Fatal, because the block below follows the pointer.
    ASSERT_EQ(world->m_pxLevelBloom != nullptr, c.bloomed);
    if (c.bloomed) {
      const CBloomRequest& r = *world->m_pxLevelBloom;
      // The request must be the next free entry of the shared array and not a copy, since that is
      // the entry given back at shutdown.
      EXPECT_EQ(&r, &bloom.m_axRequests[c.takenBefore]);
      EXPECT_EQ(r.m_afTimes[0], 0.0f);
      EXPECT_EQ(r.m_afTimes[1], 0.0f);
      EXPECT_EQ(r.m_afTimes[2], FLT_MAX) << "it never runs out";
      EXPECT_EQ(r.m_afTimes[3], 1.0f);
      EXPECT_EQ(r.m_aunColour[0], 10u);
      EXPECT_EQ(r.m_aunColour[1], 20u);
      EXPECT_EQ(r.m_aunColour[2], 30u);
      EXPECT_EQ(r.m_aunSize[0], 300u);
      EXPECT_EQ(r.m_aunSize[1], 200u);
      EXPECT_EQ(r.m_aunSteps[0], 16u);
      EXPECT_EQ(r.m_aunSteps[1], 16u);
      // The value set as bloomCount arrives as the request's mode, and the two bloomValue entries
      // arrive as its size.
      EXPECT_EQ(r.m_unMode, 5u);
      EXPECT_EQ(r.m_fIntensity, c.factor);
    }
    // From here on, everything the shutdown is meant to reset is put into a state other than its
    // resting one, so a step left out would show.
    music.m_unStream = 0x1234u;
    CWibbleEffect& wibble = *resident->m_pxWibbleEffect;
    wibble.m_nCurrentSlot = 1;
    wibble.m_xCurrent.m_af[0] = 9.0f;
    CSFXManager& sfx = *world->m_pxSFXManager;
    LogOf([&] { sfx.SetGlobalReverb(3, 10, 20, 30, 0); });
    const int clears = sfx.m_nClears;
    g_globalData.m_boNunchukRequired = 1;
    // Stage 1 runs first and must leave the music playing. Running stage 0 first would have
    // stopped it and hidden the difference.
    world->PreShutdown(1);
    EXPECT_EQ(g_globalData.m_boNunchukRequired, 0) << "at every stage";
    EXPECT_EQ(music.m_unStream, 0x1234u) << "the rest at stage 0 only";
    const std::string log = LogOf([&] { world->PreShutdown(0); });
    EXPECT_NE(log.find("stops its wobble, music, sounds and speech"), std::string::npos) << log;
    EXPECT_EQ(wibble.m_nCurrentSlot, -1);
    // Compares the whole structure, so an entry that is not reset cannot go unnoticed.
    EXPECT_EQ(std::memcmp(&wibble.m_xCurrent, &CWibbleEffect::s_xNoWibbleData, sizeof wibble.m_xCurrent), 0);
    EXPECT_EQ(sfx.m_nReverbType, 0);
    EXPECT_EQ(sfx.m_anReverbParams[0], 127);
    EXPECT_EQ(sfx.m_nClears, clears + 1) << "the level's sounds go with it";
    EXPECT_EQ(music.m_boExcitement, 0);
    EXPECT_EQ(music.m_boExcitementImmediate, 1);
    EXPECT_EQ(music.m_unStream, 0u) << "the music goes with the level";
    // A group is unloaded only if this level loaded it, which keeps loads and unloads in balance
    // across the cases.
    EXPECT_EQ(speech.m_nGroupUnloads, unloads + c.loadSpeech);
    EXPECT_EQ(speech.GroupStringTable(4), nullptr);
    // Back to the number before the level took its own, so the requests held by other owners are
    // left alone.
    EXPECT_EQ(bloom.m_nNewest, c.takenBefore - 1) << "the level's request is free again";
    EXPECT_EQ(world->m_pxLevelBloom, nullptr);
  }
  // The last case pretended that all five requests were taken, so the array is emptied before the
  // effect is used again.
  bloom.ClearRequests();
  s->speechStringTable.client = nullptr;
}

TEST_F(LevelModeTest, TheSaveMenuRecordNamesTheGameAndDescribesEnglishSaves) {
  NamedTable saveText{{"SAVE_SLOT_1", "Slot 1"}, {"SAVE_SLOT_2", "Slot 2"}, {"SAVE_SLOT_3", "Slot 3"},
                      {"LEVEL1_SAVENAME", "Woods"}, {"LEVEL2_SAVENAME", "A name much longer than seventeen"}};
  NamedTable resident{{"TESTWORLDS", "Test worlds"}};
  g_globalData.m_pxSaveTextStringTable = &saveText.client;
  g_globalData.m_pxResidentStringTable = &resident.client;
  CLoadSaveManager loadSave;
  uint8_t buffer[16];
  // A small local buffer is enough, because the test compares only its address.
  loadSave.m_pBuffer = buffer;
  g_globalData.m_pxLoadSaveManager = &loadSave;
  std::snprintf(progress.m_szWorldName, sizeof progress.m_szWorldName, "%s", "Level");
  // The language is global and changed by the cases below, so it is restored at the end.
  const EBLanguageID language = bLanguage;
  _TBSaveMenuInfo info;

  SetupSaveStructure(SAVESTRUCTURE_BOOTCHECK, &info);
  EXPECT_STREQ(info.saveName, "FENNE");
  EXPECT_STREQ(info.bannerTitle, "Quellan: QDRWZ");
  EXPECT_EQ(info.dataSize, 93056);
  ASSERT_NE(info.data, nullptr);
  // The record must point at a block at least as long as the dataSize it states. The saved data is
  // shorter, so it is copied to the start of a longer block, and the comparison below covers only
  // that part.
  EXPECT_NE(info.data, static_cast<void*>(g_savedData)) << "the checkpoint copy is shorter than a save slot";
  EXPECT_EQ(std::memcmp(info.data, g_savedData, sizeof g_savedData), 0);
  EXPECT_EQ(narrow(info.slotDisplayNames[0]) + narrow(info.slotDisplayNames[2]), "Slot 1Slot 3");
  EXPECT_EQ(info.description, nullptr);
  EXPECT_EQ(info.detectIDs, nullptr);
  EXPECT_EQ(info.menuInfo[0] && info.menuInfo[1], true) << "two characters of maker code";

  SetupSaveStructure(SAVESTRUCTURE_DETECT, &info);
  // For detection the data goes into the load and save manager's own buffer, unlike in the boot
  // check above.
  EXPECT_EQ(info.data, buffer);
  EXPECT_EQ(info.detectCount, 1);
  ASSERT_NE(info.detectIDs, nullptr);
  EXPECT_EQ(info.detectIDs[0], 0u);

  struct Case {
    const char* label;
    EBLanguageID language;
    bool inLevel;
    ELoadSaveMode mode;
    EQMVLevelReferenceName reference;
    const char* description;
  } const cases[] = {
      {"US save in a level: its group's name", BLANGUAGE_US, true, LOADSAVEMODE_IDLE, 1, "Woods"},
      {"British save, no level group: the test worlds", BLANGUAGE_UK, true, LOADSAVEMODE_IDLE, 0, "Test worlds"},
      {"French: no description", BLANGUAGE_FRENCH, true, LOADSAVEMODE_IDLE, 1, "(null)"},
      {"Spanish: no description", BLANGUAGE_SPANISH, true, LOADSAVEMODE_IDLE, 1, "(null)"},
      {"outside a level, mode 7: the name", BLANGUAGE_US, false, ELoadSaveMode(7), 1, "Woods"},
      {"outside a level, another mode: none", BLANGUAGE_US, false, LOADSAVEMODE_FREECREDITS, 1, "(null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bLanguage = c.language;
    // Being in a level is decided by the current-world pointer alone, so null puts the test
    // outside one.
    g_globalData.m_pxCurrentWorld = c.inLevel ? world : nullptr;
    // The mode matters only outside a level, where mode 7 still gives a description and the
    // free-credits mode does not.
    loadSave.m_eLoadSaveMode = c.mode;
    progress.m_eSavedLevelReference = c.reference;
    SetupSaveStructure(SAVESTRUCTURE_SAVE, &info);
    EXPECT_EQ(narrow(info.description), c.description);
  }
  // The second group's name is longer than a description holds.
  bLanguage = BLANGUAGE_US;
  g_globalData.m_pxCurrentWorld = world;
  // Looks for the first reference that belongs to the second group instead of assuming its number,
  // so the test still holds if references are added to the first group.
  for (EQMVLevelReferenceName reference = 1; reference < 0x400; ++reference)
    if (CGameProgress::ConvertLevelReferenceToLevelMajorName(reference) == 1) {
      progress.m_eSavedLevelReference = reference;
      break;
    }
  SetupSaveStructure(SAVESTRUCTURE_SAVE, &info);
  // Exactly 17 characters are left of the longer name, and the text must still end properly after
  // them.
  EXPECT_EQ(narrow(info.description), "A name much longe");
  bLanguage = language;
  // The global pointers refer to locals of this test, so they are cleared, and the fixture's level
  // gets its role back.
  g_globalData.m_pxCurrentWorld = world;
  g_globalData.m_pxLoadSaveManager = nullptr;
  g_globalData.m_pxSaveTextStringTable = nullptr;
  g_globalData.m_pxResidentStringTable = nullptr;
}

namespace {
// The order of one level frame's steps.
struct FrameSteps {
  // Static, because the hooks are plain function pointers and have no other way to reach the list.
  static inline std::vector<std::string> steps;
};
}  // namespace

// Projectiles, pickups and the leaves' check spheres are brought up to date before the camera step that leads
// into the sectors' node updates.
TEST_F(LevelModeTest, TheManagersAndLeafSpheresUpdateBeforeTheNodes) {
  // The hooks are globals shared with other tests, so all four sets are copied first and put back
  // at the end.
  const TProjectileManagerHooks projectiles = g_projectileManagerHooks;
  const TPickupManagerHooks pickups = g_pickupManagerHooks;
  const TLeafManagerHooks leaves = g_leafManagerHooks;
  const TCameraManagerHooks cameras = g_cameraManagerHooks;
  g_projectileManagerHooks.update = [](CProjectileManager*) { FrameSteps::steps.push_back("projectiles"); };
  g_pickupManagerHooks.update = [](void*) { FrameSteps::steps.push_back("pickups"); };
  g_leafManagerHooks.age = [](void*) { FrameSteps::steps.push_back("leaves"); };
  // The camera manager's step comes directly before the node updates, so it marks the point that
  // the three other managers must precede.
  g_cameraManagerHooks.oneShotStep = [](CCameraManager*) { FrameSteps::steps.push_back("nodes"); };
  void* const leafManager = g_globalData.m_pxLeafManager;
  // Lends its address wherever the level needs a manager that is not null. The hooks above ignore
  // their argument, so nothing is read through it.
  int standIn = 0;
  g_globalData.m_pxLeafManager = &standIn;
  CGameMode_World* level = make(0);
  level->m_pxProjectileManager = reinterpret_cast<CProjectileManager*>(&standIn);
  level->m_pxPickupManager = &standIn;
  // The level's real camera manager is set aside, so that it can be given back before the level is
  // destroyed.
  CCameraManager* const ownCameras = level->m_pxCameraManager;
  level->m_pxCameraManager = reinterpret_cast<CCameraManager*>(&standIn);
  // Drops whatever was recorded while the level was being made, so the list holds one frame only.
  FrameSteps::steps.clear();
  level->Update_Main();
  EXPECT_EQ(FrameSteps::steps, (std::vector<std::string>{"projectiles", "pickups", "leaves", "nodes"}));
  // The borrowed address must be gone before destroy(), or the level would treat a local int as
  // managers of its own.
  level->m_pxProjectileManager = nullptr;
  level->m_pxPickupManager = nullptr;
  level->m_pxCameraManager = ownCameras;
  g_globalData.m_pxLeafManager = leafManager;
  g_projectileManagerHooks = projectiles;
  g_pickupManagerHooks = pickups;
  g_leafManagerHooks = leaves;
  g_cameraManagerHooks = cameras;
  destroy(level);
  g_globalData.m_pxCurrentWorld = world;
}
