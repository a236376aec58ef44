// The chained enemy: the trigger range, the taut chain ending a charge, the
// bite distance of the chase against the charge's, blows of kind 6 building
// to a daze, every blow bounced while dazed, contact pushes only after 0.2 s,
// the bounds grown by its reach, a yank and a charge with no direction, the
// chain shown by the save record, and trigger ranges that are no ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "game/enemies/CPropTetheredEnemy.h"
#include "simulation/body.h"
#include "tests/enemies/family_fixture.h"
#include "tests/support/log_capture.h"

namespace {
using families::FamilyTest;
using families::stateName;

// Chains that tautQuery reports as taut. The query is handed nothing but the chain node, so the
// set lives outside the fixture, and SetUp must empty it or one test's taut chain would carry over
// to the next.
std::set<CFWorldNode*> sTaut;
int tautQuery(CFWorldNode* chain) { return sTaut.count(chain) ? 1 : 0; }

struct TetheredEnemyTest : FamilyTest {
  void SetUp() override {
    FamilyTest::SetUp();
    sTaut.clear();
    g_chainEffectTautQuery = tautQuery;
    chain = namedNode(0x11500001u, 0.0f, 0.0f, 0.0f);
  }
  void TearDown() override {
    // The query is taken out before the base teardown, so nothing later is answered from this
    // fixture's set.
    g_chainEffectTautQuery = nullptr;
    FamilyTest::TearDown();
  }
  CPropTetheredEnemy* tethered(bool withChain, const std::function<void(TECTetheredEnemyParameters&)>& edit =
                                                   [](TECTetheredEnemyParameters&) {}) {
    CPropTetheredEnemy* e =
        make<CPropTetheredEnemy, TECTetheredEnemyParameters>(fTetheredEnemyDescriptor, 0.0f, 0.0f, edit);
    if (withChain) e->chainNode = chain;  // the test's node is not in the world's name index
    return e;
  }
  // ChangeToState only files a request, and PostUpdate makes it current. A refused request fails
  // the assertion but returns from this helper alone, so the calling test runs on in the old
  // state.
  static void enter(CPropTetheredEnemy* e, Util_CState* s) {
    ASSERT_EQ(e->stateSystem.ChangeToState(s), 1);
    e->PostUpdate();
  }
  CFWorldNode* chain = nullptr;
};

TEST_F(TetheredEnemyTest, APlayerWithinTheTriggerRangeIsChargedAtOnce) {
  CPropTetheredEnemy* e = tethered(false);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Idle At Start");
  // 300² + 400² = 250000 = 500², exactly the default range, and the comparison is strict. Sixty
  // frames of waiting show that this is no mere delay.
  heroAt(300.0f, 0.0f, 400.0f);  // 500 in XZ: outside
  frames(e, 60);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Idle At Start");
  // 300² + 399² = 249201, just under 250000. Counting the height of 900 would put the player far
  // outside.
  heroAt(300.0f, 900.0f, 399.0f);  // height is not counted
  frame(e);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Charge");
}

TEST_F(TetheredEnemyTest, ATautChainEndsTheChargeInDazeAndWithoutAChainItCannot) {
  CPropTetheredEnemy* chained = tethered(true);
  CPropTetheredEnemy* loose = tethered(false);
  heroAt(300.0f, 0.0f, 0.0f);
  frame(chained), frame(loose);
  ASSERT_STREQ(stateName(chained->stateSystem.currentState), "Charge");
  ASSERT_STREQ(stateName(loose->stateSystem.currentState), "Charge");
  // The charge needs a few frames to carry the enemy off its anchor, since a yank made on the
  // anchor itself has no direction.
  frames(chained, 5);
  EXPECT_GT(chained->Velocity()[0], 0.0f);  // under way towards the player
  // One shared chain goes taut, but only the first enemy is linked to it, so the other charges on
  // in the same frame.
  sTaut.insert(chain);
  frame(chained), frame(loose);
  EXPECT_STREQ(stateName(chained->stateSystem.currentState), "Daze");
  EXPECT_STREQ(stateName(loose->stateSystem.currentState), "Charge");
  // Yanked back towards the anchor at the start, at 40.
  ASSERT_GT(chained->Position()[0], 0.0f);
  // The charge ran along +x alone, so the whole pull lies along -x and z stays 0.
  EXPECT_FLOAT_EQ(chained->Daze.yankVelocity[0], -TETHER_CHOKE_VEL_XZ);
  EXPECT_FLOAT_EQ(chained->Daze.yankVelocity[2], 0.0f);
}

struct BiteCase {
  const char* state;
  float at;
  const char* after;
};

// The chase bites at 50 or nearer, while a charge needs less than 50 to bite and a bite needs less
// than 50 to go on. At exactly 50 a bite therefore falls back to the chase.
TEST_F(TetheredEnemyTest, AtExactly50TheChaseBitesButChargeAndBiteDoNot) {
  const BiteCase cases[] = {
      {"Chase", 50.0f, "Bite"},
      {"Chase", 50.5f, "Chase"},
      {"Charge", 50.0f, "Charge"},
      {"Charge", 49.9f, "Bite"},
      {"Bite", 50.0f, "Chase"},
      {"Bite", 49.9f, "Bite"},
  };
  for (const BiteCase& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.at));
    // With a trigger range of 10 the player stands outside it in each row (49.9 to 50.5), so the
    // rows differ only in the state entered and the distance.
    CPropTetheredEnemy* e = tethered(false, [](TECTetheredEnemyParameters& p) { p.tetherRange = 10.0f; });
    heroAt(c.at, 0.0f, 0.0f);
    // The casts give the branches a common pointer type, as the states are separate classes. Any
    // name other than Chase or Charge selects Bite.
    Util_CState* s = std::string(c.state) == "Chase" ? static_cast<Util_CState*>(&e->Chase)
                     : std::string(c.state) == "Charge" ? static_cast<Util_CState*>(&e->Charge)
                                                        : &e->Bite;
    enter(e, s);
    // A single frame, because a second one could already move on from the state being checked.
    frame(e);
    EXPECT_STREQ(stateName(e->stateSystem.currentState), c.after);
  }
}

TEST_F(TetheredEnemyTest, BlowsOfKind6EveryFrameDazeAfterAboutASecondAndOneNever) {
  CPropTetheredEnemy* e = tethered(false);
  // Far outside the trigger range, so that no charge interrupts the count.
  heroAt(5000.0f, 0.0f, 0.0f);
  // A lone blow's build-up drains away again, so 300 frames later nothing of it is left to shorten
  // the count below.
  e->Hit(QMVHIT_BLOW, hero, nullptr, nullptr, 1.0f);
  frames(e, 300);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Idle At Start");
  EXPECT_LE(e->dazeBuildUp, 0.0f);
  int n = 0;
  // The limit of 200 ends the loop if the daze never comes; the state check after it then fails.
  while (e->stateSystem.currentState != &e->Daze && n < 200) {
    e->Hit(QMVHIT_BLOW, hero, nullptr, nullptr, 1.0f);
    frame(e);
    ++n;
  }
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Daze");
  EXPECT_GE(n, 55);
  EXPECT_LE(n, 65);
  EXPECT_TRUE(hero->hits.empty());
}

TEST_F(TetheredEnemyTest, WhileDazedEveryBlowBouncesBackWithNoStrength) {
  CPropTetheredEnemy* e = tethered(false);
  heroAt(5000.0f, 0.0f, 0.0f);
  const float health = e->health;
  // Started above zero, here and before each blow below, so that a zero afterwards proves the blow
  // reset it.
  e->contactTimer = 0.1f;
  EXPECT_EQ(e->Hit(QMVHIT_BOUNCEHARD, hero, nullptr, nullptr, 1.0f), 0);
  e->PostUpdate();
  ASSERT_STREQ(stateName(e->stateSystem.currentState), "Daze");
  // The list includes kinds that act differently outside a daze: 2 would request Daze, 6 would add
  // build-up, and 9 and 14 would be answered with 11 and 15.
  for (int32_t kind : {0, 2, 4, 6, 9, 14, 15, 31}) {
    SCOPED_TRACE(kind);
    hero->hits.clear();
    e->contactTimer = 0.1f;
    EXPECT_EQ(e->Hit(EQMVHitType(kind), hero, nullptr, nullptr, 1.0f), 0);
    ASSERT_EQ(hero->hits.size(), 1u);
    EXPECT_EQ(hero->hits[0].kind, 19);
    EXPECT_EQ(hero->hits[0].attacker, e);
    EXPECT_EQ(hero->hits[0].strength, 0.0f);
    // The push is the plain difference of positions, 0 - 5000, and is not scaled to unit length.
    EXPECT_FLOAT_EQ(hero->hits[0].push[0], -5000.0f);  // enemy minus attacker
    EXPECT_EQ(e->contactTimer, 0.0f);
    EXPECT_EQ(e->stateSystem.pendingState, nullptr);
    EXPECT_EQ(e->dazeBuildUp, 0.0f);
  }
  EXPECT_EQ(e->health, health);
}

struct KindCase {
  int32_t kind;
  // The kind of hit the player gets back.
  int32_t answered;  // -1 none
  float strength;
  // The state requested by the blow, or null when it requests none.
  const char* pending;
};

TEST_F(TetheredEnemyTest, BlowsByKindWhenNotDazed) {
  const KindCase cases[] = {
      {2, -1, 0.0f, "Daze"}, {3, -1, 0.0f, "Daze"}, {9, 11, 1.0f, nullptr},
      {14, 15, 1.0f, nullptr}, {0, -1, 0.0f, nullptr}, {4, -1, 0.0f, nullptr},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // A new enemy for each row, so a request left pending by one kind cannot pass for the next
    // one's.
    CPropTetheredEnemy* e = tethered(false);
    hero->hits.clear();
    EXPECT_EQ(e->Hit(EQMVHitType(c.kind), hero, nullptr, nullptr, 1.0f), 0);
    if (c.answered < 0) {
      EXPECT_TRUE(hero->hits.empty());
    } else {
      ASSERT_EQ(hero->hits.size(), 1u);
      EXPECT_EQ(hero->hits[0].kind, c.answered);
      EXPECT_EQ(hero->hits[0].strength, c.strength);
    }
    // Hit only requests the state and no PostUpdate runs here, so the pending state is checked,
    // not the current one.
    EXPECT_STREQ(stateName(e->stateSystem.pendingState), c.pending ? c.pending : "none");
  }
}

TEST_F(TetheredEnemyTest, ContactOf02SecondsOrLessNeverPushes) {
  CPropTetheredEnemy* e = tethered(false);
  _TBBody mine{};
  _TBBody theirs{};
  mine.owner = static_cast<CFWorldNode*>(e);
  theirs.owner = static_cast<CFWorldNode*>(hero);
  CFSystem::deltaTSeconds = 0.1f;
  // Each callback adds one frame's 0.1 s. The bodies are passed in both orders, as either may come
  // first. The third call makes 0.3, which is over 0.2, so it pushes and restarts the timer.
  EXPECT_EQ(CPropTetheredEnemy::TetheredContactCallback(nullptr, &theirs, &mine, nullptr, 0), 1);
  // A separate contact later: the timer kept its value and reaches 0.2 exactly, which is not over it.
  EXPECT_EQ(CPropTetheredEnemy::TetheredContactCallback(nullptr, &mine, &theirs, nullptr, 0), 1);
  EXPECT_FLOAT_EQ(e->contactTimer, 0.2f);
  EXPECT_TRUE(hero->hits.empty());
  CPropTetheredEnemy::TetheredContactCallback(nullptr, &mine, &theirs, nullptr, 0);
  ASSERT_EQ(hero->hits.size(), 1u);
  EXPECT_EQ(hero->hits[0].kind, 19);
  EXPECT_EQ(hero->hits[0].strength, 0.0f);
  EXPECT_EQ(e->contactTimer, 0.0f);
  // Without the player the contact is left alone.
  CPropTetheredEnemy* other = tethered(false);
  _TBBody stranger{};
  stranger.owner = static_cast<CFWorldNode*>(other);
  CPropTetheredEnemy::TetheredContactCallback(nullptr, &mine, &stranger, nullptr, 0);
  EXPECT_EQ(e->contactTimer, 0.0f);
  EXPECT_EQ(other->contactTimer, 0.0f);
}

TEST_F(TetheredEnemyTest, WithAChainNodeTheBoundsGrowByTheTriggerRange) {
  CPropTetheredEnemy* e = tethered(false);
  // Bounds without a chain are the baseline; the same enemy is then linked and measured again, so
  // the 500 on each side comes from the link alone.
  e->CalculateBounds();
  float lo[3], hi[3];
  for (int k = 0; k < 3; ++k) lo[k] = e->boundsMin[k], hi[k] = e->boundsMax[k];
  e->chainNode = chain;
  EXPECT_EQ(e->CalculateBounds(), 1);
  float d2 = 0.0f;
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(e->boundsMin[k], lo[k] - 500.0f);
    EXPECT_FLOAT_EQ(e->boundsMax[k], hi[k] + 500.0f);
    d2 += (e->boundsMax[k] - e->boundsMin[k]) * (e->boundsMax[k] - e->boundsMin[k]);
  }
  EXPECT_FLOAT_EQ(e->boundingRadius, std::sqrt(d2));
}

// On its anchor a yank has no direction, and on the player a charge has none: both are zero, not numberless.
TEST_F(TetheredEnemyTest, AYankOnTheAnchorAndAChargeOnThePlayerAreZero) {
  CPropTetheredEnemy* e = tethered(false);
  heroAt(0.0f, 0.0f, 0.0f);
  enter(e, &e->Daze);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(e->Daze.yankVelocity[k], 0.0f);
    EXPECT_EQ(e->Velocity()[k], 0.0f);
  }
  enter(e, &e->Charge);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(e->Charge.chargeDirection[k], 0.0f);
  frame(e);  // within 50: a bite, and nothing numberless on the way
  // Scaling a zero-length direction to unit length would divide by zero, and the result would
  // spread into velocity and rotation.
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(e->Velocity()[k]));
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(e->currentTransform->rotation[k]));
  // Away from its anchor the yank is 40 towards it.
  placeAt(e, 30.0f, 0.0f, 40.0f);
  enter(e, &e->Daze);
  // From (30, 40) the anchor is 50 away, so the direction is (-0.6, -0.8), and times 40 that gives
  // (-24, -32).
  EXPECT_FLOAT_EQ(e->Daze.yankVelocity[0], -24.0f);
  EXPECT_FLOAT_EQ(e->Daze.yankVelocity[2], -32.0f);
}

TEST_F(TetheredEnemyTest, ALoadedRecordShowsTheChainOfALiveEnemyAndHidesADeadOnes) {
  for (int dead : {0, 1}) {
    SCOPED_TRACE(dead);
    CPropTetheredEnemy* e = tethered(true);
    // The flags start as the opposite of what is expected, so a load that leaves the chain alone
    // fails in both passes.
    chain->nodeFlags = dead ? (FNODE_ENABLED | FNODE_SHOWN) : 0u;
    e->defeated = dead;
    e->UserFunction2(nullptr);
    EXPECT_EQ((chain->nodeFlags & FNODE_SHOWN) != 0, !dead);
    EXPECT_EQ((chain->nodeFlags & FNODE_ENABLED) != 0, !dead);
  }
}

TEST_F(TetheredEnemyTest, TriggerRangesThatAreNoRangesTakeTheDefault) {
  // NaN compares false with everything, so a test for negative values alone would let it through.
  for (float bad : {-0.5f, std::nanf(""), -INFINITY}) {
    // A fresh capture for each value, so the message found must come from this enemy.
    LogCapture log;
    CPropTetheredEnemy* e = tethered(false, [&](TECTetheredEnemyParameters& p) { p.tetherRange = bad; });
    EXPECT_FLOAT_EQ(e->triggerRange, 500.0f);
    EXPECT_NE(log.Text().find("trigger range is not a range"), std::string::npos);
  }
}

}  // namespace
