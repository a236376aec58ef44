// The attack on foot: the punch's cylinder and what it hits (a save point so
// hit in a story game opens an in-game save), the level kinds without an
// attack, the chains of punches and spins, the costumes the spins cycle, and
// the 2.5D aim without a target.
#include <cmath>

#include "framework/CFSystem.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/props/CProjectileManager.h"
#include "game/props/CPropInteractiveSavePoint.h"
#include "game/props/CPropProjectile.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "kernel/maths/quaternion.h"
#include "tests/support/player_props.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\nframe 3\nport 0 buttons B\nframe 5\nport 0 buttons none\n";

tools::WorldNode buttonBody(const char* name, const char* nodeClass, const TFEntityClassDescriptor& d) {
  tools::WorldNode n = wall(name, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f);
  n.entityClass = classRecord(d, [](CFEntityClass* c) { fInteractiveButtonSettings(c)->hitMask = 0x80000000u; });
  n.className = nodeClass;
  return n;
}

struct PlayerAttackTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
  }
  void TearDown() override {
    g_globalData.m_unGameFlags = storyFlags;
    g_globalData.m_pxLoadSaveManager = nullptr;
    PlayerWorldTest::TearDown();
  }
  /// The player of that level kind among buttons ahead, behind, far and a save point.
  void loadButtons(int32_t levelKind = 0) {
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, levelKind, true,
              {buttonBody("Ahead", "CPropInteractiveButton", fInteractiveButtonDescriptor),
               buttonBody("Behind", "CPropInteractiveButton", fInteractiveButtonDescriptor),
               buttonBody("Far", "CPropInteractiveButton", fInteractiveButtonDescriptor),
               buttonBody("Save", "CPropInteractiveSavePoint", fInteractiveSavePointDescriptor)});
    start();
    float forward[4];
    snivvet->facingDirection(forward);
    const float* at = snivvet->currentTransform->position;
    const struct {
      const char* name;
      float along;
    } places[] = {{"Ahead", 60.0f}, {"Behind", -60.0f}, {"Far", 200.0f}, {"Save", 90.0f}};
    for (const auto& p : places) {
      const float to[4] = {at[0] + forward[0] * p.along, at[1], at[2] + forward[2] * p.along, 1.0f};
      as<CPropBase>(p.name)->TeleportToPoint(to, nullptr, nullptr);
    }
    g_globalData.m_pxLoadSaveManager = &manager;
    storyFlags = g_globalData.m_unGameFlags;
    g_globalData.m_unGameFlags |= GAMEFLAG_STORYMODE;
  }
  /// The attack begun in that level kind and game type, with an animated character.
  void startAttack(int32_t levelKind, int32_t gameType = MAINCHARACTER_ON_FOOT) {
    loadWorld("frame 0\nport 0 type nunchuk\n", gameType, playerPad(), {}, levelKind, true);
    start();
    gameWorld->m_eGameType = gameType;
    if (!snivvet->animSystem) snivvet->animSystem = GAME_NEW CPropCharacterAnimSystem(snivvet);
    ground(true);
    snivvet->stateSystem.pendingState = nullptr;
    enter(&snivvet->states.Attack);
  }
  /// One frame of the state machine with that input word.
  void frame(uint32_t in) {
    snivvet->inputWord = in;
    snivvet->stateSystem.pendingState = nullptr;
    snivvet->stateSystem.Input();
    snivvet->stateSystem.Update();
  }
  const char* pending() const {
    return snivvet->stateSystem.pendingState ? snivvet->stateSystem.pendingState->name : "";
  }
  CMainCharacterStateAttack& attack() { return snivvet->states.Attack; }
  CPropInteractiveButton* button(const char* name) { return gInteractiveButtonOf(as<CFWorldNode>(name)); }
  CLoadSaveManager manager;
  uint32_t storyFlags = 0;
};

TEST(AttackSize, ThePunchCylinderGrowsToItsFullSizeAtTwoThenShrinksToItsLeastAtForty) {
  const struct {
    float t, punch, spin;
  } rows[] = {{0.0f, 25.0f, 25.0f},  {1.0f, 75.0f, 37.5f},   {2.0f, 125.0f, 50.0f}, {8.0f, 109.2105f, 125.0f},
              {21.0f, 75.0f, 125.0f}, {34.0f, 40.789474f, 125.0f}, {38.0f, 30.263158f, 75.0f},
              {40.0f, 25.0f, 50.0f},  {45.0f, 25.0f, 25.0f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.t);
    EXPECT_NEAR(CMainCharacterStateAttack::PunchRadius(r.t), r.punch, 1e-3f);
    EXPECT_NEAR(CMainCharacterStateAttack::SpinRadius(r.t), r.spin, 1e-3f);
  }
}

TEST_F(PlayerAttackTest, BPunchesAllAroundWithinTheCylinderAndASavePointOpensASave) {
  loadButtons();
  std::string said;
  int attackFrames = 0;
  for (int i = 0; i < 70; ++i) {
    said += LogOf([&] { playerFrame(); });
    if (snivvet->stateSystem.currentState == &snivvet->states.Attack) ++attackFrames;
  }
  EXPECT_TRUE(button("Ahead")->IsActivated());
  EXPECT_TRUE(button("Behind")->IsActivated());  // the cylinder is all round the character
  EXPECT_FALSE(button("Far")->IsActivated());
  auto* save = static_cast<CPropInteractiveSavePoint*>(button("Save"));
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->IsActivated());  // a save point is never pressed as a button
  EXPECT_EQ(save->m_bSaveRequested, 1);
  EXPECT_EQ(manager.m_nRequestKind, LOADSAVEREQUEST_SAVEPOINT);
  EXPECT_NE(said.find("in-game save requested (request kind 1, buffer state 4)"), std::string::npos) << said;
  EXPECT_GE(attackFrames, 50);  // 50 sixtieths, then back through Move
  EXPECT_LE(attackFrames, 52);
  EXPECT_NE(snivvet->stateSystem.currentState, &snivvet->states.Attack);
}

TEST_F(PlayerAttackTest, APropInsideIsHitEveryFrame) {
  loadButtons();
  enter(&snivvet->states.Attack);
  for (float t : {2.0f, 3.0f, 4.0f}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(attack().HitCylinder(CMainCharacterStateAttack::PunchRadius(t)), 3);  // ahead, behind, the save point
  }
  EXPECT_EQ(attack().HitCylinder(CMainCharacterStateAttack::PunchRadius(40.0f)), 0);
}

TEST_F(PlayerAttackTest, LevelKindsWithoutAnAttackReturnToMoveOnTheFirstFrame) {
  struct Row {
    int32_t kind, gameType;
    bool attacks;
  };
  const Row rows[] = {{0, MAINCHARACTER_ON_FOOT, true},  {1, MAINCHARACTER_ON_FOOT, true},
                      {2, MAINCHARACTER_ON_FOOT, false}, {2, MAINCHARACTER_SPLINE_TRAVEL, true},
                      {3, MAINCHARACTER_ON_FOOT, false}, {4, MAINCHARACTER_ON_FOOT, false},
                      {8, MAINCHARACTER_ON_FOOT, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "level kind " << r.kind << " game type " << r.gameType);
    startAttack(r.kind, r.gameType);
    EXPECT_STREQ(pending(), r.attacks ? "" : "Move");
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerAttackTest, APunchChainsOnlyOnANewPressAboveFifty) {
  startAttack(0);
  while (snivvet->stateSystem.timeInState <= 50.0f) {
    frame(INPUT_ATTACK_PRESSED);
    EXPECT_NE(snivvet->stateSystem.timeInState, 0.0f);  // no chain below
  }
  // Held, not newly pressed: the punch ends.
  frame(INPUT_ATTACK_HELD);
  EXPECT_STREQ(pending(), "Move");
  TearDown();
  SetUp();
  startAttack(0);
  while (snivvet->stateSystem.timeInState <= 50.0f) frame(0);
  frame(INPUT_ATTACK_PRESSED);
  EXPECT_STREQ(pending(), "");
  EXPECT_EQ(snivvet->stateSystem.timeInState, 1.0f);  // restarted at 0, then this frame's 60th
}

TEST_F(PlayerAttackTest, SpinsChainBetweenFortyNineAndFiftyThreeAndCycleTheCostume) {
  startAttack(1);
  const int expected[] = {2, 0, 3, 0, 2};
  for (int spin = 0; spin < 5; ++spin) {
    SCOPED_TRACE(spin);
    while (snivvet->stateSystem.timeInState <= 49.0f) {
      frame(INPUT_ATTACK_PRESSED);
      if (snivvet->stateSystem.timeInState > 1.0f) {
        EXPECT_STREQ(pending(), "");
      }
    }
    EXPECT_EQ(snivvet->costume, expected[spin]);
    frame(INPUT_ATTACK_PRESSED);  // a new press past 49 chains the next spin
    EXPECT_STREQ(pending(), "");
    EXPECT_EQ(snivvet->stateSystem.timeInState, 1.0f);
  }
}

// The player's resources set up: in the costume spin's level kind the first costume goes on, logged.
TEST_F(PlayerAttackTest, TheCostumeSpinsLevelKindStartsInTheFirstCostume) {
  startAttack(1);
  snivvet->costume = -1;
  const std::string said = LogOf([&] { snivvet->RegisterResourceClients(snivvet->World(), 0, 0); });
  EXPECT_EQ(snivvet->costume, 0);
  EXPECT_NE(said.find("CMainCharacterStateAttack: costume 0\n"), std::string::npos) << said;
}

TEST_F(PlayerAttackTest, OtherLevelKindsStartInNoCostume) {
  startAttack(0);
  snivvet->costume = -1;
  snivvet->RegisterResourceClients(snivvet->World(), 0, 0);
  EXPECT_EQ(snivvet->costume, -1);
}

TEST_F(PlayerAttackTest, ACostumeOutsideTheSetIsRefusedLogged) {
  startAttack(1);
  attack().SetCostume(2);
  EXPECT_EQ(snivvet->costume, 2);
  for (int bad : {-1, 4, 99}) {
    SCOPED_TRACE(bad);
    const std::string said = LogOf([&] { attack().SetCostume(bad); });
    EXPECT_EQ(snivvet->costume, 2);
    EXPECT_NE(said.find("is not one of the player's"), std::string::npos) << said;
  }
}

TEST_F(PlayerAttackTest, WithoutATargetTheShotFliesStraightAlongTheShootingDirection) {
  startAttack(0);
  float q[4];
  bmVanillaQuatYRotation(q, 0.5f);
  float expected[4];
  const float ahead[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  bmVanillaQuatRotateVector2(expected, q, ahead);
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(CMainCharacterStateAttack::CalculateNearestProjectileTarget2_5D(origin, q, 1), 0);
  float got[4];
  bmVanillaQuatRotateVector2(got, q, ahead);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k], 1e-4f) << k;
}
// The side-on aim over the sector's props: only an enemy's kind, enabled, shown and placed, within the range and
// half-angle ahead is aimed at.
TEST_F(PlayerAttackTest, TheSideOnAimTakesOnlyAPlacedShownEnemyWithinRangeAndAngle) {
  struct Row {
    const char* what;
    int kind;
    float ahead, aside;
    uint32_t clearedFlags;
    bool placed;
    int found;
  };
  const Row rows[] = {
      {"a flying enemy ahead", QMVPROPTYPE_FLYINGENEMY, 500.0f, 100.0f, 0u, true, 1},
      {"a platform enemy ahead", QMVPROPTYPE_PLATFORMENEMY, 900.0f, 0.0f, 0u, true, 1},
      {"beyond the range", QMVPROPTYPE_FLYINGENEMY, 1100.0f, 0.0f, 0u, true, 0},
      {"outside the half-angle", QMVPROPTYPE_FLYINGENEMY, 300.0f, 400.0f, 0u, true, 0},
      {"behind", QMVPROPTYPE_FLYINGENEMY, -300.0f, 0.0f, 0u, true, 0},
      {"scenery", QMVPROPTYPE_SCENIC, 500.0f, 0.0f, 0u, true, 0},
      {"hidden", QMVPROPTYPE_FLYINGENEMY, 500.0f, 0.0f, FNODE_SHOWN, true, 0},
      {"disabled", QMVPROPTYPE_FLYINGENEMY, 500.0f, 0.0f, FNODE_ENABLED, true, 0},
      {"without a placement", QMVPROPTYPE_FLYINGENEMY, 500.0f, 0.0f, 0u, false, 0},
  };
  startAttack(0);
  ASSERT_NE(snivvet->sector, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TouchableProp touched;
    touched.SetUp();
    KindProp& prop = touched.prop;
    prop.kind = row.kind;
    prop.nodeFlags |= FNODE_ENABLED | FNODE_SHOWN;
    prop.nodeFlags &= ~row.clearedFlags;
    const float at[3] = {row.aside, 0.0f, row.ahead};
    CFTransform placement(at, 0u);
    prop.currentTransform = row.placed ? &placement : nullptr;
    prop.fAttachToSector(snivvet->sector);
    const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // shooting along +z
    EXPECT_EQ(CMainCharacterStateAttack::CalculateNearestProjectileTarget2_5D(origin, q, 1), row.found);
    float got[4];
    const float ahead[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bmVanillaQuatRotateVector2(got, q, ahead);
    // Turned toward the target (flattened), else straight along the shooting direction.
    const float want[2] = {row.found ? row.aside : 0.0f, row.found ? row.ahead : 1.0f};
    const float length = std::sqrt(want[0] * want[0] + want[1] * want[1]);
    EXPECT_NEAR(got[0], want[0] / length, 1e-3f);
    EXPECT_NEAR(got[2], want[1] / length, 1e-3f);
    prop.fDetachFromSector();
    prop.currentTransform = nullptr;
    touched.TearDown();
  }
}
// In the side-on sections the shot is readied on the sprint-breath node when the attack starts, grown and held
// out of the simulation, and launched as the state ends along the way the player faces; a second attack within
// 0.2 s of it readies nothing, a later one readies the next.
TEST_F(PlayerAttackTest, TheSideOnShotIsReadiedHeldAndLaunchedWhenTheStateEnds) {
  tools::WorldNode shot = wall("Shot", 0.0f, 100.0f, 0.0f, 10.0f, 10.0f, 10.0f);
  shot.className = "CPropProjectile";
  shot.entityClass = classRecord(fProjectileDescriptor, [](CFEntityClass* c) {
    TECProjectileParameters* s = fProjectileSettings(c);
    s->ProjectileType = 9;
    s->PoolSize = 2;
    s->LaunchVelocity[2] = 600.0f;
  });
  loadWorld("frame 0\nport 0 type nunchuk\n", MAINCHARACTER_SPLINE_TRAVEL, playerPad(), {}, 2, true,
            {shot, fadingPillar("Breath", 0.0f, 50.0f, 0.0f, 10.0f, 10.0f, 10.0f)});
  start();
  CProjectileManager* projectiles = g_globalData.m_pxProjectileManager;
  ASSERT_NE(projectiles, nullptr);
  projectiles->PostScriptParse();
  snivvet->MainCharacterSettings()->sprintBreathProp.node = as<CFWorldNode>("Breath");
  if (!snivvet->animSystem) snivvet->animSystem = GAME_NEW CPropCharacterAnimSystem(snivvet);
  ground(true);
  CFSystem::timeRunningSeconds = 100.0f;
  snivvet->stateSystem.pendingState = nullptr;
  enter(&snivvet->states.Attack);
  CPropProjectile* held = attack().heldProjectile;
  ASSERT_NE(held, nullptr);
  EXPECT_FLOAT_EQ(held->currentTransform->scale[0], 2.5f);
  ASSERT_NE(*held->bodyHandle, nullptr);
  EXPECT_FLOAT_EQ((*held->bodyHandle)->geometry->radius, 40.0f);
  frame(0);
  EXPECT_STREQ(pending(), "Move");
  snivvet->stateSystem.ApplyPendingState();
  EXPECT_EQ(attack().heldProjectile, nullptr);
  EXPECT_FLOAT_EQ(snivvet->flight.lastShotTime, 100.0f);
  // No target ahead: it flies along the player's way (no spline here: the identity's +z), 600 a second.
  const float* v = held->TransformVelocity();
  ASSERT_NE(v, nullptr);
  EXPECT_NEAR(v[2], 10.0f, 1e-3f);
  EXPECT_NEAR(v[0], 0.0f, 1e-3f);
  CFSystem::timeRunningSeconds += 0.1f;
  enter(&snivvet->states.Attack);
  EXPECT_EQ(attack().heldProjectile, nullptr);
  enter(&snivvet->states.Move);
  CFSystem::timeRunningSeconds += 0.15f;
  enter(&snivvet->states.Attack);
  EXPECT_NE(attack().heldProjectile, nullptr);
  EXPECT_NE(attack().heldProjectile, held);
}
}  // namespace
}  // namespace player_world
