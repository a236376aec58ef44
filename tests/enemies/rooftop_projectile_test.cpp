// The car the rooftop boss throws: rising counts it in flight, 600 above its
// launch it moves over a drop point of the next group (two throws, two
// groups) and falls under its shadow, placed on the floor below it to stay;
// a brush with anything lands it at once;
// landed it fades back to held; hiding it mid-flight resets it and its
// shadow; a group without members leaves it where it is; the shadow of the
// manager is taken by one car only.
#include "game/enemies/CPropRoofTopProjectile.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include <limits>
#include <string>

#include "tests/enemies/rooftop_fixture.h"
#include "tests/support/log_capture.h"

namespace rooftop {
namespace {

struct ProjectileTest : RooftopTest {
  void SetUp() override {
    RooftopTest::SetUp();
    g_globalData.m_fGravity = -1.5f;
    thrower = boss();
    a = make<CPropBase, TECPropBaseParameters>(fPropBaseDescriptor, 1000.0f, 0.0f, nullptr, false);
    b = make<CPropBase, TECPropBaseParameters>(fPropBaseDescriptor, -1000.0f, 0.0f, nullptr, false);
    shadow = make<CPropRoofTopShadow, TECRefPointRoofTopShadowParameters>(fRefPointRoofTopShadowDescriptor, 0, 0,
                                                                          nullptr, false);
    TECRoofTopManagerParameters* m = fRoofTopManagerSettings(thrower->roofTopManager->entityClass);
    m->roofNodeA.node = group({a});
    m->roofNodeB.node = group({b});
    m->roofNodeC.node = shadow;
  }
  void TearDown() override {
    g_globalData.m_fGravity = 0.0f;
    RooftopTest::TearDown();
  }
  CPropRoofTopProjectile* car() {
    CPropRoofTopProjectile* p = make<CPropRoofTopProjectile, TECRooftopProjectileParameters>(
        fRooftopProjectileDescriptor, 0.0f, 2000.0f,
        [&](TECRooftopProjectileParameters& v) {
          v.projectile.object.shadowKind = 0;
          v.DropTargetNode.node = thrower->roofTopManager;
        },
        false);
    p->PostLoadFixup(gameWorld, fLastFixupPassNumber);
    p->owner = thrower;
    return p;
  }
  static float* velocity(CPropRoofTopProjectile* p) { return p->TransformVelocity(); }
  static void raise(CPropRoofTopProjectile* p, float y) {
    for (CFTransform* t : {p->currentTransform, p->nextTransform})
      if (t) t->position[1] = y;
  }

  CPropRoofTopSnivvet* thrower = nullptr;
  CFWorldNode* a = nullptr;
  CFWorldNode* b = nullptr;
  CPropRoofTopShadow* shadow = nullptr;
};

TEST_F(ProjectileTest, TwoThrowsOfOneAttackLandInDifferentGroups) {
  CPropRoofTopProjectile* p = car();
  float first[4], second[4];
  thrower->throwSide = 1;
  ASSERT_TRUE(p->FindDestinationDropPoint(first));
  EXPECT_EQ(thrower->throwSide, 0);
  ASSERT_TRUE(p->FindDestinationDropPoint(second));
  EXPECT_EQ(thrower->throwSide, 1);
  EXPECT_FLOAT_EQ(first[0], 1000.0f);
  EXPECT_FLOAT_EQ(second[0], -1000.0f);
  // A hidden member is passed over while another is shown.
  CFWorldNode* c = make<CPropBase, TECPropBaseParameters>(fPropBaseDescriptor, 3000.0f, 0.0f, nullptr, false);
  fRoofTopManagerSettings(thrower->roofTopManager->entityClass)->roofNodeA.node = group({a, c});
  a->nodeFlags &= ~FNODE_SHOWN;
  for (int i = 0; i < 6; ++i) {
    thrower->throwSide = 1;
    ASSERT_TRUE(p->FindDestinationDropPoint(first));
    EXPECT_FLOAT_EQ(first[0], 3000.0f);
  }
}

TEST_F(ProjectileTest, ALaunchedCarRisesThenMovesOverItsDropPointAndFalls) {
  CPropRoofTopProjectile* p = car();
  thrower->throwSide = 0;
  p->dropFlag = 1;
  p->UpdateProjectile();
  EXPECT_EQ(p->dropState, ROOFTOPDROP_RISING);
  EXPECT_EQ(thrower->projectilesInFlight, 1);
  raise(p, 600.0f);
  p->UpdateProjectile();
  EXPECT_EQ(p->dropState, ROOFTOPDROP_RISING) << "not yet more than 600 above";
  raise(p, 601.0f);
  p->UpdateProjectile();
  EXPECT_EQ(p->dropState, ROOFTOPDROP_FALLING);
  const CFTransform* t = p->nextTransform ? p->nextTransform : p->currentTransform;
  EXPECT_FLOAT_EQ(t->position[0], -1000.0f) << "over group B's member";
  EXPECT_FLOAT_EQ(t->position[1], 601.0f) << "at the height it reached";
  ASSERT_NE(velocity(p), nullptr);
  EXPECT_FLOAT_EQ(velocity(p)[1], -1.5f) << "dropped at the gravity's speed";
  p->UpdateProjectile();
  EXPECT_FLOAT_EQ(velocity(p)[1], -1.5f + 1.08f * -1.5f) << "and faster each frame";
}

// The roof as a floor whose top is at y = 0, the player on it in the simulation.
struct ProjectileOnFloorTest : ProjectileTest {
  void loadRoof() override {
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, player_world::playerPad(), {}, 0, true, {player_world::ledgeFloor()});
    world->state = FWORLDSTATE_RUNNING;  // the world's rays are cast in a running world only
  }
};

// A loaded shadow moves: each frame copies its next placement over its current one. The drop places both, so the
// shadow stays on the floor under the car rather than going back to where the level put it.
TEST_F(ProjectileOnFloorTest, TheShadowStaysWhereTheFallPlacesIt) {
  auto* next = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
  std::memcpy(next->position, shadow->currentTransform->position, sizeof next->position);
  shadow->SetNextTransform(next);
  b->currentTransform->position[2] = 700.0f;  // group B's drop point, clear of the player
  CPropRoofTopProjectile* p = car();
  thrower->throwSide = 0;
  p->dropState = ROOFTOPDROP_RISING;
  p->launchHeight = 0.0f;
  raise(p, 700.0f);
  p->UpdateProjectile();
  ASSERT_EQ(p->dropState, ROOFTOPDROP_FALLING);
  ASSERT_EQ(shadow->mode, ROOFTOPSHADOW_GROWING) << "the ray met the floor";
  EXPECT_TRUE(shadow->nodeFlags & FNODE_SHOWN);
  for (const CFTransform* t : {shadow->currentTransform, shadow->nextTransform}) {
    EXPECT_FLOAT_EQ(t->position[0], -1000.0f);
    EXPECT_NEAR(t->position[1], 10.0f, 1e-3f) << "10 above the floor";
    EXPECT_FLOAT_EQ(t->position[2], 700.0f);
  }
  // The frame's copy of the next placement keeps it there.
  shadow->currentTransform->CopyValuesFrom(shadow->nextTransform);
  EXPECT_FLOAT_EQ(shadow->currentTransform->position[0], -1000.0f);
  EXPECT_FLOAT_EQ(shadow->currentTransform->position[2], 700.0f);
}

TEST_F(ProjectileTest, AFallThatBrushesAnythingLandsAtOnceThenFadesBackToHeld) {
  CPropRoofTopProjectile* p = car();
  p->dropState = ROOFTOPDROP_FALLING;
  shadow->mode = ROOFTOPSHADOW_GROWING;
  shadow->currentTransform->position[1] = -100000.0f;  // far below: only the contact lands it
  p->UpdateProjectile();
  EXPECT_EQ(p->dropState, ROOFTOPDROP_FALLING);
  p->struck = 1;
  p->UpdateProjectile();
  EXPECT_EQ(p->dropState, ROOFTOPDROP_LANDED);
  EXPECT_EQ(p->spent, 1);
  EXPECT_EQ(shadow->mode, ROOFTOPSHADOW_FADING);
  thrower->projectilesInFlight = 1;
  // Fading at 10 a second: gone after six frames of a 60th.
  int frames = 0;
  while (p->dropState == ROOFTOPDROP_LANDED && frames < 20) {
    p->UpdateProjectile();
    ++frames;
  }
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(p->dropState, ROOFTOPDROP_HELD);
  EXPECT_EQ(thrower->projectilesInFlight, 0);
  EXPECT_EQ(shadow->mode, ROOFTOPSHADOW_IDLE);
  EXPECT_FALSE(shadow->nodeFlags & FNODE_SHOWN);
}

TEST_F(ProjectileTest, HidingAFlyingCarResetsItAndItsShadow) {
  CPropRoofTopProjectile* p = car();
  p->dropState = ROOFTOPDROP_FALLING;
  p->struck = 1;
  shadow->mode = ROOFTOPSHADOW_GROWING;
  shadow->SetShown(true);
  p->ShowNode(0);
  EXPECT_EQ(p->dropState, ROOFTOPDROP_HELD);
  EXPECT_EQ(p->dropFlag, 0);
  EXPECT_EQ(p->struck, 0);
  EXPECT_EQ(shadow->mode, ROOFTOPSHADOW_IDLE);
  EXPECT_FALSE(shadow->nodeFlags & FNODE_SHOWN);
}

// A group without members, or a thrower that is no rooftop boss, gives no drop point: the car stays put.
TEST_F(ProjectileTest, NoDropPointLeavesTheCarWhereItIs) {
  CPropRoofTopProjectile* p = car();
  fRoofTopManagerSettings(thrower->roofTopManager->entityClass)->roofNodeA.node = group({});
  thrower->throwSide = 1;
  float at[4] = {7.0f, 7.0f, 7.0f, 1.0f};
  EXPECT_FALSE(p->FindDestinationDropPoint(at));
  EXPECT_EQ(at[0], 7.0f);
  p->dropState = ROOFTOPDROP_RISING;
  p->launchHeight = 0.0f;
  thrower->throwSide = 1;
  raise(p, 700.0f);
  p->UpdateProjectile();
  const CFTransform* t = p->nextTransform ? p->nextTransform : p->currentTransform;
  EXPECT_FLOAT_EQ(t->position[0], 0.0f);
  EXPECT_FLOAT_EQ(t->position[2], 2000.0f);
  EXPECT_EQ(p->dropState, ROOFTOPDROP_FALLING);
  p->owner = nullptr;
  EXPECT_FALSE(p->FindDestinationDropPoint(at));
}

TEST_F(ProjectileTest, TheManagersShadowIsTakenByOneCarOnly) {
  CPropRoofTopProjectile* first = car();
  EXPECT_EQ(first->shadow, shadow);
  // The copy is made in the shadow's sector; one made in code belongs to none, so the second car has none.
  CPropRoofTopProjectile* second = car();
  EXPECT_NE(second->shadow, shadow);
}

// Values that are no numbers take the defaults at fix-up, logged: the shadow's rates and size, the manager's
// laser countdown.
TEST_F(ProjectileTest, RatesSizesAndCountdownsThatAreNoNumbersTakeTheDefaults) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CPropRoofTopShadow* s = nullptr;
  std::string log = LogOf([&] {
    s = make<CPropRoofTopShadow, TECRefPointRoofTopShadowParameters>(
        fRefPointRoofTopShadowDescriptor, 0, 0, [&](TECRefPointRoofTopShadowParameters& v) {
          v.fadeRate = nan;
          v.growthRate = std::numeric_limits<float>::infinity();
          v.maxHalfSize = nan;
        });
  });
  EXPECT_NE(log.find("CPropRoofTopShadow: 0x"), std::string::npos) << log;
  s->mode = ROOFTOPSHADOW_GROWING;
  step(s, 100);
  EXPECT_FLOAT_EQ(s->halfSize, 180.0f);
  EXPECT_FLOAT_EQ(s->alpha, 1.0f);
  TECRoofTopManagerParameters* m = fRoofTopManagerSettings(thrower->roofTopManager->entityClass);
  m->hurtRecoveryTime = nan;
  log = LogOf([&] { thrower->CheckManagerValues(); });
  EXPECT_NE(log.find("laser countdown is no number"), std::string::npos) << log;
  EXPECT_FLOAT_EQ(m->hurtRecoveryTime, 3.0f);
}

}  // namespace

// A shot that makes the boss dodge lets go of the car in its hand: it fades out where it is.
TEST_F(ProjectileTest, ADodgeLetsGoOfTheCarInTheHand) {
  CPropRoofTopProjectile* p = car();
  const CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  ASSERT_NE(player, nullptr);
  p->sector = player->sector;  // the world whose attachment records it takes
  p->MakeAttachment(thrower, 0, 0xE0000000u, nullptr);
  ASSERT_NE(p->attachment, nullptr);
  thrower->AttackedByLaser();
  step(thrower);
  EXPECT_EQ(thrower->attack, ROOFTOP_ATTACK_DODGING);
  EXPECT_EQ(p->attachment, nullptr);
  EXPECT_EQ(thrower->incomingAttachments, nullptr);
  EXPECT_EQ(p->dropState, ROOFTOPDROP_LANDED);
  p->sector = nullptr;
}

}  // namespace rooftop
