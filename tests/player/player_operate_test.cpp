// Working a mechanism: taken up in an operator box with B, the player turns
// and walks onto the operating position, drives the mover by its control
// kind (circling the remote, alternating the stick, pumping by strokes,
// pointer pulls or presses) and lets go on a jump press or when the mover is
// done, with the release sound, the boost and the end animation.
#include <cmath>
#include <string>
#include <vector>

#include "actor/animtree.h"
#include "framework/CFSystem.h"
#include "game/cameras/ReticuleHooks.h"
#include "game/core/CRevolutionController.h"
#include "game/core/GameNew.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "kernel/maths/quaternion.h"
#include "kernel/strings.h"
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
  void loadCrank(int32_t objectType, float releaseBoost = 0.0f, int32_t method = 3, bool generator = false,
                 const char* remote = kRemote, std::vector<tools::WorldNode> extra = {}) {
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
    std::vector<tools::WorldNode> nodes = {mechanisms::plainNode("Gate", "CPropMotionControlledObject", fMotionControlledObjectDescriptor, gate,
                                     0.0f, 0.0f, 300.0f),
               generator ? mechanisms::plainNode("Crank", "CPropPowerGenerator", fPowerGeneratorDescriptor, power, 0.0f,
                                                 0.0f, 50.0f)
                         : mechanisms::plainNode("Crank", "CPropObjectMover", fObjectMoverDescriptor, crank, 0.0f,
                                                 0.0f, 50.0f),
               stand, mechanisms::operatorBox("Box", "Crank", "Stand", {0.0f, 0.0f, 0.0f}, 40.0f)};
    for (tools::WorldNode& n : extra) nodes.push_back(std::move(n));
    loadWorld(remote, MAINCHARACTER_ON_FOOT, playerPad(), nodes);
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
  CMainCharacterStateOperate& op() { return snivvet->states.Operate; }
  /// The crank of that object type and control kind handed over as the box would, the state entered.
  void take(int32_t objectType, int32_t kind, float releaseBoost = 0.0f) {
    loadCrank(objectType, releaseBoost, kind);
    start();
    if (!snivvet->animSystem) snivvet->animSystem = GAME_NEW CPropCharacterAnimSystem(snivvet);
    op().mover = mover;
    op().standNode = node("Stand");
    enter(&op());
  }
  /// In position on the next Update.
  void reach() {
    op().positionTime = op().rotationTime = 0.0f;
    op().Update();
    ASSERT_EQ(op().inPosition, 1);
  }
  /// Every sample the remote keeps at that acceleration.
  static void holdRemote(float x, float y, float z) {
    for (auto& slot : CRevolutionController::ms_Controllers[0].history) {
      slot[0].x = x;
      slot[0].y = y;
      slot[0].z = z;
      slot[0].magnitude = std::sqrt(x * x + y * y + z * z);
    }
  }
  void frameWithBoxes() {
    ++framesRun;
    gameWorld->m_pxTriggerBoxManager->Update();
    playerFrame();
  }
  Sounds sounds;
  CFSoundContext* held = nullptr;
  CPropObjectMover* mover = nullptr;
  int framesRun = 2;  // start() runs two
};
}  // namespace

// B pressed in the box takes the crank up: the player turns, then walks onto the stand node, and works the
// crank (a pump worked by button presses) with B; a jump press lets go with the release sound and the boost.
TEST_F(PlayerOperateTest, PressingBInTheBoxTakesTheCrankUpAndAJumpPressLetsGo) {
  loadCrank(0, 0.0f, 3, false,
            "frame 0\nport 0 type nunchuk\nframe 3\nport 0 buttons B\nframe 4\nport 0 buttons none\n"
            "frame 50\nport 0 buttons B\nframe 51\nport 0 buttons none\nframe 52\nport 0 buttons B\n"
            "frame 53\nport 0 buttons none\nframe 90\nport 0 buttons A\nframe 91\nport 0 buttons none\n");
  start();
  ground(true);
  int frames = 0;
  while (std::string(current()) != "Operate") {
    frameWithBoxes();
    ground(true);
    ASSERT_LT(++frames, 6);
  }
  EXPECT_EQ(op().mover, mover);
  EXPECT_EQ(winching(snivvet, node("Crank")), 1);
  EXPECT_EQ(winching(snivvet, node("Gate")), 0);  // not the object worked
  EXPECT_EQ(winching(node("Crank"), node("Crank")), 0);  // no character
  EXPECT_EQ(winching(snivvet, nullptr), 0);
  EXPECT_FLOAT_EQ(op().rotationTime, 0.5f);  // a quarter turn to face the stand node
  EXPECT_EQ(op().inPosition, 0);
  for (int f = 0; f < 40 && !op().inPosition; ++f) frameWithBoxes();
  EXPECT_EQ(op().inPosition, 1);
  EXPECT_EQ(op().rotationProgress, 1.0f);
  frameWithBoxes();
  EXPECT_FLOAT_EQ(snivvet->currentTransform->position[0], 5.0f);  // at the stand node
  EXPECT_EQ(mover->m_fMovementSpeed, 0.0f);  // nothing pressed yet
  ASSERT_LT(framesRun, 50);
  while (framesRun < 56) frameWithBoxes();
  EXPECT_GT(op().amount, 1.0f);
  EXPECT_GT(mover->m_fMovementSpeed, 0.0f);
  EXPECT_GT(mover->m_fCrankPosition, 0.0f);
  EXPECT_EQ(sounds.count, 0);  // the class names no operate sound
  for (int f = 0; f < 60 && std::string(current()) == "Operate"; ++f) frameWithBoxes();
  EXPECT_STREQ(current(), "Move");
  EXPECT_EQ(sounds.last, mechanisms::crcOf("creak"));
  EXPECT_EQ(sounds.count, 1);
  EXPECT_FLOAT_EQ(mover->m_fActiveReleaseBoost, OBJECTMOVER_DEFAULT_RELEASE_BOOST);  // the class gives none
  EXPECT_EQ(op().operating, 0);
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

// A mover worked from any side: the player stands on the line from it to the player, its distance out, and
// steps 30 further back when letting go; a player on the mover's axis has no line and takes the mover's
// facing. The approach times grow with the distance (200 a second, at most 1) and the turn, and the
// animation starts where around the mover the player stands.
TEST_F(PlayerOperateTest, FromAnySideThePlayerGoesOutAlongTheLineOrTheMoversFacing) {
  const struct {
    float from[2];    // x, z; the mover stands at (0, 50) facing -z, as the player does
    float target[2];  // x, z
    float positionTime, rotationTime, offset;
  } cases[] = {{{0.0f, 450.0f}, {0.0f, 110.0f}, 1.0f, 0.0f, 0.0f},   {{0.0f, 150.0f}, {0.0f, 110.0f}, 0.5f, 0.0f, 0.0f},
               {{100.0f, 50.0f}, {60.0f, 50.0f}, 0.5f, 0.5f, 0.25f}, {{-100.0f, 50.0f}, {-60.0f, 50.0f}, 0.5f, 0.5f, 0.75f},
               {{0.0f, -350.0f}, {0.0f, -10.0f}, 1.0f, 1.0f, 0.5f},  {{0.0f, 50.0f}, {0.0f, -10.0f}, 0.0f, 0.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from[0] + c.from[1]);
    loadCrank(0);
    TECObjectMoverParameters* s = fObjectMoverSettings(node("Crank")->entityClass);
    s->m_bOperateFromAnySide = 1;
    s->m_fOperateDistance = 60.0f;
    start();
    const float from[4] = {c.from[0], 0.0f, c.from[1], 1.0f};
    snivvet->TeleportToPoint(from, nullptr, nullptr);
    op().mover = mover;
    enter(&op());
    EXPECT_FLOAT_EQ(op().startPosition[2], c.from[1]);
    EXPECT_NEAR(op().targetPosition[0], c.target[0], 1e-4f);
    EXPECT_NEAR(op().targetPosition[2], c.target[1], 1e-4f);
    const float out[2] = {(c.target[0] - 0.0f) / 60.0f, (c.target[1] - 50.0f) / 60.0f};
    EXPECT_NEAR(op().leavePosition[0], c.target[0] + 30.0f * out[0], 1e-3f);
    EXPECT_NEAR(op().leavePosition[2], c.target[1] + 30.0f * out[1], 1e-3f);
    float facing[4];
    bmVanillaQuatToDirection(facing, op().targetOrientation, nullptr);
    EXPECT_NEAR(facing[0], -out[0], 1e-4f);  // towards the mover
    EXPECT_NEAR(facing[2], -out[1], 1e-4f);
    EXPECT_NEAR(op().positionTime, c.positionTime, 1e-5f);
    EXPECT_NEAR(op().rotationTime, c.rotationTime, 1e-5f);
    EXPECT_NEAR(op().animOffset, c.offset, 1e-5f);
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

TEST_F(PlayerOperateTest, ZeroApproachTimesPutTheStateInPositionOnItsFirstUpdate) {
  take(0, 3);
  op().positionTime = op().rotationTime = 0.0f;
  op().Update();
  EXPECT_EQ(op().inPosition, 1);
  EXPECT_EQ(snivvet->animSystem->IsOverlayAnimActive(OPERATE_ANIM_WINCH), 1);
  EXPECT_EQ(snivvet->body->flags & 0x100u, 0x100u);
  EXPECT_EQ(snivvet->moveState, MAINCHARACTER_IDLE);
  // With times, the turn comes first and the walk after it.
  TearDown();
  SetUp();
  take(0, 3);
  ASSERT_GT(op().positionTime, 0.0f);
  op().rotationTime = 0.5f;
  op().Update();
  EXPECT_FLOAT_EQ(op().rotationProgress, 0.05f);
  EXPECT_EQ(op().positionProgress, 0.0f);
  EXPECT_EQ(op().inPosition, 0);
}

// A frame of no time gives the walk no velocity (it would divide by the frame time).
TEST_F(PlayerOperateTest, AFrameOfNoTimeSetsNoApproachVelocity) {
  take(0, 3);
  op().rotationTime = 0.0f;
  op().positionTime = 0.5f;
  op().rotationProgress = 1.0f;
  snivvet->character->rawInputVelocity[0] = 123.0f;
  CFSystem::deltaT60ths = 0.0f;
  op().Update();
  EXPECT_EQ(snivvet->character->rawInputVelocity[0], 123.0f);
  EXPECT_TRUE(std::isfinite(op().positionProgress));
  CFSystem::deltaT60ths = 1.0f;
  op().Update();
  EXPECT_FLOAT_EQ(snivvet->character->rawInputVelocity[0], 0.05f * 5.0f * 60.0f);  // toward the stand node
}

// Letting go: a lever has no end animation and leaves on the next Update; a winch leaves once its end
// animation has played.
TEST_F(PlayerOperateTest, ALeverLeavesAtOnceAndAWinchAfterItsEndAnimation) {
  for (int32_t type : {1, 0}) {
    SCOPED_TRACE(type);
    take(type, 3);
    reach();
    _TBAnimTreeNode end{};
    *snivvet->animSystem->OverlayNodeSlot(OPERATE_ANIM_WINCH_END) = &end;
    channel(4)->edge = 2;
    op().Input();
    channel(4)->edge = 0;
    EXPECT_EQ(op().leaving, 1);
    EXPECT_EQ(snivvet->body->flags & 0x100u, 0u);
    EXPECT_EQ(snivvet->animSystem->IsOverlayAnimActive(OPERATE_ANIM_WINCH_END), type == 0 ? 1 : 0);
    op().Update();
    EXPECT_EQ(snivvet->stateSystem.pendingState == &snivvet->states.Move, type == 1);
    if (type == 0) {
      end.position = 1.0f;
      op().Update();
      EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Move);
    }
    *snivvet->animSystem->OverlayNodeSlot(OPERATE_ANIM_WINCH_END) = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerOperateTest, TheTargetFollowsTheStandNodeAndTheAnimationWrapsWithTheCrank) {
  take(0, 3);
  reach();
  _TBAnimTreeNode winch{};
  *snivvet->animSystem->OverlayNodeSlot(OPERATE_ANIM_WINCH) = &winch;
  CFTransform* stand = node("Stand")->currentTransform;
  for (float x : {7.0f, 9.0f}) {
    stand->position[0] = x;
    op().Update();
    EXPECT_EQ(op().targetPosition[0], x);
    // Held at the stand is a move, not a teleport the camera would snap to.
    EXPECT_EQ(snivvet->currentTransform->flags & FTRANSFORM_TELEPORTED, 0u);
  }
  op().animOffset = 0.75f;
  mover->m_fCrankPosition = 0.5f;
  op().Update();
  EXPECT_FLOAT_EQ(winch.position, 0.25f);
  *snivvet->animSystem->OverlayNodeSlot(OPERATE_ANIM_WINCH) = nullptr;
}

// Let go at cycle position 0.0, or finished, the mover keeps its boost; else the class's, or 2.0 without one.
TEST_F(PlayerOperateTest, TheReleaseBoostIsGivenUnlessAtTheStartOrFinished) {
  const struct {
    float crank;
    int32_t completed;
    float classBoost, boost;
  } cases[] = {{0.0f, 0, 0.75f, 9.0f}, {0.3f, 1, 0.75f, 9.0f}, {0.3f, 0, 0.75f, 0.75f}, {0.3f, 0, 0.0f, 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crank + c.classBoost);
    take(0, 3, c.classBoost);
    reach();
    mover->m_fCrankPosition = c.crank;
    mover->m_bCompleted = c.completed;
    mover->m_fActiveReleaseBoost = 9.0f;
    channel(4)->edge = 2;
    op().Input();
    channel(4)->edge = 0;
    EXPECT_EQ(op().leaving, 1);
    EXPECT_FLOAT_EQ(mover->m_fActiveReleaseBoost, c.boost);
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerOperateTest, AGeneratorShowsThePowerBarAndTheReticuleWhichLosingFocusAlwaysClears) {
  const TReticuleHooks held = g_reticuleHooks;
  static uint32_t flags;
  static int32_t alpha;
  static float scale;
  g_reticuleHooks.isReticule = [](CFWorldNode*) { return 1; };
  g_reticuleHooks.changeDisplayFlags = [](CFWorldNode*, uint32_t set, uint32_t clear) { flags = (flags | set) & ~clear; };
  g_reticuleHooks.setLook = [](CFWorldNode*, int32_t, int32_t, int32_t a, float s) { alpha = a, scale = s; };
  for (bool generator : {true, false}) {
    SCOPED_TRACE(generator);
    flags = 0x10F00000u;
    alpha = 0;
    scale = 0.0f;
    HudCallLog::install();
    COverlayManager* overlays = g_hudHooks.create();
    g_globalData.m_pxOverlayManager = overlays;
    loadCrank(0, 0.0f, 3, generator);
    start();
    g_globalData.m_pxDPDReticule = node("Stand");
    CPropPowerGenerator* g = gPowerGeneratorOf(node("Crank"));
    if (g) g->m_fPower = 50.0f;
    CPropPowerGenerator::ms_fPowerGenerated = 0.0f;
    op().mover = mover;
    op().standNode = node("Stand");
    enter(&op());
    EXPECT_EQ(HudCallLog::shown[OPERATE_POWER_OVERLAY], generator ? 1 : 0);
    EXPECT_FLOAT_EQ(CPropPowerGenerator::ms_fPowerGenerated, generator ? 0.25f : 0.0f);
    EXPECT_EQ(flags, generator ? 0x21000000u : 0x10F00000u);
    EXPECT_EQ(alpha, generator ? 127 : 0);
    EXPECT_FLOAT_EQ(scale, generator ? 0.4f : 0.0f);
    enter(&snivvet->states.Move);
    EXPECT_EQ(HudCallLog::hidden[OPERATE_POWER_OVERLAY], generator ? 1 : 0);
    EXPECT_EQ(flags & 0x01F00000u, 0u);
    g_globalData.m_pxDPDReticule = nullptr;
    g_globalData.m_pxOverlayManager = nullptr;
    g_hudHooks.destroy(overlays);
    HudCallLog::uninstall();
    TearDown();
    SetUp();
  }
  g_reticuleHooks = held;
}

TEST_F(PlayerOperateTest, OnlyObjectTypesZeroOneAndThreeHaveAnOperatingAnimation) {
  const struct {
    int32_t type, anim;
  } cases[] = {{0, OPERATE_ANIM_WINCH}, {1, OPERATE_ANIM_LEVER}, {3, OPERATE_ANIM_PULL},
               {2, OPERATE_NO_ANIM},    {4, OPERATE_NO_ANIM},    {-7, OPERATE_NO_ANIM}};
  for (const auto& c : cases) EXPECT_EQ(CMainCharacterStateOperate::OperatingAnimOf(c.type), c.anim) << c.type;
}

// A new jump press lets go in every control kind, also before the player is in position.
TEST_F(PlayerOperateTest, AJumpPressLetsGoInEveryKindAlsoDuringTheApproach) {
  for (int32_t kind : {0, 1, 2, 3, 9}) {
    for (bool inPosition : {false, true}) {
      SCOPED_TRACE(kind * 2 + inPosition);
      take(0, kind);
      if (inPosition) reach();
      op().Input();
      EXPECT_EQ(op().leaving, 0);
      channel(4)->edge = 2;
      op().Input();
      channel(4)->edge = 0;
      EXPECT_EQ(op().leaving, 1);
      op().Update();
      EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Move);
      TearDown();
      SetUp();
    }
  }
}

// All its objects at their end, a mover stops the operation unless it is reversible; a finished one always.
TEST_F(PlayerOperateTest, AMoverAtItsEndStopsTheOperationUnlessReversible) {
  const struct {
    uint8_t reversible;
    int32_t atEnd, completed, leaves;
  } cases[] = {{0, 1, 0, 1}, {1, 1, 0, 0}, {1, 0, 1, 1}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reversible * 4 + c.atEnd * 2 + c.completed);
    take(0, 3);
    reach();
    mover->m_pMoverClass->m_bFreeSpinning = c.reversible;
    mover->m_bAllAtEnd = c.atEnd;
    mover->m_bCompleted = c.completed;
    op().Input();
    EXPECT_EQ(op().leaving, c.leaves);
    TearDown();
    SetUp();
  }
}

// Circling: a crank that is not reversible turns forwards either way; a reversible one backwards the other
// way. The rate is the turn since the last frame in turns.
TEST_F(PlayerOperateTest, CirclingDrivesForwardsOrForAReversibleCrankBothWays) {
  const struct {
    uint8_t reversible;
    float step;  // radians a frame
    float rate;  // turns a frame
  } cases[] = {{0, 0.2f, 0.2f}, {0, -0.2f, 0.2f}, {1, 0.2f, 0.2f}, {1, -0.2f, -0.2f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reversible * 2 + (c.step > 0.0f));
    take(0, 0);
    mover->m_pMoverClass->m_bFreeSpinning = c.reversible;
    reach();
    holdRemote(0.0f, 0.0f, -1.0f);
    CRevolutionController::CircleDetector& circle = CRevolutionController::ms_Controllers[0].circleDetectors[0];
    EXPECT_EQ(circle.window, 8);
    circle.state = 1;
    circle.totalAngle = 3.0f;
    op().Input();  // the first angle only
    circle.totalAngle += c.step;
    op().Input();
    EXPECT_NEAR(op().circleRate, c.rate / 6.2831853f, 1e-5f);
    mover->m_bOperated = 0;
    op().Update();
    EXPECT_EQ(mover->m_bOperated, 1);
    EXPECT_EQ(mover->m_fMovementSpeed > 0.0f, c.rate > 0.0f);
    TearDown();
    SetUp();
  }
}

// Circling with the remote's normalised Z above -0.4 drives the crank for a second, then stops.
TEST_F(PlayerOperateTest, CirclingWithTheRemoteHeldFlatDrivesForOneSecond) {
  take(0, 0);
  reach();
  holdRemote(1.0f, 0.0f, 0.0f);
  CRevolutionController::CircleDetector& circle = CRevolutionController::ms_Controllers[0].circleDetectors[0];
  circle.state = 1;
  int driving = 0;
  for (int f = 0; f < 90; ++f) {
    circle.totalAngle += 0.2f;
    op().Input();
    if (op().circleRate != 0.0f) ++driving;
  }
  EXPECT_GE(driving, 60);
  EXPECT_LE(driving, 64);  // the rate dies away within four frames of the second
  EXPECT_EQ(op().circleRate, 0.0f);
  EXPECT_EQ(op().lastCircleAngle, OPERATE_NO_CIRCLE_ANGLE);
  holdRemote(0.0f, 0.0f, -1.0f);  // held pointing down, it drives again
  for (int f = 0; f < 2; ++f) {
    circle.totalAngle += 0.2f;
    op().Input();
  }
  EXPECT_GT(op().circleRate, 0.0f);
}

// The stick: each change of side drives one burst of 20 sixtieths; a side held drives no more; exactly 0
// changes nothing.
TEST_F(PlayerOperateTest, TheStickDrivesOneBurstAtEachChangeOfSide) {
  for (int32_t kind : {1, 2}) {
    SCOPED_TRACE(kind);
    take(1, kind);
    reach();
    const int axis = kind == 1 ? 0 : 1;
    int drives = 0;
    auto frames = [&](int32_t value, int n) {
      channel(axis)->value = value;
      for (int f = 0; f < n; ++f) {
        op().Input();
        mover->m_bOperated = 0;
        op().Update();
        drives += mover->m_bOperated;
      }
    };
    frames(0, 10);
    EXPECT_EQ(drives, 0);
    EXPECT_EQ(op().inputFlags, 0u);
    frames(-32760, 40);
    EXPECT_EQ(drives, kind == 1 ? 20 : 0);  // up and down: below 0 is the side it starts on
    frames(32760, 40);
    EXPECT_EQ(drives, kind == 1 ? 40 : 20);
    frames(-32760, 40);
    EXPECT_EQ(drives, kind == 1 ? 60 : 40);
    TearDown();
    SetUp();
  }
}

// Pumping by buttons: one unit of amount a new press of B, decaying by 6 a second; the output never passes
// 2.0 x the class's scale.
TEST_F(PlayerOperateTest, ButtonPressesPumpAndTheOutputIsCapped) {
  take(0, 3);
  reach();
  channel(6)->edge = 2;
  op().Input();
  channel(6)->edge = 0;
  EXPECT_FLOAT_EQ(op().amount, 0.9f);
  for (int f = 0; f < 3; ++f) op().Input();
  EXPECT_NEAR(op().amount, 0.6f, 1e-5f);
  float most = 0.0f;
  for (int f = 0; f < 400; ++f) {
    channel(6)->edge = 2;
    op().Input();
    most = std::fmax(most, op().operateOutput);
  }
  channel(6)->edge = 0;
  EXPECT_FLOAT_EQ(most, 2.0f * 0.5f);
  op().Update();
  EXPECT_FLOAT_EQ(mover->m_fMovementSpeed, 1.0f);
}

// The plunger: a stroke, a stroke back and a stroke forward, each above 0.75 and within 0.5 s, make one pump;
// weaker or slower strokes make none, and a Z jolt above 2.6 starts it again.
TEST_F(PlayerOperateTest, PlungerStrokesPumpOnlyWhenStrongQuickAndSteady) {
  const struct {
    float magnitude;
    int gap;       // frames between strokes
    float jolt;    // Z at the middle stroke
    float amount;  // after the three strokes
  } cases[] = {{1.0f, 6, 0.0f, 0.105f}, {0.7f, 6, 0.0f, 0.0f}, {1.0f, 36, 0.0f, 0.0f}, {1.0f, 6, 3.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.magnitude + c.gap + c.jolt);
    take(0, 3);
    reach();
    const float still[3] = {0.0f, 0.0f, 0.0f};
    const float strokes[3][3] = {{c.magnitude, 0.0f, 0.0f}, {-c.magnitude, 0.0f, c.jolt}, {c.magnitude, 0.0f, 0.0f}};
    for (const auto& stroke : strokes) {
      op().PlungerUpdate(stroke);
      for (int f = 1; f < c.gap; ++f) op().PlungerUpdate(still);
    }
    EXPECT_NEAR(std::fmax(op().amount, 0.0f), c.amount, 1e-5f);  // Input keeps it from below 0
    EXPECT_LE(op().smoothedAmount, 0.35f);
    TearDown();
    SetUp();
  }
}

// The pull tab adds the pointer's distance right of the bar while it is within the tolerance and B or the
// look button is held; otherwise nothing. The amount stays within [0, 2.5].
TEST_F(PlayerOperateTest, ThePullTabAddsOnlyRightOfTheBarWithinReachAndHeld) {
  const struct {
    float pointer[2];
    int channel;
    float amount;
  } cases[] = {{{2.0f, 1.0f}, 6, 2.0f},  {{2.0f, 1.0f}, 11, 2.0f}, {{2.0f, 1.0f}, -1, 0.0f},
               {{-2.0f, 1.0f}, 6, 0.0f}, {{50.0f, 0.0f}, 6, 0.0f}, {{40.0f, 0.0f}, 6, 2.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pointer[0] + c.channel);
    tools::WorldNode bar;
    bar.name = "Power Generator Bar";
    bar.record.transformKind = 1;
    loadCrank(3, 0.0f, 3, false, kRemote, {bar});
    start();
    op().mover = mover;
    op().standNode = node("Stand");
    enter(&op());
    if (c.channel >= 0) channel(c.channel)->edge = 1;
    const float acc[3] = {0.0f, 0.0f, 0.0f};
    op().PullTabUpdate(acc, c.pointer);
    EXPECT_FLOAT_EQ(op().amount, c.amount);
    EXPECT_FLOAT_EQ(op().catchUpRate, 0.75f);
    if (c.channel >= 0) channel(c.channel)->edge = 0;
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerOperateTest, AControlKindOutsideZeroToThreeDrivesNothing) {
  for (int32_t kind : {-1, 4, 7}) {
    SCOPED_TRACE(kind);
    take(0, kind);
    reach();
    channel(6)->edge = 2;
    channel(0)->value = -32760;
    for (int f = 0; f < 5; ++f) {
      op().Input();
      op().Update();
    }
    EXPECT_EQ(mover->m_bOperated, 0);
    EXPECT_EQ(op().operateOutput, 0.0f);
    EXPECT_EQ(op().alternationTimer, 0.0f);
    TearDown();
    SetUp();
  }
}

// Pumping in spline travel by shakes: each swing of the remote's Z past 0.3 the other way adds one, and the
// amount decays by 0.1 a frame; in position the character's flags are those of spline travel.
TEST_F(PlayerOperateTest, InSplineTravelShakesOfTheRemotePump) {
  take(1, 3);
  reach();
  snivvet->gameType = MAINCHARACTER_SPLINE_TRAVEL;
  const struct {
    float z, amount;
  } shakes[] = {{-1.0f, 0.9f}, {-1.0f, 0.8f}, {0.2f, 0.7f}, {1.0f, 1.6f}, {1.0f, 1.5f}, {-0.5f, 2.4f}};
  for (const auto& s : shakes) {
    holdRemote(0.0f, 0.0f, s.z);
    op().Input();
    EXPECT_NEAR(op().amount, s.amount, 1e-5f) << s.z;
  }
  snivvet->character->characterFlags = 0x08000000u;
  op().Update();
  EXPECT_EQ(snivvet->character->characterFlags & 0x0C000000u, 0x04000000u);
}

// A crank worked by circling holds the info line's hint while it is worked; other kinds leave the line alone.
TEST_F(PlayerOperateTest, CirclingShowsTheHintOnTheInfoLine) {
  static unsigned int text;
  static int variable, priority;
  static float seconds;
  for (int32_t kind : {0, 3}) {
    SCOPED_TRACE(kind);
    text = 0;
    variable = priority = 0;
    seconds = 0.0f;
    take(0, kind);
    HudCallLog::install();
    g_hudHooks.setInfo = [](COverlayManager*, int v, unsigned int t, int p, float s) {
      variable = v, text = t, priority = p, seconds = s;
    };
    COverlayManager* overlays = g_hudHooks.create();
    g_globalData.m_pxOverlayManager = overlays;
    op().Update();
    EXPECT_EQ(variable, kind == 0 ? OPERATE_INFO_OVERLAY : 0);
    EXPECT_EQ(text, kind == 0 ? bkStringCRC("TUTORIAL_GENERIC_84", 0) : 0u);
    EXPECT_EQ(priority, kind == 0 ? 10 : 0);
    EXPECT_FLOAT_EQ(seconds, kind == 0 ? 0.5f : 0.0f);
    g_globalData.m_pxOverlayManager = nullptr;
    g_hudHooks.destroy(overlays);
    HudCallLog::uninstall();
    TearDown();
    SetUp();
  }
}

}  // namespace player_world
