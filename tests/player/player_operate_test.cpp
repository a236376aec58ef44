// Working a mechanism: in an operator box, in Move with B held, the player
// takes up a mover that can still work, operates it each frame by its
// method, and lets go when B is released, playing the release
// sound and giving the mover its release boost.
#include "framework/CFSoundContext.h"
#include "game/core/CGameManagers.h"
#include "game/props/CPropMotionControlledObject.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CPropPowerGenerator.h"
#include "tests/game/hud_call_log.h"
#include "game/props/CTriggerBoxBase.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "tests/support/mechanism_nodes.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
// B held from frame 3 to frame 12.
const char* kRemote = "frame 0\nport 0 type nunchuk\nframe 3\nport 0 buttons B\nframe 12\nport 0 buttons none\n";

struct Sounds : CFSoundContext {
  Sounds() : CFSoundContext("Sounds") {}
  int PlaySoundPositional(unsigned int crc, int, float*, float, float, unsigned int) override {
    last = crc;
    ++count;
    return 1;
  }
  unsigned int last = 0;
  int count = 0;
};

struct PlayerOperateTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    gameWorld->m_pxTriggerBoxManager = g_levelManagerHooks.createTriggerBoxManager();
    for (const char* name :
         {"CTriggerBoxOperator", "CPropMotionControlledObject", "CPropObjectMover", "CPropPowerGenerator"})
      frRegisterNodeFactory(name, gBuiltNodeFactory(name));
    held = gameWorld->soundContext;
    gameWorld->soundContext = &sounds;
  }
  void TearDown() override {
    gameWorld->soundContext = held;
    PlayerWorldTest::TearDown();
  }
  /// A crank of that object type and release boost driving "Gate", in a box around the player.
  void loadCrank(int32_t objectType, float releaseBoost = 0.0f, int32_t method = 3, bool generator = false) {
    TECMotionControlledObjectParameters gate = mechanisms::motionDefaults();
    gate.m_bTranslates = 1;
    gate.m_vTranslationOffset[1] = 100.0f;
    gate.m_fTranslationSpeedScale = 0.01f;
    gate.m_fTranslationSmoothing = 1.0f;
    TECObjectMoverParameters crank = mechanisms::moverDefaults();
    crank.m_nObjectType = objectType;
    crank.m_nOperationMethod = method;
    crank.m_fMovementScale = 0.5f;
    crank.m_fReleaseBoost = releaseBoost;
    crank.m_uReleaseSoundCRC = mechanisms::crcOf("creak");
    crank.m_pControlObject1.crc = mechanisms::crcOf("Gate");
    TECPowerGeneratorParameters power = *fPowerGeneratorSettings(fGlobalEntityClasses[FENTCLASS_POWERGENERATOR]);
    power.mover = crank;
    power.m_fMaxPower = 200.0f;
    tools::WorldNode stand;
    stand.name = "Stand";
    stand.record.transformKind = 1;
    stand.record.placement.position[0] = 5.0f;
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(),
              {mechanisms::plainNode("Gate", "CPropMotionControlledObject", fMotionControlledObjectDescriptor, gate,
                                     0.0f, 0.0f, 300.0f),
               generator ? mechanisms::plainNode("Crank", "CPropPowerGenerator", fPowerGeneratorDescriptor, power, 0.0f,
                                                 0.0f, 50.0f)
                         : mechanisms::plainNode("Crank", "CPropObjectMover", fObjectMoverDescriptor, crank, 0.0f,
                                                 0.0f, 50.0f),
               stand, mechanisms::operatorBox("Box", "Crank", "Stand", {0.0f, 0.0f, 0.0f}, 40.0f)});
    mover = gObjectMoverOf(node("Crank"));
    ASSERT_NE(mover, nullptr);
    ASSERT_NE(node("Box"), nullptr);
  }
  /// "IsCharacterWinching" on those nodes.
  static int winching(CFWorldNode* character, CFWorldNode* object) {
    CFIsCharacterWinching condition;
    condition.parameters.node.node = character;
    condition.parameters.other.node = object;
    return IsCharacterWinching(&condition);
  }
  void frameWithBoxes() {
    gameWorld->m_pxTriggerBoxManager->Update();
    playerFrame();
  }
  Sounds sounds;
  CFSoundContext* held = nullptr;
  CPropObjectMover* mover = nullptr;
};
}  // namespace

TEST_F(PlayerOperateTest, HoldingBInTheBoxTakesTheCrankUpAndReleasingItLetsGo) {
  loadCrank(0, 0.0f);
  start();
  ground(true);
  int frames = 0;
  while (snivvet->states.Operate.mover == nullptr) {
    frameWithBoxes();
    ground(true);
    ASSERT_LT(++frames, 6);
  }
  EXPECT_STREQ(current(), "Operate");  // not a jump
  EXPECT_EQ(snivvet->states.Operate.mover, mover);
  EXPECT_EQ(winching(snivvet, node("Crank")), 1);
  EXPECT_EQ(winching(snivvet, node("Gate")), 0);  // not the object worked
  EXPECT_EQ(winching(node("Crank"), node("Crank")), 0);  // no character
  EXPECT_EQ(winching(snivvet, nullptr), 0);
  EXPECT_FLOAT_EQ(snivvet->currentTransform->position[0], 5.0f);  // at the stand node
  frameWithBoxes();
  EXPECT_FLOAT_EQ(mover->m_fMovementSpeed, 0.5f);  // the direct method: the measure 1.0 x the scale
  EXPECT_GT(mover->m_fCrankPosition, 0.0f);
  for (int f = 0; f < 12 && std::string(current()) == "Operate"; ++f) frameWithBoxes();
  EXPECT_STREQ(current(), "Move");
  EXPECT_EQ(sounds.last, mechanisms::crcOf("creak"));
  EXPECT_EQ(sounds.count, 1);
  EXPECT_FLOAT_EQ(mover->m_fActiveReleaseBoost, OBJECTMOVER_DEFAULT_RELEASE_BOOST);  // the class gives none
  EXPECT_EQ(snivvet->states.Operate.mover, nullptr);
  EXPECT_EQ(winching(snivvet, node("Crank")), 0);
}

// A mover worked from a fixed place whose box names no stand node is refused at the box's fix-up, logged, and
// the box never hands it over.
TEST_F(PlayerOperateTest, ABoxWithoutAStandNodeForAFixedPlaceMoverIsRefused) {
  loadCrank(0);
  auto* box = static_cast<CTriggerBoxOperator*>(gTriggerBoxOf(node("Box")));
  ASSERT_NE(box, nullptr);
  TFNodeValue& stand = fTriggerBoxOperatorSettings(box->entityClass)->standNode;
  stand.crc = 0;
  stand.node = nullptr;
  const std::string said = LogOf([&] { box->PostLoadFixup(world, fFirstFixupPassNumber); });
  EXPECT_NE(said.find("CTriggerBoxOperator: ERROR"), std::string::npos) << said;
  EXPECT_EQ(box->m_pOperatedObject, nullptr);
  start();
  ground(true);
  for (int f = 0; f < 6; ++f) {
    frameWithBoxes();
    ground(true);
  }
  EXPECT_EQ(snivvet->states.Operate.mover, nullptr);
  EXPECT_STRNE(current(), "Operate");
}

// A mover worked from any side puts the player on the line from it to the player, its distance out; a player
// on the mover's axis has no line and goes out along the mover's facing.
TEST_F(PlayerOperateTest, FromAnySideThePlayerGoesOutAlongTheLineOrTheMoversFacing) {
  const struct {
    float from[2];   // x, z
    float place[2];  // x, z
  } cases[] = {{{30.0f, 50.0f}, {60.0f, 50.0f}}, {{0.0f, 50.0f}, {0.0f, -10.0f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from[0]);
    loadCrank(0);
    TECObjectMoverParameters* s = fObjectMoverSettings(node("Crank")->entityClass);
    s->m_bOperateFromAnySide = 1;
    s->m_fOperateDistance = 60.0f;
    start();
    const float from[4] = {c.from[0], 0.0f, c.from[1], 1.0f};
    snivvet->TeleportToPoint(from, nullptr, nullptr);
    snivvet->states.Operate.mover = mover;
    enter(&snivvet->states.Operate);
    const float* at = snivvet->currentTransform->position;
    EXPECT_FLOAT_EQ(at[0], c.place[0]);
    EXPECT_FLOAT_EQ(at[2], c.place[1]);
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerOperateTest, AMoverOfTypeTwoOrFourIsNotTakenUp) {
  for (int32_t type : {2, 4}) {
    SCOPED_TRACE(type);
    loadCrank(type);
    start();
    ground(true);
    for (int f = 0; f < 4; ++f) {
      frameWithBoxes();
      ground(true);
    }
    EXPECT_EQ(snivvet->states.Operate.mover, nullptr);
    EXPECT_STRNE(current(), "Operate");
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerOperateTest, TheClassBoostIsGivenOnLettingGoAndOtherMethodsTakeTheGestureInput) {
  loadCrank(1, 0.75f, 0);
  start();
  ground(true);
  snivvet->states.Operate.gestureInput = 0.2f;
  for (int f = 0; f < 8; ++f) {
    frameWithBoxes();
    ground(true);
  }
  ASSERT_STREQ(current(), "Operate");
  EXPECT_GT(mover->m_fMovementSpeed, 0.2f);  // circling adds up
  for (int f = 0; f < 3; ++f) frameWithBoxes();
  EXPECT_STREQ(current(), "Move");
  EXPECT_FLOAT_EQ(mover->m_fActiveReleaseBoost, 0.75f);
}

// Worked by the measure, a power generator shows the HUD's power bar from its fraction while it is worked.
TEST_F(PlayerOperateTest, AGeneratorWorkedByTheMeasureShowsThePowerBarWhileWorked) {
  HudCallLog::install();
  COverlayManager* overlays = g_hudHooks.create();
  g_globalData.m_pxOverlayManager = overlays;
  loadCrank(0, 0.0f, 3, true);
  CPropPowerGenerator* g = gPowerGeneratorOf(node("Crank"));
  ASSERT_NE(g, nullptr);
  g->m_pGeneratorClass->m_nPowerDecayMode = POWERGENERATOR_DECAY_KEEP;
  g->m_fPower = 50.0f;
  CPropPowerGenerator::ms_fPowerGenerated = 0.0f;
  start();
  ground(true);
  for (int f = 0; f < 6 && snivvet->states.Operate.mover == nullptr; ++f) {
    frameWithBoxes();
    ground(true);
  }
  ASSERT_STREQ(current(), "Operate");
  EXPECT_EQ(HudCallLog::shown[POWERGENERATOR_HUD_VARIABLE], 1);
  EXPECT_GE(CPropPowerGenerator::ms_fPowerGenerated, 0.25f);  // and more as it is worked
  for (int f = 0; f < 12 && std::string(current()) == "Operate"; ++f) frameWithBoxes();
  EXPECT_STREQ(current(), "Move");
  EXPECT_EQ(HudCallLog::hidden[POWERGENERATOR_HUD_VARIABLE], 1);
  g_globalData.m_pxOverlayManager = nullptr;
  g_hudHooks.destroy(overlays);
  HudCallLog::uninstall();
}

}  // namespace player_world
