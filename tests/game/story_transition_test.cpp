// The story transitions (L3, L4, L7, L8): black with the loading text until
// the next level's script is parsed and two more seconds have passed, the
// line held until the fade-in starts it, their displays, the prompt and the
// press (a held one does not count), the automatic end without a character or
// a prompt node, a line that keeps stopping without playing given up, and the
// music held from the set-up to the hand-over.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "framework/CFController.h"
#include "framework/CFModeStack.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_LevelTransWorlds.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/HudHooks.h"
#include "game/core/SpecialWorldSettings.h"
#include "game/entityclasses/sectors/CECSpecialWorldSectors.h"
#include "game/hud/overlays/CTextureOverlayAlphaThreshold.h"
#include "input/channelMap.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "tests/world/world_fixture.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldSector.h"

namespace {
constexpr uint32_t kLine = 0x5EEC4u;

std::vector<CFMode_World*> gFrontEnds;
CFMode_World* makeFrontEnd() {
  gFrontEnds.push_back(bkNew(0x100D) CFMode_World(0, "FullFrontEnd"));
  return gFrontEnds.back();
}

// A story transition set up over no current world, its next level "Next" already asked for (the plain
// transition's timed load is tested with it), with the resident mode's speech and conversation managers, the
// music handler and the screen fade.
struct StoryWorld : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    feSystem = &system;
    stack = new CFModeStack();
    feModeStack = stack;
    g.m_pxResidentData = bkNew(0x100D) CGameMode_ResidentData();
    g.m_pxScreenFade = bkNew(0x100D) CGameMode_ScreenFade();
    g.m_pxMusicHandler = &music;
    g.m_pxCurrentWorld = nullptr;
    g_pfnCreateFullFrontEnd = makeFrontEnd;
    g_hudHooks.setAlphaThreshold = fSetAlphaThreshold;
    next = bkNew(0x100D) CGameMode_World(0, "Next", 1);
    next->m_boDeferred = 1;
    channel.max = 32760;
    channelPointer = &channel;
    controller.channels = &channelPointer;
    controller.channelCount = 1;
    character.controller = &controller;
  }
  // The world, its sector, class and nodes go; the managers start afresh.
  void drop() {
    if (world) world->globalSector = nullptr;
    if (sector) {
      sector->entityClass = nullptr;
      sector->Release();
    }
    if (world) world->Release();
    if (sectorClass) fDestroyEntityClass(sectorClass);
    for (CFWorldNode* n : nodes) delete n;
    nodes.clear();
    world = nullptr;
    sector = nullptr;
    sectorClass = nullptr;
    stack->queueCount = 0;
    speech()->Reset();
    *conversations() = CConversationManager();
    conversations()->Init();
    next->m_boDeferred = 1;
    g.m_pxTransitionWorld = nullptr;
    g.m_pxScreenFade->m_eFadeType = FADETYPE_NONE;
    g.m_pxScreenFade->m_pfnCallback = nullptr;
    g.m_pxScreenFade->m_pUserData = nullptr;
  }
  void TearDown() override {
    character.controller = nullptr;
    controller.channels = nullptr;
    drop();
    next->Release();
    for (CFMode_World* f : gFrontEnds) f->Release();
    gFrontEnds.clear();
    stack->queueCount = 0;
    delete stack;
    feModeStack = nullptr;
    g.m_pxResidentData->Release();
    g.m_pxScreenFade->Release();
    g.m_pxResidentData = nullptr;
    g.m_pxScreenFade = nullptr;
    g.m_pxMusicHandler = nullptr;
    g.m_pxTransitionWorld = nullptr;
    g.m_pxCurrentWorld = nullptr;
    g_pfnCreateFullFrontEnd = nullptr;
    g_hudHooks.setAlphaThreshold = nullptr;
    feSystem = nullptr;
    WorldHeapTest::TearDown();
  }
  CSpeechManager* speech() { return g.m_pxResidentData->m_pxSpeechManager; }
  CConversationManager* conversations() { return g.m_pxResidentData->m_pxConversationManager; }

  template <class T>
  T* node(T* n) {
    nodes.push_back(n);
    return n;
  }
  CFWorldNode* plain() { return node(new CFWorldNode(FNODETYPE_NODE, 0)); }
  CFWorldNodeOverlay* overlay() { return node(new CFWorldNodeOverlay(0)); }
  CFWorldNode* counter() {
    CFWorldNode* n = node(NodeFactory_CTextureOverlayAlphaThreshold());
    n->classNameCrc = bkStringCRC("CTextureOverlayAlphaThreshold", 0);
    return n;
  }

  // The world W on a global sector of class `descriptor`, its settings filled by `fill` (the line kLine unless it
  // says otherwise), fixed up and set up, the activation's fade ended.
  template <class W, class P>
  W* make(const TFEntityClassDescriptor& descriptor, EQMVTransitionType type, const std::function<void(P&)>& fill) {
    sectorClass = fCreateEntityClass(&descriptor);
    auto* p = reinterpret_cast<P*>(static_cast<CECDescribedEntityClass*>(sectorClass)->Parameters());
    p->conversationLine = kLine;
    p->transition.speechGroup = 4;
    fill(*p);
    auto* w = bkNew(0x100D) W("Trans", "Next", type, 0);
    world = w;
    sector = bkNew(0x100D) CFWorldSector("World", nullptr, w);
    sector->entityClass = sectorClass;
    w->globalSector = sector;
    w->PostLoadFixup(fFirstFixupPassNumber, 0);
    g.m_pxTransitionWorld = w;
    w->InitBeforeTransition();
    w->state = FWORLDSTATE_RUNNING;
    w->SetupTransition();
    w->m_unTransitionFlags |= TRANSITION_FADEINPENDING;
    // The next level is asked for already; its script parses from here.
    w->m_unTransitionFlags &= ~TRANSITION_LOADPENDING;
    w->m_pxNextWorld = next;
    next->loadingSubState = 6;
    next->state = FWORLDSTATE_RUNNING;
    return w;
  }
  // One frame in poll order: the world's input (A pressed when `press`), the resident managers, the world.
  void frame(CGameMode_StoryTransWorld* w, bool press = false) {
    g.m_pxScreenFade->m_boWaitingForLevel = 0;
    channel.edge = press ? 2 : 0;
    w->Input(0);
    speech()->Update();
    conversations()->Update();
    w->Update();
  }
  // Frames until the transition says it has finished (at most `limit`); the count.
  int framesUntilFinished(CGameMode_StoryTransWorld* w, int limit) {
    for (int n = 1; n <= limit; ++n) {
      frame(w);
      if (w->TransitionFinished()) return n;
    }
    return -1;
  }
  // Frames until the line plays; the count.
  int framesUntilPlaying(CGameMode_StoryTransWorld* w, int limit) {
    for (int n = 1; n <= limit; ++n) {
      frame(w);
      if (speech()->m_unLineFlags & SPEECHLINE_PLAYING) return n;
    }
    return -1;
  }

  CGlobalData& g = g_globalData;
  CFSystem system;
  CFModeStack* stack = nullptr;
  CMusicHandler music;
  CGameMode_World* next = nullptr;
  CFEntityClass* sectorClass = nullptr;
  CFWorldSector* sector = nullptr;
  CGameMode_StoryTransWorld* world = nullptr;
  std::vector<CFWorldNode*> nodes;
  _TBIInputChannel channel{};
  _TBIInputChannel* channelPointer = nullptr;
  CFController controller;
  CFWorldNodeController character;
};

using L3 = TECL3TransitionSectorParameters;
using L4 = TECL4TransitionSectorParameters;
using L7 = TECL7TransitionSectorParameters;
using L8 = TECL8TransitionSectorParameters;
}  // namespace

TEST_F(StoryWorld, WithoutACharacterOrPromptNodeTheyGoOnOnceTheLineIsOverAndL4TwoSecondsLater) {
  struct Case {
    const char* what;
    std::function<CGameMode_StoryTransWorld*(StoryWorld&)> make;
    int extraFrames;  // after the line is over
  } cases[] = {
      {"L3", [](StoryWorld& t) { return t.make<CGameMode_L3TransWorld, L3>(fL3TransitionSectorDescriptor, QMVTRANSITION_L3, [](L3&) {}); }, 0},
      {"L7", [](StoryWorld& t) { return t.make<CGameMode_L7TransWorld, L7>(fL7TransitionSectorDescriptor, QMVTRANSITION_L7, [](L7&) {}); }, 0},
      {"L8", [](StoryWorld& t) { return t.make<CGameMode_L8TransWorld, L8>(fL8TransitionSectorDescriptor, QMVTRANSITION_L8, [](L8&) {}); }, 0},
      {"L4", [](StoryWorld& t) { return t.make<CGameMode_L4TransWorld, L4>(fL4TransitionSectorDescriptor, QMVTRANSITION_L4, [](L4&) {}); }, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGameMode_StoryTransWorld* w = c.make(*this);
    const int toPlay = framesUntilPlaying(w, 400);
    ASSERT_GT(toPlay, 120);  // the 2.0 s delay first
    EXPECT_EQ(music.m_boPaused, 1);
    int played = 0;
    while (!w->m_boFinished && played < 400) frame(w), ++played;
    EXPECT_NEAR(played, 120, 1);  // the line's two seconds
    EXPECT_EQ(conversations()->m_boPlaying, 0);  // the conversation lasted as long as its line
    EXPECT_EQ(w->TransitionFinished(), 0);  // this frame's input came before the line ended
    EXPECT_NEAR(framesUntilFinished(w, 400), 1 + c.extraFrames, 1);
    // The fade to black, then the hand-over lets the music go.
    EXPECT_TRUE(w->m_unTransitionFlags & TRANSITION_FADINGOUT);
    EXPECT_EQ(music.m_boPaused, 1);
    ASSERT_EQ(g.m_pxScreenFade->m_pUserData, w);
    g.m_pxScreenFade->m_pfnCallback(SCREENFADE_COMPLETED, w);
    EXPECT_EQ(music.m_boPaused, 0);
    EXPECT_EQ(g.m_pxTransitionWorld, nullptr);
    EXPECT_EQ(next->m_boDeferred, 0);
    drop();
  }
}

TEST_F(StoryWorld, TheLoadingTextStaysUntilTheScriptIsParsedAndTwoSecondsMore) {
  auto* w = make<CGameMode_L3TransWorld, L3>(fL3TransitionSectorDescriptor, QMVTRANSITION_L3, [](L3&) {});
  next->loadingSubState = 5;
  for (int i = 0; i < 300; ++i) {
    frame(w);
    ASSERT_EQ(g.m_pxScreenFade->m_boWaitingForLevel, 1) << i;
  }
  EXPECT_EQ(w->m_unConversation, 0u);
  next->loadingSubState = 6;
  int shown = 0;
  while (shown < 400) {
    frame(w);
    if (!g.m_pxScreenFade->m_boWaitingForLevel) break;
    ++shown;
  }
  EXPECT_NEAR(shown, 120, 1);  // 2.0 s at a sixtieth a frame
  EXPECT_NE(w->m_unConversation, 0u);
  EXPECT_EQ(speech()->m_unCurrentLine, kLine);
  EXPECT_EQ(speech()->m_boStartHold, 1);  // held until the fade-in starts it
  EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_NONE);
  frame(w);
  EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_FROMBLACK);
  EXPECT_TRUE(speech()->m_unLineFlags & SPEECHLINE_PLAYING);
  EXPECT_EQ(speech()->m_boStartHold, 0);
}

TEST_F(StoryWorld, AButtonHeldAsTheWorldShowsDoesNotCountAFreshPressDoes) {
  CFWorldNode* prompt = plain();
  auto* w = make<CGameMode_L7TransWorld, L7>(fL7TransitionSectorDescriptor, QMVTRANSITION_L7, [&](L7& p) {
    p.controllerNode.node = &character;
    p.continueNode.node = prompt;
  });
  EXPECT_FALSE(prompt->nodeFlags & FNODE_SHOWN);  // hidden at the fix-up
  channel.value = 32760;  // held from the level
  channel.edge = 2;
  channel.pressCount = 1;
  w->GainedVisibility(0x10000000u);
  EXPECT_TRUE(w->pollFlags & 0x80000000u);
  EXPECT_EQ(channel.edge, 0);
  EXPECT_EQ(channel.value, 0);
  // Held on: the debounced channel gives no press, however long the world waits.
  for (int i = 0; i < 600; ++i) {
    g.m_pxScreenFade->m_boWaitingForLevel = 0;
    w->Input(0);
    speech()->Update();
    conversations()->Update();
    w->Update();
  }
  EXPECT_EQ(w->m_boFinished, 1);
  EXPECT_TRUE(prompt->nodeFlags & FNODE_SHOWN);  // the line over, the next level ready
  EXPECT_EQ(w->TransitionFinished(), 0);
  frame(w, true);
  EXPECT_EQ(w->TransitionFinished(), 1);
  EXPECT_TRUE(w->m_unTransitionFlags & TRANSITION_FADINGOUT);
}

TEST_F(StoryWorld, L3CountersNeverShowAReferenceOf0AndADurationOf0EndsTheDisplayAtOnce) {
  struct Case {
    float duration;
    uint8_t starts[2];
  } cases[] = {{1.0f, {200, 3}}, {0.0f, {90, 40}}, {-1.0f, {90, 40}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    CFWorldNode* a = counter();
    CFWorldNode* b = counter();
    auto* w = make<CGameMode_L3TransWorld, L3>(fL3TransitionSectorDescriptor, QMVTRANSITION_L3, [&](L3& p) {
      p.counter1Node.node = a;
      p.counter2Node.node = b;
      p.counter1Start = c.starts[0];
      p.counter2Start = c.starts[1];
      p.countdownTime = c.duration;
    });
    auto* oa = static_cast<CTextureOverlayAlphaThreshold*>(a);
    auto* ob = static_cast<CTextureOverlayAlphaThreshold*>(b);
    EXPECT_EQ(oa->m_nAlphaCompare, 4);
    EXPECT_EQ(oa->m_nAlphaReference, c.starts[0]);
    EXPECT_EQ(ob->m_nAlphaReference, c.starts[1]);
    ASSERT_GT(framesUntilPlaying(w, 400), 0);
    EXPECT_EQ(w->m_boDisplayActive, c.duration > 0.0f ? 1 : 0);
    std::vector<int> seen;
    for (int i = 0; i < 90; ++i) {
      frame(w);
      seen.push_back(oa->m_nAlphaReference);
      ASSERT_GE(oa->m_nAlphaReference, 1);
      ASSERT_GE(ob->m_nAlphaReference, 1);
    }
    EXPECT_EQ(w->m_boDisplayActive, 0);
    if (c.duration > 0.0f) {
      EXPECT_LT(seen[0], 200);
      EXPECT_EQ(ob->m_nAlphaReference, 1);  // its last non-zero value
    } else {
      EXPECT_EQ(oa->m_nAlphaReference, c.starts[0]);  // nothing counted down
    }
    drop();
  }
  // A counter of another class has no countdown, with a log line.
  CFWorldNode* other = overlay();
  const std::string log = LogOf([&] {
    make<CGameMode_L3TransWorld, L3>(fL3TransitionSectorDescriptor, QMVTRANSITION_L3, [&](L3& p) {
      p.counter1Node.node = other;
      p.counter2Node.node = counter();
    });
  });
  EXPECT_NE(log.find("CGameMode_L3TransWorld: ERROR - counter 1 is no alpha-threshold overlay"), std::string::npos);
  EXPECT_EQ(static_cast<CGameMode_L3TransWorld*>(world)->m_apxCounters[0], nullptr);
}

TEST_F(StoryWorld, L4BarFillsOverItsDurationFullAtOnceFor0AndThePopInsFollowIt) {
  struct Case {
    float duration;
    int reversed;
  } cases[] = {{0.0f, 0}, {0.0f, 1}, {1.0f, 0}, {1.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.duration) + (c.reversed ? " reversed" : ""));
    auto* bar = node(new CFWorldNodeTextureOverlay());
    CFWorldNodeOverlay* pops[2] = {overlay(), overlay()};
    auto* w = make<CGameMode_L4TransWorld, L4>(fL4TransitionSectorDescriptor, QMVTRANSITION_L4, [&](L4& p) {
      p.progressBarNode.node = bar;
      p.panelNodes[0].node = pops[0];
      p.panelNodes[1].node = pops[1];
      p.panelPercents[0] = 25.0f;
      p.panelPercents[1] = 75.0f;
      p.barTime = c.duration;
      p.barReversed = uint8_t(c.reversed);
    });
    EXPECT_FALSE(bar->nodeFlags & FNODE_SHOWN);
    EXPECT_EQ(bar->properties[FOVERLAY_YSCALE].value, 0.0f);
    EXPECT_EQ(bar->vBottom, 0.0f);
    for (CFWorldNodeOverlay* p : pops) {
      EXPECT_FALSE(p->nodeFlags & FNODE_SHOWN);
      EXPECT_EQ(p->properties[FOVERLAY_XSCALE].value, 0.0f);
    }
    ASSERT_GT(framesUntilPlaying(w, 400), 0);  // the start frame ran the display's first step
    EXPECT_TRUE(bar->nodeFlags & FNODE_SHOWN);
    if (c.duration == 0.0f) {
      EXPECT_EQ(bar->properties[FOVERLAY_YSCALE].value, 1.0f);
      EXPECT_EQ(bar->vTop, 0.0f);
      EXPECT_EQ(bar->vBottom, 1.0f);
      EXPECT_EQ(w->m_boDisplayActive, 0);
      EXPECT_TRUE(pops[0]->nodeFlags & FNODE_SHOWN);
    } else {
      for (int i = 0; i < 29; ++i) frame(w);  // half a second in
      const float f = bar->properties[FOVERLAY_YSCALE].value;
      EXPECT_NEAR(f, 0.5f, 0.02f);
      EXPECT_NEAR(c.reversed ? 1.0f - bar->vTop : bar->vBottom, f, 1e-6f);
      EXPECT_TRUE(pops[0]->nodeFlags & FNODE_SHOWN);
      EXPECT_FALSE(pops[1]->nodeFlags & FNODE_SHOWN);
      for (int i = 0; i < 40; ++i) frame(w);
      EXPECT_TRUE(pops[1]->nodeFlags & FNODE_SHOWN);
      EXPECT_EQ(bar->properties[FOVERLAY_YSCALE].value, 1.0f);
      EXPECT_EQ(w->m_boDisplayActive, 0);
    }
    drop();
  }
}

TEST_F(StoryWorld, L7RevealsInTurnAtTheirTimesSkippingAMissingOne) {
  CFWorldNodeOverlay* reveals[2] = {overlay(), overlay()};
  CFWorldNode* extra = plain();
  extra->ShowNode(1);
  auto* w = make<CGameMode_L7TransWorld, L7>(fL7TransitionSectorDescriptor, QMVTRANSITION_L7, [&](L7& p) {
    p.panelNodes[0].node = reveals[0];
    p.panelTimes[0] = 0.5f;
    p.panelTimes[1] = 0.1f;  // no overlay: skipped, its time not waited for
    p.panelNodes[2].node = reveals[1];
    p.panelTimes[2] = 1.0f;
    p.panelExtraNodes[2].node = extra;
  });
  auto* l7 = static_cast<CGameMode_L7TransWorld*>(w);
  EXPECT_EQ(l7->m_afRevealTimes[1], FLT_MAX);
  EXPECT_FALSE(extra->nodeFlags & FNODE_SHOWN);
  ASSERT_GT(framesUntilPlaying(w, 400), 0);
  int shownAt[2] = {-1, -1};
  for (int i = 1; i <= 90; ++i) {
    frame(w);
    for (int k = 0; k < 2; ++k)
      if (shownAt[k] < 0 && (reveals[k]->nodeFlags & FNODE_SHOWN)) shownAt[k] = i;
  }
  EXPECT_NEAR(shownAt[0], 29, 1);  // 0.5 s after the start frame
  EXPECT_NEAR(shownAt[1], 59, 1);
  EXPECT_TRUE(extra->nodeFlags & FNODE_SHOWN);
  EXPECT_EQ(w->m_boDisplayActive, 0);
}

TEST_F(StoryWorld, ALineThatKeepsStoppingWithoutPlayingIsGivenUpAfterThreeTries) {
  auto* w = make<CGameMode_L8TransWorld, L8>(fL8TransitionSectorDescriptor, QMVTRANSITION_L8, [](L8&) {});
  // The delay first.
  for (int i = 0; i < 119; ++i) frame(w);
  int starts = 0;
  std::string log;
  for (int i = 0; i < 20 && !w->m_boStarted; ++i) {
    // Each start is reported stopped, unplayed, before the world sees it prepared.
    if (!w->m_unConversation) {
      w->m_unConversation = conversations()->StartSimpleConversation(kLine, nullptr, 100, 0, nullptr, 0, 4, 1, 0);
      if (w->m_unConversation) ++starts;
    }
    speech()->m_unLineFlags = SPEECHLINE_STOPPED | SPEECHLINE_ENDED;
    log += LogOf([&] { frame(w); });
  }
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(w->m_nLineStops, 3);
  EXPECT_NE(log.find("CGameMode_L8TransWorld: ERROR - line 0x0005EEC4 did not play (3 stops"), std::string::npos);
  EXPECT_EQ(w->m_boFinished, 1);
  EXPECT_EQ(w->m_unConversation, 0u);
  EXPECT_EQ(speech()->m_unCurrentLine, 0u);
  frame(w);  // the picture fades in all the same, and the world goes on
  EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_FROMBLACK);
  EXPECT_EQ(framesUntilFinished(w, 3), 1);
}

TEST_F(StoryWorld, ALineThatNeverComesIsGivenUpAfterTenSeconds) {
  auto* w = make<CGameMode_L3TransWorld, L3>(fL3TransitionSectorDescriptor, QMVTRANSITION_L3, [](L3&) {});
  CConversationManager* kept = g.m_pxResidentData->m_pxConversationManager;
  g.m_pxResidentData->m_pxConversationManager = nullptr;  // no conversation can start
  std::string log;
  int frames = 0;
  while (!w->m_boStarted && frames < 2000) {
    log += LogOf([&] {
      w->Input(0);
      w->Update();
    });
    ++frames;
  }
  g.m_pxResidentData->m_pxConversationManager = kept;
  EXPECT_NEAR(frames, 120 + 600, 2);  // the delay, then ten seconds
  EXPECT_NE(log.find("CGameMode_L3TransWorld: ERROR - line 0x0005EEC4 did not play (0 stops, 10.0 s)"),
            std::string::npos);
  EXPECT_EQ(w->m_boFinished, 1);
  EXPECT_EQ(framesUntilFinished(w, 3), 1);  // nothing to wait for once the picture fades in
  EXPECT_EQ(g.m_pxScreenFade->m_eFadeType, FADETYPE_FROMBLACK);
}

TEST_F(StoryWorld, WithoutANextLevelThereIsNoScriptToWaitFor) {
  auto* w = make<CGameMode_L8TransWorld, L8>(fL8TransitionSectorDescriptor, QMVTRANSITION_L8, [](L8&) {});
  // As the plain transition leaves it once it finds no next level to load.
  w->m_pxNextWorld = nullptr;
  w->m_unTransitionFlags |= TRANSITION_NEXTREADY;
  EXPECT_NEAR(framesUntilPlaying(w, 400), 122, 1);  // the 2.0 s delay, the line prepared, then started
  EXPECT_GT(framesUntilFinished(w, 400), 0);
}
