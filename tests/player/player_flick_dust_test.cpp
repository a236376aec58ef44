// The butt bounce from the air by a downward flick of the remote, the dust
// trail of the dive and the dash, the bounce's stand-in body of level kind 0,
// the flinch's and the bounce's sounds by level kind, and the class's node
// values that name no node.
#include <cmath>

#include "framework/CFSystem.h"
#include "game/core/CSFXManager.h"
#include "game/core/CStringCRC.h"
#include "game/core/GameNew.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/core/CRevolutionController.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "simulation/body.h"
#include "tests/support/player_world.h"
#include "tools/world_writer_decals.h"
#include "tests/effects/registered_factory.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

/// A remote sample of that pitch (atan2(y, -z)) and motion speed.
_TBIGCRevPadAccel pitched(float pitch, float speed) {
  _TBIGCRevPadAccel a{};
  a.y = std::sin(pitch);
  a.z = -std::cos(pitch);
  a.magnitude = 1.0f;
  a.speed = speed;
  return a;
}

struct FlickTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    remote().Init();
  }
  void TearDown() override {
    remote() = CRevolutionController();
    PlayerWorldTest::TearDown();
  }
  CRevolutionController& remote() { return CRevolutionController::ms_Controllers[0]; }
  /// The remote's history: ten samples back at `from`, the newest four at `to` with that speed.
  void swing(float from, float to, float speed) {
    CRevolutionController& r = remote();
    r.head = 20;
    for (int back = 0; back <= 10; ++back)
      r.history[CRevolutionController::Slot(r.head, -back)][CONTROLLERPART_REMOTE] =
          back < 4 ? pitched(to, speed) : pitched(from, 0.0f);
  }
  void jumpInTheAir() {
    loadWorld(kRemote);
    start();
    ground(false);
    enter(&snivvet->states.Jump);
    snivvet->stateSystem.pendingState = nullptr;
  }
  CMainCharacterStateJump& jump() { return snivvet->states.Jump; }
};

// The detector by phase: just entered it arms at once; armed, a fast downswing answers 1 and a slow one disarms
// until the remote is held up again.
TEST_F(FlickTest, TheFlickIsADownswingOfTwoAndAHalfRadiansWithSpeedAfterTheRemoteWasUp) {
  jumpInTheAir();
  struct Step {
    float from, to, speed;
    int answer, phase;
  };
  const Step steps[] = {
      {0.0f, -2.6f, 0.2f, 0, 1},   // the jump's first frame only arms
      {0.0f, -2.6f, 0.2f, 1, 1},   // a fast flick
      {0.0f, -2.0f, 0.2f, 0, 1},   // not far enough
      {0.0f, -2.6f, 0.05f, 0, 0},  // too slow: disarmed
      {0.0f, -2.6f, 0.2f, 0, 0},   // and a flick then counts for nothing
      {0.0f, -0.2f, 0.0f, 0, 0},   // still swinging down
      {0.0f, 0.0f, 0.0f, 0, 1},    // held up: armed again
      {0.0f, -2.6f, 0.2f, 1, 1},
  };
  EXPECT_EQ(jump().flickPhase, 2);
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.to << " at " << s.speed);
    swing(s.from, s.to, s.speed);
    EXPECT_EQ(jump().DetectButtBounce(), s.answer);
    EXPECT_EQ(jump().flickPhase, s.phase);
  }
}

// A flick in the air is a butt bounce, unless on the ground, side-on or the move is not granted; a flick that
// is refused tests nothing else that frame.
TEST_F(FlickTest, AFlickInTheAirBecomesAButtBounceWhereTheMoveIsAllowed) {
  struct Case {
    const char* name;
    bool onGround;
    int32_t gameType;
    uint32_t granted;
    const char* state;
  };
  for (const Case& c : {Case{"in the air", false, MAINCHARACTER_ON_FOOT, 0xFFFFFFFFu, "ButtBounce"},
                        Case{"on the ground", true, MAINCHARACTER_ON_FOOT, 0xFFFFFFFFu, nullptr},
                        Case{"side-on", false, MAINCHARACTER_SPLINE_TRAVEL, 0xFFFFFFFFu, nullptr},
                        Case{"not granted", false, MAINCHARACTER_ON_FOOT, ~MOVE_BUTTBOUNCE, nullptr}}) {
    SCOPED_TRACE(c.name);
    jumpInTheAir();
    jump().flickPhase = 1;
    ground(c.onGround);
    snivvet->gameType = c.gameType;
    snivvet->grantedMoves = c.granted;
    swing(0.0f, -2.6f, 0.2f);
    snivvet->inputWord = INPUT_ATTACK_PRESSED;  // an attack press the flick's frame does not test
    snivvet->states.Jump.Input();
    if (c.state) {
      ASSERT_NE(snivvet->stateSystem.pendingState, nullptr);
      EXPECT_STREQ(snivvet->stateSystem.pendingState->name, c.state);
    } else {
      EXPECT_EQ(snivvet->stateSystem.pendingState, nullptr);
    }
    snivvet->gameType = MAINCHARACTER_ON_FOOT;
    TearDown();
    SetUp();
  }
}

struct DustTrailTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    placeholder = fFindRegisteredNodeFactory(bkStringCRC(kDustClass, 0));
    fxUseNodeFactory(kDustClass, NodeFactory_CQLDefaultParticleSystem);
  }
  void load(bool withStand = false) {
    TECQLDefaultParticleSystemParameters dust = tools::qlParticleSystemDefaults();
    dust.base.maxParticles = 40;
    dust.base.emitInterval = 1000.0f;  // emits only what the trail adds
    dust.base.emitCount = 0;
    dust.base.particleLife = 5.0f;
    std::vector<tools::WorldNode> bodies;
    if (withStand) bodies.push_back(fadingPillar("Stand", 0.0f, 500.0f, 0.0f, 10.0f, 10.0f, 10.0f));
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {tools::qlParticleSystemNode("Dust", dust)},
              0, withStand, bodies);
    start();
    ASSERT_EQ(node("Dust")->type, FNODETYPE_EFFECT) << log;
    particles = as<CFWorldNodeParticleSystem>("Dust");
    ASSERT_NE(particles, nullptr);
    snivvet->MainCharacterSettings()->sprintParticles.node = particles;
  }
  int live() const {
    int n = 0;
    for (int i = 0; i < particles->particleCount; ++i) n += particles->particles[i].life > 0.0f;
    return n;
  }
  static constexpr const char* kDustClass = "CQLDefaultParticleSystem";
  CFWorldNodeParticleSystem* particles = nullptr;
  TFNodeFactory placeholder = nullptr;
};

// Two particles a sixtieth while the flag is set, strewn within 30 across and 10 to 90 above the feet; none
// without it; the node switched off after each frame's.
TEST_F(DustTrailTest, TheTrailStrewsTwoParticlesASixtiethAboutTheFeetWhileItsFlagIsSet) {
  load();
  snivvet->PlayerUpdate();
  EXPECT_EQ(live(), 0);
  snivvet->dustTrail = 1;
  snivvet->PlayerUpdate();
  EXPECT_EQ(live(), 2);
  CFSystem::deltaT60ths = 2.0f;
  snivvet->PlayerUpdate();
  EXPECT_EQ(live(), 6);
  EXPECT_NE(particles->effectFlags & FEFFECT_SWITCHINGOFF, 0u);
  const float* feet = snivvet->currentTransform->position;
  for (int i = 0; i < particles->particleCount; ++i) {
    const _TFParticle& q = particles->particles[i];
    if (!(q.life > 0.0f)) continue;
    EXPECT_LE(std::fabs(q.position[0] - feet[0]), 30.0f);
    EXPECT_LE(std::fabs(q.position[2] - feet[2]), 30.0f);
    EXPECT_GE(q.position[1] - feet[1], 10.0f);
    EXPECT_LE(q.position[1] - feet[1], 90.0f);
  }
}

// The dive sets the trail going, the landing and the end of the bounce stop it; the dash keeps one too.
TEST_F(DustTrailTest, TheDiveAndTheDashKeepTheTrailAndTheirEndsStopIt) {
  load();
  ground(false);
  enter(&snivvet->states.ButtBounce);
  EXPECT_EQ(snivvet->dustTrail, 0);  // hanging
  snivvet->stateSystem.timeInState = 16.0f;
  snivvet->states.ButtBounce.Update();
  EXPECT_EQ(snivvet->dustTrail, 1);
  snivvet->states.ButtBounce.Land();
  EXPECT_EQ(snivvet->dustTrail, 0);
  snivvet->dustTrail = 1;
  enter(&snivvet->states.Move);
  EXPECT_EQ(snivvet->dustTrail, 0);
  ground(true);
  enter(&snivvet->states.Sprint);
  snivvet->states.Sprint.startTimer = 0.0f;
  snivvet->states.Sprint.Update();
  EXPECT_EQ(snivvet->dustTrail, 1);
  enter(&snivvet->states.Move);
  EXPECT_EQ(snivvet->dustTrail, 0);
}

// Level kind 0: the stand-in body is shown in the player's place for the bounce, and the player comes back
// when it recovers.
TEST_F(DustTrailTest, LevelKindZerosBounceBodyStandsInForThePlayerUntilItRecovers) {
  load(true);
  CFWorldNode* body = node("Stand");
  ASSERT_NE(body, nullptr);
  snivvet->MainCharacterSettings()->buttBounceProp.node = body;
  body->ShowNode(0);
  ground(false);
  enter(&snivvet->states.ButtBounce);
  EXPECT_NE(body->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(snivvet->nodeFlags & FNODE_SHOWN, 0u);
  snivvet->UpdateFlashState();  // the flashing leaves the player hidden, the body shown
  EXPECT_NE(body->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(snivvet->nodeFlags & FNODE_SHOWN, 0u);
  snivvet->states.ButtBounce.Land();
  ground(true);
  snivvet->stateSystem.timeInState = snivvet->states.ButtBounce.landingTime + 31.0f;
  snivvet->states.ButtBounce.Update();
  EXPECT_EQ(body->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_NE(snivvet->nodeFlags & FNODE_SHOWN, 0u);
}
}  // namespace
}  // namespace player_world

namespace player_world {
namespace {
struct MissingNodeTest : PlayerWorldTest {};

// A class naming nodes the world does not have: one line each at fix-up, the steps that would use them skipped,
// and nothing more said frame after frame.
TEST_F(MissingNodeTest, NodesNamedButMissingAreToldOnceAtFixUp) {
  script("frame 0\nport 0 type nunchuk\n");
  CFEntityClass* defaults = EntityClassFactory_MainCharacter();
  TECMainCharacterParameters* m = fMainCharacterSettings(defaults);
  m->controllerNode.crc = bkStringLwrCRC("pad", 0);
  m->damageFlashMode = 0;
  for (TFNodeValue* v : {&m->buttBounceLandEffect4, &m->sprintParticles, &m->buttBounceProp, &m->giantAntennaNode,
                         &m->splineVehicleProp, &m->drivingProp[2]})
    v->crc = bkStringLwrCRC("Nowhere", 0);
  const tools::WorldClassRecord cls =
      tools::worldClassRecordOf(fMainCharacterDescriptor, 1, static_cast<CECDescribedEntityClass*>(defaults)->Parameters());
  fDestroyEntityClass(defaults);
  const std::string loaded =
      LogOf([&] { ASSERT_TRUE(load({players::controllerNode("Pad", playerPad()), player("Snivvet", cls)})); });
  snivvet = as<CPropMainCharacter>("Snivvet");
  ASSERT_NE(snivvet, nullptr);
  giveLevelInformation();
  const unsigned nowhere = bkStringLwrCRC("Nowhere", 0);
  for (int value : {135, 136, 137, 172, 100, 165}) {
    char line[128];
    std::snprintf(line, sizeof line, "CPropMainCharacter: value %d names node 0x%08X, which does not exist", value,
                  nowhere);
    const size_t at = loaded.find(line);
    EXPECT_NE(at, std::string::npos) << line << "\n" << loaded;
    EXPECT_EQ(loaded.find(line, at + 1), std::string::npos) << "once";
  }
  snivvet->dustTrail = 1;
  const std::string frames = LogOf([&] {
    for (int i = 0; i < 5; ++i) playerFrame();
    enter(&snivvet->states.ButtBounce);
    snivvet->states.ButtBounce.Land();
  });
  EXPECT_EQ(frames.find("which does not exist"), std::string::npos) << frames;
}
}  // namespace
}  // namespace player_world

namespace player_world {
namespace {
struct ChangeSoundTest : PlayerWorldTest {
  void TearDown() override {
    if (gameWorld) gameWorld->m_pxSFXManager = nullptr;
    PlayerWorldTest::TearDown();
  }
  CSFXManager sfx{nullptr};
};

// By level kind: the flinch's impact sound ("s_ql_impact.wav" in kind 0, "s_impact.wav" in kind 1) and the butt
// bounce's change sound (kind 1's own; kind 0's comes with its bounce body); other kinds play none.
TEST_F(ChangeSoundTest, TheFlinchAndTheBounceSoundByLevelKind) {
  CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
  const uint32_t* names = g_globalData.m_aunFixedNameCRCs;
  struct Case {
    int32_t kind;
    uint32_t flinch, change;
  };
  for (const Case& c : {Case{0, names[CStringCRC::S_QL_IMPACT], 0}, Case{1, names[CStringCRC::S_IMPACT],
                                                                         names[CStringCRC::S_BRL_HERO_CHANGE]},
                        Case{2, 0, 0}}) {
    SCOPED_TRACE(c.kind);
    loadWorld("frame 0\nport 0 type nunchuk\n", MAINCHARACTER_ON_FOOT, playerPad(), {}, c.kind);
    start();
    if (!snivvet->animSystem) snivvet->animSystem = GAME_NEW CPropCharacterAnimSystem(snivvet);
    gameWorld->m_pxSFXManager = &sfx;
    sfx.m_unLastPositionalSound = 0;
    enter(&snivvet->states.Hit);
    EXPECT_EQ(sfx.m_unLastPositionalSound, c.flinch);
    sfx.m_unLastPositionalSound = 0;
    ground(false);
    enter(&snivvet->states.ButtBounce);
    EXPECT_EQ(sfx.m_unLastPositionalSound, c.change);
    TearDown();
    SetUp();
  }
}
}  // namespace
}  // namespace player_world

namespace player_world {
namespace {
struct ShowPlayerTest : PlayerWorldTest {};

// The nodes that follow the player's showing and hiding, by level kind.
TEST_F(ShowPlayerTest, TheLevelKindsExtraNodesFollowThePlayer) {
  struct Case {
    int32_t kind, costume;
    TFNodeValue TECMainCharacterParameters::*value;
    bool follows;
  };
  for (const Case& c : {Case{2, -1, &TECMainCharacterParameters::sprintBreathProp, true},
                        Case{1, 1, &TECMainCharacterParameters::attackCostumeNeck, true},
                        Case{1, 0, &TECMainCharacterParameters::attackCostumeNeck, false},
                        Case{3, -1, &TECMainCharacterParameters::splineVehicleProp, true},
                        Case{5, -1, &TECMainCharacterParameters::splineVehicleProp2, true},
                        Case{6, -1, &TECMainCharacterParameters::splineVehicleProp, false}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " costume " << c.costume);
    loadWorld("frame 0\nport 0 type nunchuk\n", MAINCHARACTER_ON_FOOT, playerPad(), {spawnPoint("Extra", 0, 0, 0)},
              c.kind);
    CFWorldNode* extra = node("Extra");
    ASSERT_NE(extra, nullptr);
    (snivvet->MainCharacterSettings()->*c.value).node = extra;
    snivvet->costume = c.costume;
    extra->ShowNode(1);
    snivvet->ShowPlayer(0, 0);
    EXPECT_EQ((extra->nodeFlags & FNODE_SHOWN) == 0, c.follows);
    EXPECT_EQ(snivvet->nodeFlags & FNODE_SHOWN, 0u);
    snivvet->ShowPlayer(1, 0);
    EXPECT_NE(extra->nodeFlags & FNODE_SHOWN, 0u);
    (snivvet->MainCharacterSettings()->*c.value).node = nullptr;
    TearDown();
    SetUp();
  }
}
}  // namespace
}  // namespace player_world
