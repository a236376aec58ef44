// The actions that put things in front of the player: the objective and its
// pause-menu page, the HUD's objective slots, the fade, conversations; effects
// and subtrees switched, made intermittent or endless, from animation events
// with and without a bone; the bloom queue, the screen blur, env-map colours
// and mesh alpha; a prop's boing, the remotes' rumble and the hot-or-cold
// tracker.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CBloomEffect.h"
#include "game/core/CControllerRumble.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "kernel/crc.h"
#include "game/core/CQLController.h"
#include "game/core/SectorSettings.h"
#include "game/effects/CFxLightShaft.h"
#include "game/effects/CScreenBlur.h"
#include "game/effects/PropSkyDome.h"
#include "game/entityclasses/managers/CECConversationClasses.h"
#include "game/presentation/CConversation.h"
#include "game/presentation/CConversationSpeakers.h"
#include "nodes/CFWorldNodeCamera.h"
#include "kernel/stringtable.h"
#include "tests/game/string_table_package.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "game/entityclasses/effects/CECTeleportTwisterSkyFireClasses.h"
#include "game/entityclasses/effects/CECFlashSwipeBlurClasses.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/props/CFadePropMesh.h"
#include "game/props/CHotOrColdManager.h"
#include "game/props/CPropGameObject.h"
#include "game/script/actions/fPresentationActionVerbs.h"
#include "kernel/random.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "tests/game/game_world_fixture.h"
#include "tests/game/pause_menu_recorder.h"
#include "tests/support/fake_game_state.h"
#include "world/CFActionListEntry.h"
#include "world/fAnimationEvents.h"

namespace {
TFNodeValue ref(CFWorldNode* node, uint32_t crc = 0) { return TFNodeValue{crc, node, nullptr}; }

struct PresentationActionsTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    state = new FakeGameState();
    gInitProps();
    fCurrentActionNode = nullptr;  // another test's list may have left its node
    fAnimEventParms = TFAnimEventParms{};
  }
  void TearDown() override {
    fCurrentActionNode = nullptr;
    fAnimEventParms = TFAnimEventParms{};
    g_globalData.m_pxPauseMenu = nullptr;
    g_globalData.m_pxHotOrColdManager = nullptr;
    g_globalData.m_pxCurrentWorld = nullptr;
    g_globalData.m_apxPlayers[0] = g_globalData.m_apxPlayers[1] = nullptr;
    g_levelHooks.controller = savedController;
    delete state;
    for (CFWorldNode* n : classed) n->entityClass = nullptr;  // the classes are the test's
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    for (CFEntityClass* c : classes) fDestroyEntityClass(c);
    GameWorldTest::TearDown();
  }
  /// An effect node, endless and finished, under parent when given, of class id when given.
  CFWorldNodeEffect* effect(const char* name, CFWorldNode* parent = nullptr, int classId = -1) {
    auto* e = bkNew(0x100D) CFWorldNodeEffect();
    return place(e, name, parent, classId);
  }
  template <class T>
  T* place(T* e, const char* name, CFWorldNode* parent, int classId) {
    e->nameCrc = bkStringLwrCRC(name, 0);
    sector->AttachSiblingNode(e, nullptr);
    if (parent) e->ReattachNode(parent, nullptr);
    if (classId >= 0) {
      classes.push_back(fCreateEntityClass(fGameEntityClassTable().factories[classId]));
      static_cast<CFWorldNode*>(e)->entityClass = classes.back();
      classed.push_back(e);
    }
    placed(e);
    e->effectFlags = FEFFECT_NOLIFETIME | FEFFECT_FINISHED;
    return e;
  }
  /// A prop made by the class's own node class, at the origin with scale 1.
  template <class T>
  T* prop(const TFEntityClassDescriptor& d) {
    auto* p = bkNew(0x100D) T();
    classes.push_back(fCreateEntityClass(&d));
    static_cast<CFWorldNode*>(p)->entityClass = classes.back();
    classed.push_back(p);
    p->classNameCrc = d.nodeClassCrc;
    sector->AttachSiblingNode(p, nullptr);
    placed(p);
    return p;
  }
  /// The node given a transform of its own at the origin.
  static CFWorldNode* placed(CFWorldNode* n) {
    if (n->currentTransform) return n;
    CFTransform* t = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
    t->AddRef(FREF_STRONG);
    n->currentTransform = n->nextTransform = t;
    return n;
  }
  CFWorldNode* placedNode(const char* name) { return placed(node(name)); }
  static bool on(const CFWorldNodeEffect* e) { return (e->effectFlags & FEFFECT_FINISHED) == 0; }
  CGameProgress& progress() { return state->progress; }
  CBloomEffect& bloom() { return *state->resident->m_pxBloomEffect; }

  FakeGameState* state = nullptr;
  std::vector<CFEntityClass*> classes;
  std::vector<CFWorldNode*> classed;  // the nodes holding them
  decltype(g_levelHooks.controller) savedController = g_levelHooks.controller;
};
}  // namespace

// The objective: stored only with show 0; its page opens on an objective only, and waits behind a screen the
// pause menu holds.
TEST_F(PresentationActionsTest, TheObjectiveIsStoredAndItsPageOpensOrWaits) {
  PauseMenuRecorder menu;
  g_globalData.m_pxPauseMenu = &menu;
  CFShowGameObjectiveText show;
  show.parameters = {1, 3.0f};
  ShowGameObjectiveText(&show);
  EXPECT_EQ(menu.m_nPagesSetUp, 0);  // no objective: nothing opens

  CFSetGameObjectiveText set;
  set.parameters = {0xAAAAu, 0x1234u, 0, 1, 2.0f};
  SetGameObjectiveText(&set);
  EXPECT_EQ(progress().m_unObjectiveTextCRC, 0x1234u);
  EXPECT_EQ(menu.m_nPagesSetUp, 0);  // show 0: stored only

  menu.m_boQuestionBusy = 1;
  ShowGameObjectiveText(&show);
  EXPECT_EQ(menu.m_boObjectivesAfter, 1);
  EXPECT_EQ(menu.m_nPagesSetUp, 0);

  menu.m_boQuestionBusy = 0;
  ShowGameObjectiveText(&show);
  EXPECT_EQ(menu.m_nPagesSetUp, 1);
  EXPECT_EQ(menu.m_nPage, PAUSEPAGE_OBJECTIVES);
}

// The objective slots: indices outside 0-16 touch nothing; a slot without an overlay keeps only its word.
TEST_F(PresentationActionsTest, HudObjectiveSlotsTakeIndicesZeroToSixteen) {
  COverlayManager manager;
  state->resident->m_pxOverlayManager = &manager;
  for (auto& slot : manager.m_axObjectiveSlots) slot.m_boEnabled = 7;
  CFShowHUDObjective v;
  for (int index : {-1, 17, 1000}) {
    v.parameters = {index, 0};
    ShowHUDObjective(&v);
  }
  for (const auto& slot : manager.m_axObjectiveSlots) EXPECT_EQ(slot.m_boEnabled, 7);
  v.parameters = {16, 0};
  ShowHUDObjective(&v);
  EXPECT_EQ(manager.m_axObjectiveSlots[16].m_boEnabled, 0);
  EXPECT_EQ(manager.m_axObjectiveSlots[15].m_boEnabled, 7);
  state->resident->m_pxOverlayManager = nullptr;
}

TEST_F(PresentationActionsTest, FadeScreenFadesToOrFromBlackOverItsSeconds) {
  CFFadeScreen v;
  v.parameters = {0, 2.0f};
  FadeScreen(&v);
  EXPECT_EQ(state->fade->m_eFadeType, FADETYPE_FROMBLACK);
  EXPECT_NEAR(state->fade->m_fRate, -1.0f / 120.0f, 1e-6f);
  v.parameters = {1, 0.5f};
  FadeScreen(&v);
  EXPECT_EQ(state->fade->m_eFadeType, FADETYPE_TOBLACK);
  g_globalData.m_pxScreenFade = nullptr;
  FadeScreen(&v);  // no fade mode: nothing
}

TEST_F(PresentationActionsTest, ASimpleConversationPlaysItsLineAndAConversationNodeTakesOver) {
  CConversationManager& m = *state->resident->m_pxConversationManager;
  m.Init();
  CFWorldNode* speaker = node("Speaker");
  CFStartSimpleConversation v;
  v.parameters = {0, 0x5151u, ref(speaker), 2, {1, 2, 3, 4}, 100, 0};
  StartSimpleConversation(&v);
  EXPECT_EQ(m.m_unCurrentLineCrc, 0x5151u);
  EXPECT_EQ(m.m_pxSpeaker, speaker);
  EXPECT_EQ(m.m_eSpeechGroup, 19);

  // A conversation node: an unresolved one is refused; a normal one ends the one-liner and runs its line; a
  // background one waits behind it; at its end the node has played.
  CFStartConversation start;
  EXPECT_EQ(StartConversation(&start), 1);
  EXPECT_EQ(m.m_unCurrentLineCrc, 0x5151u) << "no node: refused";
  auto conversation = [](uint32_t line, uint8_t background) {
    auto* n = static_cast<CConversation*>(NodeFactory_CConversation());
    n->classNameCrc = bkStringCRC("CConversation", 0);
    n->entityClass = fCreateEntityClass(&fConversationDescriptor);
    auto* c = static_cast<TECConversationParameters*>(fConversationClassSettings(n->entityClass, FENTCLASS_CONVERSATION));
    c->lineCrc = line;
    c->background = background;
    return n;
  };
  CConversation* talk = conversation(0x7070u, 0);
  CConversation* murmur = conversation(0x8080u, 1);
  start.parameters.node = ref(talk);
  StartConversation(&start);
  EXPECT_EQ(m.m_unCurrentLineCrc, 0x7070u);
  EXPECT_EQ(m.m_unPlayingCrc, 0x7070u);
  EXPECT_EQ(m.m_nPriority, CONVERSATIONPRIORITY_NORMAL);
  EXPECT_TRUE(talk->Active());
  CConversation* rival = conversation(0x9090u, 0);
  EXPECT_EQ(m.StartConversation(rival, 19, 0, 0), 0) << "an equal priority is refused";
  EXPECT_EQ(m.m_unCurrentLineCrc, 0x7070u);
  EXPECT_FALSE(rival->Active());
  rival->Delete();
  start.parameters.node = ref(murmur);
  StartConversation(&start);
  EXPECT_EQ(m.m_unCurrentLineCrc, 0x7070u) << "a lower priority waits";
  EXPECT_FALSE(murmur->Active());
  for (int f = 0; f < 200 && m.m_boPlaying; ++f) {
    state->resident->m_pxSpeechManager->Update();
    m.Update();
  }
  EXPECT_FALSE(talk->Active());
  EXPECT_TRUE(talk->HasPlayed());
  // While a cutscene runs only the cutscene's own starts; a node that goes while it plays ends it.
  CFWorldNode scene{FNODETYPE_CAMERA, 0};
  state->resident->m_pxCutsceneManager->StartFullCutscene(&scene, 0, 0, 0);
  StartConversation(&start);
  EXPECT_FALSE(murmur->Active());
  EXPECT_EQ(m.StartConversation(murmur, 19, 0, 1), 1);
  EXPECT_EQ(m.m_nPriority, CONVERSATIONPRIORITY_CUTSCENE);
  state->resident->m_pxCutsceneManager->EndCutscene();
  murmur->Delete();
  EXPECT_EQ(m.m_boPlaying, 0);
  EXPECT_EQ(m.m_punNodeFlags, nullptr);
  talk->Delete();
  CFRevolutionControllerHelp help;
  CFRevolutionControllerHelpAnimationList list;
  EXPECT_EQ(help.parameterLayout->count, 4);
  EXPECT_EQ(list.parameterLayout->count, 21);
  EXPECT_EQ(RevolutionControllerHelp(&help), 1);
  EXPECT_EQ(RevolutionControllerHelpAnimationList(&list), 1);
}

// Intermittent: nothing when the effect already has a lifetime, times included; endless again clears repeat.
TEST_F(PresentationActionsTest, MakeEffectIntermittentChangesOnlyWhatDiffers) {
  CFWorldNodeEffect* e = effect("Spray");
  e->effectFlags &= ~FEFFECT_NOLIFETIME;
  e->lifetime = 4.0f;
  e->restartDelay = 5.0f;
  CFMakeEffectIntermittent v;
  v.parameters = {ref(e), 1, 1.0f, 2.0f};
  MakeEffectIntermittent(&v);
  EXPECT_EQ(e->lifetime, 4.0f);
  EXPECT_EQ(e->restartDelay, 5.0f);
  EXPECT_EQ(e->effectFlags & FEFFECT_REPEAT, 0u);
  v.parameters.intermittent = 0;
  MakeEffectIntermittent(&v);
  EXPECT_NE(e->effectFlags & FEFFECT_NOLIFETIME, 0u);
  v.parameters.intermittent = 1;
  MakeEffectIntermittent(&v);
  EXPECT_EQ(e->effectFlags & FEFFECT_NOLIFETIME, 0u);
  EXPECT_NE(e->effectFlags & FEFFECT_REPEAT, 0u);
  EXPECT_EQ(e->lifetime, 1.0f);
  EXPECT_EQ(e->restartDelay, 2.0f);
}

// Only effect nodes take an intensity, a duration or intermittence: a plain node's memory is left alone.
TEST_F(PresentationActionsTest, EffectVerbsLeaveNodesOfOtherTypesAlone) {
  CFWorldNode* plain = node("Plain");
  const uint32_t flags = plain->nodeFlags;
  CFSetEffectDuration d;
  d.parameters = {ref(plain), 0.0f};
  SetEffectDuration(&d);
  CFSetEffectIntensity i;
  i.parameters = {ref(plain), 0.5f};
  SetEffectIntensity(&i);
  CFMakeEffectIntermittent m;
  m.parameters = {ref(plain), 1, 1.0f, 1.0f};
  MakeEffectIntermittent(&m);
  EXPECT_EQ(plain->nodeFlags, flags);

  CFWorldNodeEffect* e = effect("Glow");
  e->lifetime = 3.0f;
  d.parameters = {ref(e), 0.0f};
  SetEffectDuration(&d);
  EXPECT_NE(e->effectFlags & FEFFECT_NOLIFETIME, 0u);
  EXPECT_EQ(e->lifetime, 3.0f);  // kept
  d.parameters.value = 1.5f;
  SetEffectDuration(&d);
  EXPECT_EQ(e->effectFlags & FEFFECT_NOLIFETIME, 0u);
  EXPECT_EQ(e->lifetime, 1.5f);
}

// CRC 0 takes the acting node's first child; a CRC naming nothing, or no acting node at all, does nothing.
TEST_F(PresentationActionsTest, AnimEventSubtreeFallsBackToTheFirstChildOnlyForCrcZero) {
  CFWorldNode* actor = placedNode("Actor");
  actor->currentTransform->position[0] = 10.0f;
  CFWorldNodeEffect* child = effect("Sparkle", actor);
  CFAnimEvent_SwitchOnEffectRecursive v;
  v.parameters = {ref(nullptr, 0x1234u), 0, 0, {0.0f, 0.0f, 0.0f, 1.0f}, 0};
  fCurrentActionNode = actor;
  AnimEvent_SwitchOnEffectRecursive(&v);
  EXPECT_FALSE(on(child));
  v.parameters.effect.crc = 0;
  fCurrentActionNode = nullptr;
  AnimEvent_SwitchOnEffectRecursive(&v);  // no acting node, no bone
  EXPECT_FALSE(on(child));
  fCurrentActionNode = actor;
  v.parameters.offset[1] = 5.0f;
  AnimEvent_SwitchOnEffectRecursive(&v);
  EXPECT_TRUE(on(child));
  // Outside an event the acting node stands in for the bone.
  EXPECT_NEAR(child->currentTransform->position[0], 10.0f, 1e-4f);
  EXPECT_NEAR(child->currentTransform->position[1], 5.0f, 1e-4f);

  CFAnimEvent_SwitchOffEffectRecursive off;
  off.parameters = {ref(nullptr)};
  AnimEvent_SwitchOffEffectRecursive(&off);
  EXPECT_NE(child->effectFlags & (FEFFECT_SWITCHINGOFF | FEFFECT_FINISHED), 0u);
}

// Only particle systems (class 9 or derived) among the children restart, their last emitter place where they
// now stand.
TEST_F(PresentationActionsTest, EmitParticlesRestartsOnlyParticleSystemChildren) {
  CFWorldNode* actor = placedNode("Actor");
  auto* system = place(bkNew(0x100D) CFWorldNodeParticleSystem(), "Dust", actor, FENTCLASS_DEFAULTPARTICLESYSTEM);
  CFWorldNodeEffect* other = effect("Glow", actor, FENTCLASS_SCREENBLUREFFECT);
  system->currentTransform->position[0] = 7.0f;
  system->previousEmitterPosition[0] = -3.0f;
  system->emissionTimer = 2.0f;
  CFAnimEvent_EmitParticles v;
  AnimEvent_EmitParticles(&v);  // no acting node
  EXPECT_FALSE(on(system));
  fCurrentActionNode = actor;
  AnimEvent_EmitParticles(&v);
  EXPECT_TRUE(on(system));
  EXPECT_FALSE(on(other));
  EXPECT_EQ(system->emissionTimer, 0.0f);
  EXPECT_EQ(system->previousEmitterPosition[0], system->currentTransform->position[0]);
}

TEST_F(PresentationActionsTest, TheStunnedEffectGoesOffOnlyForArmouredEnemies) {
  CFWorldNode* enemy = node("Enemy");
  CFWorldNodeEffect* stun = effect("Stars");
  stun->effectFlags = FEFFECT_NOLIFETIME;  // running
  classes.push_back(fCreateEntityClass(fGameEntityClassTable().factories[FENTCLASS_ARMOUREDENEMY]));
  fArmouredEnemySettings(classes.back())->stunEffectNode = ref(stun);
  CFAnimEvent_SwitchOffStunnedEffect v;
  fCurrentActionNode = enemy;
  classed.push_back(enemy);
  AnimEvent_SwitchOffStunnedEffect(&v);  // a classless node
  EXPECT_TRUE(on(stun));
  EXPECT_EQ(stun->effectFlags & FEFFECT_SWITCHINGOFF, 0u);
  enemy->entityClass = classes.back();
  AnimEvent_SwitchOffStunnedEffect(&v);
  EXPECT_NE(stun->effectFlags & (FEFFECT_SWITCHINGOFF | FEFFECT_FINISHED), 0u);
}

// The bloom queue: the slot reset before the copy, for ever as the largest float, replaceTop pushing on an
// empty queue and overwriting the newest of five, a sixth dropped.
TEST_F(PresentationActionsTest, AddNewBloomResetsCopiesReplacesAndDrops) {
  CFAddNewBloom v;
  v.parameters = {0.5f, -1.0f, 2.0f, {10, 20, 30, 40}, 1.5f, 4, 300, -2, 1};
  AddNewBloom(&v);
  ASSERT_EQ(bloom().m_nNewest, 0);
  const CBloomRequest& r = bloom().m_axRequests[0];
  EXPECT_EQ(r.m_afTimes[0], 0.0f);
  EXPECT_EQ(r.m_afTimes[1], 0.5f);
  EXPECT_EQ(r.m_afTimes[2], FLT_MAX);
  EXPECT_EQ(r.m_afTimes[3], 2.0f);
  EXPECT_EQ(r.m_aunColour[0], 10u);
  EXPECT_EQ(r.m_aunColour[2], 30u);
  EXPECT_EQ(r.m_aunSize[0], 300u);
  EXPECT_EQ(r.m_aunSize[1], uint32_t(-2));
  EXPECT_EQ(r.m_aunSteps[0], 16u);
  EXPECT_EQ(r.m_aunSteps[1], 16u);
  EXPECT_EQ(r.m_unMode, 4u);
  EXPECT_EQ(r.m_fIntensity, 1.5f);
  v.parameters.replaceTop = 0;
  for (int i = 0; i < 4; ++i) AddNewBloom(&v);
  EXPECT_EQ(bloom().m_nNewest, 4);
  v.parameters.bloomCount = 9;
  AddNewBloom(&v);  // a sixth: dropped
  EXPECT_EQ(bloom().m_nNewest, 4);
  EXPECT_EQ(bloom().m_axRequests[4].m_unMode, 4u);
  bloom().m_axRequests[4].m_afTimes[0] = 3.0f;
  v.parameters.replaceTop = 1;
  AddNewBloom(&v);
  EXPECT_EQ(bloom().m_nNewest, 4);
  EXPECT_EQ(bloom().m_axRequests[4].m_unMode, 9u);
  EXPECT_EQ(bloom().m_axRequests[4].m_afTimes[0], 0.0f);  // reset
}

TEST_F(PresentationActionsTest, RemoveBloomKeepsTheLevelsOwnOnlyWhenAsked) {
  CGameMode_World* level = bkNew(0x100D) CGameMode_World();
  g_globalData.m_pxCurrentWorld = level;
  classes.push_back(fCreateEntityClass(fGameEntityClassTable().factories[FENTCLASS_WORLDSECTOR]));
  fWorldSectorSettings(classes.back())->bloomFactor = 1.0f;
  CFEntityClass* hallClass = sector->entityClass;
  sector->entityClass = classes.back();
  level->globalSector = sector;
  CFRemoveBloom v;
  v.parameters = {0.75f, 1};
  RemoveBloom(&v);  // nothing queued
  EXPECT_EQ(bloom().m_nNewest, -1);
  CBloomRequest* own = bloom().TakeRequest();
  *own = CBloomRequest{{2.5f, 1.0f, FLT_MAX, 1.0f}, {1, 2, 3}, {256, 224}, {16, 16}, 3, 1.0f};
  RemoveBloom(&v);
  EXPECT_EQ(own->m_afTimes[2], FLT_MAX);  // the level's own, kept
  fWorldSectorSettings(classes.back())->bloomFactor = 0.0f;
  RemoveBloom(&v);
  EXPECT_EQ(own->m_afTimes[1], 0.0f);
  EXPECT_EQ(own->m_afTimes[2], 2.5f);
  EXPECT_EQ(own->m_afTimes[3], 0.75f);
  fWorldSectorSettings(classes.back())->bloomFactor = 1.0f;
  *own = CBloomRequest{{1.0f, 1.0f, FLT_MAX, 1.0f}, {1, 2, 3}, {256, 224}, {16, 16}, 3, 1.0f};
  v.parameters.keepLevelBloom = 0;
  RemoveBloom(&v);
  EXPECT_EQ(own->m_afTimes[2], 1.0f);
  sector->entityClass = hallClass;
  level->globalSector = nullptr;
  g_globalData.m_pxCurrentWorld = nullptr;
  level->Release();
}

// No time: the blur and the env-map colour change at once instead of dividing by zero; alpha 0 sets the fade
// without switching the blur on.
TEST_F(PresentationActionsTest, ZeroSecondsApplyAtOnceAndAlphaZeroDoesNotSwitchOn) {
  auto* blur = place(bkNew(0x100D) CScreenBlur(), "Blur", nullptr, FENTCLASS_SCREENBLUREFFECT);
  CFScreenBlurSetAlpha a;
  a.parameters = {ref(blur), 0.0f, 2.0f};
  blur->alpha = 0.5f;
  ScreenBlurSetAlpha(&a);
  EXPECT_FALSE(on(blur));
  EXPECT_EQ(blur->targetAlpha, 0.0f);
  EXPECT_NEAR(blur->alphaRate, 0.25f, 1e-6f);
  a.parameters = {ref(blur), 0.8f, 0.0f};
  ScreenBlurSetAlpha(&a);
  EXPECT_TRUE(on(blur));
  EXPECT_EQ(blur->alpha, 0.8f);
  EXPECT_EQ(blur->alphaRate, 0.0f);
  CFScreenBlurSetScale s;
  s.parameters = {ref(blur), 3.0f, 0.0f};
  ScreenBlurSetScale(&s);
  EXPECT_EQ(blur->scale, 3.0f);
  s.parameters = {ref(blur), 1.0f, 4.0f};
  ScreenBlurSetScale(&s);
  EXPECT_NEAR(blur->scaleRate, 0.5f, 1e-6f);
  blur->Update();
  EXPECT_NEAR(blur->scale, 3.0f - 0.5f / 60.0f, 1e-5f);

  auto* p = prop<CPropGameObject>(fGameObjectDescriptor);
  std::memcpy(p->colour, "\x10\x20\x30\x40", 4);
  CFEnvMapColourFade fade;
  fade.parameters = {ref(p), 200, 100, 50, 0, 0.0f};
  EnvMapColourFade(&fade);
  EXPECT_EQ(p->colour[0], 200);
  EXPECT_EQ(p->colourBlendRate, 0.0f);
  fade.parameters.seconds = 2.0f;
  fade.parameters.red = 0;
  EnvMapColourFade(&fade);
  EXPECT_EQ(p->colourFrom[0], 200);
  EXPECT_EQ(p->colourTo[0], 0);
  EXPECT_EQ(p->colourBlendRate, 0.5f);
  CFEnvMapShimmer shimmer;
  shimmer.parameters = {ref(p), 0.0f, 1};
  EnvMapShimmer(&shimmer);
  EXPECT_EQ(p->shimmerRate, 0.0f);
  EXPECT_EQ(p->shimmerAxis, 0);
}

TEST_F(PresentationActionsTest, FadeMeshAlphaToThePresentAlphaChangesNothing) {
  auto* p = prop<CPropGameObject>(fGameObjectDescriptor);
  CFadePropMesh fade;
  fade.enabled = 1;
  fade.actorAlpha = 0.5f;
  p->fade = &fade;
  CFFadeMeshAlpha v;
  v.parameters = {ref(p), 0.5f, 1.0f};
  FadeMeshAlpha(&v);
  EXPECT_EQ(fade.actorFadeState, 0);
  v.parameters.value = 1.0f;
  FadeMeshAlpha(&v);
  EXPECT_EQ(fade.actorFadeState, 1);
  EXPECT_EQ(fade.actorFadeStarted, 1);
  EXPECT_EQ(fade.actorFadeStart, 0.5f);
  EXPECT_EQ(fade.actorFadeDelta, 0.5f);
  EXPECT_EQ(fade.actorFadeDuration, 1.0f);
  p->fade = nullptr;
}

// Boing: both groups off set only the tolerances; a target of 100 % starts at maxPercent and springs back to
// the scale; with no random part two boings are alike.
TEST_F(PresentationActionsTest, BoingStartsItsSpringsFromTheScale) {
  auto* p = prop<CPropGameObject>(fGameObjectDescriptor);
  p->currentTransform->scale[1] = 2.0f;
  p->bounceYTolerance = 9.0f;
  CFStartBoingEffect v;
  v.parameters.prop = ref(p);
  StartBoingEffect(&v);
  EXPECT_EQ(p->bounceYTolerance, 0.0f);
  EXPECT_EQ(p->gameObjectFlags & GAMEOBJECT_SCALESPRING, 0u);

  v.parameters.y = {1, 100.0f, 0.0f, 0.2f, 1.0f, 0.8f, 120.0f, 80.0f};
  StartBoingEffect(&v);
  EXPECT_FLOAT_EQ(p->bounceY.value, 2.4f);
  EXPECT_FLOAT_EQ(p->bounceY.target, 2.0f);
  EXPECT_FLOAT_EQ(p->bounceY.maxValue, 2.4f);
  EXPECT_FLOAT_EQ(p->bounceY.minValue, 1.6f);
  EXPECT_FLOAT_EQ(p->bounceYTolerance, 0.004f);
  EXPECT_EQ(p->bounceXZTolerance, 0.0f);
  EXPECT_NE(p->gameObjectFlags & GAMEOBJECT_SCALESPRING, 0u);
  EXPECT_NE(p->currentTransform->flags & FTRANSFORM_HAS_SCALE, 0u);

  v.parameters.y = {1, 50.0f, 0.0f, 0.2f, 1.0f, 0.8f, 120.0f, 80.0f};
  bHoldRand = 1;
  StartBoingEffect(&v);
  const CHomerBouncy first = p->bounceY;
  bHoldRand = 999;
  StartBoingEffect(&v);
  EXPECT_EQ(p->bounceY.target, first.target);
  EXPECT_FLOAT_EQ(first.target, 1.0f);
}

// A game object whose bit forbids boings keeps everything, its tolerances included.
TEST_F(PresentationActionsTest, ABoingForbiddenByTheFlagChangesNothing) {
  auto* p = prop<CPropGameObject>(fGameObjectDescriptor);
  p->gameObjectFlags |= GAMEOBJECT_NOBOING;
  p->bounceYTolerance = 9.0f;
  p->bounceXZTolerance = 7.0f;
  CFStartBoingEffect v;
  v.parameters.prop = ref(p);
  v.parameters.y = {1, 100.0f, 0.0f, 0.2f, 1.0f, 0.8f, 120.0f, 80.0f};
  v.parameters.xz = v.parameters.y;
  StartBoingEffect(&v);
  EXPECT_EQ(p->bounceYTolerance, 9.0f);
  EXPECT_EQ(p->bounceXZTolerance, 7.0f);
  EXPECT_EQ(p->gameObjectFlags & GAMEOBJECT_SCALESPRING, 0u);
  EXPECT_EQ(p->bounceY.value, 0.0f);
}

// A rumble per player slot, its values held to their limits.
TEST_F(PresentationActionsTest, PadRumbleIsBoundedAndQueuedOnEachPlayer) {
  static CQLController controllers[2];
  for (CQLController& c : controllers) c.StopRumble();
  CFWorldNode* one = node("One");
  CFWorldNode* two = node("Two");
  g_levelHooks.controller = [](CFWorldNode* n) { return &controllers[n->nameCrc == bkStringLwrCRC("Two", 0)]; };
  g_globalData.m_apxPlayers[0] = one;
  CFStartPadRumble v;
  v.parameters = {1.5f, 10.0f, 2.0f, 0.25f, -1.0f, 3};
  StartPadRumble(&v);
  ASSERT_EQ(controllers[0].rumbles.count, 1);
  EXPECT_EQ(controllers[1].rumbles.count, 0);
  g_globalData.m_apxPlayers[1] = two;
  StartPadRumble(&v);
  EXPECT_EQ(controllers[0].rumbles.count, 2);
  ASSERT_EQ(controllers[1].rumbles.count, 1);
  auto* r = static_cast<CControllerRumble*>(controllers[1].rumbles.First());
  EXPECT_EQ(r->duration, 3.0f);
  EXPECT_EQ(r->amplitude, 1.0f);
  EXPECT_EQ(r->attack, 1.0f);
  EXPECT_EQ(r->release, 0.25f);
  EXPECT_EQ(r->delay, 0.0f);
  EXPECT_EQ(r->motorMask, 1);
  EXPECT_EQ(r->waveform, 3);
  EXPECT_EQ(r->state, 0);
  for (CQLController& c : controllers) c.StopRumble();
}

// The tracker prepared without showing anything until tracking starts.
TEST_F(PresentationActionsTest, HotColdTrackerIsPreparedAndStartedApart) {
  CHotOrColdManager tracker;
  tracker.m_fCloseness = 0.7f;
  g_globalData.m_pxHotOrColdManager = &tracker;
  CFWorldNode* player = placedNode("Player");
  CFWorldNode* seed = placedNode("Seed");
  seed->currentTransform->position[0] = 300.0f;
  g_globalData.m_apxPlayers[0] = player;
  CFSetHotColdNodeToTrack v;
  v.parameters = {ref(seed), 50.0f, 0};
  SetHotColdNodeToTrack(&v);
  EXPECT_EQ(tracker.m_pxTarget, seed);
  EXPECT_EQ(tracker.m_fOffsetDistance, 50.0f);
  EXPECT_EQ(tracker.m_fLastDistance, -1.0f);
  EXPECT_NEAR(tracker.m_fRange, 250.0f, 10.0f);
  EXPECT_EQ(tracker.m_fCloseness, 0.0f);
  EXPECT_EQ(tracker.m_boActive, 0);
  CFStartHotColdTracking start;
  start.parameters = {1};
  StartHotColdTracking(&start);
  EXPECT_EQ(tracker.m_boActive, 1);
  // No node: radius and last distance only.
  tracker.m_fCloseness = 0.3f;
  v.parameters = {ref(nullptr), 20.0f, 0};
  SetHotColdNodeToTrack(&v);
  EXPECT_EQ(tracker.m_fOffsetDistance, 20.0f);
  EXPECT_EQ(tracker.m_fCloseness, 0.3f);
}

// The sky's next periods are drawn between the two intervals once they are set.
TEST_F(PresentationActionsTest, LightningSkyIntervalsBoundItsNextPeriods) {
  auto* sky = place(bkNew(0x100D) CLightningSkyEffect(), "Sky", nullptr, FENTCLASS_LIGHTNINGSKYEFFECT);
  CFLightningSkySetIntervals v;
  v.parameters = {ref(sky), 0.5f, 1.0f};
  LightningSkySetIntervals(&v);
  EXPECT_EQ(sky->minInterval, 0.5f);
  EXPECT_EQ(sky->maxInterval, 1.0f);
  int flashes = 0;
  for (int frame = 0, was = 0; frame < 60 * 20; ++frame) {
    sky->Update();
    ASSERT_GE(sky->flashPeriod, 0.5f);
    ASSERT_LE(sky->flashPeriod, 5.0f);
    flashes += sky->flashBrightness != 0 && !was;
    was = sky->flashBrightness;
  }
  EXPECT_GE(flashes, 18);  // about one a period, the first after the default period's wait
  EXPECT_LE(flashes, 41);
  EXPECT_LE(sky->flashPeriod, 1.0f);  // the default period of 5 s has given way
}

// The shaft aims at a target with a transform, moves under it and restarts; a target without one changes nothing.
TEST_F(PresentationActionsTest, MoveLightShaftNeedsATargetWithATransform) {
  auto* shaft = place(bkNew(0x100D) CFxLightShaft(), "Shaft", nullptr, FENTCLASS_LIGHTSHAFTEFFECT);
  CFWorldNode* bare = node("Bare");
  CFWorldNode* lamp = placedNode("Lamp");
  CFMoveLightShaft v;
  v.parameters = {ref(shaft), ref(bare)};
  MoveLightShaft(&v);
  EXPECT_EQ(shaft->target, nullptr);
  EXPECT_FALSE(on(shaft));
  v.parameters.other = ref(lamp);
  MoveLightShaft(&v);
  EXPECT_EQ(shaft->target, lamp);
  EXPECT_EQ(shaft->parent, lamp);
  EXPECT_TRUE(on(shaft));
  CFWorldNodeEffect* plain = effect("Plain");  // an effect of another kind is no shaft
  v.parameters.node = ref(plain);
  MoveLightShaft(&v);
  EXPECT_FALSE(on(plain));
}

// The texture animation goes to the actor's instance; without one nothing changes.
TEST_F(PresentationActionsTest, TextureAnimationNeedsTheActorsInstance) {
  auto* p = prop<CPropGameObject>(fGameObjectDescriptor);
  CFActorResource actor(0, "figure", 0, 0);
  p->actorResource = &actor;
  const int16_t frame = actor.textureFrame;
  CFSetPropTextureAnimation v;
  v.parameters = {ref(p), 2.5f, 0x12345};
  SetPropTextureAnimation(&v);
  EXPECT_EQ(actor.textureFrame, frame);
  EXPECT_EQ(actor.textureSpeed, 1.0f);
  _TBActorInstance instance{};
  actor.instance = &instance;
  SetPropTextureAnimation(&v);
  EXPECT_EQ(actor.textureFrame, int16_t(0x2345));  // the frame's 16 bits
  EXPECT_EQ(actor.textureSpeed, 2.5f);
  actor.instance = nullptr;
  p->actorResource = nullptr;
}

// A conversation node line by line: each line's speaker by its audio name's prefix or by the line's override,
// the subtitle's string and the speaker's colour in the global data, the standard speaker's fill, then the end.
TEST_F(PresentationActionsTest, AConversationNodePlaysItsLinesWithTheSpeakerOfEachLine) {
  gInitConversations();
  CConversationManager& m = *state->resident->m_pxConversationManager;
  CSpeechManager& speech = *state->resident->m_pxSpeechManager;
  m.Init();
  const uint32_t base = tools::nameCrc("talk");
  tools::StringTableSpec lines;
  const char* const audio[] = {"guide_hello", "hero_reply", "guide_door"};
  for (int i = 0; i < 3; ++i)
    lines.entries.push_back({"talk" + std::to_string(i), CConversationManager::LineCrc(base, i), u"Words", u"",
                             audio[i], 0, {}});
  _TBPackageIndex* package = gPackStringTables({{"speech", lines}});
  ASSERT_NE(package, nullptr);
  CFStringTableResource* table = gStringTableResource(package, "speech");
  speech.LoadGroup(0, table, 0);

  CFWorldNode* guide = placedNode("Guide");
  CFWorldNode* hero = placedNode("Hero");
  auto* n = static_cast<CConversation*>(NodeFactory_CConversation());
  n->classNameCrc = bkStringCRC("CConversation", 0);
  n->entityClass = fCreateEntityClass(&fConversationDescriptor);
  auto* c = static_cast<TECConversationParameters*>(fConversationClassSettings(n->entityClass, FENTCLASS_CONVERSATION));
  c->lineCrc = base;
  // The standard speakers: type 3 gives a colour the guide's row leaves empty.
  auto* standard = static_cast<CFWorldNodeDataTable*>(NodeFactory_CConversation());
  int32_t one = 1;
  standard->InitialiseFromStructure(&one);
  standard->rows[0] = fCreateEntityClass(&fStandardConversationSpeakersHeaderDescriptor);
  auto* s = static_cast<TECSpeakerSettings*>(
      fConversationClassSettings(standard->rows[0], FENTCLASS_STANDARDCONVERSATIONSPEAKERSHEADER));
  s->speakerType = 3;
  std::memcpy(s->subtitleColour, "\x10\x20\x30\x7f", 4);
  c->standardSpeakersNode.node = standard;
  // The last line is the hero's by its override, though its name says the guide.
  auto* overrides = static_cast<CFWorldNodeDataTable*>(NodeFactory_CConversation());
  overrides->InitialiseFromStructure(&one);
  overrides->rows[0] = fCreateEntityClass(&fConversationOverrideHeaderDescriptor);
  auto* o = static_cast<TECConversationOverrideHeaderParameters*>(
      fConversationClassSettings(overrides->rows[0], FENTCLASS_CONVERSATIONOVERRIDEHEADER));
  o->lineCrc = CConversationManager::LineCrc(base, 2);
  o->speakerNode.node = hero;
  c->overridesNode.node = overrides;
  int32_t two = 2;
  n->InitialiseFromStructure(&two);
  const char* const names[] = {"guide", "hero"};
  CFWorldNode* const speakers[] = {guide, hero};
  for (int i = 0; i < 2; ++i) {
    n->rows[i] = fCreateEntityClass(&fConversationSpeakersHeaderDescriptor);
    auto* row = static_cast<TECConversationSpeakersHeaderParameters*>(
        fConversationClassSettings(n->rows[i], FENTCLASS_CONVERSATIONSPEAKERSHEADER));
    row->speakerNode.node = speakers[i];
    std::strcpy(row->settings.speakerName, names[i]);
    if (i == 0) row->settings.speakerType = 3;
    else std::memcpy(row->settings.subtitleColour, "\x50\x60\x70\x7f", 4);
  }

  ASSERT_EQ(m.StartConversation(n, 0, 0, 0), 1);
  EXPECT_EQ(m.m_nLineCount, 3);
  // A close shot stands in front of its speaker, who faces along its negated z: the guide, turned half round
  // about y at the origin, faces +z.
  CFWorldNodeCamera* camera = bkNew(0x100D) CFWorldNodeCamera();
  placed(camera);
  c->cameraNode.node = camera;
  const float half[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  std::memcpy(guide->currentTransform->rotation, half, sizeof half);
  m.SetUpCloseCamera(0, 0);
  const float* from = camera->currentTransform->position;
  EXPECT_GT(from[2], 10.0f);
  EXPECT_NEAR(from[0], 0.0f, 1e-3f);
  c->cameraNode.node = nullptr;
  delete camera;
  CFWorldNode* const expected[] = {guide, hero, hero};
  const uint8_t colours[][4] = {{0x10, 0x20, 0x30, 0x7f}, {0x50, 0x60, 0x70, 0x7f}, {0x50, 0x60, 0x70, 0x7f}};
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    ASSERT_EQ(m.m_nLineIndex, line);
    EXPECT_EQ(m.m_pxSpeaker, expected[line]);
    EXPECT_EQ(g_globalData.m_unSubtitleInfo, CConversationManager::LineCrc(base, line));
    EXPECT_EQ(std::memcmp(g_globalData.m_aucSubtitleColour, colours[line], 4), 0);
    // No stream here: each line shows for its one text line's time.
    int frames = 0;
    for (; frames < 400 && m.m_boPlaying && m.m_nLineIndex == line; ++frames) {
      speech.Update();
      m.Update();
    }
    EXPECT_NEAR(frames, int(CSpeechManager::kSecondsPerTextLine * 60.0f) + 2, 2);
  }
  EXPECT_EQ(m.m_boPlaying, 0);
  EXPECT_TRUE(n->HasPlayed());
  EXPECT_EQ(g_globalData.m_unSubtitleInfo, 0u);
  EXPECT_EQ(s->speakerType, 3) << "the standard row keeps its type";
  speech.UnloadGroup(0);
  bDeleteStringTable(table->table);
  table->table = nullptr;
  table->Release();
  bClosePackage(package, 1);
  delete overrides;
  delete standard;
  delete n;
}
