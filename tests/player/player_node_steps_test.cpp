// The player node's remaining steps: the fix-up's alternative hit effect and
// sound set, the effect timer, the settle count of a new level, the shadow
// image's target and texture swap, the shutdown's release of the flight's
// nodes, and a class that names nodes the world lacks.
#include "display/rendertarget.h"
#include "display/texture.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CStringCRC.h"
#include "game/core/MainCharacterLoaderInfo.h"
#include "framework/CFResourceClient.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "game/props/CPropGameObject.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "tools/world_writer_particles.h"
#include "tests/support/fake_game_state.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct PlayerNodeStepsTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    state = new FakeGameState();
  }
  void TearDown() override {
    g_globalData.m_pxLoadSaveManager = nullptr;
    g_globalData.m_pxPlayerRenderTarget = nullptr;
    delete state;
    PlayerWorldTest::TearDown();
  }
  /// A node at the origin fixed to the player, as the flight's props and effects are.
  static tools::WorldNode attachedToPlayer(const char* name) {
    tools::WorldNode n = spawnPoint(name, 0.0f, 0.0f, 0.0f);
    n.record.hasAttachment = true;
    n.record.attachment.target = "Snivvet";
    return n;
  }
  FakeGameState* state = nullptr;
};

TEST_F(PlayerNodeStepsTest, BurlowHitAltStandsInForTheFirstHitEffectOnlyWithTheAlternativeFlag) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {spawnPoint("Spark", 0, 0, 0), spawnPoint("Burlow Hit Alt", 0, 0, 0)});
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    m->hitFxNode[0].node = node("Spark");
    state->progress.m_bAlternativeFlag = flag;
    snivvet->UseAlternativeHitEffect(world);
    EXPECT_EQ(m->hitFxNode[0].node, node(flag ? "Burlow Hit Alt" : "Spark"));
  }
}

// The states' sounds are the second word of each flight pair and the sprint's; the shot quacks in the levels of
// major level 6 (references 26 to 32) while the alternative flag is set.
TEST_F(PlayerNodeStepsTest, TheSoundSetIsCopiedAndTheShotQuacksOnlyInItsLevelWithTheFlag) {
  CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
  const uint32_t quack = g_globalData.m_aunFixedNameCRCs[CStringCRC::S_DUCK_QUACK];
  ASSERT_NE(quack, 0u);
  loadWorld(kRemote);
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  for (int i = 0; i < 14; ++i) m->flightSoundPair[i] = 0x100u + uint32_t(i);
  m->sprintSound = 0x94u;
  m->drivingHandlingSet = 1;
  const struct {
    int flag;
    int32_t level;
    bool quacks;
  } cases[] = {{0, 26, false}, {1, 26, true}, {1, 32, true}, {1, 25, false}, {1, 33, false}, {1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flag << " " << c.level);
    state->progress.m_bAlternativeFlag = c.flag;
    giveLevelInformation()->levelReference = c.level;
    snivvet->CopySoundSet();
    EXPECT_EQ(snivvet->soundSet[0], c.quacks ? quack : 0x101u);
    for (int i = 1; i < 7; ++i) EXPECT_EQ(snivvet->soundSet[i], 0x101u + 2u * uint32_t(i)) << i;
    EXPECT_EQ(snivvet->soundSet[7], 0x94u);
    EXPECT_EQ(snivvet->handlingSet, 1);
  }
}

// The effect time runs down by the frame time only while the class has its effect node, and ends at 0.
TEST_F(PlayerNodeStepsTest, TheEffectTimeRunsOutOnlyWithAnEffectNode) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {spawnPoint("Sweat", 0, 0, 0)});
  start();
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  snivvet->effectTime = MAINCHARACTER_SWEAT_TIME;
  playerFrame();
  EXPECT_EQ(snivvet->effectTime, MAINCHARACTER_SWEAT_TIME);
  m->operateEffect.node = node("Sweat");
  playerFrame();
  EXPECT_FLOAT_EQ(snivvet->effectTime, MAINCHARACTER_SWEAT_TIME - 1.0f / 60.0f);
  for (int f = 0; f < 12; ++f) playerFrame();
  EXPECT_EQ(snivvet->effectTime, 0.0f);
  m->operateEffect.node = nullptr;
}

// Past five unheld frames without the letterbox the player counts as settled in the level; held or behind the
// letterbox it does not count.
TEST_F(PlayerNodeStepsTest, ThePlayerSettlesAfterFiveFreeFrames) {
  CLoadSaveManager saves;
  g_globalData.m_pxLoadSaveManager = &saves;
  loadWorld(kRemote);
  state->resident->m_fBarLevel = 1.0f;
  for (int f = 0; f < 10; ++f) playerFrame();
  EXPECT_EQ(saves.m_boPlayerSettled, 0);
  state->resident->m_fBarLevel = 0.0f;
  gameWorld->m_unActiveMask &= ~MAINCHARACTER_HOLD_BIT;
  for (int f = 0; f < 10; ++f) playerFrame();
  EXPECT_EQ(saves.m_boPlayerSettled, 0);
  gameWorld->m_unActiveMask |= MAINCHARACTER_HOLD_BIT;
  for (int f = 0; f < 5; ++f) playerFrame();
  EXPECT_EQ(saves.m_boPlayerSettled, 0);
  playerFrame();
  EXPECT_EQ(saves.m_boPlayerSettled, 1);
}

// Held on foot, the arms still take their frame (and so come back); the frame does nothing else.
TEST_F(PlayerNodeStepsTest, HeldOnFootTheArmsStillTakeTheirFrame) {
  loadWorld(kRemote);
  start();
  gameWorld->m_unActiveMask &= ~MAINCHARACTER_HOLD_BIT;
  const int32_t frame = snivvet->arms[0].frameIndex;
  const float time = snivvet->stateSystem.timeInState;
  playerFrame();
  EXPECT_EQ(snivvet->held, 1);
  EXPECT_EQ(snivvet->arms[0].frameIndex, (frame + 1) % STRETCHARM_FRAMES);
  EXPECT_EQ(snivvet->stateSystem.timeInState, time);
}

TEST_F(PlayerNodeStepsTest, OnlyShadowKindTwoTakesTheSharedShadowImage) {
  _TBRenderTarget target{};
  g_globalData.m_pxPlayerRenderTarget = &target;
  loadWorld(kRemote);
  EXPECT_EQ(CPropMainCharacter::ms_pxRenderTarget, &target);
  for (int32_t kind : {0, 1, 2, 3}) {
    snivvet->GameObjectSettings()->shadowKind = kind;
    snivvet->TakeShadowImage();
    EXPECT_EQ(snivvet->shadowImage, kind == 2 ? &target : nullptr) << kind;
  }
}

// The swap keeps the texture while the image draws it, and otherwise stands the image in; the player's shutdown
// takes the swap off the texture, which outlives it.
TEST_F(PlayerNodeStepsTest, TheShadowTextureSwapKeepsTheTextureWhileItIsDrawnAndLeavesWithThePlayer) {
  loadWorld(kRemote);
  _TBTexture texture{};
  bdSetTextureCallback(&texture, BTEXCALLBACK_BIND, CPropMainCharacter::SwapShadowTextureCallback, snivvet);
  snivvet->shadowCallbackTexture = &texture;
  snivvet->shadowTextureCallback = 1;
  usingOriginalTex = 1;
  EXPECT_EQ(CPropMainCharacter::SwapShadowTextureCallback(&texture, 0, snivvet), 1);
  usingOriginalTex = 0;
  EXPECT_EQ(CPropMainCharacter::SwapShadowTextureCallback(&texture, 0, snivvet), 0);
  EXPECT_EQ(CPropMainCharacter::SwapShadowTextureCallback(&texture, 0, nullptr), 1);
  snivvet->PreShutdown(fFirstShutdownPassNumber);
  EXPECT_EQ(texture.bindCallback, nullptr);
  EXPECT_EQ(snivvet->shadowTextureCallback, 0);
}

// At shutdown the flight's props are let go, disabled and hidden; the flight's effects are only let go.
TEST_F(PlayerNodeStepsTest, ShutdownLetsTheFlightNodesGo) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(),
            {attachedToPlayer("Craft"), attachedToPlayer("Craft2"), attachedToPlayer("Trail")});
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  m->splineVehicleProp.node = node("Craft");
  m->splineVehicleProp2.node = node("Craft2");
  m->flyEffect1.node = node("Trail");
  for (const char* name : {"Craft", "Craft2", "Trail"}) {
    ASSERT_NE(node(name)->attachment, nullptr) << name;
    node(name)->ShowNode(1);
    node(name)->EnableNode(1);
  }
  snivvet->PreShutdown(fLastShutdownPassNumber);
  for (const char* name : {"Craft", "Craft2", "Trail"}) {
    SCOPED_TRACE(name);
    const bool prop = name[0] == 'C';
    EXPECT_EQ(node(name)->attachment, nullptr);
    EXPECT_EQ((node(name)->nodeFlags & FNODE_SHOWN) != 0, !prop);
    EXPECT_EQ((node(name)->nodeFlags & FNODE_ENABLED) != 0, !prop);
  }
  for (TFNodeValue* v : {&m->splineVehicleProp, &m->splineVehicleProp2, &m->flyEffect1}) v->node = nullptr;
}

// With the alternative flag the drive's start gives each particle system down the first boost flame's first
// children the class's other flame texture; without it they keep their own.
TEST_F(PlayerNodeStepsTest, TheBoostFlamesTakeTheOtherTextureOnlyWithTheAlternativeFlag) {
  tools::WorldNodeRecord r;
  r.transformKind = 1;
  tools::WorldNode flame = tools::worldParticleSystemNode("Flame", tools::WorldParticleSystemClass{}, {}, r);
  flame.children = {tools::worldParticleSystemNode("Inner", tools::WorldParticleSystemClass{}, {}, r)};
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {flame});
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  CFResource other(0u, 0x0F1A3Eu, FRESCLIENT_TEXTURE);
  m->boostFlameEffect[0].node = node("Flame");
  m->boostFlameAltTexture.client = &other;
  // The flames' own classes, whatever node class stands for the particle systems here.
  auto texture = [&](const char* name) -> TFResourceValue& {
    CFEntityClass* c = static_cast<CFWorldNodeEffect*>(node(name))->currentParameters;
    return reinterpret_cast<TECDefaultParticleSystemParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters())
        ->texture;
  };
  ASSERT_NE(node("Inner"), nullptr);
  for (const char* name : {"Flame", "Inner"}) {
    ASSERT_EQ(node(name)->type, FNODETYPE_EFFECT) << name;
    ASSERT_NE(static_cast<CFWorldNodeEffect*>(node(name))->currentParameters, nullptr) << name;
  }
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    state->progress.m_bAlternativeFlag = flag;
    snivvet->states.Drive.UseAlternativeFlames(m);
    for (const char* name : {"Flame", "Inner"}) EXPECT_EQ(texture(name).client, flag ? &other : nullptr) << name;
  }
  // The stand-in outlives nothing: the classes forget it before the world goes.
  for (const char* name : {"Flame", "Inner"}) texture(name).client = nullptr;
  m->boostFlameAltTexture.client = nullptr;
  m->boostFlameEffect[0].node = nullptr;
}

// In level kind 0 the bounce's stand-in, while shown, lays its ground shadow from this frame's altitude probe.
TEST_F(PlayerNodeStepsTest, TheShownStandInLaysItsShadowFromTheAltitudeProbeInLevelKindZero) {
  loadWorld(kRemote);
  start();
  CFWorldNodeDecalSystem decals;
  TFDecalSystemLimits limits{600, 40, 0, 6, 0, 0};
  decals.InitialiseFromStructure(&limits);
  gameWorld->m_pxShadowDecalSystem = &decals;
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  const struct {
    bool shown;
    int32_t levelKind;
    bool shadow;
  } cases[] = {{true, 0, true}, {false, 0, false}, {true, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " " << c.levelKind);
    CPropGameObject stand;
    CFEntityClass* cls = EntityClassFactory_GameObject();
    stand.CFWorldNode::entityClass = cls;
    fGameObjectSettings(cls)->shadowKind = 1;
    const float at[3] = {0.0f, 20.0f, 0.0f};
    stand.currentTransform = bkNew(0x100D) CFTransform(at, 0);
    stand.currentTransform->AddRef(FREF_STRONG);
    stand.boundingRadius = 30.0f;
    stand.groundAltitude = 20.0f;
    stand.ShowNode(c.shown ? 1 : 0);
    _TBCollision& probe = g_axAltitudeCollInfo[0];
    probe.time = 0.5f;
    for (int k = 0; k < 4; ++k) probe.point[k] = k == 3 ? 1.0f : 0.0f, probe.normal[k] = k == 1 || k == 3 ? 1.0f : 0.0f;
    m->buttBounceProp.node = &stand;
    m->characterKind = c.levelKind;
    snivvet->CPropMainCharacter::PostUpdate();
    EXPECT_EQ(stand.shadowDecal != nullptr, c.shadow);
    stand.TurnOffShadow();
    m->buttBounceProp.node = nullptr;
  }
  m->characterKind = 0;
  gameWorld->m_pxShadowDecalSystem = nullptr;
}

// A class naming nodes the world lacks (the bounce's stand-in, the giant form's effect node) is told once for
// each at fix-up, and the frames after say nothing more.
TEST_F(PlayerNodeStepsTest, MissingNodesAreToldOnceAtFixup) {
  CFEntityClass* defaults = EntityClassFactory_MainCharacter();
  TECMainCharacterParameters* m = fMainCharacterSettings(defaults);
  m->controllerNode.crc = bkStringLwrCRC("pad", 0);
  m->buttBounceProp.crc = tools::worldNameCrc("NoStand");
  m->giantAntennaNode.crc = tools::worldNameCrc("NoAntenna");
  const tools::WorldClassRecord cls = tools::worldClassRecordOf(
      fMainCharacterDescriptor, 1, static_cast<CECDescribedEntityClass*>(defaults)->Parameters());
  fDestroyEntityClass(defaults);
  script(kRemote);
  log = LogOf([&] { ASSERT_TRUE(load({players::controllerNode("Pad", playerPad()), player("Snivvet", cls)})); });
  snivvet = as<CPropMainCharacter>("Snivvet");
  ASSERT_NE(snivvet, nullptr);
  gameWorld->m_eGameType = MAINCHARACTER_ON_FOOT;
  giveLevelInformation();
  for (const auto& [value, name] : {std::pair{137, "NoStand"}, std::pair{172, "NoAntenna"}}) {
    char line[128];
    std::snprintf(line, sizeof line, "value %d names node 0x%08X, which does not exist", value,
                  unsigned(tools::worldNameCrc(name)));
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line;
  }
  const std::string frames = LogOf([&] {
    for (int f = 0; f < 5; ++f) playerFrame();
  });
  EXPECT_EQ(frames.find("which does not exist"), std::string::npos) << frames;
}

// The costume the loader table picks for the player (the row its class names, the choice its group's progress
// record holds) is wanted by the world while the player is in it and let go at the first shutdown pass.
TEST_F(PlayerNodeStepsTest, TheChosenCostumesPackageIsLetGoAtShutdown) {
  static const TMainCharacterCostume kSuits[] = {{"p_suit0", "suit0"}, {"p_suit1", "suit1"}, {"", ""}};
  g_pxMainCharacterLoaderInfo[5] = {kSuits, 2, 0};
  state->progress.m_axBonusSelection[2].anChoice[0] = 1;
  CFPackageHandler* handler = bkNew(0x100D) CFPackageHandler();
  handler->fInitialise();
  fePackageHandler = handler;
  CFEntityClass* defaults = EntityClassFactory_MainCharacter();
  TECMainCharacterParameters* m = fMainCharacterSettings(defaults);
  m->controllerNode.crc = bkStringLwrCRC("pad", 0);
  m->character.object.prop.costume = 5;
  const tools::WorldClassRecord cls = tools::worldClassRecordOf(
      fMainCharacterDescriptor, 1, static_cast<CECDescribedEntityClass*>(defaults)->Parameters());
  fDestroyEntityClass(defaults);
  script(kRemote);
  log = LogOf([&] { ASSERT_TRUE(load({players::controllerNode("Pad", playerPad()), player("Snivvet", cls)})); });
  snivvet = as<CPropMainCharacter>("Snivvet");
  ASSERT_NE(snivvet, nullptr);
  CFPackage* suit = handler->GetPackageHandle("p_suit1");
  ASSERT_NE(suit, nullptr);
  EXPECT_EQ(suit->priority, 4);
  EXPECT_EQ(handler->GetPackageHandle("p_suit0")->priority, 0);  // the costume not chosen is never asked for
  snivvet->PreShutdown(fFirstShutdownPassNumber);
  EXPECT_EQ(suit->priority, 0);
  for (const TFPackageRequest& r : suit->requests) EXPECT_NE(r.mode, static_cast<CFMode*>(world));
  fePackageHandler = nullptr;
  handler->fShutdown();
  delete handler;
  g_pxMainCharacterLoaderInfo[5] = {};
}
}  // namespace
}  // namespace player_world
