// The world minigame's mode: its intro and results screens in "Overlay
// Sector", the button that dismisses them (not in the first second, only once
// the prompt shows), the audio paused while a screen is up, the end cutscene
// or the fade, and the three ways back: the level under it, a transition world
// loaded meanwhile, the front end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFController.h"
#include "framework/CFModeStack.h"
#include "framework/CFSystem.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_MiniGame.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CPresentationManagers.h"
#include "input/channelMap.h"
#include "kernel/crc.h"
#include "tests/game/hud_call_log.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldSector.h"

namespace {
std::vector<CFMode_World*> gFrontEnds;
CFMode_World* makeFrontEnd() {
  gFrontEnds.push_back(bkNew(0x100D) CFMode_World(0, "FullFrontEnd"));
  return gFrontEnds.back();
}
int gPromptShown = 1;
int gScreensAsked[2] = {};

// A minigame over the level "Level", with an overlay sector and set (or not), its "Cross" channel, the
// resident mode's managers, the music handler and the screen fade; a controller node's callback that counts.
struct MiniGame : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    feSystem = &system;
    stack = new CFModeStack();
    feModeStack = stack;
    HudCallLog::install();
    g.m_pxResidentData = bkNew(0x100D) CGameMode_ResidentData();
    g.m_pxScreenFade = bkNew(0x100D) CGameMode_ScreenFade();
    g.m_pxMusicHandler = &music;
    g_pfnCreateFullFrontEnd = makeFrontEnd;
    g_miniGameHooks = TMiniGameHooks{[](CFWorldNode*, int screen) { ++gScreensAsked[screen & 1]; },
                                     [](const CFWorldNode*) { return gPromptShown; }, nullptr};
    gPromptShown = 1;
    gScreensAsked[0] = gScreensAsked[1] = 0;
    level = bkNew(0x100D) CGameMode_World(0, "Level");
    g.m_pxCurrentWorld = level;
    g.m_pxPreviousWorld = nullptr;
    channel.max = 32760;
    channelPointer = &channel;
    controller.channels = &channelPointer;
    controller.channelCount = 1;
  }
  void TearDown() override {
    overlaySet.sector = nullptr;
    for (CFWorldSector* s : sectorList) s->Release();
    for (CFMode* m : made) {
      auto* w = static_cast<CFMode_World*>(m);
      w->sectorTable = nullptr, w->sectorCount = 0, w->treeRoot = nullptr, w->globalSector = nullptr;
      m->Release();
    }
    for (CFMode_World* f : gFrontEnds) f->Release();
    gFrontEnds.clear();
    controller.channels = nullptr;
    stack->queueCount = 0;
    delete stack;
    feModeStack = nullptr;
    level->Release();
    g.m_pxResidentData->Release();
    g.m_pxScreenFade->Release();
    g.m_pxResidentData = nullptr;
    g.m_pxScreenFade = nullptr;
    g.m_pxMusicHandler = nullptr;
    g.m_pxCurrentWorld = g.m_pxPreviousWorld = nullptr;
    g.m_pxTransitionWorld = nullptr;
    g.m_pxBandMode = nullptr;
    g.m_unResetFlags = 0;
    g_pfnCreateFullFrontEnd = nullptr;
    g_miniGameHooks = TMiniGameHooks{};
    HudCallLog::uninstall();
    feSystem = nullptr;
    WorldHeapTest::TearDown();
  }
  /// The minigame, launched from the level (or reached through a transition world: `frontEnd`), its world
  /// script's sectors "World" and, with `screens`, "Overlay Sector" holding "Overlay Set" (without `set`: none).
  CGameMode_MiniGame* make(bool screens, bool set = true, int frontEnd = 0) {
    auto* m = bkNew(0x100D) CGameMode_MiniGame(0, frontEnd);
    made.push_back(m);
    g.m_pxPreviousWorld = level;
    g.m_pxCurrentWorld = m;
    sectorList.push_back(bkNew(0x100D) CFWorldSector("World", nullptr, m));
    if (screens) {
      CFWorldSector* overlay = bkNew(0x100D) CFWorldSector("Overlay Sector", nullptr, m);
      overlay->sectorNameCrc = bkStringLwrCRC("Overlay Sector", 0);
      sectorList.push_back(overlay);
      if (set) {
        overlaySet.nameCrc = bkStringLwrCRC("Overlay Set", 0);
        overlaySet.sector = overlay;
        m->treeRoot = &overlaySet;
      }
    }
    m->sectorTable = sectorList.data();
    m->sectorCount = int32_t(sectorList.size());
    m->globalSector = sectorList[0];
    m->m_pxController = &controller;
    m->state = FWORLDSTATE_PARSEFAILED;  // the framework's part stands still
    m->m_pfnMiniGameCallback = [](EMINIGAMECALLBACKREASON reason, void* data) {
      static_cast<MiniGame*>(data)->reasons.push_back(reason);
    };
    m->m_pMiniGameCallbackData = this;
    m->PostLoadFixup(fFirstFixupPassNumber, m->sectorCount - 1);
    return m;
  }
  /// `n` frames: input (A pressed when `press`), then update.
  void frames(CGameMode_MiniGame* m, int n, bool press = false) {
    for (int i = 0; i < n; ++i) {
      channel.edge = press ? 2 : 0;
      m->Input(0);
      m->Update();
    }
  }
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    for (int i = 0; i < stack->queueCount; ++i) {
      const TFModeStackAction& a = stack->actionQueue[i];
      out.push_back(std::string(a.code == FMODESTACKACTION_PUSH ? "push " : "extract ") + a.mode->className);
    }
    return out;
  }
  CGlobalData& g = g_globalData;
  CFSystem system;
  CFModeStack* stack = nullptr;
  CMusicHandler music;
  CGameMode_World* level = nullptr;
  std::vector<CFMode*> made;
  std::vector<CFWorldSector*> sectorList;
  CFWorldNode overlaySet{FNODETYPE_NODE, 0};
  _TBIInputChannel channel{};
  _TBIInputChannel* channelPointer = nullptr;
  CFController controller;
  std::vector<int> reasons;
};
}  // namespace

TEST_F(MiniGame, WithoutAnOverlaySectorPlayStartsAtOnceAndTheAudioIsNeverPaused) {
  CGameMode_MiniGame* m = make(false);
  m->WorldActivation();
  frames(m, 90, true);
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_INTROWANTED);  // no intro: the controller node plays
  EXPECT_EQ(music.m_boPaused, 0);
  EXPECT_TRUE(reasons.empty());
  // The results wait only for the button, after a second of screen time.
  m->ShowResults(nullptr, 0);
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_RESULTSSHOWN);
  EXPECT_EQ(reasons, std::vector<int>{MINIGAMECALLBACK_RESULTS});
  frames(m, 60, true);
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_RESULTSSHOWN);
  frames(m, 1, true);
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_FADING);
}

TEST_F(MiniGame, TheIntroTakesTheButtonAfterASecondOnceThePromptShows) {
  CGameMode_MiniGame* m = make(true);
  EXPECT_FALSE(sectorList[1]->sectorFlags & FSECTOR_ENABLED);  // hidden screens do not update
  g.m_pxScreenFade->m_fLevel = 1.0f;
  m->WorldActivation();
  // The one-second fade-in replaces the level's.
  EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_FROMBLACK);
  EXPECT_NEAR(g.m_pxScreenFade->m_fRate, -1.0f / 60.0f, 1e-5f);
  frames(m, 1);
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_INTROSHOWN);
  EXPECT_EQ(reasons, std::vector<int>{MINIGAMECALLBACK_INTRO});
  EXPECT_EQ(gScreensAsked[0], 1);
  EXPECT_TRUE(sectorList[1]->sectorFlags & FSECTOR_ENABLED);
  EXPECT_FALSE(m->pollFlags & 0x40000000u);  // the world stands still under the screen
  EXPECT_EQ(music.m_boPaused, 1);
  EXPECT_EQ(g.m_pxResidentData->m_pxSpeechManager->m_boPaused, 1);
  frames(m, 59, true);  // A within the first second: ignored
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_INTROSHOWN);
  gPromptShown = 0;
  frames(m, 30, true);  // past the second, but the prompt is not shown yet
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_INTROSHOWN);
  gPromptShown = 1;
  frames(m, 1, true);
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_PLAYING);
  EXPECT_EQ(music.m_boPaused, 0);
  EXPECT_FALSE(sectorList[1]->sectorFlags & FSECTOR_ENABLED);
  EXPECT_TRUE(m->pollFlags & 0x40000000u);
}

TEST_F(MiniGame, ResultsWithAnEndCutsceneResumeTheStreamsAndFinishWhenTheCutsceneHasEnded) {
  CGameMode_MiniGame* m = make(true);
  m->WorldActivation();
  frames(m, 1);
  frames(m, 70, true);  // the intro dismissed: the screen time runs on from here
  CFWorldNode cutscene(FNODETYPE_NODE, 0);
  m->ShowResults(&cutscene, 1);
  EXPECT_FALSE(m->globalSector->sectorFlags & FSECTOR_ENABLED);  // the world's nodes stop
  EXPECT_EQ(music.m_boPaused, 1);
  m->ShowResults(nullptr, 0);  // a second call changes nothing
  EXPECT_EQ(m->m_pxEndCutscene, &cutscene);
  EXPECT_EQ(reasons, (std::vector<int>{MINIGAMECALLBACK_INTRO, MINIGAMECALLBACK_RESULTS}));
  frames(m, 1, true);  // the results take the button as soon as their prompt shows
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_CUTSCENE);
  EXPECT_EQ(music.m_boPaused, 0);
  CCutsceneManager* cutscenes = g.m_pxResidentData->m_pxCutsceneManager;
  EXPECT_EQ(cutscenes->m_pxLastCutscene, &cutscene);
  EXPECT_EQ(cutscenes->m_anLastArguments[1], 1);
  frames(m, 5);
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_CUTSCENE);
  cutscenes->m_nState = 0;  // idle, the flag still set: not yet
  frames(m, 1);
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_CUTSCENE);
  cutscenes->m_unFlags = 0;
  frames(m, 2);  // idle, then finished: back to the level under it
  EXPECT_EQ(queued(), std::vector<std::string>{"extract CGameMode_MiniGame"});
  EXPECT_FALSE(m->m_unMiniGameFlags & MINIGAME_ENDED);
}

TEST_F(MiniGame, ResultsWithoutACutsceneFadeWithTheScreenUpAndLeaveTheStreamsPaused) {
  CGameMode_MiniGame* m = make(true);
  CSFXManager* own = m->m_pxSFXManager;
  CSFXManager sounds(m);
  m->m_pxSFXManager = &sounds;
  m->WorldActivation();
  frames(m, 1);
  frames(m, 70, true);
  m->ShowResults(nullptr, 0);
  EXPECT_EQ(sounds.m_boPaused, 1);
  frames(m, 1, true);
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_FADING);
  EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_TOBLACK);
  EXPECT_NEAR(g.m_pxScreenFade->m_fRate, 1.0f / 9.0f, 1e-4f);  // 0.15 s
  EXPECT_TRUE(sectorList[1]->sectorFlags & FSECTOR_ENABLED);      // the results stay up under the fade
  g.m_pxScreenFade->m_fLevel = 1.0f;
  frames(m, 2);
  EXPECT_EQ(queued(), std::vector<std::string>{"extract CGameMode_MiniGame"});
  EXPECT_EQ(music.m_boPaused, 1);
  EXPECT_EQ(g.m_pxResidentData->m_pxSpeechManager->m_boPaused, 1);
  EXPECT_EQ(sounds.m_boPaused, 0);  // the sound channels resume
  m->m_pxSFXManager = own;
}

TEST_F(MiniGame, PlayerZeroIsPosedBeforeTheFirstFrame) {
  static int posed;
  static CFWorldNode* posedNode;
  posed = 0;
  posedNode = nullptr;
  const TLevelHooks saved = g_levelHooks;
  g_levelHooks = TLevelHooks{};  // only the pose: the player here is no character
  g_levelHooks.pose = [](CFWorldNode* player) { ++posed, posedNode = player; };
  CGameMode_MiniGame* m = make(false);
  m->WorldActivation();
  EXPECT_EQ(posed, 0);  // no player 0
  CFWorldNode player(FNODETYPE_PROP, 0);
  g.m_apxPlayers[0] = &player;
  m->WorldActivation();
  EXPECT_EQ(posed, 1);
  EXPECT_EQ(posedNode, &player);
  g.m_apxPlayers[0] = nullptr;
  g_levelHooks = saved;
}

TEST_F(MiniGame, ATransitionWorldLoadedMeanwhileTakesTheWayOut) {
  CGameMode_MiniGame* m = make(false);
  auto* t = bkNew(0x100D) CGameMode_TransitionWorld("Trans", "level2", QMVTRANSITION_GENERIC, 0);
  made.push_back(t);
  g.m_pxTransitionWorld = t;
  m->TransitionWorldLoaded();
  m->WorldActivation();
  m->ShowResults(nullptr, 0);
  frames(m, 61, true);
  g.m_pxScreenFade->m_fLevel = 1.0f;
  frames(m, 2);
  EXPECT_TRUE(queued().empty());  // not back to the level
  EXPECT_EQ(t->m_unTransitionFlags & (TRANSITION_ACTIVATED | TRANSITION_OFFERSAVE | TRANSITION_EXTRACTWORLD),
            uint32_t{TRANSITION_ACTIVATED | TRANSITION_OFFERSAVE | TRANSITION_EXTRACTWORLD});
}

TEST_F(MiniGame, ReturnToTheFrontEndRemovesEveryWorldButNotDuringAReset) {
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "during a reset" : "");
    stack->queueCount = 0;
    CGameMode_MiniGame* m = make(false, true, 1);
    auto* t = bkNew(0x100D) CGameMode_TransitionWorld("Trans", "level2", QMVTRANSITION_GENERIC, 0);
    made.push_back(t);
    CGameMode_World* band = bkNew(0x100D) CGameMode_World(0, "FennBand");
    made.push_back(band);
    g.m_pxTransitionWorld = t;
    g.m_pxBandMode = band;
    m->WorldActivation();
    m->ShowResults(nullptr, 0);
    frames(m, 61, true);
    g.m_pxScreenFade->m_fLevel = 1.0f;
    g.m_unResetFlags = reset ? 0x40000000u : 0u;
    m->m_eMiniGameState = MINIGAMESTATE_IDLE;
    m->Update();
    std::vector<std::string> expected = {"extract CGameMode_MiniGame", "extract Level",
                                         "extract CGameMode_TransitionWorld", "extract FennBand"};
    if (!reset) expected.push_back("push FullFrontEnd");
    EXPECT_EQ(queued(), expected);
    EXPECT_EQ(g.m_pxTransitionWorld, nullptr);
    if (!reset) {
      ASSERT_EQ(gFrontEnds.size(), 1u);
      EXPECT_STREQ(gFrontEnds[0]->worldName, "Full Frontend Levels World");
    }
    g.m_unResetFlags = 0;
  }
}

TEST_F(MiniGame, AnOverlaySectorWithoutTheSetIsPlayedWithoutScreens) {
  CGameMode_MiniGame* m = nullptr;
  const std::string log = LogOf([&] { m = make(true, false); });
  EXPECT_NE(log.find("CGameMode_MiniGame: ERROR - \"Overlay Sector\" without \"Overlay Set\""), std::string::npos);
  EXPECT_EQ(m->m_pxOverlaySector, nullptr);
  m->WorldActivation();
  frames(m, 2);
  EXPECT_EQ(m->m_eMiniGameState, MINIGAMESTATE_INTROWANTED);
  EXPECT_EQ(music.m_boPaused, 0);
}

// Started by name with no level under it, the minigame's way back is the front end, not an empty stack.
TEST_F(MiniGame, WithNoLevelUnderItTheWayBackIsTheFrontEnd) {
  CGameMode_MiniGame* m = make(false);
  g.m_pxPreviousWorld = nullptr;
  m->WorldActivation();
  m->ShowResults(nullptr, 0);
  frames(m, 61, true);
  g.m_pxScreenFade->m_fLevel = 1.0f;
  const std::string log = LogOf([&] { frames(m, 2); });
  EXPECT_NE(log.find("finished: back to the front end"), std::string::npos) << log;
  const std::vector<std::string> q = queued();
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q.front(), "extract CGameMode_MiniGame");
  EXPECT_EQ(q.back(), "push FullFrontEnd");
}
