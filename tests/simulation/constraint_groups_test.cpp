// Constraint groups and the solving pass: the grouping of contacts and
// joints into connected groups, the order of the passes, and scenes held up
// by the solver.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <random>
#include <set>

#include "solver_scene.h"

using namespace solverscene;

namespace {

constexpr int kRun4 = kRun | 0x1280;  // the run flags method 4 sets

// Collects the contacts reached through groupLink, starting with c itself. The walk stops at a
// null link or at the first contact it has already seen, so it ends on a closed ring as well as on
// an open chain, and a contact counts once. For a null start the set is empty.
std::set<_TBSimulationContact*> ringOf(_TBSimulationContact* c) {
  std::set<_TBSimulationContact*> out;
  for (_TBSimulationContact* m = c; m && out.insert(m).second; m = m->groupLink) {
  }
  return out;
}

std::set<_TBJoint*> ringOf(_TBJoint* j) {
  std::set<_TBJoint*> out;
  for (_TBJoint* m = j; m && out.insert(m).second; m = m->groupLink) {
  }
  return out;
}

// An independent answer to which balls are connected, against which the random graphs compare the
// ids of bSetupConstraintGroups. Elements begin as their own roots, and two are connected when
// find gives the same root for both.
struct UnionFind {
  std::vector<int> parent;
  explicit UnionFind(int n) : parent(size_t(n)) { std::iota(parent.begin(), parent.end(), 0); }
  // Shortens the path as it returns: after join(0, 1) and join(1, 2) the parents are 1, 2, 2, and
  // find(0) returns 2 and rewrites parent[0] from 1 to 2.
  int find(int i) { return parent[size_t(i)] == i ? i : parent[size_t(i)] = find(parent[size_t(i)]); }
  void join(int a, int b) { parent[size_t(find(a))] = find(b); }
};

}  // namespace

// Builds the two stacks first and adds the bridging contact last, so the same scene is grouped
// once as two groups and once as one.
TEST(ConstraintGroups, TwoStacksTouchingThroughOneContactAreOneGroup) {
  for (bool touching : {false, true}) {
    World w;
    _TBBody* floor = w.plane();
    _TBBody* a1 = w.box(0, 0.5f, 0, 1, 1, 1, 1);
    _TBBody* a2 = w.box(0, 1.5f, 0, 1, 1, 1, 1);
    _TBBody* b1 = w.box(1, 0.5f, 0, 1, 1, 1, 1);
    _TBBody* b2 = w.box(1, 1.5f, 0, 1, 1, 1, 1);
    w.contact(a1, floor, 0, 0, 0);
    w.contact(b1, floor, 1, 0, 0);
    w.contact(a2, a1, 0, 1, 0);
    w.contact(b2, b1, 1, 1, 0);
    if (touching) w.contact(a2, b2, 0.5f, 1.5f, 0, -1, 0, 0);
    // The result is not the number of groups that remain: it is 3 both for two separate stacks and
    // for the single merged group. A scene in which nothing is grouped gives 1, so callers must
    // not read it as a plain count.
    EXPECT_EQ(bSetupConstraintGroups(w.s, BGROUPS_FORCES), 3);
    // Both stacks rest on the floor. If the floor took an id like a moving body, it would tie the
    // stacks together even without the bridging contact.
    EXPECT_EQ(floor->constraintGroupId, 0);
    EXPECT_EQ(a1->constraintGroupId, a2->constraintGroupId);
    EXPECT_EQ(b1->constraintGroupId, b2->constraintGroupId);
    EXPECT_EQ(a1->constraintGroupId == b1->constraintGroupId, touching);
    // The ring that starts at the first contact holds that stack's two contacts, or all five once
    // the bridge has joined the two rings: two for each stack and the bridge itself.
    EXPECT_EQ(ringOf(&w.s->contacts[0]).size(), touching ? 5u : 2u);
  }
}

// Regroups one contact under changing flags and grouping kinds. Each call assigns the ids and the
// NOTWAITING flag afresh, so the checks after a call depend on that call and not on the ones
// before it.
TEST(ConstraintGroups, WhichContactsTakePartByKind) {
  World w;
  _TBBody* floor = w.plane();
  _TBBody* ball = w.sphere(0, 0.5f, 0);
  _TBSimulationContact* c = w.contact(ball, floor, 0, 0, 0);
  c->flags |= BCONTACT_SLEEPONLY;
  EXPECT_EQ(bSetupConstraintGroups(w.s, BGROUPS_FORCES), 1);
  EXPECT_EQ(ball->constraintGroupId, 0);
  // A contact left out of the grouping is marked as not waiting. That mark is what keeps
  // commonSetup from building rows for it, as the zero below shows.
  EXPECT_TRUE(c->flags & BCONTACT_NOTWAITING);
  // commonSetup reads these globals to know what to place. Contacts are switched on here so that
  // its zero comes from the contact's flag and not from a pass that ignores contacts.
  doContacts = 1;
  doJoints = 0;
  EXPECT_EQ(commonSetup(w.s), 0);
  EXPECT_EQ(bSetupConstraintGroups(w.s, BGROUPS_SLEEP), 2);
  EXPECT_EQ(ball->constraintGroupId, 1);
  EXPECT_FALSE(c->flags & BCONTACT_NOTWAITING);

  // A quiet contact takes part in nothing; contacts take part only when the method solves them.
  c->flags = (c->flags & ~BCONTACT_SLEEPONLY) | BCONTACT_QUIET;
  EXPECT_EQ(bSetupConstraintGroups(w.s, BGROUPS_SLEEP), 1);
  c->flags &= ~BCONTACT_QUIET;
  EXPECT_EQ(bSetupConstraintGroups(w.s, BGROUPS_IMPULSES), 2);    // method 4 solves contacts as impulses
  EXPECT_EQ(bSetupConstraintGroups(w.s, BGROUPS_DISPLACEMENTS), 1);  // not as displacements
}

// Even rounds use contacts alone, rounds 1, 5, 9 and so on add joints that merge groups, and
// rounds 3, 7, 11 and so on add joints with contacts first. The fixed seed makes a failing round
// repeatable.
TEST(ConstraintGroups, RandomGraphsGroupByConnectedComponents) {
  std::mt19937 rng(45);
  for (int round = 0; round < 40; ++round) {
    const bool withJoints = round % 2 == 1;
    const uint32_t options = round % 4 == 3 ? uint32_t(BSOLVER_CONTACTSFIRST) : 0u;
    World w(4, 64, 128);
    w.s->solverOptions = options;
    _TBBody* floor = w.plane();
    const int n = 14;
    std::vector<_TBBody*> balls;
    for (int i = 0; i < n; ++i) balls.push_back(w.sphere(float(i), 0.5f, 0));
    UnionFind uf(n);
    std::uniform_int_distribution<int> pick(0, n - 1);
    const int contacts = std::uniform_int_distribution<int>(0, 16)(rng);
    for (int k = 0; k < contacts; ++k) {
      const int a = pick(rng), b = pick(rng);
      // A pair of equal picks becomes a floor contact, as does about a quarter of the others. The
      // union-find is not told of these, because the floor connects nothing.
      if (a == b || rng() % 4 == 0) {
        w.contact(balls[size_t(a)], floor, 0, 0, 0);
      } else {
        w.contact(balls[size_t(a)], balls[size_t(b)], 0, 0, 0);
        uf.join(a, b);
      }
    }
    if (withJoints)
      for (int k = 0; k < 6; ++k) {
        const int a = pick(rng), b = pick(rng);
        if (a == b) continue;
        w.ball(balls[size_t(a)], balls[size_t(b)]);
        // The expected graph takes in joints only in rounds where they merge groups. With contacts
        // first the union-find describes the contacts alone, and the pairwise comparison further
        // down is skipped.
        if (!options) uf.join(a, b);
      }
    bSetupConstraintGroups(w.s, BGROUPS_FORCES);
    // Bodies share an id exactly when connected; a body in no contact or joint has none.
    std::set<_TBBody*> touched;
    // The floor lands in this set too, which does no harm since only balls are looked up in it.
    for (int k = 0; k <= w.s->lastContact; ++k) touched.insert({w.s->contacts[k].bodyA, w.s->contacts[k].bodyB});
    for (_TBJoint* j : w.joints) touched.insert({j->bodyA, j->bodyB});
    for (int i = 0; i < n; ++i) {
      const _TBBody* bi = balls[size_t(i)];
      EXPECT_EQ(bi->constraintGroupId != 0, touched.count(balls[size_t(i)]) != 0) << round << " " << i;
      if (options) continue;  // with contacts first, a joint does not merge contact groups
      for (int j = 0; j < n; ++j)
        if (bi->constraintGroupId && balls[size_t(j)]->constraintGroupId) {
          EXPECT_EQ(bi->constraintGroupId == balls[size_t(j)]->constraintGroupId, uf.find(i) == uf.find(j))
              << round << ": " << i << " " << j;
        }
    }
    // Each ring holds exactly the contacts (or joints) of its group.
    for (int k = 0; k <= w.s->lastContact; ++k) {
      _TBSimulationContact* c = &w.s->contacts[k];
      if (options) continue;  // joints relabel bodies there without joining the contact rings
      for (_TBSimulationContact* m : ringOf(c))
        EXPECT_EQ(m->bodyA->constraintGroupId, c->bodyA->constraintGroupId) << round;
      size_t same = 0;
      for (int l = 0; l <= w.s->lastContact; ++l)
        same += w.s->contacts[l].bodyA->constraintGroupId == c->bodyA->constraintGroupId;
      EXPECT_EQ(ringOf(c).size(), same) << round << " contact " << k;
    }
    for (_TBJoint* j : w.joints) {
      // This holds in the contacts-first rounds as well, since the joints relabel their bodies
      // there. It is why the joint rings can be checked in each round with joints, while the
      // contact rings cannot.
      EXPECT_EQ(j->groupNumber, j->bodyA->constraintGroupId);
      size_t same = 0;
      for (_TBJoint* o : w.joints) same += o->groupNumber == j->groupNumber;
      EXPECT_EQ(ringOf(j).size(), same) << round;
    }
  }
}

TEST(ConstraintGroups, AJointMergesGroupsUnlessContactsComeFirst) {
  for (uint32_t options : {0u, uint32_t(BSOLVER_CONTACTSFIRST)}) {
    World w;
    w.s->solverOptions = options;
    _TBBody* floor = w.plane();
    _TBBody* a = w.sphere(0, 0.5f, 0);
    _TBBody* b = w.sphere(3, 0.5f, 0);
    _TBSimulationContact* ca = w.contact(a, floor, 0, 0, 0);
    _TBSimulationContact* cb = w.contact(b, floor, 3, 0, 0);
    _TBJoint* j = w.ball(a, b);
    // Each ball gets its own group from its floor contact before the joint is considered, so the
    // result is 3 under both options, whether or not the joint then merges the contact rings.
    EXPECT_EQ(bSetupConstraintGroups(w.s, BGROUPS_FORCES), 3);
    EXPECT_EQ(j->groupNumber, a->constraintGroupId);
    EXPECT_EQ(ringOf(ca).count(cb), options ? 0u : 1u);
    // Joints of excluded kinds and disabled joints stay out of solving, in the sleep grouping.
    j->flags |= BJOINTFLAG_LATEGROUP;
    bSetupConstraintGroups(w.s, BGROUPS_FORCES);
    EXPECT_TRUE(j->flags & BJOINTFLAG_NOGROUP);
    bSetupConstraintGroups(w.s, BGROUPS_SLEEP);
    EXPECT_FALSE(j->flags & BJOINTFLAG_NOGROUP);
    // The sleep grouping gives the jointed bodies one id under both options, even though the
    // contact rings may stay apart.
    EXPECT_EQ(a->constraintGroupId, b->constraintGroupId);
  }
}

TEST(ConstraintGroups, ContactsFirstSolvesContactsThenJoints) {
  World w;
  w.s->solverOptions = BSOLVER_CONTACTSFIRST;
  _TBBody* floor = w.plane();
  _TBBody* a = w.sphere(0, 0.5f, 0);
  _TBBody* b = w.sphere(0, 1.5f, 0);
  w.contact(a, floor, 0, 0, 0);
  w.ball(a, b);
  bSetupConstraintGroups(w.s, BGROUPS_FORCES);
  doContacts = doJoints = 1;
  EXPECT_EQ(commonSetup(w.s), 1);
  EXPECT_EQ(doJoints, 0);
  // Both globals have to be set again before each call, because commonSetup turns off the kind it
  // is not placing: the first call cleared doJoints and the second clears doContacts. Without the
  // reset the joint's three rows would not be reached.
  doContacts = doJoints = 1;
  EXPECT_EQ(commonSetup(w.s), 3);
  EXPECT_EQ(doContacts, 0);
  doContacts = doJoints = 1;
  EXPECT_EQ(commonSetup(w.s), 0);
}

TEST(ConstraintSolving, MethodFourGroupsOnceAndSolvesEachGroupForForcesThenImpulses) {
  World w(4);
  // The two tolerances differ on purpose: the value left in constraintEpsilon at the end then
  // tells which pass ran last.
  w.s->forceEpsilon = 0.001f;
  w.s->impulseEpsilon = 0.002f;
  _TBBody* floor = w.plane();
  _TBBody* a = w.sphere(0, 0.5f, 0);
  _TBBody* b = w.sphere(5, 0.5f, 0);
  _TBSimulationContact* ca = w.contact(a, floor, 0, 0, 0);
  _TBSimulationContact* cb = w.contact(b, floor, 5, 0, 0);
  for (_TBBody* x : {a, b}) {
    x->force[1] = -9.8f;
    x->velocity[1] = -1.0f;
  }
  doConstraintSolving(w.s);
  for (_TBSimulationContact* c : {ca, cb}) {
    // The force cancels the 9.8 pulling each ball down, and the impulse cancels the approach at
    // speed 1. Both come out of one call, for both groups.
    EXPECT_NEAR(c->normalForce, 9.8f, 1e-4f);
    EXPECT_NEAR(c->normalImpulse, 1.0f, 1e-5f);
  }
  for (_TBBody* x : {a, b}) {
    EXPECT_NEAR(x->force[1], 0.0f, 1e-4f);
    EXPECT_NEAR(x->velocity[1], 0.0f, 1e-5f);
  }
  // The shared loop ends on the force pass finding no group left: a separate impulse grouping would
  // have ended on the impulse pass.
  EXPECT_EQ(constraintEpsilon, 0.001f);
  EXPECT_EQ(doContacts, 0);
}

TEST(ConstraintSolving, PassesWithDifferentMasksRunAlone) {
  // Contacts as forces only and joints as impulses only: no pair of passes agrees on what it solves.
  World w(4);
  w.s->methodFlags = 0x11;
  _TBBody* floor = w.plane();
  _TBBody* a = w.sphere(0, 0.5f, 0);
  _TBBody* b = w.sphere(0, 1.5f, 0);
  _TBSimulationContact* c = w.contact(a, floor, 0, 0, 0);
  _TBJoint* j = w.ball(a, b);
  a->force[1] = -9.8f;
  b->velocity[0] = 1.0f;
  // A marker value. An impulse pass that applied to this contact would overwrite it, so finding 3
  // afterwards shows that the pass left contacts alone.
  c->normalImpulse = 3.0f;
  doConstraintSolving(w.s);
  EXPECT_NEAR(c->normalForce, 9.8f, 1e-4f);
  EXPECT_EQ(c->normalImpulse, 3.0f);  // no impulse pass over contacts
  // B starts with a sideways speed of 1 that A does not share, so the joint needs an impulse along
  // x to hold the anchors together. Its force slot stays at zero although A is being pulled down.
  EXPECT_GT(std::fabs(j->lastImpulse[0]), 0.1f);
  EXPECT_EQ(j->lastForce[0], 0.0f);
}

TEST(ConstraintSolving, NoWorkspaceNoSolving) {
  // The second argument is the workspace size in rows. With none, doConstraintSolving has to
  // return before it touches the contact or the accumulated force.
  World w(4, 0);
  _TBBody* ball = w.sphere(0, 0.5f, 0);
  _TBSimulationContact* c = w.contact(ball, w.plane(), 0, 0, 0);
  ball->force[1] = -9.8f;
  doConstraintSolving(w.s);
  EXPECT_EQ(c->normalForce, 0.0f);
  EXPECT_EQ(ball->force[1], -9.8f);
}

TEST(ConstraintScenes, ABoxRestsOnAPlaneWithoutDrift) {
  World w(4);
  w.plane();
  _TBBody* box = w.box(0, 0.5f, 0, 1, 1, 1, 1.0f);
  w.step(30, kRun4);
  // Quiet contacts (depth up to 0.1) are not solved, so the box settles just below that depth and stays.
  const float settled = box->position[1];
  // The centre of a unit box resting exactly on the plane is at 0.5, so these bounds allow a depth
  // between 0.1 and 0.15.
  EXPECT_GT(settled, 0.35f);
  EXPECT_LT(settled, 0.4f);
  for (int i = 0; i < 240; ++i) {
    w.step(1, kRun4);
    // Compared with the settled height and not with the previous step, so a slow creep adds up
    // over the 240 steps and fails.
    ASSERT_NEAR(box->position[1], settled, 1e-5f) << i;
    ASSERT_NEAR(box->position[0], 0.0f, 1e-5f);
    ASSERT_NEAR(box->position[2], 0.0f, 1e-5f);
  }
  simtest::expectVector(box->velocity, 0, 0, 0);
  simtest::expectVector(box->angularVelocity, 0, 0, 0);
}

TEST(ConstraintScenes, ThreeStackedSpheresHoldUnderMethodThree) {
  World w(3);
  w.plane();
  std::vector<_TBBody*> balls;
  for (int i = 0; i < 3; ++i) balls.push_back(w.sphere(0, 0.5f + float(i), 0));
  w.step(60);
  const float top = balls.back()->position[1];
  // An ideal stack has its top centre at 2.5. The bound leaves room for half a unit of sinking,
  // shared by the three touching places.
  EXPECT_GT(top, 2.0f);
  w.step(540);
  for (_TBBody* b : balls) {
    EXPECT_NEAR(b->position[0], 0.0f, 1e-4f);
    EXPECT_NEAR(b->position[2], 0.0f, 1e-4f);
  }
  EXPECT_NEAR(balls.back()->position[1], top, 1e-4f);
  // The centres start 1 apart. Keeping more than 0.8 limits the overlap of each pair, which the
  // unchanged height of the top ball alone would not show.
  EXPECT_GT(balls[1]->position[1] - balls[0]->position[1], 0.8f);
  EXPECT_GT(balls[2]->position[1] - balls[1]->position[1], 0.8f);
}

TEST(ConstraintSolving, TheStopwatchesTimeEachPassThatRuns) {
  World w(4);
  _TBBody* ball = w.sphere(0, 0.5f, 0);
  w.contact(ball, w.plane(), 0, 0, 0);
  for (int i = 1; i <= 3; ++i) w.s->stopwatches[i].runsPerAverage = 100;
  w.s->runFlags |= BSIMRUN_STOPWATCHES;
  doConstraintSolving(w.s);
  EXPECT_EQ(w.s->stopwatches[1].runs, 1);  // "cs forces"
  EXPECT_EQ(w.s->stopwatches[2].runs, 1);  // "cs impulses"
  EXPECT_EQ(w.s->stopwatches[3].runs, 0);  // method 4 solves no displacements
  w.s->runFlags &= ~BSIMRUN_STOPWATCHES;
  // With the flag cleared the solver runs again but the count stays at 1. Timing that ignored the
  // flag would make it 2.
  doConstraintSolving(w.s);
  EXPECT_EQ(w.s->stopwatches[1].runs, 1);
}
