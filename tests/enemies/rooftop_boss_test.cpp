// The rooftop boss: its attack cycle, throws that double and are saved, the
// manager's countdown after two hurts, dodges (none during a dodge, none after
// the fourth, and a first row after a load that forgot the hits), the laser
// switched off by the cycle's stop, and the boss without a manager; the
// satellites opened one at a time.
#include <limits>
#include <string>
#include <vector>

#include "game/script/actions/fBossActionVerbs.h"
#include "kernel/crc.h"
#include "kernel/random.h"
#include "tests/enemies/rooftop_fixture.h"
#include "tests/support/log_capture.h"

namespace rooftop {
namespace {
uint32_t crc(const char* n) { return bkStringCRC(n, 0); }

// The cycle takes laser, roar, throw and shake in turn, each back to idle before the next.
TEST_F(RooftopTest, TheCycleRunsLaserRoarThrowAndShake) {
  CPropRoofTopSnivvet* b = boss();
  b->StartAttackSequence();
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_NEXT_IN_CYCLE);
  step(b);
  EXPECT_EQ(b->sequenceStep, 0);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_LASER_AIMED);
  b->EnableSnivvetLaser(0);  // the script's switch-off ends the laser
  step(b);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_NEXT_IN_CYCLE);
  step(b);
  EXPECT_EQ(b->sequenceStep, 1);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_ROARING);
  EXPECT_FLOAT_EQ(b->attackTimer, 4.0f);
  b->attackTimer = 0.0f;
  step(b, 3);
  EXPECT_EQ(b->sequenceStep, 2);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_THROW_START);
  // No actor: every throw's animation is over at once, two throws, then idle and the next in the cycle.
  std::vector<int> codes;
  for (int i = 0; i < 10 && b->attack != ROOFTOP_ATTACK_SHAKING; ++i) {
    step(b);
    codes.push_back(b->attack);
  }
  EXPECT_EQ(codes, (std::vector<int>{2, 2, 2, 0, 8, 6}));
  EXPECT_EQ(b->sequenceStep, 3);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_SHAKING);
  b->attackTimer = 0.0f;
  step(b, 3);
  EXPECT_EQ(b->sequenceStep, 0) << "from 3 back to 0";
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_LASER_AIMED);
}

TEST_F(RooftopTest, ThrowsPerAttackDoubleAndAreSaved) {
  CPropRoofTopSnivvet* b = boss();
  for (int expected : {2, 4, 8}) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(b->throwsPerAttack, expected);
    b->StartThrowAttack();
    for (int i = 0; i < 20 && b->attack != ROOFTOP_ATTACK_IDLE; ++i) step(b);
    EXPECT_EQ(b->throwCount, expected);
    EXPECT_EQ(b->attackActive, 0);
  }
  CPropRoofTopSnivvet* loaded = boss();
  roundTrip(b, loaded);
  EXPECT_EQ(loaded->throwsPerAttack, 16);
  EXPECT_EQ(loaded->throwCount, 8);
  // A cut record changes nothing.
  CPropRoofTopSnivvet* cut = boss();
  const std::string log = LogOf([&] { roundTrip(b, cut, 8); });
  EXPECT_NE(log.find("CPropRoofTopSnivvet: bad record"), std::string::npos) << log;
  EXPECT_EQ(cut->throwsPerAttack, 2);
}

TEST_F(RooftopTest, TwoHurtsStartTheManagersCountdownThenTheLaser) {
  CPropRoofTopSnivvet* b = boss();
  b->Hurt();
  EXPECT_EQ(b->hurtHits, 1);
  EXPECT_EQ(b->laserCountdown, 0.0f);
  b->attack = ROOFTOP_ATTACK_ROARING;
  b->Hurt();
  EXPECT_EQ(b->hurtHits, 0);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_IDLE);
  EXPECT_FLOAT_EQ(b->laserCountdown, 3.0f);
  CFSystem::deltaTSeconds = 1.0f;
  step(b, 2);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_IDLE);
  step(b);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_LASER_AIMED);
}

TEST_F(RooftopTest, DodgesNoneDuringOneAndNoAttackAfterTheFourth) {
  CPropRoofTopSnivvet* b = boss();
  b->AttackedByLaser();
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_DODGE_START);
  EXPECT_EQ(b->laserHits, 1);
  b->AttackedByLaser();
  EXPECT_EQ(b->laserHits, 1) << "a hit while the dodge starts";
  step(b);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_DODGING);
  EXPECT_EQ(b->dodgeAnim, crc("dodge_right"));
  EXPECT_EQ(b->trembleEnabled, 0);
  b->AttackedByLaser();
  EXPECT_EQ(b->laserHits, 1) << "a hit during the dodge";
  step(b);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_IDLE);
  EXPECT_EQ(b->trembleEnabled, 1);
  const char* rows[] = {"duck", "dodge_left", "dodge_left"};
  for (int hit = 2; hit <= 4; ++hit) {
    SCOPED_TRACE(hit);
    b->AttackedByLaser();
    EXPECT_EQ(b->laserHits, hit);
    if (hit < 4) {
      step(b);
      EXPECT_EQ(b->dodgeAnim, crc(rows[hit - 2]));
      step(b);
    }
  }
  step(b, 3);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_DODGE_START) << "after the fourth the boss does nothing more";
  b->StartThrowAttack();
  step(b, 3);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_THROW_START);
}

// A dodge restored from a record, whose laser hits are not saved, takes the first row.
TEST_F(RooftopTest, ADodgeAfterALoadTakesTheFirstRow) {
  CPropRoofTopSnivvet* b = boss();
  b->attack = ROOFTOP_ATTACK_DODGE_START;
  CPropRoofTopSnivvet* loaded = boss();
  roundTrip(b, loaded);
  ASSERT_EQ(loaded->attack, ROOFTOP_ATTACK_DODGE_START);
  EXPECT_EQ(loaded->laserHits, 0);
  EXPECT_EQ(loaded->DodgeIndex(), 0);
  step(loaded);
  EXPECT_EQ(loaded->dodgeAnim, crc("dodge_right"));
  EXPECT_EQ(loaded->attack, ROOFTOP_ATTACK_DODGING);
}

TEST_F(RooftopTest, StoppingTheCycleLeavesNoAttackActive) {
  CPropRoofTopSnivvet* b = boss();
  b->StartAttackSequence();
  step(b);
  CFStopRoofTopBoosAttackSequence verb;
  verb.parameters.boss.node = b;
  verb.parameters.animation = crc("idle5");
  EXPECT_EQ(StopRoofTopBoosAttackSequence(&verb), 1);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_IDLE);
  EXPECT_EQ(b->attackActive, 0);
  EXPECT_EQ(b->sequenceStep, -1);
  EXPECT_EQ(b->pupilTracking, 1);
  step(b, 3);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_IDLE) << "no cycle to go on with";
}

// Without a manager there is no laser effect and no countdown: the laser and the throw go back to idle, logged once.
TEST_F(RooftopTest, WithoutAManagerTheLaserAndTheThrowIdleLoggedOnce) {
  CPropRoofTopSnivvet* b = boss(false);
  std::string log = LogOf([&] {
    b->StartThrowAttack();
    step(b);
    EXPECT_EQ(b->attack, ROOFTOP_ATTACK_IDLE);
    b->StartAttackSequence();
    step(b);
    EXPECT_EQ(b->attack, ROOFTOP_ATTACK_IDLE);
    b->attack = ROOFTOP_ATTACK_LASER_ON;
    step(b);
    EXPECT_EQ(b->attack, ROOFTOP_ATTACK_IDLE);
  });
  size_t first = log.find("no rooftop manager");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("no rooftop manager", first + 1), std::string::npos) << log;
}

TEST_F(RooftopTest, TheConditionsAndABadScriptDuration) {
  CPropRoofTopSnivvet* b = boss();
  CFStartRoofTopBossRoarAttack roar;
  roar.parameters.node.node = b;
  roar.parameters.first = 10.0f;
  roar.parameters.second = std::numeric_limits<float>::quiet_NaN();
  const std::string log = LogOf([&] { StartRoofTopBossRoarAttack(&roar); });
  EXPECT_NE(log.find("StartRoofTopBossRoarAttack: bad amplitude or duration"), std::string::npos) << log;
  EXPECT_FLOAT_EQ(b->attackTimer, ROOFTOP_SNIVVET_CYCLE_DURATION);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_ROARING);
}

// One satellite open at a time; nothing once all are destroyed; an empty slot is passed over.
TEST_F(RooftopTest, ActivateSatelliteOpensOneClosedDishAtATime) {
  CPropRoofTopSnivvet* b = boss();
  CPropRoofTopSatellite* a = satellite(b, 300.0f);
  CPropRoofTopSatellite* c = satellite(b, 600.0f);
  step(a), step(c);  // closing at the start, then closed
  ASSERT_EQ(a->state, SATELLITE_CLOSED);
  CFWorldNodeGroup* g = group({a, nullptr, c});
  gActivateSatelliteInGroup(g);
  EXPECT_EQ((a->state == SATELLITE_ACTIVATED) + (c->state == SATELLITE_ACTIVATED), 1);
  CPropRoofTopSatellite* open = a->state == SATELLITE_ACTIVATED ? a : c;
  CPropRoofTopSatellite* other = open == a ? c : a;
  gActivateSatelliteInGroup(g);
  EXPECT_EQ(other->state, SATELLITE_CLOSED);
  step(open);
  EXPECT_EQ(open->state, SATELLITE_OPEN);
  EXPECT_EQ(b->reflector, open);
  gActivateSatelliteInGroup(g);
  EXPECT_EQ(other->state, SATELLITE_CLOSED);
  open->state = other->state = SATELLITE_DESTROYED;
  EXPECT_EQ(gAllSatellitesDestroyed(g), 0) << "the empty slot is no destroyed satellite";
  CFWorldNodeGroup* both = group({a, c});
  EXPECT_EQ(gAllSatellitesDestroyed(both), 1);
  gActivateSatelliteInGroup(both);
  EXPECT_EQ(a->state, SATELLITE_DESTROYED);
  EXPECT_EQ(c->state, SATELLITE_DESTROYED);
  EXPECT_EQ(gAllSatellitesDestroyed(nullptr), 0);
}

// A wide group whose closed dishes the draws keep missing: after the last draw the first closed one in slot order
// opens, and no more draws are made.
TEST_F(RooftopTest, ActivateSatelliteStopsDrawingAndTakesTheFirstClosedDish) {
  CPropRoofTopSnivvet* b = boss();
  CPropRoofTopSatellite* first = satellite(b, 300.0f);
  CPropRoofTopSatellite* second = satellite(b, 600.0f);
  step(first), step(second);
  ASSERT_EQ(first->state, SATELLITE_CLOSED);
  constexpr unsigned kSlots = 500;
  bHoldRand = 77;
  // The slots the draws will name, by the generator's own rule.
  std::vector<bool> drawn(kSlots, false);
  unsigned seed = bHoldRand;
  for (int d = 0; d < kSatelliteDraws; ++d) {
    seed = seed * 214013u + 2531011u;
    drawn[((seed >> 16) & 0x7fffu) % kSlots] = true;
  }
  std::vector<CFWorldNode*> members(kSlots, nullptr);
  int placed = 0;
  unsigned firstSlot = 0;
  for (unsigned i = kSlots; i-- > 0 && placed < 2;)
    if (!drawn[i]) {
      members[i] = placed++ == 0 ? second : first;
      firstSlot = i;
    }
  ASSERT_EQ(placed, 2);
  gActivateSatelliteInGroup(group(members));
  EXPECT_EQ(first->state, SATELLITE_ACTIVATED) << "slot " << firstSlot;
  EXPECT_EQ(second->state, SATELLITE_CLOSED);
  EXPECT_EQ(bHoldRand, seed) << "exactly the bounded number of draws";
}
}  // namespace
}  // namespace rooftop
