// Sleeping: when a body is ready, grouped and quick disabling, waking a
// sleeping group, and the sleep grouping of bodies through contacts.
#include <map>
#include <random>
#include <set>
#include <vector>

#include "contact_scene.h"
#include "simulation/constraint_groups.h"
#include "simulation/constraints/simulation_joints.h"

namespace {

using namespace contactscene;

// Checks when bodies fall asleep, in three stages. Readiness sets the ready and still bits on one
// body from its motion, grouping gives bodies joined by contacts or joints a common id, and
// disabling puts a group to sleep only when its members are ready. Most tests call one stage
// directly and write the state bits or contacts themselves, so a failure points at that stage
// alone. This constant holds the two bits that together mean a body may sleep.
constexpr uint32_t kReady = BBODYSTATE_READY | BBODYSTATE_STILL;

// Fills the fourth component with 1 as well, so each vector is written completely.
void setVector(float* v, float x, float y, float z) { bmVanillaVectorSet(v, x, y, z, 1); }

// Speed and turning are compared as squares, and failing either clears both bits. Too much
// acceleration alone leaves the body still but not ready, which is the state the sleep timer works
// on.
TEST(Readiness, AStillBodyWithLittleAccelerationIsReadyAtOnceAMovingOneIsNot) {
  struct Case {
    float v, w, a;
    uint32_t bits;
  };
  const Case cases[] = {
      {0.05f, 0.1f, 1.0f, kReady},           // flat at rest: ready in one sub-step
      {0.2f, 0.0f, 0.0f, 0},                  // v^2 = 0.04 >= 0.01: moving
      {0.0f, 0.6f, 0.0f, 0},                  // w^2 = 0.36 >= 0.25: turning
      {0.0f, 0.0f, 6.0f, BBODYSTATE_STILL},  // still but accelerating, timer off
  };
  for (const Case& c : cases) {
    Scene sc;
    _TBBody* b = sc.sphere(0, 0.5f, 0);
    // Set beforehand, so a result without the bit proves that the call cleared it and did not just
    // leave it unset.
    b->runtimeState |= BBODYSTATE_READY;
    setVector(b->velocity, c.v, 0, 0);
    setVector(b->angularVelocity, 0, c.w, 0);
    setVector(b->acceleration, 0, c.a, 0);
    autoDisable(sc.s, b);
    EXPECT_EQ(b->runtimeState & kReady, c.bits) << c.v << " " << c.w << " " << c.a;
  }
}

// A box balanced on an edge may seem at rest for a moment before it tips, so an upright sleeper in
// that pose needs motion of exactly zero.
TEST(Readiness, AnUprightSleeperOnAnEdgeIsReadyOnlyAtExactRest) {
  struct Case {
    float angle;  // about z
    float v;
    uint32_t bits;
  };
  // The tiny speed of 1e-6 is far below the ordinary limit of 0.1, so only the pose separates the
  // first two cases. The angle 0.7853982 is 45 degrees, where no axis of the box is vertical.
  const Case cases[] = {
      {0.0f, 1e-6f, kReady},       // an axis is vertical: the ordinary test
      {0.7853982f, 1e-6f, 0},      // on an edge, barely moving
      {0.7853982f, 0.0f, kReady},  // on an edge, exactly at rest
  };
  for (const Case& c : cases) {
    Scene sc;
    float q[4];
    simtest::quatAbout(q, 0, 0, 1, c.angle);
    _TBBody* b = sc.box(0, 1, 0, 1, 1, 1, 1);
    bcBodySetOrientation(b, q, BBODYPOS_CENTREOFMASS);
    // Mask and value are the same bit, so the other flags keep their state.
    bcBodySetFlags(b, BBODYFLAG_UPRIGHTSLEEP, BBODYFLAG_UPRIGHTSLEEP);
    // Clears all four vectors first; a leftover acceleration would spoil the case of exact rest.
    for (float* v : {b->velocity, b->angularVelocity, b->acceleration, b->angularAcceleration}) setVector(v, 0, 0, 0);
    b->velocity[0] = c.v;
    autoDisable(sc.s, b);
    EXPECT_EQ(b->runtimeState & kReady, c.bits) << c.angle << " " << c.v;
  }
}

// The timer is a second way to become ready: a body that is still but accelerating may sleep once
// it has kept its pose for longer than the delay.
TEST(Readiness, TheSleepTimerReadiesAStillAcceleratingBodyThatKeptItsPose) {
  Scene sc;
  sc.s->runFlags |= BSIMRUN_SLEEPTIMER;
  _TBBody* b = sc.sphere(0, 0.5f, 0);
  setVector(b->velocity, 0, 0, 0);
  // Above the acceleration limit, so without the timer the body would stay at still only.
  setVector(b->acceleration, 0, 6, 0);
  sc.s->time = 1.0f;
  // The first still call only notes the time and the pose from which rest is measured.
  autoDisable(sc.s, b);
  EXPECT_EQ(b->runtimeState & kReady, BBODYSTATE_STILL);
  EXPECT_EQ(b->restTime, 1.0f);
  simtest::expectVector(b->restPosition, 0, 0.5f, 0);
  // Exactly the delay after the noted time 1, which is not enough: the comparison is strict.
  sc.s->time = 1.0f + sc.s->sleepDelay;  // not yet more than the delay
  autoDisable(sc.s, b);
  EXPECT_EQ(b->runtimeState & kReady, BBODYSTATE_STILL);
  sc.s->time += 0.01f;
  // Small drift is allowed, measured from the noted pose and not from the previous call.
  b->position[0] = 0.05f;  // drift^2 0.0025 < 0.01
  autoDisable(sc.s, b);
  EXPECT_EQ(b->runtimeState & kReady, kReady);

  // Drifted too far: the rest pose is taken afresh and the delay starts again.
  b->runtimeState &= ~kReady;
  // With the still bit cleared, this call counts as the start of a new rest and notes time and
  // pose again.
  autoDisable(sc.s, b);  // records the pose at x 0.05
  sc.s->time += sc.s->sleepDelay + 0.01f;
  // A drift of 0.45 from the noted 0.05 squares to about 0.2, over the limit of 0.01. This call
  // clears both bits, and only the next one notes the new pose.
  b->position[0] = 0.5f;
  autoDisable(sc.s, b);
  EXPECT_EQ(b->runtimeState & kReady, 0u);
  const float later = sc.s->time + 0.01f;
  sc.s->time = later;
  autoDisable(sc.s, b);
  EXPECT_EQ(b->runtimeState & kReady, BBODYSTATE_STILL);
  EXPECT_EQ(b->restTime, later);
  EXPECT_FLOAT_EQ(b->restPosition[0], 0.5f);
}

// The counterpart to the timer test: the same motion for over three seconds of simulated time,
// with the run flag unset.
TEST(Readiness, WithTheTimerOffAStillAcceleratingBodyNeverSleeps) {
  Scene sc;
  sc.plane(-10);
  _TBBody* b = sc.sphere(0, 0.5f, 0);
  for (int i = 0; i < 200; ++i) {
    // Written anew in each round, so the body is still but accelerating whenever readiness is
    // judged.
    setVector(b->velocity, 0, 0, 0);
    setVector(b->acceleration, 0, 6, 0);
    autoDisable(sc.s, b);
    bDisableBodies(sc.s);
    sc.s->time += 1.0f / 60;
  }
  EXPECT_FALSE(b->runtimeState & BBODYSTATE_ASLEEP);
}

// Two balls stacked on a static floor, touching each other through a contact that wakes (depth 0).
struct Stack {
  Scene sc;
  _TBBody* floor;
  _TBBody* low;
  _TBBody* high;
  // The balls sit one above the other at 0.5 and 1.5, so they meet at height 1 and the lower one
  // meets the floor at 0. The contacts are made by hand, so no step changes the bodies before a
  // test sets their bits.
  Stack() {
    floor = sc.plane();
    low = sc.sphere(0, 0.5f, 0);
    high = sc.sphere(0, 1.5f, 0);
    const _TBCollision top = pointAt(0, 1, 0, 0, 1, 0, 0);
    const _TBCollision under = pointAt(0, 0, 0, 0, 1, 0, 0);
    bSimMakeContactRing(sc.s, high, low, &top, 1, BCONTACT_INUSE | BCONTACT_CONFIRMED, 0, BCONTACTJUDGE_EACH);
    bSimMakeContactRing(sc.s, low, floor, &under, 1, BCONTACT_INUSE | BCONTACT_CONFIRMED, 0, BCONTACTJUDGE_EACH);
  }
  bool asleep(const _TBBody* b) const { return (b->runtimeState & BBODYSTATE_ASLEEP) != 0; }
};

// One body that is not ready keeps its whole group awake, here the ready ball below it. The static
// floor is never marked ready and still does not hold the stack back.
TEST(GroupedDisabling, AStackSleepsTogetherAndNotWhileOneMoves) {
  for (bool highReady : {true, false}) {
    Stack t;
    t.low->runtimeState |= kReady;
    if (highReady) t.high->runtimeState |= kReady;
    bDisableBodies(t.sc.s);
    EXPECT_EQ(t.asleep(t.low), highReady);
    EXPECT_EQ(t.asleep(t.high), highReady);
    if (highReady) {
      // The group's members are chained into a ring.
      EXPECT_EQ(t.high->sleepGroupLink, t.low);
      EXPECT_EQ(t.low->sleepGroupLink, t.high);
    }
  }
}

// Bodies without contacts are judged one by one, and a lone sleeper gets no link, so code that
// walks a group must expect null.
TEST(GroupedDisabling, ABodyInNoGroupSleepsAloneWhenReady) {
  Scene sc;
  _TBBody* a = sc.sphere(0, 5, 0);
  _TBBody* b = sc.sphere(5, 5, 0);
  a->runtimeState |= kReady;
  bDisableBodies(sc.s);
  EXPECT_TRUE(a->runtimeState & BBODYSTATE_ASLEEP);
  EXPECT_EQ(a->sleepGroupLink, nullptr);
  EXPECT_FALSE(b->runtimeState & BBODYSTATE_ASLEEP);
}

// Making the contact is enough to wake the group; no step runs in between.
TEST(GroupedDisabling, ATouchWakesTheWholeSleepingGroup) {
  Stack t;
  t.low->runtimeState |= kReady;
  t.high->runtimeState |= kReady;
  bDisableBodies(t.sc.s);
  ASSERT_TRUE(t.asleep(t.low) && t.asleep(t.high));
  // Beside the upper ball at the same height, so it touches that one only.
  _TBBody* comer = t.sc.sphere(1, 1.5f, 0);
  const _TBCollision hit = pointAt(0.5f, 1.5f, 0, 1, 0, 0, 0.2f);  // deep enough to wake
  bSimMakeContactRing(t.sc.s, comer, t.high, &hit, 1, BCONTACT_INUSE | BCONTACT_CONFIRMED, 0, BCONTACTJUDGE_EACH);
  EXPECT_FALSE(t.asleep(t.high));
  // The lower ball has no contact with the newcomer and can wake only through the links of the
  // sleeping group.
  EXPECT_FALSE(t.asleep(t.low));
}

TEST(GroupedDisabling, NeverWithCreationFlagNeverSleep) {
  for (uint32_t flags : {0u, BSIMCREATE_NEVERSLEEP}) {
    // Braces are needed here: with parentheses the line would declare a function taking an int
    // named flags.
    Scene sc{int(flags)};
    sc.plane();
    // Starts just above its resting height of 0.5, so the ball settles early in the 120 steps and
    // has time left to fall asleep.
    _TBBody* ball = sc.sphere(0, 0.51f, 0);
    sc.step(120);
    EXPECT_EQ((ball->runtimeState & BBODYSTATE_ASLEEP) != 0, flags == 0);
  }
}

// The quick way looks at no groups. It therefore has to skip a body whose sleep could depend on
// another: one touching a dynamic body or one with a joint group.
TEST(QuickDisabling, ReadyBodiesSleepAloneUnlessTouchingADynamicBodyOrJointed) {
  struct Case {
    uint32_t state;
    int jointGroup;
    bool sleeps;
  };
  const Case cases[] = {
      {kReady, 0, true},
      {BBODYSTATE_STILL, 0, false},
      {kReady | BBODYSTATE_TOUCHINGDYNAMIC, 0, false},
      {kReady, 3, false},
  };
  for (const Case& c : cases) {
    Scene sc(BSIMCREATE_QUICKDISABLE);
    _TBBody* b = sc.sphere(0, 5, 0);
    // State and joint group are written directly, as the scene holds no second body or joint that
    // could produce them.
    b->runtimeState |= c.state;
    b->jointGroup = c.jointGroup;
    bDisableBodiesQuick(sc.s);
    EXPECT_EQ((b->runtimeState & BBODYSTATE_ASLEEP) != 0, c.sleeps) << c.state << " " << c.jointGroup;
  }
}

// Grouping through contacts.
_TBSimulationContact* touch(Scene& sc, _TBBody* a, _TBBody* b, uint32_t extra = 0) {
  // The same point serves for any pair, wherever the bodies are, since grouping goes by the bodies
  // a contact names and not by its position.
  const _TBCollision p = pointAt(0, 0, 0, 0, 1, 0, 0);
  _TBSimulationContact* c =
      bSimMakeContactRing(sc.s, a, b, &p, 1, BCONTACT_INUSE | BCONTACT_CONFIRMED | extra, 0, BCONTACTJUDGE_EACH);
  return c;
}

// Both stacks rest on the same floor. If a static body could join groups, everything standing on
// one floor would have to sleep and wake together.
TEST(SleepGrouping, TwoStacksTouchingOnceAreOneGroupAndTheFloorJoinsNeither) {
  Scene sc;
  _TBBody* floor = sc.plane();
  std::vector<_TBBody*> left, right;
  for (int i = 0; i < 3; ++i) {
    left.push_back(sc.box(0, 0.5f + float(i), 0, 1, 1, 1, 1));
    right.push_back(sc.box(3, 0.5f + float(i), 0, 1, 1, 1, 1));
  }
  touch(sc, left[0], floor);
  touch(sc, right[0], floor);
  for (int i = 1; i < 3; ++i) {
    touch(sc, left[i], left[i - 1]);
    touch(sc, right[i], right[i - 1]);
  }
  const int separate = bSetupConstraintGroups(sc.s, 3);
  // Two groups give 3 here, one more than their number; id 0 is kept for bodies in no group, such
  // as the floor.
  EXPECT_EQ(separate, 3);
  EXPECT_NE(left[0]->constraintGroupId, right[0]->constraintGroupId);
  // A single contact between the top boxes is enough to give all six the same id when the groups
  // are set up again.
  touch(sc, right[2], left[2]);
  bSetupConstraintGroups(sc.s, 3);
  for (_TBBody* b : right) EXPECT_EQ(b->constraintGroupId, left[0]->constraintGroupId);
  for (_TBBody* b : left) EXPECT_EQ(b->constraintGroupId, left[0]->constraintGroupId);
  EXPECT_NE(left[0]->constraintGroupId, 0);
  EXPECT_EQ(floor->constraintGroupId, 0);
}

// The second argument chooses the grouping: 0 leaves the contact out and marks it as not waiting,
// while 3 takes it in and removes that mark.
TEST(SleepGrouping, ASleepOnlyContactJoinsOnlyTheSleepGrouping) {
  Scene sc(0, 32, 4);  // contacts as forces and impulses
  _TBBody* a = sc.sphere(0, 0.5f, 0);
  _TBBody* b = sc.sphere(0, 1.5f, 0);
  _TBSimulationContact* c = touch(sc, b, a, BCONTACT_SLEEPONLY);
  bSetupConstraintGroups(sc.s, 0);
  EXPECT_EQ(a->constraintGroupId, 0);
  EXPECT_TRUE(c->flags & BCONTACT_NOTWAITING);
  bSetupConstraintGroups(sc.s, 3);
  EXPECT_NE(a->constraintGroupId, 0);
  EXPECT_EQ(a->constraintGroupId, b->constraintGroupId);
  EXPECT_FALSE(c->flags & BCONTACT_NOTWAITING);
  // A contact alone in its group links to itself, so a walk round the ring ends after one element
  // and never meets null.
  EXPECT_EQ(c->groupLink, c);
}

// The joint connects the upper balls of two separate pairs. The contact rings stay apart only when
// option 0x8 meets grouping 0; with either one changed they become one ring.
TEST(SleepGrouping, AJointMergesTwoGroupsAndTheirContactRingsUnlessKeptApart) {
  struct Case {
    int kind;
    uint32_t options;
    bool oneContactRing;
  };
  for (const Case& c : {Case{3, 0x8, true}, Case{0, 0, true}, Case{0, 0x8, false}}) {
    Scene sc(0, 32, 4);  // contacts and joints as forces
    sc.s->solverOptions = c.options;
    _TBBody* a = sc.sphere(0, 0.5f, 0);
    _TBBody* b = sc.sphere(0, 1.5f, 0);
    _TBBody* d = sc.sphere(5, 0.5f, 0);
    _TBBody* e = sc.sphere(5, 1.5f, 0);
    _TBSimulationContact* left = touch(sc, b, a);
    _TBSimulationContact* right = touch(sc, e, d);
    _TBJoint* j = bcJointCreate(nullptr, b, e, nullptr, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr,
                                nullptr);
    bcSimulationAddJoint(sc.s, j, 0);
    bSetupConstraintGroups(sc.s, c.kind);
    EXPECT_EQ(b->constraintGroupId, e->constraintGroupId) << c.kind;
    EXPECT_EQ(j->groupNumber, b->constraintGroupId);
    EXPECT_EQ(j->groupLink, j);
    EXPECT_FALSE(j->flags & BJOINTFLAG_NOGROUP);
    // In a ring of two, each contact links to the other, so both directions are checked.
    EXPECT_EQ(left->groupLink == right, c.oneContactRing) << c.kind << " " << c.options;
    EXPECT_EQ(right->groupLink == left, c.oneContactRing);
    if (c.oneContactRing) {
      EXPECT_EQ(a->constraintGroupId, d->constraintGroupId);
    }
    // The joint was created by this test, so it is deleted here, while the scene and the bodies it
    // connects still exist.
    bcJointDelete(j);
  }
}

// Union-find over body indices.
struct Components {
  // Each index points towards its root, and a root points to itself.
  std::vector<int> parent;
  explicit Components(int n) : parent(size_t(n)) {
    for (int i = 0; i < n; ++i) parent[size_t(i)] = i;
  }
  // Writes the root back into each index on the way, so later searches are short.
  int find(int i) { return parent[size_t(i)] == i ? i : parent[size_t(i)] = find(parent[size_t(i)]); }
  void join(int i, int j) { parent[size_t(find(i))] = find(j); }
};

// Compares the grouping with a simple reference on random contact graphs, which reach chains,
// loops and isolated bodies that hand-made scenes would miss.
TEST(SleepGrouping, GroupsAreTheConnectedComponentsAndEachGroupsContactsOneRing) {
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 random(45);
  for (int round = 0; round < 40; ++round) {
    Scene sc(0, 64);
    const int n = 12;
    std::vector<_TBBody*> bodies;
    for (int i = 0; i < n; ++i) bodies.push_back(sc.sphere(float(i) * 3, 5, 0));
    _TBBody* ground = sc.plane(-100);
    Components reference(n);
    std::vector<_TBSimulationContact*> made;
    std::uniform_int_distribution<int> pick(0, n);  // n: the static ground
    // From 4 to 17 attempts, so the graphs range from sparse to almost fully connected.
    const int edges = 4 + round % 14;
    for (int e = 0; e < edges; ++e) {
      // The pick includes n. For the first body it is folded back to 0, so that one is always a
      // ball, while the second may be the ground.
      const int i = pick(random) % n, j = pick(random);
      if (i == j) continue;
      _TBBody* other = j == n ? ground : bodies[size_t(j)];
      // Skips a pair that already touches, so each pair adds one contact at most to the list.
      if (bSimIsBodyInContactWithBody(sc.s, bodies[size_t(i)], other)) continue;
      made.push_back(touch(sc, bodies[size_t(i)], other));
      // A contact with the ground joins no components, as the ground is static; the ball still
      // counts as touching something.
      if (j < n) reference.join(i, j);
    }
    bSetupConstraintGroups(sc.s, 3);
    std::map<int, int> idOfRoot;
    for (int i = 0; i < n; ++i) {
      const int id = bodies[size_t(i)]->constraintGroupId;
      const bool touches = [&] {
        for (_TBSimulationContact* c : made)
          if (c->bodyA == bodies[size_t(i)] || c->bodyB == bodies[size_t(i)]) return true;
        return false;
      }();
      // Only a ball with no contact at all has id 0. One that touches just the ground forms a
      // group of its own.
      if (!touches) {
        EXPECT_EQ(id, 0) << round << " " << i;
        continue;
      }
      ASSERT_NE(id, 0) << round << " " << i;
      // The first ball of a component stores its id. For later ones emplace keeps the stored
      // entry, so the check below compares them with the first.
      auto [it, fresh] = idOfRoot.emplace(reference.find(i), id);
      EXPECT_EQ(it->second, id) << round << " " << i;
    }
    std::set<int> ids;
    for (auto& [root, id] : idOfRoot) ids.insert(id);
    // Equal ids inside a component are not enough, since one id for everything would pass that;
    // the sizes match only if no two components share an id.
    EXPECT_EQ(ids.size(), idOfRoot.size()) << round;  // different components, different ids
    // Each group's contacts are exactly one ring.
    for (_TBSimulationContact* c : made) {
      std::set<_TBSimulationContact*> ring;
      _TBSimulationContact* m = c;
      // Follows the links from each contact in turn, so each member of a ring serves once as the
      // start.
      do {
        ASSERT_NE(m, nullptr);
        ring.insert(m);
        m = m->groupLink;
      } while (m != c && ring.size() <= made.size());
      ASSERT_EQ(m, c) << round;
      size_t expected = 0;
      // Adds 1 for each contact whose group is the same, so a ring that lost a contact or took in
      // a foreign one has the wrong size.
      for (_TBSimulationContact* d : made) expected += d->bodyA->constraintGroupId == c->bodyA->constraintGroupId;
      EXPECT_EQ(ring.size(), expected) << round;
    }
  }
}

}  // namespace
