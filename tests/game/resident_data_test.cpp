// The resident-data mode: what stands still under the pause menu and during a
// reset and what runs on, the cutscene bars' hold and fade and a holding camera's HUD suspension, the end of a disc
// error, the start of the controller checks, the transition worlds by type and
// name, their deferred load, the credits' wait and the home-menu icon's alpha.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/displayeffect.h"
#include "display/gcDisplay.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceClient.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/cameras/CCameraBase.h"
#include "game/core/CConversationManager.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_Credits.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/DiscErrorCallbacks.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/SpecialWorldSettings.h"
#include "game/entityclasses/sectors/CECSpecialWorldSectors.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/fWorldTables.h"
#include "kernel/resource.h"
#include "kernel/timer.h"
#include "platform/gx/gx_record.h"
#include "platform/os/os_time.h"
#include "platform/vi/vi_host.h"
#include "tests/game/hud_call_log.h"
#include "tests/game/pause_menu_recorder.h"
#include "tests/world/world_fixture.h"
#include "tools/texr_writer.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldSector.h"

namespace {
// Gives each test a mode stack, a resident mode and a fixed frame of one sixtieth of a second, so
// one Update moves the timers by exactly 1. The globals are shared by all tests, which is why
// TearDown puts them back one by one.
struct ResidentDataTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    system.width = 640, system.height = 448;
    feSystem = &system;
    stack = new CFModeStack();
    feModeStack = stack;
    HudCallLog::install();
    resident = bkNew(0x100D) CGameMode_ResidentData();
    // Update runs the play-time managers only while this is set; with 0 they stand still, as the
    // last case of the first test shows.
    g_globalData.m_boControllerStatusPending = 1;
  }
  void TearDown() override {
    // The stack is emptied before it is deleted, and the resident mode goes after it. Many of the
    // globals cleared here were pointed at a test's local objects.
    stack->fFlushNow(1, nullptr);
    delete stack;
    feModeStack = nullptr;
    feSystem = nullptr;
    g_globalData.m_pxTransitionWorld = nullptr;
    g_globalData.m_pxCurrentWorld = nullptr;
    g_globalData.m_pxCredits = nullptr;
    g_globalData.m_pxLoadSaveManager = nullptr;
    g_globalData.m_pxMusicHandler = nullptr;
    g_globalData.m_unDiskErrorFlags = 0;
    g_globalData.m_ulDiskErrorTime = 0;
    g_globalData.m_pxPauseMenu = nullptr;
    g_globalData.m_unResetFlags = 0;
    g_globalData.m_unGameFlags = 0;
    g_globalData.m_boControllerStatusPending = 0;
    resident->Release();
    HudCallLog::uninstall();
    WorldHeapTest::TearDown();
  }
  /// The modes on the stack, bottom first, by class name.
  std::string stackNames() const {
    std::string names;
    for (int i = 0; i < stack->Count(); ++i) names += std::string(i ? "," : "") + stack->ModeAt(i)->className;
    return names;
  }
  CFSystem system;
  CFModeStack* stack = nullptr;
  CGameMode_ResidentData* resident = nullptr;
};

// A current world that counts what it is told.
struct CountingWorld : CGameMode_World {
  // Notes the call and does none of the base class's work, so no world has to be loaded.
  void TransitionWorldLoaded() override { ++told; }
  int told = 0;
};

// Each case runs five frames and compares how far everything moved. Play moves by 5 or by 0; the
// frame counter, the wobble, load and save and the reset step go on in all cases.
TEST_F(ResidentDataTest, PlayStandsStillUnderAPausePageAndDuringAResetWhileLoadSaveAndResetRunOn) {
  struct Case {
    const char* label;
    int menuOpen, page;
    uint32_t resetFlags;
    int controllerPending;
    bool runs;
  };
  // An open menu stops play on any page but the countdown, and the page is ignored while the menu
  // is closed. Bit 30 of the reset flags, a running reset, stops play; bit 31, a reset only asked
  // for, does not.
  const Case cases[] = {
      {"no menu shown", 0, 3, 0, 1, true},
      {"the countdown page", 1, PAUSEPAGE_COUNTDOWN, 0, 1, true},
      {"another page", 1, 3, 0, 1, false},
      {"a reset running", 0, 0, 0x40000000u, 1, false},
      {"a reset asked for", 0, 0, 0x80000000u, 1, true},
      {"the controller's status not yet in", 0, 0, 0, 0, false},
  };
  CLoadSaveManager loadSave;
  g_globalData.m_pxLoadSaveManager = &loadSave;
  CMusicHandler music;
  music.m_boExcitement = 1;
  g_globalData.m_pxMusicHandler = &music;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PauseMenuRecorder menu;
    menu.m_boOpen = c.menuOpen;
    menu.m_nPage = c.page;
    g_globalData.m_pxPauseMenu = &menu;
    g_globalData.m_unResetFlags = c.resetFlags;
    g_globalData.m_boControllerStatusPending = c.controllerPending;
    // Five frames take the hold from 20 to 15 and raise the level by 0.1 each, from 0 to 0.5.
    // Stood still, both keep these starting values.
    resident->m_fBarHoldTime = 20.0f;
    resident->m_fBarTarget = 1.0f;
    resident->m_fBarLevel = 0.0f;
    const uint32_t frames = g_globalData.m_unFrameCounter;
    // The resident mode and its managers live through all cases and keep counting, so each case
    // measures from here.
    const int cutscenes = resident->m_pxCutsceneManager->m_nUpdates, speech = resident->m_pxSpeechManager->m_nUpdates,
              talks = resident->m_pxConversationManager->m_nUpdates, bloom = resident->m_pxBloomEffect->m_nUpdates,
              excitement = music.m_nExcitementUpdates;
    loadSave.m_nBufferState = LOADSAVEBUFFER_RETURNING;  // a block given back, no package to wait for
    CWibbleEffect& wobble = *resident->m_pxWibbleEffect;
    // The slot's clock is read after the five frames; it has to reach 5 in the paused cases too.
    const int slot = wobble.StartWibble(-1.0f, 100.0f, 0.0f, CWibbleEffect::s_xNoWibbleData, 0);
    ASSERT_GE(slot, 0);
    // A running reset waits for the stack's queue to empty, a requested one for the fade to black.
    if (c.resetFlags & 0x40000000u) stack->Push(bkNew(0x100D) CFMode("Queued"), nullptr);
    CGameMode_ScreenFade fade;
    if (c.resetFlags & 0x80000000u) g_globalData.m_pxScreenFade = &fade;
    for (int i = 0; i < 5; ++i) resident->Update();
    EXPECT_EQ(g_globalData.m_unFrameCounter, frames + 5) << "the frame is counted whatever stands still";
    const int moved = c.runs ? 5 : 0;
    EXPECT_EQ(resident->m_pxCutsceneManager->m_nUpdates - cutscenes, moved);
    EXPECT_EQ(resident->m_pxSpeechManager->m_nUpdates - speech, moved);
    EXPECT_EQ(resident->m_pxConversationManager->m_nUpdates - talks, moved);
    EXPECT_EQ(resident->m_pxBloomEffect->m_nUpdates - bloom, moved);
    EXPECT_EQ(music.m_nExcitementUpdates - excitement, moved);
    EXPECT_FLOAT_EQ(resident->m_fBarHoldTime, c.runs ? 15.0f : 20.0f);
    EXPECT_FLOAT_EQ(resident->m_fBarLevel, c.runs ? 0.5f : 0.0f);
    EXPECT_FLOAT_EQ(wobble.m_axSlots[slot].m_fClock, 5.0f) << "the wobble always moves";
    EXPECT_EQ(loadSave.m_nBufferState, LOADSAVEBUFFER_NONE) << "load and save run on";
    // The flags stay as they were because neither wait can end here: nobody runs the stack's queue
    // and the fade is never updated.
    EXPECT_EQ(g_globalData.m_unResetFlags, c.resetFlags) << "so does the reset step, still waiting";
    if (c.resetFlags & 0x80000000u) {
      EXPECT_EQ(fade.m_eFadeType, FADETYPE_TOBLACK);
    }
    g_globalData.m_pxScreenFade = nullptr;
    // Queued modes are normally taken over when the queue runs. Here it is dropped instead, so the
    // reference each entry holds is released by hand before the count is cleared.
    for (int i = 0; i < stack->queueCount; ++i)  // what the reset queued, never run here
      if (stack->actionQueue[i].mode) stack->actionQueue[i].mode->Release();
    stack->queueCount = 0;
    // The menu is local to this pass of the loop and must not stay published after it.
    g_globalData.m_pxPauseMenu = nullptr;
  }
}

TEST_F(ResidentDataTest, TheHudComesBackWhenTheBarsThatHidItAreGone) {
  // With no hold left the level falls by 0.1 a frame: 0.2 is 0.1 after the first Update and 0
  // after the second, which is when the HUD is given back. The flag is cleared then, so a third
  // Update asks for nothing.
  resident->m_boBarsHideHud = 1;
  resident->m_fBarLevel = 0.2f;
  resident->m_fBarHoldTime = 0.0f;
  resident->Update();
  EXPECT_EQ(HudCallLog::restores, 0) << "still showing";
  resident->Update();
  EXPECT_EQ(HudCallLog::restores, 1);
  EXPECT_EQ(HudCallLog::lastRestoreInstant, 0);
  EXPECT_EQ(resident->m_boBarsHideHud, 0);
  resident->Update();
  EXPECT_EQ(HudCallLog::restores, 1) << "once";
  EXPECT_EQ(g_globalData.m_pxOverlayManager, resident->m_pxOverlayManager) << "published";
}

TEST_F(ResidentDataTest, ADiscErrorsEndRestartsTheMusicAndItsTimeIsForgottenAfterEightSeconds) {
  CMusicHandler music;
  music.m_unStream = 0x1234;
  g_globalData.m_pxMusicHandler = &music;
  // The top bit marks an error that is over. One Update clears it and starts the music again, so
  // the next one finds nothing to do.
  g_globalData.m_unDiskErrorFlags = 0x80000000u;
  resident->Update();
  EXPECT_EQ(g_globalData.m_unDiskErrorFlags, 0u);
  EXPECT_EQ(music.m_nPlayCalls, 1);
  EXPECT_EQ(music.m_unStream, 0x1234u) << "the same stream again";
  EXPECT_FLOAT_EQ(music.m_fLastFade, 1.0f);
  resident->Update();
  EXPECT_EQ(music.m_nPlayCalls, 1) << "once";

  // The fake clock starts at 1000 ms and not at 0, because a stored time of 0 means that there is
  // none.
  hostClockUseFake(true, OSMillisecondsToTicks(1000));
  const uint64_t then = bkTimerRead();
  g_globalData.m_ulDiskErrorTime = then;
  // 7990 ms is just short of the limit and the 20 ms added below make 8010, so the two checks
  // close in on 8 s from both sides.
  hostClockAdvance(OSMillisecondsToTicks(7990));
  resident->Update();
  EXPECT_EQ(g_globalData.m_ulDiskErrorTime, then) << "not yet 8 s";
  hostClockAdvance(OSMillisecondsToTicks(20));
  resident->Update();
  EXPECT_EQ(g_globalData.m_ulDiskErrorTime, 0u);
  hostClockUseFake(false);
}

// A type that makes a world queues exactly one push and publishes the mode. An unsupported type
// makes none and logs nothing, while a name that is refused makes none and logs an error. The
// current world is told in all these cases.
TEST_F(ResidentDataTest, TransitionWorldsByTypeAndName) {
  struct Case {
    const char* label;
    const char* world;
    const char* next;
    int type;
    const char* pushed;  // the class name queued, "" none
    bool logged;
  };
  // Declared outside the table because the case keeps just a pointer to its characters.
  const std::string tooLong(200, 'a');
  const Case cases[] = {
      {"type 0, the generic world, a name with blanks", "Generic Loading Transworld", "level2", 0,
       "CGameMode_TransitionWorld", false},
      {"type 1", "L7 Trans", "level8", 1, "CGameMode_TransitionWorld", false},
      {"type 4", "L8 Trans", "level9", 4, "CGameMode_TransitionWorld", false},
      {"type 5, the trade show's, makes none", "Show Trans", "level2", 5, "", false},
      {"type 6 makes none", "Generic Loading Transworld", "level2", 6, "", false},
      {"a world name that climbs out", "../secret", "level2", 0, "", true},
      {"a next level that is a path from the root", "Generic", "/etc/x", 0, "", true},
      {"a name that does not fit", tooLong.c_str(), "level2", 0, "", true},
  };
  CountingWorld current;
  g_globalData.m_pxCurrentWorld = &current;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared for each case: a world still published would be treated as the held one, and the new
    // one would wait for it to leave.
    g_globalData.m_pxTransitionWorld = nullptr;
    const int told = current.told;
    const std::string log = LogOf([&] {
      resident->PrepareWorldTransition(c.world, c.next, EQMVTransitionType(c.type));
    });
    EXPECT_EQ(current.told, told + 1) << "the current world is told whatever was made";
    EXPECT_EQ(log.find("ERROR") != std::string::npos, c.logged) << log;
    CFMode* made = g_globalData.m_pxTransitionWorld;
    if (!*c.pushed) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(stack->queueCount, 0) << "nothing pushed";
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className, c.pushed);
    // The cast rests on the class name checked just above.
    auto* transition = static_cast<CGameMode_TransitionWorld*>(made);
    EXPECT_STREQ(transition->worldName, c.world);
    EXPECT_STREQ(transition->m_szNextLevel, c.next);
    EXPECT_EQ(int(transition->m_eTransitionType), c.type);
    EXPECT_EQ(stack->queueCount, 1);
    // Preparing only queues the push; the mode is on the stack after the queue has run. The flush
    // then takes it off again for the next case.
    stack->fRunActionQueue();
    EXPECT_EQ(stackNames(), c.pushed);
    stack->fFlushNow(1, nullptr);
  }
}

// The second request does not replace the first world at once. It queues the first one's
// extraction and sets a flag, and an Update that finds the old world gone from the stack makes the
// new one.
TEST_F(ResidentDataTest, ADifferentTransitionWorldLoadsOnceTheHeldOneHasLeft) {
  resident->PrepareWorldTransition("First Trans", "level2", QMVTRANSITION_GENERIC);
  stack->fRunActionQueue();
  CFMode* first = g_globalData.m_pxTransitionWorld;
  ASSERT_NE(first, nullptr);
  resident->PrepareWorldTransition("Second Trans", "level3", QMVTRANSITION_GENERIC);
  EXPECT_EQ(g_globalData.m_pxTransitionWorld, first) << "the held one still stands";
  EXPECT_EQ(resident->m_boLoadTransitionWhenFree, 1);
  // Its extraction is queued: while it is still on the stack nothing loads.
  stack->fRunActionQueue();
  // The first world is gone but the second is not yet made; that takes the Update that follows.
  EXPECT_EQ(stack->Count(), 0);
  resident->Update();
  EXPECT_EQ(resident->m_boLoadTransitionWhenFree, 0);
  ASSERT_NE(g_globalData.m_pxTransitionWorld, nullptr);
  EXPECT_STREQ(static_cast<CFMode_World*>(g_globalData.m_pxTransitionWorld)->worldName, "Second Trans");
}

TEST_F(ResidentDataTest, TheTransitionWorldIsMadeInItsPoolWhichIsNotLeftActive) {
  _TBHeapPool* pool = bHeapCreatePool(100000, nullptr);
  ASSERT_NE(pool, nullptr);
  g_globalData.m_pxTransitionWorldPool = pool;
  resident->PrepareWorldTransition("Generic Loading Transworld", "level2", QMVTRANSITION_GENERIC);
  auto* world = static_cast<CFMode_World*>(g_globalData.m_pxTransitionWorld);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->heapPool, pool);
  EXPECT_NE(world->worldFlags & FWORLD_POOLELSEWHERE, 0u) << "the pool is the game's, not the world's to free";
  // Preparing switches to the pool for the world's own allocations and must switch back
  // afterwards, or whatever the game allocates next would land in a pool that is given up with the
  // transition.
  EXPECT_NE(bHeap.activePool, pool) << "the game's later allocations stay out of it";
  stack->fRunActionQueue();
  // The world lives in the pool, so it has to leave the stack before the pool is freed, and the
  // global is cleared so that nobody picks the pool up again.
  stack->fFlushNow(1, nullptr);
  g_globalData.m_pxTransitionWorldPool = nullptr;
  bkHeapFreePool(pool);
}

// The request is a flag that stays set while something is in the way. Busy unloading and a queued
// push each hold it back on their own, so the two are tried one after the other.
TEST_F(ResidentDataTest, TheCreditsWaitForAnIdleHandlerAndAnEmptyQueue) {
  CFPackageHandler* handler = bkNew(0x100D) CFPackageHandler();
  fePackageHandler = handler;
  g_globalData.m_unGameFlags = GAMEFLAG_PUSHCREDITS;
  handler->flags |= FPACKAGEHANDLER_UNLOADSPENDING;
  resident->Update();
  EXPECT_EQ(g_globalData.m_pxCredits, nullptr) << "the handler is busy";
  handler->flags &= ~FPACKAGEHANDLER_UNLOADSPENDING;
  PauseMenuRecorder* queued = bkNew(0x100D) PauseMenuRecorder();
  stack->Push(queued, nullptr);
  resident->Update();
  EXPECT_EQ(g_globalData.m_pxCredits, nullptr) << "the stack has work queued";
  // Running the queue takes the second obstacle away, so in the loop below one Update is enough.
  stack->fRunActionQueue();
  for (uint32_t byStory : {0u, uint32_t(GAMEFLAG_CREDITSBYSTORY)}) {
    SCOPED_TRACE(byStory ? "after the story" : "from the menu");
    g_globalData.m_unGameFlags = GAMEFLAG_PUSHCREDITS | byStory;
    resident->Update();
    auto* credits = static_cast<CGameMode_Credits*>(g_globalData.m_pxCredits);
    ASSERT_NE(credits, nullptr);
    EXPECT_STREQ(credits->className, "Credits World");
    EXPECT_STREQ(credits->worldName, "Credits World");
    EXPECT_EQ(credits->m_nState, CREDITSSTATE_IDLE);
    // Credits asked for by the story play the ending cutscene, so skipping it is the exact
    // opposite of that flag.
    EXPECT_EQ(credits->m_bSkipEndingCutscene, byStory ? 0 : 1);
    EXPECT_EQ(g_globalData.m_unGameFlags, 0u) << "both flags cleared";
    EXPECT_EQ(stack->queueCount, 1);
    stack->fRunActionQueue();
    // Extraction is queued like a push, so the queue is run again before the next pass asks for
    // new credits.
    stack->ExtractMode(credits, nullptr);
    stack->fRunActionQueue();
    g_globalData.m_pxCredits = nullptr;
  }
  stack->fFlushNow(1, nullptr);
  fePackageHandler = nullptr;
  delete handler;
}

TEST_F(ResidentDataTest, TheBloomIsAppliedOnceAFrameByTheWorldsOrElseByTheResidentMode) {
  // The bloom settings are a global of the display, so they are copied here and put back at the
  // end.
  const _TBEffectBloom saved = bEffectBloom;
  CBloomEffect& bloom = *resident->m_pxBloomEffect;
  // A wobble made on an open display draws: each of its draws copies the screen once.
  hostViReset();
  hostClockUseFake(true, 0);
  LogOf([] {
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 448, 32, 24, BDISPLAYFLAG_NTSC);
  });
  // The effect made in SetUp came before the display was open, so it is replaced by one made now.
  delete resident->m_pxWibbleEffect;
  resident->m_pxWibbleEffect = new ("File", 0, 0x1001) CWibbleEffect();
  CWibbleEffect& wobble = *resident->m_pxWibbleEffect;
  wobble.StartWibble(-1.0f, 0.0f, 0.0f, CWibbleEffect::s_xNoWibbleData, 0);
  wobble.Update();
  hostGxRecord(true);
  auto renders = [] { return hostGxCountCalls("GXCopyTex("); };
  g_globalData.m_pxResidentData = resident;
  bEffectBloom.enabled = 1;
  // The wobble is drawn for each world, giving two screen copies, but the bloom is applied by the
  // first callback alone. Render then sees that the frame has had its bloom and adds none.
  CGameMode_WorldBase::DisplayEffectsRenderCallback(nullptr, nullptr);  // two worlds drawn in one frame
  CGameMode_WorldBase::DisplayEffectsRenderCallback(nullptr, nullptr);
  resident->Render();
  EXPECT_EQ(bloom.m_nApplied, 1);
  EXPECT_EQ(renders(), 2);
  // No callback came before this Render, so the resident mode applies the bloom itself and the
  // count goes from 1 to 2.
  resident->Render();  // a frame without a world
  EXPECT_EQ(bloom.m_nApplied, 2);
  PauseMenuRecorder menu;
  menu.m_boOpen = 1;
  menu.m_nPage = 3;
  g_globalData.m_pxPauseMenu = &menu;
  CGameMode_WorldBase::DisplayEffectsRenderCallback(nullptr, nullptr);
  EXPECT_EQ(renders(), 2) << "no wobble under a menu page";
  menu.m_nPage = PAUSEPAGE_COUNTDOWN;
  CGameMode_WorldBase::DisplayEffectsRenderCallback(nullptr, nullptr);
  EXPECT_EQ(renders(), 3);
  // This Render closes the frame of the two callbacks above, which took the bloom from 2 to 3. The
  // next frame runs with the bloom disabled and leaves it at 3.
  resident->Render();
  bEffectBloom.enabled = 0;
  resident->Render();
  EXPECT_EQ(bloom.m_nApplied, 3) << "the bloom switched off";
  resident->PostRender();
  EXPECT_EQ(HudCallLog::postUpdates, 1);
  bEffectBloom = saved;
  g_globalData.m_pxResidentData = nullptr;
  hostGxRecord(false);
  // Deleted while the display is still open, and set to null so that the mode's release does not
  // delete it a second time.
  delete resident->m_pxWibbleEffect;
  resident->m_pxWibbleEffect = nullptr;
  LogOf([] {
    bdCloseDisplay();
    bShutdownDisplay();
  });
  hostClockUseFake(false);
  hostViReset();
}

TEST_F(ResidentDataTest, TheCamerasTravelAddsItsLargerHorizontalMove) {
  const _TBViewInfo saved = bViewInfo;
  // The last camera position starts at x 10 and z 2. With the view at the origin the moves are 10
  // and 2, and the larger one becomes the travel.
  CGameDisplay motion{0, 14, {10, 0, 2, 1}, 0, {}};
  g_globalData.m_pxCameraMotion = &motion;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) bViewInfo.viewMatrix[r][c] = r == c ? 1.0f : 0.0f;
  bViewInfo.position[0] = bViewInfo.position[1] = bViewInfo.position[2] = 0.0f;
  bViewInfo.position[3] = 1.0f;
  resident->PreRender();
  EXPECT_FLOAT_EQ(motion.m_fTravel, 10.0f);
  EXPECT_EQ(motion.m_unFlags, 0xC0000000u);
  // From the origin x moves 1 and z moves 5. The larger is added whatever its sign, 10 + 5 = 15;
  // the two are neither summed nor joined into a distance.
  bViewInfo.position[0] = 1.0f;
  bViewInfo.position[2] = -5.0f;
  resident->PreRender();
  EXPECT_FLOAT_EQ(motion.m_fTravel, 15.0f) << "z moved more than x";
  EXPECT_EQ(motion.m_afLastCameraPos[2], -5.0f);
  g_globalData.m_pxCameraMotion = nullptr;
  bViewInfo = saved;
}

TEST_F(ResidentDataTest, TheBarsTargetDropsAfterTwentySixtieths) {
  resident->m_fBarTarget = 1.0f;
  // The level needs ten of these frames to reach 1 and then waits there, since the target still
  // holds.
  for (int frame = 1; frame <= 19; ++frame) resident->Update();
  EXPECT_EQ(resident->m_fBarTarget, 1.0f);
  EXPECT_FLOAT_EQ(resident->m_fBarLevel, 1.0f);  // ten frames of 0.1 reached it
  // In the twentieth frame the hold runs out, and the same Update already takes the first step
  // down to 0.9. Nine more bring it to 0.
  resident->Update();
  EXPECT_EQ(resident->m_fBarTarget, 0.0f);
  EXPECT_FLOAT_EQ(resident->m_fBarLevel, 0.9f);
  for (int frame = 0; frame < 9; ++frame) resident->Update();
  EXPECT_EQ(resident->m_fBarLevel, 0.0f);  // within a step: exactly the target
}

// A camera applying holds that hold the player asks for the scene alone as it becomes current, every update while
// it is and as it stops: the HUD is suspended once (at once), the bars stay up 20 sixtieths past the last ask, and
// the HUD comes back when they have faded. Without either hold nothing is asked.
TEST_F(ResidentDataTest, AHoldingCameraSuspendsTheHudUntilItsBarsHaveFaded) {
  // Both hold flags are needed: with either one alone the camera asks for nothing, and the bars
  // and the HUD stay as they are.
  struct TCase {
    uint32_t holds;
    int suspended;
  } cases[] = {{CAMERAHOLD_APPLY | CAMERAHOLD_PLAYER, 1}, {CAMERAHOLD_APPLY, 0}, {CAMERAHOLD_PLAYER, 0}};
  g_globalData.m_pxResidentData = resident;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.holds);
    // The counter is static and would carry the restore of an earlier case over into this one.
    HudCallLog::restores = 0;
    resident->m_fBarTarget = resident->m_fBarLevel = resident->m_fBarHoldTime = 0.0f;
    CCameraBase camera(kCameraBaseName, 0);
    camera.m_unHoldFlags = c.holds;
    camera.SetAsCurrentCamera();
    // Thirty frames are longer than the hold of 20, so the bars would already be falling if the
    // camera did not renew its request with every update.
    for (int frame = 0; frame < 30; ++frame) {
      camera.Update(1.0f);
      resident->Update();
    }
    camera.UnsetAsCurrentCamera();
    // The camera has asked 32 times by now: once on becoming current, thirty times in Update and
    // once on stopping. The suspension must still count 1, or the one restore would not undo it.
    EXPECT_EQ(resident->m_pxOverlayManager->m_nSuspendDepth, c.suspended) << "once, however often asked";
    EXPECT_EQ(resident->m_fBarTarget, c.suspended ? 1.0f : 0.0f);
    // 19 sixtieths of hold, then ten steps of 0.1 to nothing.
    for (int frame = 0; frame < 28; ++frame) resident->Update();
    EXPECT_EQ(HudCallLog::restores, 0) << "the bars still up";
    EXPECT_EQ(resident->m_fBarLevel > 0.0f, c.suspended == 1);
    for (int frame = 0; frame < 2; ++frame) resident->Update();
    EXPECT_EQ(HudCallLog::restores, c.suspended);
    EXPECT_EQ(resident->m_boBarsHideHud, 0);
    // The same resident mode serves the next case, which has to start with nothing suspended.
    resident->m_pxOverlayManager->ResetHudSuspension();
  }
  g_globalData.m_pxResidentData = nullptr;
}

TEST_F(ResidentDataTest, ControllerChecksBeginAfterOneAndAHalfSeconds) {
  // The check speaks to the pause menu once its status screen and texts are in: count what it tells.
  static int told = 0;
  const TPauseMenuHooks saved = g_pauseMenuHooks;
  g_pauseMenuHooks = TPauseMenuHooks{};
  // The hooks are plain function pointers, so these lambdas cannot capture; that is why the
  // counter they raise is static.
  g_pauseMenuHooks.hasControllerStatusNode = [](const CFMode*) { return 1; };
  g_pauseMenuHooks.setControllerStatus = [](CFMode*, int) { ++told; };
  CFResourceClient strings;
  // Nothing is loaded. The flag alone makes the string table count as ready, and it is taken back
  // before the object goes out of scope.
  strings.flags |= FRESCLIENT_LOADED;
  CFMode* menuWas = g_globalData.m_pxPauseMenu;
  CFResourceClient* stringsWere = g_globalData.m_pxResidentStringTable;
  CStringTableManager* tablesWere = g_globalData.m_pxStringTableManager;
  CGameMode_ScreenFade* fadeWas = g_globalData.m_pxScreenFade;
  g_globalData.m_pxStringTableManager = nullptr;
  g_globalData.m_pxScreenFade = nullptr;
  CGameMode_ScreenFade menu;  // any mode stands for the menu
  g_globalData.m_pxPauseMenu = &menu;
  g_globalData.m_pxResidentStringTable = &strings;
  for (uint32_t flags : {0u, uint32_t(GAMEFLAG_CONTROLLERCHECKS)}) {
    // A new mode for each pass, because the 1.5 s are counted from its beginning.
    CGameMode_ResidentData* fresh = bkNew(0x100D) CGameMode_ResidentData();
    g_globalData.m_unGameFlags = flags;
    g_globalData.m_unResetFlags = 0;
    // Running, nothing pending: the first check tells the menu whatever port 0 holds.
    g_globalData.m_nControllerCheckState = 0;
    g_globalData.m_boControllerStatusPending = 0;
    // Forgets the status told before, so that the first check has something to tell.
    ResetControllerStatus();
    told = 0;
    int frames = 0;
    // The limit ends the pass in which the checks are off; 200 frames are more than twice the 92
    // that the other one needs.
    while (!told && frames < 200) {
      fresh->Update();
      ++frames;
    }
    if (flags)
      EXPECT_EQ(frames, 92) << "91 sixtieths to pass 1.5 s (90 fall a hair short), then the first check";
    else
      EXPECT_EQ(frames, 200) << "checks off: none";
    fresh->Release();
  }
  g_globalData.m_pxPauseMenu = menuWas;
  g_globalData.m_pxResidentStringTable = stringsWere;
  g_globalData.m_pxStringTableManager = tablesWere;
  g_globalData.m_pxScreenFade = fadeWas;
  // The check state is a global, so it is set back after the test to -1, which leaves no check
  // under way.
  g_globalData.m_nControllerCheckState = -1;
  strings.flags &= ~FRESCLIENT_LOADED;
  g_pauseMenuHooks = saved;
  ResetControllerStatus();
}

// The icon's time runs down from 1.5 to 0. The alpha climbs to 127 over the first quarter second,
// holds until 0.25 is left and falls over the last quarter. Halfway up or down it is 63.5, cut to
// 63.
TEST(HomeMenuIcon, RampsHoldsAndFades) {
  struct Case {
    float t;
    int alpha;
  };
  for (const Case& c : {Case{1.5f, 0}, Case{1.375f, 63}, Case{1.25f, 127}, Case{1.0f, 127}, Case{0.25f, 127},
                        Case{0.125f, 63}, Case{0.0f, 0}})
    EXPECT_EQ(CGameMode_ResidentData::HomeIconAlpha(c.t), c.alpha) << c.t;
}

// The conversations' manager is given a private speakers header of its own: the one-line conversations' row.
TEST_F(ResidentDataTest, TheConversationsOwnASpeakersHeader) {
  // The fixture's mode was made before any class table was set, so it has no header, and that has
  // to be accepted. A second mode, made after the table and the runtime are in place, gets one.
  EXPECT_EQ(resident->m_pxConversationManager->m_pxSpeakersHeader, nullptr) << "no class table here";
  frSetEntityClassTable(&fGameEntityClassTable());
  LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
  auto* withClasses = bkNew(0x100D) CGameMode_ResidentData();
  const CConversationManager* talk = withClasses->m_pxConversationManager;
  ASSERT_NE(talk, nullptr);
  ASSERT_NE(talk->m_pxSpeakersHeader, nullptr);
  EXPECT_EQ(talk->m_pxSpeakersHeader->classId, 369);
  EXPECT_EQ(talk->m_pxSpeakersHeader->flags & FENTCLASS_SHARED, 0u);
  // The header is an instance of its own: it is not marked shared and is not the global one, so
  // changing its values leaves the global class alone.
  EXPECT_NE(talk->m_pxSpeakersHeader, fGlobalEntityClasses[369]);
  withClasses->Release();
  // Points the global back at the fixture's mode, as the second one has just been released. That
  // release comes before the runtime shuts down because the mode owns an entity class.
  g_globalData.m_pxOverlayManager = resident->m_pxOverlayManager;
  frShutdownRuntime();
  frSetEntityClassTable(nullptr);
}

// The icon is its picture on one strip from (200, 140) to (264, 204), grey at the alpha of its time; without
// its picture nothing is drawn, though the time still runs.
TEST_F(ResidentDataTest, TheHomeMenuIconIsDrawnAtItsAlpha) {
  hostViReset();
  hostClockUseFake(true, 0);
  LogOf([] {
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 448, 32, 24, BDISPLAYFLAG_NTSC);
  });
  EXPECT_EQ(resident->m_pxHomeIconTexture, nullptr) << "no resource handler here";
  CFTextureResource icon(0u, "icon");
  // Marks the resource as loaded without a package; its texture is put in by hand for each case.
  icon.flags |= FRESCLIENT_LOADED;
  struct Case {
    bool picture;
    float t;
    int draws, alpha;
  };
  // The first two cases draw on the ramp and on the plateau. The third has time left but no
  // picture, so it draws nothing and yet its time goes down.
  for (const Case& c : {Case{true, 1.375f, 1, 63}, Case{true, 1.0f, 1, 127}, Case{false, 1.0f, 0, 0}}) {
    SCOPED_TRACE(c.t);
    tools::TexrSpec recipe;
    recipe.frames.push_back(tools::TexrImage{8, 8, std::vector<uint8_t>(8 * 8 * 4, 0x80)});
    const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
    icon.texture = c.picture ? bDecodeTexture(bytes.data(), int(bytes.size()), 0, 0) : nullptr;
    resident->m_pxHomeIconTexture = c.picture ? &icon : nullptr;
    resident->m_fHomeIconTime = c.t;
    hostGxRecord(true);
    // The alpha is taken from the time before the step. At 1.375 that gives 63; had the half
    // second been taken off first, 0.875 would give 127.
    resident->CheckAndRenderHomeMenuIcon(0.5f);
    std::vector<std::string> strips, colours, corners;
    for (const std::string& call : hostGxRecordedCalls()) {
      if (call.rfind("GXBegin(", 0) == 0) strips.push_back(call);
      // Colours and corners count from the first GXBegin onwards, so anything sent while the
      // states are set up is left out.
      if (!strips.empty() && call.rfind("GXColor4u8(", 0) == 0) colours.push_back(call);
      if (!strips.empty() && call.rfind("GXPosition3f32(", 0) == 0) corners.push_back(call);
    }
    hostGxRecord(false);
    EXPECT_FLOAT_EQ(resident->m_fHomeIconTime, c.t - 0.5f);
    ASSERT_EQ(int(strips.size()), c.draws);
    if (c.draws) {
      // A triangle strip of four vertices. The corners below come in strip order: upper left,
      // upper right, lower left, lower right.
      EXPECT_EQ(strips[0], "GXBegin(0x98, 0, 4)");
      ASSERT_EQ(colours.size(), 4u);
      for (const std::string& colour : colours) EXPECT_EQ(colour, "GXColor4u8(127, 127, 127, " + std::to_string(c.alpha) + ")");
      EXPECT_EQ(corners, (std::vector<std::string>{"GXPosition3f32(200, 140, 0)", "GXPosition3f32(264, 140, 0)",
                                                   "GXPosition3f32(200, 204, 0)", "GXPosition3f32(264, 204, 0)"}));
    }
    // The icon is taken out of the mode before its texture is deleted, so the mode keeps no
    // pointer to it.
    resident->m_pxHomeIconTexture = nullptr;
    if (icon.texture) bDeleteTexture(icon.texture);
    icon.texture = nullptr;
  }
  icon.flags &= ~FRESCLIENT_LOADED;
  LogOf([] {
    bdCloseDisplay();
    bShutdownDisplay();
  });
  hostClockUseFake(false);
  hostViReset();
}
}  // namespace

TEST_F(ResidentDataTest, TheTransitionVerbs) {
  g_globalData.m_pxResidentData = resident;
  CFPrepareWorldTransition prepare;
  // Fills the one shared command anew and runs it. Both names are cut to 63 characters and a
  // terminator.
  auto run = [&](const char* world, const char* next, int type, int skip) {
    std::snprintf(prepare.parameters.transitionWorldName, 64, "%s", world);
    std::snprintf(prepare.parameters.nextLevelName, 64, "%s", next);
    prepare.parameters.transitionType = type;
    prepare.parameters.skipInFreeMode = uint8_t(skip);
    return PrepareWorldTransition(&prepare);
  };
  // Skipped in free mode: nothing at all, the credits request kept.
  g_globalData.m_unGameFlags = GAMEFLAG_CREDITSNEXT;
  // The verb answers 1 although it was skipped, so the result does not tell whether a world was
  // prepared.
  EXPECT_EQ(run("Trans", "level2", 0, 1), 1);
  EXPECT_EQ(g_globalData.m_pxTransitionWorld, nullptr);
  EXPECT_EQ(g_globalData.m_unGameFlags, uint32_t{GAMEFLAG_CREDITSNEXT});
  // In a story it goes ahead, and the credits request is dropped.
  g_globalData.m_unGameFlags = GAMEFLAG_STORYMODE | GAMEFLAG_CREDITSNEXT;
  run("Trans", "level2", 0, 1);
  // Puts the world on the stack. Replacing it later then has to queue an extraction, which is what
  // the loop below counts.
  stack->fRunActionQueue();
  CFMode* held = g_globalData.m_pxTransitionWorld;
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(g_globalData.m_unGameFlags, uint32_t{GAMEFLAG_STORYMODE});
  // The same three, names in another case: the held world stays; a change of any one replaces it.
  run("TRANS", "Level2", 0, 0);
  EXPECT_EQ(stack->queueCount, 0);
  EXPECT_EQ(resident->m_boLoadTransitionWhenFree, 0);
  EXPECT_EQ(g_globalData.m_pxTransitionWorld, held);
  // Changes one thing at a time: the world's name, the next level, then the type. Any of them
  // makes the request a different one.
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    run(change == 0 ? "Other" : "Trans", change == 1 ? "level3" : "level2", change == 2 ? 1 : 0, 0);
    EXPECT_EQ(resident->m_boLoadTransitionWhenFree, 1);
    EXPECT_EQ(stack->queueCount, 1);  // the held one's extraction
    // Dropping the queued extraction and the waiting load keeps the held world in place, so the
    // next change is compared with the same world.
    stack->queueCount = 0;
    resident->m_boLoadTransitionWhenFree = 0;
  }
  // "TransitionToNextWorld" enters it, its flag offering the save.
  CFTransitionToNextWorld leave;
  leave.parameters.endOfLevel = 1;
  EXPECT_EQ(TransitionToNextWorld(&leave), 1);
  const uint32_t flags = static_cast<CGameMode_TransitionWorld*>(held)->m_unTransitionFlags;
  EXPECT_TRUE(flags & TRANSITION_ACTIVATED);
  // The end of a level sets both save flags and must leave out the extraction, since the save is
  // still to be offered.
  EXPECT_EQ(flags & (TRANSITION_SAVEPENDING | TRANSITION_OFFERSAVE | TRANSITION_EXTRACTWORLD),
            uint32_t{TRANSITION_SAVEPENDING | TRANSITION_OFFERSAVE});
  g_globalData.m_pxResidentData = nullptr;
}

namespace {
std::vector<CFMode_World*> gCreditsFrontEnds;  // made by the credits' return, owned by the test
// Stands in for the game's creator of the front end. Keeping each mode made lets the tests count
// the returns and TearDown release them.
CFMode_World* makeCreditsFrontEnd() {
  gCreditsFrontEnds.push_back(bkNew(0x100D) CFMode_World(0, "FullFrontEnd"));
  return gCreditsFrontEnds.back();
}

// The credits mode over a "Credits World Sector" class naming an overlay, a node hidden for the ending and the
// ending cutscene's camera; the resident mode's cutscene manager and a screen fade.
struct CreditsModeTest : ResidentDataTest {
  void SetUp() override {
    ResidentDataTest::SetUp();
    g_globalData.m_pxResidentData = resident;
    // The manager is a member of this fixture and not on the heap, so TearDown sets the pointer to
    // null before the resident mode is released.
    resident->m_pxCutsceneManager = &cutscenes;
    g_globalData.m_pxScreenFade = bkNew(0x100D) CGameMode_ScreenFade();
    g_pfnCreateFullFrontEnd = makeCreditsFrontEnd;
    sectorClass = fCreateEntityClass(&fCreditsWorldSectorDescriptor);
    TECCreditsWorldSectorParameters* p = fCreditsWorldSettings(sectorClass);
    p->creditsOverlayNode.node = &overlay;
    p->endHideNode.node = &hidden;
    p->endCutsceneNode.node = &camera;
  }
  // The order matters. The sectors first let go of the class they share, then the stack drops its
  // modes, then the credits and front ends are released, and the class is destroyed when nothing
  // refers to it. The base TearDown comes last because it deletes the stack.
  void TearDown() override {
    for (CGameMode_Credits* c : made) {
      if (c->globalSector) {
        c->globalSector->entityClass = nullptr;
        c->globalSector->Release();
        c->globalSector = nullptr;
      }
    }
    stack->fFlushNow(1, nullptr);
    for (CGameMode_Credits* c : made) c->Release();
    for (CFMode_World* f : gCreditsFrontEnds) f->Release();
    gCreditsFrontEnds.clear();
    fDestroyEntityClass(sectorClass);
    g_pfnCreateFullFrontEnd = nullptr;
    g_globalData.m_pxScreenFade->Release();
    g_globalData.m_pxScreenFade = nullptr;
    resident->m_pxCutsceneManager = nullptr;
    g_globalData.m_pxResidentData = nullptr;
    ResidentDataTest::TearDown();
  }
  // Builds by hand what loading a world would supply: a global sector with the settings class, and
  // the overlay and hidden node. The mode is noted in made, and TearDown releases it.
  CGameMode_Credits* make(int32_t skipEnding) {
    auto* c = bkNew(0x100D) CGameMode_Credits(skipEnding);
    c->globalSector = bkNew(0x100D) CFWorldSector("World", nullptr, c);
    c->globalSector->entityClass = sectorClass;
    c->m_pxOverlay = &overlay;
    c->m_pxHiddenNode = &hidden;
    made.push_back(c);
    return c;
  }

  CCutsceneManager cutscenes;
  CFEntityClass* sectorClass = nullptr;
  CFWorldNode overlay{FNODETYPE_OVERLAYSET, 0};
  CFWorldNode hidden{FNODETYPE_NODE, 0};
  CFWorldNode camera{FNODETYPE_CAMERA, 0};
  std::vector<CGameMode_Credits*> made;
};
}  // namespace

TEST_F(CreditsModeTest, FadesInOnceStartedAndOutWithItsCallbackOnceEnded) {
  CGameMode_Credits* c = make(1);
  EXPECT_EQ(g_globalData.m_pxCredits, c);
  // Start and ending are states that one Update leaves again: the first begins the fade in and
  // goes to running, the second begins the fade out and goes idle. What follows the credits is
  // left to the fade's callback.
  c->m_nState = CREDITSSTATE_START;
  c->Update_Main();
  EXPECT_EQ(c->m_nState, CREDITSSTATE_RUNNING);
  EXPECT_EQ(g_globalData.m_pxScreenFade->m_eFadeType, FADETYPE_FROMBLACK);
  c->m_nState = CREDITSSTATE_ENDING;
  c->Update_Main();
  EXPECT_EQ(c->m_nState, CREDITSSTATE_IDLE);
  EXPECT_EQ(g_globalData.m_pxScreenFade->m_eFadeType, FADETYPE_TOBLACK);
  EXPECT_EQ(g_globalData.m_pxScreenFade->m_pfnCallback, &CGameMode_Credits::CreditsFadeOutCallback);
}

TEST_F(CreditsModeTest, OutsideTheStoryTheFadeGoesStraightBackToTheFrontEnd) {
  CGameMode_Credits* c = make(1);
  overlay.ShowNode(1);
  // Called directly, as a finished fade would call it, with the credits mode as its argument.
  CGameMode_Credits::CreditsFadeOutCallback(SCREENFADE_COMPLETED, c);
  EXPECT_FALSE(cutscenes.Busy());
  EXPECT_EQ(c->m_nState, CREDITSSTATE_IDLE);
  ASSERT_EQ(gCreditsFrontEnds.size(), 1u);
  // Without the ending cutscene the overlay is left as it was; hiding it belongs to the other
  // path.
  EXPECT_TRUE(overlay.nodeFlags & FNODE_SHOWN);
}

TEST_F(CreditsModeTest, AfterTheStoryTheEndingCutscenePlaysBeforeTheFrontEnd) {
  CGameMode_Credits* c = make(0);
  overlay.ShowNode(1);
  hidden.ShowNode(1);
  CGameMode_Credits::CreditsFadeOutCallback(SCREENFADE_COMPLETED, c);
  EXPECT_EQ(c->m_nState, CREDITSSTATE_CUTSCENE);
  EXPECT_EQ(cutscenes.m_pxLastCutscene, &camera);
  EXPECT_FALSE(overlay.nodeFlags & FNODE_SHOWN);
  EXPECT_FALSE(hidden.nodeFlags & FNODE_SHOWN);
  // While the cutscene manager is busy an Update changes nothing. Once the cutscene has ended, the
  // next one makes the front end.
  c->Update_Main();
  EXPECT_EQ(c->m_nState, CREDITSSTATE_CUTSCENE);
  EXPECT_TRUE(gCreditsFrontEnds.empty());
  cutscenes.EndCutscene();
  c->Update_Main();
  EXPECT_EQ(c->m_nState, CREDITSSTATE_IDLE);
  EXPECT_EQ(gCreditsFrontEnds.size(), 1u);
  // Without an ending camera the story's credits go straight back as well.
  CGameMode_Credits* other = make(0);
  // The settings class is shared by all the credits modes of this test, so the camera is removed
  // here and put back for the last part.
  fCreditsWorldSettings(sectorClass)->endCutsceneNode.node = nullptr;
  CGameMode_Credits::CreditsFadeOutCallback(SCREENFADE_COMPLETED, other);
  EXPECT_EQ(gCreditsFrontEnds.size(), 2u);
  // The credits world going while its ending cutscene plays ends the cutscene with it.
  CGameMode_Credits* going = make(0);
  fCreditsWorldSettings(sectorClass)->endCutsceneNode.node = &camera;
  CGameMode_Credits::CreditsFadeOutCallback(SCREENFADE_COMPLETED, going);
  ASSERT_TRUE(cutscenes.Busy());
  // Without this the manager would go on playing a cutscene whose camera belongs to a world that
  // is being taken down.
  going->PreShutdown(0);
  EXPECT_FALSE(cutscenes.Busy());
}
