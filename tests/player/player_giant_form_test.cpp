// The giant form: its speed from the stick, the swing-driven combo and its
// window, the hits that trip, throw or net it, growl charge, the growl that
// needs its two effects, the wind-up that ends without a roar, a stomp whose
// downward jerk never comes, and the growl effect's height factor.
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/CFSystem.h"
#include "game/core/CRevolutionController.h"
#include "game/effects/CFxScorch.h"
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/core/GameNew.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeEffect.h"
#include "simulation/simulation_contact.h"
#include "tests/support/player_props.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
// The kind handed to loadWorld. SetUp asserts that the player then stands in the GiantSnivvet
// state, which the tests below rely on.
constexpr int32_t kGiantKind = 7;

// Loads a world with the player in giant form and then drives that state by hand. A test writes a
// swing, a shake or a pitch straight into the controller's fields, calls step() and reads the
// state's fields back. Attacks move on when a test finalises the overlay they play, so no
// animation has to run its length.
struct GiantFormTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    CRevolutionController::ms_Controllers[0].Init();
    // The bodies go into the world here, so a derived fixture must fill them before it calls this
    // SetUp.
    loadWorld("frame 0\nport 0 type nunchuk\n", MAINCHARACTER_ON_FOOT, playerPad(), {}, kGiantKind, true, bodies);
    playerFrame();
    playerFrame();
    ASSERT_STREQ(current(), "GiantSnivvet");
    // anims() dereferences this pointer without a check, so a player that came up without an
    // animation system is given one.
    if (!snivvet->animSystem) snivvet->animSystem = GAME_NEW CPropCharacterAnimSystem(snivvet);
    ground(true);
  }
  void TearDown() override {
    // Both pointers may refer to members of this fixture, so they are cleared before the base
    // class takes the world down.
    giant().shockwaveEffect = giant().growlEffect = nullptr;
    PlayerWorldTest::TearDown();
  }
  CMainCharacterStateGiantSnivvet& giant() { return snivvet->states.GiantSnivvet; }
  CRevolutionController& remote() { return CRevolutionController::ms_Controllers[0]; }
  CPropCharacterAnimSystem& anims() { return *snivvet->animSystem; }
  // Marks a swing on the detector the state claimed for punches. A test turns it off again after
  // the step, so that one swing is not read as several.
  void swipe(bool on) { remote().swipeDetectors[giant().punchDetector].swipedThisFrame = on ? 1 : 0; }
  /// The state's input and update with no pending change left over.
  void step() {
    // A change asked for by an earlier step would otherwise still be seen by pending(). The change
    // is dropped and not applied, so the giant form goes on being the state under test.
    snivvet->stateSystem.pendingState = nullptr;
    giant().Input();
    giant().Update();
  }
  const char* pending() const {
    return snivvet->stateSystem.pendingState ? snivvet->stateSystem.pendingState->name : "";
  }
  // Sets the stick and makes the wanted facing equal to the present rotation, so there is nothing
  // left to turn and the speed is free to grow.
  void facingStick(float magnitude) {
    snivvet->stickMagnitude = magnitude;
    std::memcpy(snivvet->targetFacing, snivvet->currentTransform->rotation, sizeof snivvet->targetFacing);
  }
  CFWorldNodeEffect shockwave, growl;
  std::vector<tools::WorldNode> bodies;
};

/// The giant with a plain wall, which no prop is, to the side of it along +X.
struct GiantFormWallTest : GiantFormTest {
  void SetUp() override {
    // Filled before the base SetUp, which passes the bodies to loadWorld.
    bodies = {wall("Wall", 600.0f, 0.0f, 0.0f, 100.0f, 2000.0f, 2000.0f)};
    GiantFormTest::SetUp();
    world->state = FWORLDSTATE_RUNNING;  // rays are cast only into a running world
  }
  /// The trails begun among the scorch's points.
  static int trails(const CFxScorch& s) {
    // A point whose joined value is 0 is not linked to the one before it and so begins a trail.
    // RingIndex turns the running count k into a slot of the ring.
    int n = 0;
    for (int k = 0; k < s.pointCount; ++k) n += s.points[s.RingIndex(k)].joined == 0.0f ? 1 : 0;
    return n;
  }
};

TEST_F(GiantFormTest, FocusLeavesTheAttacksIdleAndClaimsTwoSwipeDetectors) {
  EXPECT_EQ(giant().gait, GIANT_STAND);
  EXPECT_TRUE(giant().LaserIdle() && giant().ComboIdle() && giant().GrowlIdle() && giant().StompIdle());
  EXPECT_EQ(giant().laserCharge, 1.0f);
  // The detector numbers are used as array indexes below and in swipe(), so a negative one has to
  // stop the test here.
  ASSERT_GE(giant().punchDetector, 0);
  ASSERT_GE(giant().secondDetector, 0);
  EXPECT_NE(giant().punchDetector, giant().secondDetector);
  EXPECT_EQ(remote().swipeDetectors[giant().punchDetector].axis, 0);
  EXPECT_EQ(remote().swipeDetectors[giant().secondDetector].axis, 1);
}

TEST_F(GiantFormTest, SpeedStartsAtAQuarterOfTheStickGrowsWhileFacingAndStopsWithinTwoSixtieths) {
  facingStick(0.8f);
  giant().Input();
  // A stick of 0.8 starts the speed at a quarter of it, 0.2. Each further call adds 0.00625, so
  // ten of them reach 0.2625.
  EXPECT_FLOAT_EQ(giant().speed, 0.2f);
  for (int i = 1; i <= 10; ++i) {
    giant().Input();
    EXPECT_NEAR(giant().speed, 0.2f + 0.00625f * float(i), 1e-5f);
  }
  // With the stick released a call takes off 0.8: 1.0 becomes 0.2, and the next call stops at 0
  // instead of going to -0.6.
  giant().speed = 1.0f;
  snivvet->stickMagnitude = 0.0f;
  giant().Input();
  EXPECT_NEAR(giant().speed, 0.2f, 1e-5f);
  giant().Input();
  EXPECT_EQ(giant().speed, 0.0f);
}

TEST_F(GiantFormTest, TurnedAwayTheSpeedDoesNotGrow) {
  snivvet->stickMagnitude = 1.0f;
  const float away[4] = {0.0f, 1.0f, 0.0f, 0.0f};  // a half turn: the dot is 0
  std::memcpy(snivvet->targetFacing, away, sizeof away);
  // A full stick has a start speed of 0.25. 0.2 lies below it and is raised to it even while
  // turned away; from 0.25 the next call takes the speed down to 0.
  giant().speed = 0.2f;
  giant().Input();
  EXPECT_FLOAT_EQ(giant().speed, 0.25f);  // from below the start speed: the start speed
  giant().Input();
  EXPECT_NEAR(giant().speed, 0.0f, 1e-6f);  // at it and turned away: it falls
}

TEST_F(GiantFormTest, ASwingInTheOpenWindowPlaysTheNextPunchOutsideItIsIgnoredAndThreeIsTheMost) {
  // The first swing needs no window: with the combo idle it starts punch 0, animation 81. Later
  // swings count only between HitComboCheck(1) and HitComboCheck(0).
  swipe(true);
  step();
  swipe(false);
  ASSERT_FALSE(giant().ComboIdle());
  EXPECT_EQ(giant().comboStep, 0u);
  EXPECT_EQ(giant().comboAnim, 81);
  EXPECT_TRUE(anims().IsOverlayAnimActive(81));
  // Outside the window a swing is not taken.
  swipe(true);
  step();
  swipe(false);
  EXPECT_FALSE(giant().flags & GIANT_NEXT_PUNCH);
  const int expected[] = {82, 83};
  for (int punch = 0; punch < 2; ++punch) {
    SCOPED_TRACE(punch);
    // The swing inside the window only sets the next-punch flag. The punch itself starts after the
    // window closes, so the step and animation are read two steps later: step 1 with 82, then step
    // 2 with 83.
    giant().HitComboCheck(1);
    swipe(true);
    step();
    swipe(false);
    EXPECT_TRUE(giant().flags & GIANT_NEXT_PUNCH);
    giant().HitComboCheck(0);
    step();  // the window closed: the next punch starts
    step();
    EXPECT_EQ(giant().comboStep, uint32_t(punch + 1));
    EXPECT_EQ(giant().comboAnim, expected[punch]);
    EXPECT_TRUE(anims().IsOverlayAnimActive(expected[punch]));
  }
  // A fourth is queued and asked for, but there is no row for it: the combo ends once the third is over.
  giant().HitComboCheck(1);
  swipe(true);
  step();
  swipe(false);
  giant().HitComboCheck(0);
  step();
  step();
  EXPECT_EQ(giant().stepPhase, GIANT_STEP_FINISHING);
  // Finalising the third punch's overlay lets the finishing phase end. The animation number
  // staying at 83 shows that the queued fourth swing started nothing.
  anims().OverlaySingleAnimFinalise(83, 0.0f, 0.2f);
  step();
  EXPECT_TRUE(giant().ComboIdle());
  EXPECT_EQ(giant().comboAnim, 83);
}

TEST_F(GiantFormTest, TheComboTableDealsOneTwoAndThreeAndTheThirdSweepsBothArms) {
  const auto& rows = CMainCharacterStateGiantSnivvet::m_axHitComboInfo;
  const float multipliers[] = {1.0f, 2.0f, 3.0f};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].multiplier, multipliers[i]);
    // A second sweep start of 0 means that the row has no second arm. Only the last row, the third
    // punch, fills it.
    EXPECT_EQ(rows[i].sweepStart[1] != 0, i == 2);
  }
  EXPECT_EQ(rows[2].sweepEnd[1], bkStringCRC("lf1", 0));
  EXPECT_EQ(rows[0].sweepStart[0], bkStringCRC("relbow", 0));
}

TEST_F(GiantFormTest, IsSnivvetNettedReadsTheNetFlagOfTheNodesGiantForm) {
  const TFSimpleVerbRow* row = nullptr;
  const TFSimpleVerbTable& table = fGameFunctionTable();
  // The verb is found by its key and run through the row's own factory and implementation, so the
  // table entry is tested along with the function.
  for (uint32_t i = 0; i < table.count; ++i)
    if (table.rows[i].key == fVerbKey("IsSnivvetNetted")) row = &table.rows[i];
  ASSERT_NE(row, nullptr);
  CFFunctionActionParms* parms = row->factory();
  auto& p = static_cast<CFIsSnivvetNetted*>(parms)->parameters;
  p.node.node = snivvet;
  EXPECT_EQ(row->implementation(parms), 0);
  giant().netted = 1;
  EXPECT_EQ(row->implementation(parms), 1);
  // The netted flag is still 1 here, so the 0 that follows comes from the missing node alone.
  p.node.node = nullptr;
  EXPECT_EQ(row->implementation(parms), 0);
  delete parms;
}

TEST_F(GiantFormTest, TheComboActionsWaitForARunningCombo) {
  // No combo is running, so each of the three calls must leave its flag unset. A flag set now
  // would otherwise be waiting for the next punch.
  giant().HitComboCheck(1);
  giant().EnableHitComboDamage(1);
  giant().CanEarlyOutCombo();
  EXPECT_FALSE(giant().flags & (GIANT_COMBO_WINDOW | GIANT_COMBO_DAMAGE | GIANT_EARLY_OUT_ALLOWED));
  EXPECT_EQ(CMainCharacterStateGiantSnivvet::OfActionNode(snivvet), &giant());
  EXPECT_EQ(CMainCharacterStateGiantSnivvet::OfActionNode(nullptr), nullptr);
  // The node is still the player, but its current state is now Move, so the lookup must give null
  // and not a giant form that is not running.
  enter(&snivvet->states.Move);
  EXPECT_EQ(CMainCharacterStateGiantSnivvet::OfActionNode(snivvet), nullptr);
}

TEST_F(GiantFormTest, TripTripsEvenMidPunchANetOrAShockThrowsAndOtherKindsChangeNothing) {
  // A punch is started first, so the rows show that a running combo does not hold off a trip or a
  // throw.
  swipe(true);
  step();
  swipe(false);
  ASSERT_FALSE(giant().ComboIdle());
  // An empty state name means that the hit asks for no change. Hit still returns 1 for those
  // kinds, so its result does not tell whether the giant reacted.
  const struct {
    int kind;
    const char* state;
  } rows[] = {{17, "Trip"}, {20, "GiantHit"}, {16, "GiantHit"}, {1, ""}, {9, ""}, {14, ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    snivvet->stateSystem.pendingState = nullptr;
    giant().giantHitTaken = 0;
    float v[4] = {1.0f, 0.0f, 0.0f, 1.0f}, at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(giant().Hit(EQMVHitType(r.kind), nullptr, v, at, 1.0f), 1);
    EXPECT_STREQ(pending(), r.state);
    EXPECT_EQ(giant().giantHitTaken, *r.state ? 1 : 0);
  }
  snivvet->stateSystem.pendingState = nullptr;
  // A net hit may come without a direction or a point. The kind is still passed on to the GiantHit
  // state.
  giant().Hit(EQMVHitType(20), nullptr, nullptr, nullptr, 0.0f);
  EXPECT_EQ(snivvet->states.GiantHit.hitKind, MAINCHARACTER_GIANTHIT_NETTED);
}

TEST_F(GiantFormTest, SixSecondsOffTheGroundKill) {
  ground(false);
  // Twelve steps of 0.5 add up to exactly 6.0 with no rounding, and none of them asks for a
  // change. Death is asked for on the thirteenth.
  CFSystem::deltaTSeconds = 0.5f;  // exact steps: twelve make six seconds
  giant().airborneTime = 0.0f;
  for (int i = 0; i < 12; ++i) {
    step();
    ASSERT_STREQ(pending(), "") << i;
  }
  step();
  EXPECT_STREQ(pending(), "Death");
  EXPECT_EQ(snivvet->stateSystem.changeParameter, MAINCHARACTER_CHANGE_FALLING_DEATH);
}

TEST_F(GiantFormTest, GrowlChargeIsGivenSetAndSpent) {
  // With set at 0 the amount is added, with 1 it replaces the charge, and the outcome is kept
  // within 0 to 3. So 2.5 plus 1 gives 3.0, and 0.5 minus 1 gives 0. The only refusal, result 0,
  // is adding to a charge already at 3.0; taking from an empty one still returns 1.
  const struct {
    float before;
    int amount, set;
    int result;
    float after;
  } rows[] = {{3.0f, 1, 0, 0, 3.0f}, {2.5f, 1, 0, 1, 3.0f}, {0.0f, 5, 1, 1, 3.0f}, {2.0f, 1, 1, 1, 1.0f},
              {1.0f, -1, 0, 1, 0.0f},  {0.5f, -1, 0, 1, 0.0f}, {0.0f, -1, 0, 1, 0.0f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.before << " " << r.amount << " " << r.set);
    giant().growlCharge = r.before;
    EXPECT_EQ(giant().AddGrowl(r.amount, r.set), r.result);
    EXPECT_FLOAT_EQ(giant().growlCharge, r.after);
  }
}

TEST_F(GiantFormTest, TheChargePickupBoostsOnlyWhileEveryAttackIsIdleAndAGrowlPickupIsLeftAtFullCharge) {
  CountingPickup charge;
  charge.type = 4;
  charge.value = 1;
  // Clearing a single idle flag is enough to hold back the boost. The pickup still returns 1, so
  // it is used up without effect.
  giant().flags &= ~GIANT_STOMP_IDLE;  // a stomp runs: no boost, still taken
  EXPECT_EQ(snivvet->ProcessPickup(&charge), 1);
  EXPECT_EQ(giant().boostActive, 0);
  giant().flags |= GIANT_STOMP_IDLE;
  EXPECT_EQ(snivvet->ProcessPickup(&charge), 1);
  EXPECT_EQ(giant().boostActive, 1);
  EXPECT_EQ(giant().boostTime, 5.0f);
  EXPECT_EQ(giant().speed, 1.0f);
  CountingPickup growlPickup;
  growlPickup.type = 9;
  growlPickup.value = 1;
  // 2.5 plus 1 is cut to 3.0 and the pickup is taken. The second try meets a full charge and
  // returns 0, so the pickup counts one collection, not two.
  giant().growlCharge = 2.5f;
  EXPECT_EQ(snivvet->ProcessPickup(&growlPickup), 1);
  EXPECT_FLOAT_EQ(giant().growlCharge, 3.0f);
  EXPECT_EQ(snivvet->ProcessPickup(&growlPickup), 0);
  EXPECT_EQ(growlPickup.collections, 1);
}

TEST_F(GiantFormTest, WithoutItsTwoEffectsNoGrowlIsAskedForAndTheOtherAttacksStayFree) {
  // A charge is there and the shaking of 200 is far above the trigger, so the missing effects are
  // the one thing that keeps the growl from starting.
  giant().growlCharge = 1.0f;
  remote().shakeDuration[CONTROLLERPART_NUNCHUK] = 200;
  for (int i = 0; i < 5; ++i) step();
  EXPECT_TRUE(giant().GrowlIdle());
  EXPECT_FALSE(giant().flags & GIANT_GROWL_REQUEST);
  // A growl request left standing could block the other attacks. The punch shows that none was.
  swipe(true);
  step();
  EXPECT_FALSE(giant().ComboIdle());  // a punch still starts
}

TEST_F(GiantFormTest, FiftyOneShakenSamplesWindUpAndAWindUpEndingShortOfFullChargeSpendsNothing) {
  giant().shockwaveEffect = &shockwave;
  giant().growlEffect = &growl;
  giant().growlCharge = 2.0f;
  // The trigger is strict: 50 samples do nothing and 51 start the wind-up.
  remote().shakeDuration[CONTROLLERPART_NUNCHUK] = 50;
  step();
  EXPECT_TRUE(giant().GrowlIdle());  // 50 is not above the trigger
  remote().shakeDuration[CONTROLLERPART_NUNCHUK] = 51;
  step();
  EXPECT_FALSE(giant().GrowlIdle());
  EXPECT_EQ(giant().growlCharging, 1);
  EXPECT_EQ(giant().growlAnim, bkStringCRC("growlstanding_start_rev", 0));
  EXPECT_TRUE(anims().IsOverlayAnimActive(GIANT_UPPER_OVERLAY));
  // The shaking stopped before the wind-up ended: no roar, no charge spent.
  remote().shakeDuration[CONTROLLERPART_NUNCHUK] = 0;
  // Ends the wind-up's overlay with the shake count back at 0. The growl goes idle, and the charge
  // stays at 2.0 because it is spent by the roar and not by the wind-up.
  anims().OverlaySingleAnimFinalise(GIANT_UPPER_OVERLAY, 0.0f, 0.2f);
  step();
  EXPECT_TRUE(giant().GrowlIdle());
  EXPECT_EQ(giant().growlCharging, 0);
  EXPECT_FLOAT_EQ(giant().growlCharge, 2.0f);
}

TEST_F(GiantFormTest, ShakingStillGoingAtTheEndOfTheWindUpRoarsAndSpendsACharge) {
  giant().shockwaveEffect = &shockwave;
  giant().growlEffect = &growl;
  giant().growlCharge = 2.0f;
  remote().shakeDuration[CONTROLLERPART_NUNCHUK] = 60;
  step();
  ASSERT_EQ(giant().growlCharging, 1);
  // The longer shaking alone does not bring the roar forward. It is looked at once the wind-up's
  // overlay has ended, and then the charge goes from 2.0 to 1.0.
  remote().shakeDuration[CONTROLLERPART_NUNCHUK] = 125;
  step();
  EXPECT_EQ(giant().growlCharging, 1);  // the wind-up still plays
  anims().OverlaySingleAnimFinalise(GIANT_UPPER_OVERLAY, 0.0f, 0.2f);
  const std::string said = LogOf([&] { step(); });
  EXPECT_NE(said.find("GiantSnivvet: roar, growl charge 1.00"), std::string::npos) << said;
  EXPECT_FLOAT_EQ(giant().growlCharge, 1.0f);
  EXPECT_EQ(giant().growlAnim, bkStringCRC("growlstanding_rev", 0));
  EXPECT_TRUE(growl.nodeFlags & FNODE_ENABLED);
  EXPECT_FALSE(giant().GrowlIdle());
  // The roar runs while its effect does; once both are over the growl is idle again.
  anims().OverlaySingleAnimFinalise(GIANT_UPPER_OVERLAY, 0.0f, 0.2f);
  // Switching the node off stands for the effect running out. The overlay was ended just before,
  // and the growl needs both to be over before it is idle.
  growl.EnableNode(0);
  step();
  EXPECT_TRUE(giant().GrowlIdle());
}

TEST_F(GiantFormTest, WithNoChargeNoGrowlStartsHoweverLongTheShaking) {
  giant().shockwaveEffect = &shockwave;
  giant().growlEffect = &growl;
  // Both effects are set and 500 is well past the trigger, so only the empty charge can be what
  // stops the growl.
  giant().growlCharge = 0.0f;
  remote().shakeDuration[CONTROLLERPART_NUNCHUK] = 500;
  for (int i = 0; i < 10; ++i) step();
  EXPECT_TRUE(giant().GrowlIdle());
}

TEST_F(GiantFormTest, AStompWithoutTheDownwardJerkPlaysStartWobbleAndFailAndLeavesNoCooldown) {
  // The reference is bound to the sample at the present head. It stays the one the state reads
  // because step() runs the state alone and adds no new samples.
  float& pitch = remote().orientation[remote().head][CONTROLLERPART_REMOTE].angleChange;
  step();  // the cooldown of none runs out: armed
  ASSERT_EQ(giant().stompPhase, GIANT_STOMP_ARMED);
  // The upward pitch is held for one step, which is enough to start the stomp. It is then zeroed
  // so that the following steps see a still remote.
  pitch = 3.0f;
  step();
  pitch = 0.0f;
  EXPECT_FALSE(giant().StompIdle());
  EXPECT_EQ(giant().stompAnim, bkStringCRC("stompstart_wii", 0));
  for (int i = 0; i < 10; ++i) step();
  EXPECT_GT(giant().shockwaveMultiplier, 1.0f);
  const char* sequence[] = {"stompwobble_wii", "stompfail_wii"};
  // Each overlay that ends without a downward jerk moves the stomp on by one animation, from start
  // to wobble and from wobble to fail.
  for (const char* next : sequence) {
    anims().OverlaySingleAnimFinalise(GIANT_UPPER_OVERLAY, 0.0f, 0.1f);
    step();
    EXPECT_EQ(giant().stompAnim, bkStringCRC(next, 0)) << next;
  }
  anims().OverlaySingleAnimFinalise(GIANT_UPPER_OVERLAY, 0.0f, 0.1f);
  step();  // after the fail: ending
  step();  // then the cooldown, of none
  EXPECT_EQ(giant().stompPhase, GIANT_STOMP_COOLDOWN);
  // A stomp that did not land gets a cooldown time of 0, so the very next step arms it again.
  EXPECT_EQ(giant().stompTimer, 0.0f);
  EXPECT_EQ(giant().stompLanded, 0);
  step();
  EXPECT_EQ(giant().stompPhase, GIANT_STOMP_ARMED);
  EXPECT_TRUE(giant().StompIdle());
}

TEST_F(GiantFormTest, AHeldStompRaisesTheMultiplierToFiveAndALandedOneCoolsForASecond) {
  float& pitch = remote().orientation[remote().head][CONTROLLERPART_REMOTE].angleChange;
  step();
  pitch = 3.0f;
  step();
  pitch = 0.0f;
  // Five seconds at a sixtieth each. The exact comparison holds because the multiplier stops at
  // its maximum instead of growing past it.
  for (int i = 0; i < 300; ++i) step();
  EXPECT_EQ(giant().shockwaveMultiplier, GIANT_SHOCKWAVE_MAX_MULTIPLIER);
  // A pitch of the opposite sign lands the stomp in the same step, with no need for the start
  // overlay to finish first.
  pitch = -3.0f;
  step();
  pitch = 0.0f;
  EXPECT_EQ(giant().stompLanded, 1);
  EXPECT_EQ(giant().stompAnim, bkStringCRC("stompend_wii", 0));
  step();
  EXPECT_EQ(giant().stompPhase, GIANT_STOMP_COOLDOWN);
  EXPECT_EQ(giant().stompTimer, 1.0f);
}

TEST_F(GiantFormTest, TheGrowlHeightIsTheThirteenthValueOnlyWhenThatIsAFloat) {
  CFEntityClass* wave = fCreateEntityClass(&fShockwaveEffectDescriptor);
  // The lifetime is the value that the height is read from, so 2.5 comes back unchanged. The prop
  // class has no float in that place and falls back to 1.0.
  fShockwaveEffectParameters(wave)->lifetime = 2.5f;
  EXPECT_EQ(giant().GrowlHeightFactor(wave), 2.5f);
  fDestroyEntityClass(wave);
  CFEntityClass* other = fCreateEntityClass(&fPropBaseDescriptor);
  std::string said = LogOf([&] { EXPECT_EQ(giant().GrowlHeightFactor(other), 1.0f); });
  EXPECT_NE(said.find("its height taken as 1.0"), std::string::npos) << said;
  // A null class also gives 1.0. The message is not written again, since the call before has
  // already logged it.
  said = LogOf([&] { EXPECT_EQ(giant().GrowlHeightFactor(nullptr), 1.0f); });
  EXPECT_EQ(said.find("its height taken"), std::string::npos) << said;  // once
  fDestroyEntityClass(other);
}
TEST_F(GiantFormTest, AHeadOnRunIntoAWallBumpsWithTwentyFiveAGlancingOneScalesTheSpeedAndOneBehindIsNothing) {
  float forward[4];
  snivvet->facingDirection(forward);
  // The facing turned a quarter about the vertical axis. Mixing the two by cosine and sine tilts
  // the wall's normal by the row's angle while keeping it level.
  const float side[3] = {-forward[2], 0.0f, forward[0]};
  struct Row {
    float degrees;  // of the wall's normal away from straight back at the giant
    int32_t gait;
    float result, speedAfter;
    bool bumps;
  };
  // The speed factor for a normal 50 degrees off: 1 - 0.643 = 0.357, over 0.5 gives 0.714, so 0.8
  // becomes about 0.57. At 70 degrees the cosine is 0.342, under one half, and the wall changes
  // nothing.
  const float glancing = (1.0f - std::cos(50.0f * 0.017453292f)) / 0.5f;
  const Row rows[] = {{0.0f, GIANT_RUN, 25.0f, 0.0f, true},
                      {20.0f, GIANT_BOOST, 25.0f, 0.0f, true},
                      {0.0f, GIANT_WALK, 0.25f, 0.0f, false},  // head-on at a walk: the speed scaled to nothing
                      {50.0f, GIANT_RUN, 0.25f, 0.8f * glancing, false},
                      {70.0f, GIANT_RUN, 0.0f, 0.8f, false},
                      {180.0f, GIANT_RUN, 0.0f, 0.8f, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.degrees);
    // Ends the bump of the row before, which would otherwise still be playing and pass for a bump
    // of this row.
    anims().OverlaySingleAnimFinalise(GIANT_BUMP_OVERLAY, 0.0f, 0.0f);
    giant().gait = r.gait;
    giant().speed = 0.8f;
    giant().boostTime = 3.0f;
    const float a = r.degrees * 0.017453292f;
    _TBSimulationCollision c{};
    c.bodyA = *snivvet->bodyHandle;
    for (int k = 0; k < 3; ++k) c.collision.normal[k] = -forward[k] * std::cos(a) + side[k] * std::sin(a);
    EXPECT_NEAR(giant().HandleCollision(&c), r.result, 1e-5f);
    EXPECT_NEAR(giant().speed, r.speedAfter, 1e-4f);
    EXPECT_EQ(anims().IsOverlayAnimActive(GIANT_BUMP_OVERLAY) != 0, r.bumps);
    // Any collision that gives a result other than 0 ends the boost, even one that only scales the
    // speed. The others leave its 3 seconds alone.
    EXPECT_EQ(giant().boostTime, r.result == 0.0f ? 3.0f : 0.0f);
  }
}

TEST_F(GiantFormWallTest, TheBeamStaysLevelAndARefusingWallGetsOneNewScorchTrailPerFiring) {
  CFxScorch scorch;
  CFWorldNodeEffect beam;
  giant().scorchEffect = &scorch;
  giant().laserEffect = &beam;
  const float* at = snivvet->currentTransform->position;
  const float eye[4] = {at[0], at[1] + 300.0f, at[2], 1.0f};
  // The downward part is dropped and the rest is not stretched back to full length. The beam
  // therefore starts 0.8 * 150 = 120 units ahead and ends 4800 units out.
  const float bowed[4] = {0.8f, -0.6f, 0.0f, 1.0f};  // the head bowed: the beam still goes level
  giant().FireBeam(eye, bowed);
  EXPECT_EQ(giant().beamEnd[1], giant().beamStart[1]);
  EXPECT_FLOAT_EQ(giant().beamStart[0], eye[0] + 0.8f * 150.0f);
  EXPECT_FLOAT_EQ(giant().beamEnd[0], at[0] + 0.8f * 6000.0f);
  const float ahead[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  const float away[4] = {-1.0f, 0.0f, 0.0f, 1.0f};
  // A firing that sweeps along the wall, 150 units a frame from z0.
  auto sweep = [&](float z0) {
    for (int i = 0; i < 4; ++i) {
      const float from[4] = {eye[0], eye[1], eye[2] + z0 + 150.0f * float(i), 1.0f};
      giant().FireBeam(from, ahead);
      EXPECT_EQ(giant().scorchStarted, 1);
    }
  };
  // Firing at nothing clears the started mark that the first beam may have left. The trails are
  // counted only after it, so that the first sweep adds exactly one.
  giant().FireBeam(eye, away);
  EXPECT_EQ(giant().scorchStarted, 0);
  const int before = trails(scorch);
  sweep(-600.0f);
  EXPECT_EQ(trails(scorch), before + 1);
  giant().FireBeam(eye, away);  // nothing met: the next firing at the wall starts a trail of its own
  EXPECT_EQ(giant().scorchStarted, 0);
  sweep(0.0f);
  EXPECT_EQ(trails(scorch), before + 2);
  // Both effects are locals of this test and TearDown does not clear these two pointers, so they
  // must be let go before the locals end.
  giant().scorchEffect = nullptr;
  giant().laserEffect = nullptr;
}
}  // namespace
}  // namespace player_world
