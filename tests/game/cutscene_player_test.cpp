// Full cutscenes played by the presentation: the camera actor's clip runs to
// its end (held by a cut), under a suspended HUD and paused music, with its
// conversation; the end, a skip or the level going gives all of it back; a
// cutscene that cannot play is logged once and skipped; one kept while another
// plays starts after it; one started under a pause page waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/CFActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFAnimationResource.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CameraActorResource.h"
#include "game/entityclasses/levelitems/CECRefPointClasses.h"
#include "game/core/GameNew.h"
#include "game/presentation/CRefPointCutsceneActor.h"
#include "game/props/CPropBase.h"
#include "sound/sound.h"
#include "game/core/HudHooks.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/core/gNodeFactories.h"
#include "game/presentation/CCutsceneCameraNode.h"
#include "game/presentation/CCutscenePlayer.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeCamera.h"
#include "tests/game/pause_menu_recorder.h"
#include "tests/support/fake_game_state.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"

void fInstallOverlayManagerHooks();

namespace {

// A camera actor whose one clip lasts until the actor's playback time reaches kClipSeconds.
constexpr float kClipSeconds = 0.5f;
CCameraActorResource* sPlaying = nullptr;
int sClipEnd = 0;
int sQueued = 0;
char sInstance;
char sClip;

struct CutscenePlayerTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    savedHud = g_hudHooks;
    savedActor = feActorHooks;
    fInstallOverlayManagerHooks();
    feActorHooks.instanceActor = [](const _TBActorInstance*) { return static_cast<_TBActor*>(nullptr); };
    feActorHooks.findSegmentByCRC = [](_TBActor*, unsigned int crc) {
      return crc == kClipCrc ? reinterpret_cast<_TBActorAnimSegment*>(&sClip) : nullptr;
    };
    feActorHooks.segmentInfo = [](const _TBActorAnimSegment*, TFAnimSegmentInfo* info) {
      *info = {};
      info->end = sClipEnd;
      info->frameDuration = 1024;
    };
    feActorHooks.flushAnimQueue = [](_TBActorInstance*, int) {};
    feActorHooks.queueAnim = [](_TBActorInstance*, unsigned char, _TBActorAnimSegment*, int, int, float, unsigned int,
                                TFActorQueueCallback, void*, int) { return ++sQueued; };
    // The camera actor's own frame: its nodes moved and prepared by the kernel, which the test does without.
    feActorHooks.instanceVisibility = [](const _TBActorInstance*) { return 1; };
    feActorHooks.setInstanceFlags = [](_TBActorInstance*, unsigned int, unsigned int) {};
    feActorHooks.setInstanceOrientation = [](_TBActorInstance*, const float*) {};
    feActorHooks.placeInstance = [](_TBActorInstance*, const float*, const float*, const float*, const float (*)[4]) {};
    feActorHooks.resetRootMotion = [](_TBActorInstance*) {};
    feActorHooks.prepareNodes = [](_TBActorInstance*) {};
    feActorHooks.updateNodes = [](_TBActorInstance*, float, float*, float*) { return 0; };
    feActorHooks.isAnimPlaying = [](_TBActorInstance*, _TBActorAnimSegment**) {
      return sPlaying && sPlaying->playbackTime < kClipSeconds ? 1 : 0;
    };
    state = new FakeGameState();
    cutscenes = state->resident->m_pxCutsceneManager;
    hud = state->resident->m_pxOverlayManager;
    talk = state->resident->m_pxConversationManager;
    feStreamHandler = &streams;
    streams.PushStreamGroup("music", 0.0f, 0);
    gInitCutscenes();
    sClipEnd = 100;
    sQueued = 0;
  }
  void TearDown() override {
    for (Scene* s : {&first, &second}) {
      if (s->actor) s->actor->instance = nullptr;
      delete s->actor;
      if (s->node.entityClass) fDestroyEntityClass(s->node.entityClass);
      s->node.entityClass = nullptr;
    }
    sPlaying = nullptr;
    g_cutsceneHooks = {};
    delete state;
    feStreamHandler = nullptr;
    feActorHooks = savedActor;
    g_hudHooks = savedHud;
    WorldHeapTest::TearDown();
  }
  struct Scene {
    CFWorldNodeCamera node;
    CCameraActorResource* actor = nullptr;
  };
  // A cutscene camera node whose class names a loaded camera actor (unless told otherwise).
  TECCutsceneCameraParameters* scene(Scene& s, uint32_t name, bool withActor = true, bool loaded = true) {
    s.node.nameCrc = name;
    s.node.entityClass = fCreateEntityClass(&fCutsceneCameraDescriptor);
    TECCutsceneCameraParameters* k = fCutsceneCameraSettings(s.node.entityClass);
    k->actorAnimation = kClipCrc;
    if (withActor) {
      s.actor = gNewCameraActorResource(0xCA3E7A00u + name);
      if (loaded) s.actor->instance = reinterpret_cast<_TBActorInstance*>(&sInstance);
      k->cameraActor.client = s.actor;
    }
    return k;
  }
  // Frames of the cutscene manager until it is idle, at most `most`; the frames it took.
  int run(int most) {
    int frames = 0;
    while (cutscenes->Busy() && frames < most) {
      cutscenes->Update();
      ++frames;
    }
    return frames;
  }
  bool musicPaused() { return streams.FindGroup(bkStringCRC("music", 0))->paused != 0; }
  void expectAllGivenBack() {
    EXPECT_FALSE(cutscenes->Busy());
    EXPECT_EQ(hud->m_nSuspendDepth, 0) << "no HUD suspension left";
    EXPECT_FALSE(musicPaused()) << "no paused stream left";
    EXPECT_EQ(talk->m_unFlags & CONVERSATION_RUNNING, 0u) << "no conversation left";
    EXPECT_EQ(bGlobalSampleVolume, 255) << "the sounds' volume back";
    EXPECT_EQ(state->resident->m_fBarTarget, 0.0f) << "the bars going";
  }

  static constexpr uint32_t kClipCrc = 0x5B39BB10u;
  THudHooks savedHud{};
  FEActorHooks savedActor{};
  FakeGameState* state = nullptr;
  CCutsceneManager* cutscenes = nullptr;
  COverlayManager* hud = nullptr;
  CConversationManager* talk = nullptr;
  CFStreamHandler streams;
  Scene first, second;
};

// The clip plays to its end: HUD suspended, music paused and the conversation running meanwhile; a cut holds the
// playback for its seconds; the end gives all of it back.
TEST_F(CutscenePlayerTest, PlaysItsCameraClipToTheEndAndGivesEverythingBack) {
  TECCutsceneCameraParameters* k = scene(first, 0x11u);
  k->conversationLine = 0x5151u;
  k->speechGroup = 19;
  sPlaying = first.actor;
  std::string log = LogOf([&] { cutscenes->StartFullCutscene(&first.node, 0, 1, 1); });
  ASSERT_TRUE(cutscenes->Busy()) << log;
  EXPECT_NE(log.find("CCutsceneManager: cutscene 00000011 plays"), std::string::npos) << log;
  EXPECT_EQ(sQueued, 1);
  EXPECT_EQ(hud->m_nSuspendDepth, 1);
  EXPECT_TRUE(musicPaused());
  EXPECT_NE(talk->m_unFlags & CONVERSATION_RUNNING, 0u);
  first.actor->cutTime = 0.25f;
  log = LogOf([&] { run(10); });
  EXPECT_TRUE(cutscenes->Busy());
  EXPECT_EQ(first.actor->playbackTime, 0.0f) << "held by the cut";
  EXPECT_GT(first.actor->cutTime, 0.0f);
  int frames = 0;
  log = LogOf([&] { frames = run(1000); });
  // 0.25 s of cut, then 0.5 s of clip.
  EXPECT_NEAR(10 + frames, 45, 2) << log;
  EXPECT_NE(log.find("CCutsceneManager: cutscene ends"), std::string::npos) << log;
  expectAllGivenBack();
  EXPECT_EQ(cutscenes->m_unFlags & CUTSCENE_FLAGGED, 0u);
}

// Music left playing when the class says so; a cutscene that the pause of an intro precedes still unpauses it.
TEST_F(CutscenePlayerTest, MusicPausedOnlyAsTheClassSays) {
  scene(first, 0x11u)->pauseMusic = 0;
  sPlaying = first.actor;
  LogOf([&] { cutscenes->StartFullCutscene(&first.node, 0, 0, 0); });
  ASSERT_TRUE(cutscenes->Busy());
  EXPECT_FALSE(musicPaused());
  LogOf([&] { run(1000); });
  expectAllGivenBack();
}

// A cutscene that cannot play logs one line, is skipped, and changes nothing.
TEST_F(CutscenePlayerTest, ACutsceneThatCannotPlayIsLoggedOnceAndSkipped) {
  struct TCase {
    const char* what;
    bool cutsceneClass, withActor, loaded;
    int clipEnd;
    uint32_t clip;
    const char* line;
  } cases[] = {
      {"a node of no cutscene class", false, false, false, 100, kClipCrc, "is no cutscene camera"},
      {"no camera actor", true, false, false, 100, kClipCrc, "has no camera actor"},
      {"a camera actor not loaded", true, true, false, 100, kClipCrc, "has no animation"},
      {"no clip of the name", true, true, true, 100, 0x1234u, "has no animation"},
      {"a clip of no length", true, true, true, 0, kClipCrc, "has no animation"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    if (c.cutsceneClass) scene(s, 0x22u, c.withActor, c.loaded)->actorAnimation = c.clip;
    sClipEnd = c.clipEnd;
    sPlaying = s.actor;
    const std::string log = LogOf([&] { cutscenes->StartFullCutscene(&s.node, 0, 1, 1); });
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    expectAllGivenBack();
    EXPECT_EQ(cutscenes->m_unFlags & CUTSCENE_FLAGGED, 0u);
    if (s.actor) s.actor->instance = nullptr;
    delete s.actor;
    if (s.node.entityClass) fDestroyEntityClass(s.node.entityClass);
    s.node.entityClass = nullptr;
  }
}

// A class naming an origin and a conversation the world does not hold: each said once, and the cutscene plays
// without them, its line alone.
TEST_F(CutscenePlayerTest, NodesTheClassNamesThatDoNotExistAreSaidOnceAndPlayedWithout) {
  TECCutsceneCameraParameters* k = scene(first, 0x11u);
  k->originNode.crc = 0xDEADu;
  k->conversationNode.crc = 0xBEEFu;
  k->conversationLine = 0x5151u;
  sPlaying = first.actor;
  const std::string log = LogOf([&] { cutscenes->StartFullCutscene(&first.node, 0, 0, 0); });
  ASSERT_TRUE(cutscenes->Busy()) << log;
  EXPECT_NE(log.find("CCutsceneManager: cutscene 00000011 names origin node 0000dead, which does not exist: it plays "
                     "where it is\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("CCutsceneManager: cutscene 00000011 names conversation 0000beef, which does not exist: its line "
                     "plays alone\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << "the two, the start and the line's: " << log;
  EXPECT_EQ(talk->m_unCurrentLineCrc, 0x5151u) << "the line alone";
  LogOf([&] { run(1000); });
  expectAllGivenBack();
}

// Kept while the first plays, the second starts when it ends; a skip ends the first early.
TEST_F(CutscenePlayerTest, AKeptCutsceneStartsAfterTheRunningOne) {
  scene(first, 0x11u);
  scene(second, 0x22u);
  sPlaying = first.actor;
  LogOf([&] {
    cutscenes->StartFullCutscene(&first.node, 0, 0, 1);
    cutscenes->StartFullCutscene(&second.node, 0, 0, 1);
  });
  EXPECT_EQ(cutscenes->CurrentCamera(), &first.node);
  first.actor->playbackTime = kClipSeconds;  // the first's clip has played
  LogOf([&] { cutscenes->Update(); });
  EXPECT_EQ(cutscenes->CurrentCamera(), &second.node);
  EXPECT_EQ(hud->m_nSuspendDepth, 1) << "one suspension for the one playing";
  LogOf([&] { cutscenes->EndCutscene(); });
  expectAllGivenBack();
}

// The level going in the middle of a cutscene ends it and drops the kept one, leaving nothing behind: no hold
// lock or held mask, no HUD suspension, no paused stream.
TEST_F(CutscenePlayerTest, TheLevelGoingEndsTheCutsceneAndDropsTheKeptOne) {
  auto* level = bkNew(0x100D) CGameMode_World();
  g_globalData.m_pxCurrentWorld = level;
  level->m_unActiveMask = 0xFFFFFFFFu;
  TECCutsceneCameraParameters* k = scene(first, 0x11u);
  k->conversationLine = 0x5151u;
  k->lockHoldState = 1;
  scene(second, 0x22u);
  sPlaying = first.actor;
  LogOf([&] {
    cutscenes->StartFullCutscene(&first.node, 0, 1, 1);
    cutscenes->StartFullCutscene(&second.node, 0, 0, 1);
  });
  EXPECT_EQ(level->m_boHoldLocked, 1);
  level->m_unActiveMask = 0x20000000u;  // as the cutscene camera's holds left it
  LogOf([&] {
    run(5);
    cutscenes->AbandonCutscenes();
  });
  EXPECT_EQ(level->m_boHoldLocked, 0);
  EXPECT_EQ(level->m_unActiveMask, 0xFFFFFFFFu) << "the level's own mask back";
  g_globalData.m_pxCurrentWorld = nullptr;
  level->Release();
  expectAllGivenBack();
  EXPECT_EQ(cutscenes->m_pxDelayedCutscene, nullptr);
  EXPECT_EQ(sQueued, 1) << "the kept one never started";
}

// Started while a conversation runs: that conversation ends, logged, and the cutscene's own starts.
TEST_F(CutscenePlayerTest, ACutsceneStartedDuringAConversationEndsIt) {
  LogOf([&] { talk->StartSimpleConversation(0x7070u, nullptr, 100, 0, nullptr, 0, 19, 0, 0); });
  ASSERT_NE(talk->m_unFlags & CONVERSATION_RUNNING, 0u);
  scene(first, 0x11u)->conversationLine = 0x5151u;
  sPlaying = first.actor;
  const std::string log = LogOf([&] { cutscenes->StartFullCutscene(&first.node, 0, 0, 0); });
  EXPECT_NE(log.find("a conversation was running; the cutscene ends it"), std::string::npos) << log;
  EXPECT_TRUE(cutscenes->Busy());
  EXPECT_EQ(talk->m_unCurrentLineCrc, 0x5151u);
  LogOf([&] { run(1000); });
  expectAllGivenBack();
}

// Started while a pause page holds play: the cutscene stands still under the page, and once it closes plays to its
// end, leaving nothing behind.
TEST_F(CutscenePlayerTest, ACutsceneStartedDuringAPauseWaitsForItThenPlaysToItsEnd) {
  PauseMenuRecorder menu;
  menu.m_boOpen = 1;
  menu.m_nPage = 3;
  g_globalData.m_pxPauseMenu = &menu;
  g_globalData.m_boControllerStatusPending = 1;
  scene(first, 0x11u)->conversationLine = 0x5151u;
  sPlaying = first.actor;
  LogOf([&] { cutscenes->StartFullCutscene(&first.node, 0, 1, 1); });
  ASSERT_TRUE(cutscenes->Busy());
  LogOf([&] {
    for (int f = 0; f < 100; ++f) state->resident->Update();
  });
  EXPECT_TRUE(cutscenes->Busy()) << "it stands still under the page";
  EXPECT_EQ(first.actor->playbackTime, 0.0f);
  EXPECT_NE(talk->m_unFlags & CONVERSATION_RUNNING, 0u);
  menu.m_boOpen = 0;
  int frames = 0;
  LogOf([&] {
    for (; frames < 1000 && cutscenes->Busy(); ++frames) state->resident->Update();
  });
  EXPECT_NEAR(frames, 30, 2) << "its half second of clip";
  expectAllGivenBack();
  g_globalData.m_pxPauseMenu = nullptr;
  g_globalData.m_boControllerStatusPending = 0;
}

// A prop at (1, 2, 3), shown and enabled, driven through an actor place at (10, 0, 0) under a cutscene whose
// origin node stands at (20, 0, 0).
struct CutsceneActorPlaceTest : CutscenePlayerTest {
  void SetUp() override {
    CutscenePlayerTest::SetUp();
    prop = GAME_NEW CPropBase();
    prop->currentTransform = bkNew(0x100D) CFTransform(0u);
    prop->currentTransform->AddRef(FREF_STRONG);
    setPosition(prop->currentTransform, 1.0f, 2.0f, 3.0f);
    prop->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
    place = static_cast<CRefPointCutsceneActor*>(NodeFactory_CRefPointCutsceneActor());
    place->nameCrc = 0xAC70u;
    place->currentTransform = bkNew(0x100D) CFTransform(0u);
    place->currentTransform->AddRef(FREF_STRONG);
    setPosition(place->currentTransform, 10.0f, 0.0f, 0.0f);
    place->entityClass = fCreateEntityClass(&fRefPointCutsceneActorDescriptor);
    actorSettings()->prop.node = prop;
    origin.currentTransform = bkNew(0x100D) CFTransform(0u);
    origin.currentTransform->AddRef(FREF_STRONG);
    setPosition(origin.currentTransform, 20.0f, 0.0f, 0.0f);
    TECCutsceneCameraParameters* k = scene(first, 0x11u);
    k->originNode.node = &origin;
    first.node.firstChild = place;
    place->parent = &first.node;
    place->nextSibling = place->previousSibling = place;
    sPlaying = first.actor;
  }
  void TearDown() override {
    first.node.firstChild = nullptr;
    fDestroyEntityClass(place->entityClass);
    place->entityClass = nullptr;
    delete place;
    delete prop;
    CutscenePlayerTest::TearDown();
  }
  static void setPosition(CFTransform* t, float x, float y, float z) {
    t->position[0] = x;
    t->position[1] = y;
    t->position[2] = z;
    t->position[3] = 1.0f;
  }
  TECRefPointCutsceneActorParameters* actorSettings() { return fRefPointCutsceneActorSettings(place->entityClass); }
  float propX() const { return prop->currentTransform->position[0]; }

  CFWorldNode origin{FNODETYPE_NODE, 0};
  CPropBase* prop = nullptr;
  CRefPointCutsceneActor* place = nullptr;
};

// Hidden or placed at the start, and placed at the end, as the place's class says; taken over for the whole
// cutscene and given back at its end.
TEST_F(CutsceneActorPlaceTest, ThePropIsTakenOverPlacedAndGivenBackAsItsPlaceSays) {
  struct TCase {
    const char* what;
    uint8_t hide;
    int32_t start, end;
    float during, after;
  } cases[] = {
      {"at the cutscene's origin, then back where it was", 0, 1, 1, 20.0f, 1.0f},
      {"at the place, staying there", 0, 2, 2, 10.0f, 10.0f},
      {"7 at the start is the origin, 7 at the end stays", 0, 7, 7, 20.0f, 20.0f},
      {"left where it is", 0, 0, 0, 1.0f, 1.0f},
      {"hidden whatever the start says, then back", 1, 2, 1, 1.0f, 1.0f},
      {"hidden, then shown at the place", 1, 7, 2, 1.0f, 10.0f},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    setPosition(prop->currentTransform, 1.0f, 2.0f, 3.0f);
    TECRefPointCutsceneActorParameters* a = actorSettings();
    a->hideProp = c.hide;
    a->startPlacement = c.start;
    a->endPlacement = c.end;
    const std::string log = LogOf([&] { cutscenes->StartFullCutscene(&first.node, 0, 0, 0); });
    ASSERT_TRUE(cutscenes->Busy()) << log;
    EXPECT_TRUE(place->IsActing());
    EXPECT_EQ(prop->inCutscene, 1);
    EXPECT_EQ(propX(), c.during);
    EXPECT_EQ((prop->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED)) != 0, !c.hide);
    first.actor->playbackTime = 0.0f;
    LogOf([&] { run(1000); });
    expectAllGivenBack();
    EXPECT_FALSE(place->IsActing());
    EXPECT_EQ(prop->inCutscene, 0);
    EXPECT_EQ(propX(), c.after);
    EXPECT_EQ(prop->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), FNODE_SHOWN | FNODE_ENABLED);
  }
}

// An actor place whose prop is missing: one line, the cutscene skipped, nothing taken over or paused.
TEST_F(CutsceneActorPlaceTest, APlaceWithoutItsPropSkipsTheCutscene) {
  actorSettings()->prop.node = nullptr;
  const std::string log = LogOf([&] { cutscenes->StartFullCutscene(&first.node, 0, 0, 0); });
  EXPECT_NE(log.find("CCutsceneManager: ERROR - actor place 0000ac70 of cutscene 00000011 has no prop, "
                     "cutscene skipped\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
  EXPECT_EQ(sQueued, 0) << "the camera's clip never started";
  expectAllGivenBack();
  EXPECT_EQ(prop->inCutscene, 0);
}

// The class's sounds switch: channels and patches paused and the volume silenced while it plays, as they were
// after; the bars stay up as long as it plays.
TEST_F(CutsceneActorPlaceTest, SoundsPausedAndBarsShownWhileItPlays) {
  for (int pause : {1, 0}) {
    SCOPED_TRACE(pause ? "sounds paused" : "sounds left");
    fCutsceneCameraSettings(first.node.entityClass)->pauseSounds = uint8_t(pause);
    bsSetGlobalSampleVolume(255);
    LogOf([&] { cutscenes->StartFullCutscene(&first.node, 0, 0, 0); });
    ASSERT_TRUE(cutscenes->Busy());
    EXPECT_EQ(bGlobalSampleVolume, pause ? 0 : 255);
    EXPECT_EQ(state->resident->m_fBarTarget, 1.0f);
    EXPECT_EQ(state->resident->m_fBarHoldTime, 0.0f) << "no hold time runs the bars out";
    first.actor->playbackTime = 0.0f;
    LogOf([&] { run(1000); });
    expectAllGivenBack();
  }
}

// The class's animations are lent to the prop's actor for the cutscene and its own set comes back after, each
// held by the actor's link alone and the lent set by the class as well.
TEST_F(CutsceneActorPlaceTest, TheClassAnimationsAreLentForTheCutsceneAndTheActorsOwnComeBack) {
  feResourceHandler = bkNew(0x100D) CFResourceHandler();
  auto* actor = bkNew(0x100D) CFAnimatingActorResource(0, "figure", 4, 0);
  auto* own = bkNew(0x100D) CFAnimationResource(0, bkStringCRC("figure", 0));
  actor->SetAnimationResource(own);
  own->Release();  // the link's reference is the only one
  auto* lent = bkNew(0x100D) CFAnimationResource(0, 0xC0715CE5u);
  actorSettings()->animation.client = lent;
  prop->actorResource = actor;
  prop->animationSlots = 1;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "a second cutscene" : "the first cutscene");
    LogOf([&] { cutscenes->StartFullCutscene(&first.node, 0, 0, 0); });
    ASSERT_TRUE(cutscenes->Busy());
    EXPECT_EQ(actor->animationResource, lent);
    EXPECT_EQ(own->refCount, 1) << "held while unlinked";
    EXPECT_EQ(lent->refCount, 2) << "the class's and the link's";
    first.actor->playbackTime = 0.0f;
    LogOf([&] { run(1000); });
    EXPECT_FALSE(place->IsActing());
    EXPECT_EQ(actor->animationResource, own);
    EXPECT_EQ(own->refCount, 1);
    EXPECT_EQ(lent->refCount, 1);
  }
  prop->actorResource = nullptr;
  actor->Release();
  actorSettings()->animation.client = nullptr;
  lent->Release();
  delete feResourceHandler;
  feResourceHandler = nullptr;
}

// The node's factory row makes a cutscene camera node, whose camera views through the actor of its class.
TEST_F(CutscenePlayerTest, TheCutsceneCameraNodeIsMadeByItsFactoryRow) {
  const TFNodeFactory factory = gBuiltNodeFactory("CCutsceneCameraNode");
  ASSERT_NE(factory, nullptr);
  auto* node = dynamic_cast<CCutsceneCameraNode*>(factory());
  ASSERT_NE(node, nullptr);
  auto* camera = dynamic_cast<CActorCamera*>(node->CreateCamera());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->Actor(), nullptr) << "no owner node yet";
  EXPECT_EQ(camera->TakeActorView(), 0);
  scene(first, 0x11u);
  camera->m_pxOwnerNode = node;
  node->entityClass = first.node.entityClass;
  EXPECT_EQ(camera->Actor(), first.actor);
  first.actor->cutTime = 1.0f;
  EXPECT_EQ(camera->TakeActorView(), 0) << "held by a cut";
  node->entityClass = nullptr;
  delete camera;
  delete node;
}

}  // namespace
