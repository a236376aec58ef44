// System objects paused and resumed with all their bodies, their local bounds
// after the step, and joint nodes whose bodies go away under them: a system
// deleted by its simulation, a body that lives only while its sector is
// loaded.
#include <cstring>
#include <vector>

#include "display/gcDisplay.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "sim_fixtures.h"
#include "simulation/collision_space.h"
#include "simulation/constraints/joint.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "system_object_fixture.h"
#include "tests/simulation/systems/system_fixture.h"

namespace simnode {
namespace {

using tools::WorldSimSystemClass;

/// The chain of three spheres with a root body of radius 2 three units above where the system is placed:
/// record 0 is the root, the members follow from record 2.
tools::SimdData rootedChain() {
  tools::SimdData d = systemtest::chain(3);
  d.flags = 0x2;
  // Appended after the chain's own shape, so it becomes shape 1, the index that record 0 is given
  // below.
  d.shapes.push_back(tools::simdSphere({0, 0, 0, 1}, 2.0f, 5));
  d.bodies.insert(d.bodies.begin() + 1, tools::SimdBody{});
  d.bodies[0].position = {0, 8, 0, 1};  // the system is placed at its node, 5 units down
  d.bodies[0].shape = 1;
  // The insert moved the members up by one, so the joints' body indices move with them. A joint
  // between records 1 and 2 now names 2 and 3; without this it would name the blank record.
  for (tools::SimdJoint& j : d.joints) j.bodyA += 1, j.bodyB += 1;
  d.joints[0] = {};
  return d;
}

WorldSimSystemClass rigidClass(uint32_t flags, int filter = 0) {
  WorldSimSystemClass c;
  c.name = "SimSystem";
  c.bodyFlags = FSIMSYSBODY_DYNAMIC;
  c.flags = flags;
  c.collisionMode = filter;
  return c;
}

// The root body is held apart from the members array and may be missing; it is added here so that
// all() and none() cover it too.
std::vector<_TBBody*> bodiesOf(const _TBSimulationSystem* s) {
  std::vector<_TBBody*> out(s->bodies, s->bodies + s->bodyCount);
  if (s->rootBody) out.push_back(s->rootBody);
  return out;
}

// Not the opposite of none(): a system with some bodies in the state and some out of it fails
// both, so the tests can demand a uniform state. One without bodies would pass both.
bool all(const _TBSimulationSystem* s, uint32_t runtimeState) {
  for (_TBBody* b : bodiesOf(s))
    if (!(b->runtimeState & runtimeState)) return false;
  return true;
}

bool none(const _TBSimulationSystem* s, uint32_t runtimeState) {
  for (_TBBody* b : bodiesOf(s))
    if (b->runtimeState & runtimeState) return false;
  return true;
}

struct SystemPauseTest : SimNodeTest {
  // Has to outlive the system that rig makes from it, since the node borrows the pointer;
  // release() ends that before either is replaced.
  systemtest::DataPtr data;
  CFWorldNodeSimulationObject* rig = nullptr;

  void SetUp() override {
    SimNodeTest::SetUp();
    // A fixed frame of one sixtieth of a second, given in both units: 1/60 in seconds is 1.0 in
    // sixtieths. The two must agree.
    CFSystem::deltaTSeconds = 1.0f / 60;
    CFSystem::deltaT60ths = 1.0f;
  }
  void TearDown() override {
    // Comes before the base class's teardown, so that the system and the borrowed data are let go
    // while the node is still there to be unloaded.
    release();
    SimNodeTest::TearDown();
  }
  /// Loads the world and makes the system of the node "Rig" from the recipe.
  void loadRig(const std::vector<tools::WorldNode>& nodes, const tools::SimdData& recipe) {
    // Case loops call this once per case. The old node has to let go before the new world and the
    // new recipe replace what it points to.
    release();
    // A fatal check in a helper leaves just the helper. The tests wrap their calls in
    // ASSERT_NO_FATAL_FAILURE so that they stop too, instead of going on with a null rig.
    ASSERT_TRUE(load({nodes}));
    rig = object("Rig");
    ASSERT_NE(rig, nullptr);
    data = systemtest::decode(recipe);
    ASSERT_NE(data, nullptr);
    giveData(rig, data.get());
    ASSERT_EQ(rig->Load(nullptr), 1);
    ASSERT_NE(rig->system, nullptr);
  }
  /// Physics over Rig of the class and Hold, a joint node from the world to Rig.
  void loadRigUnderPhysics(const WorldSimSystemClass& cls, const tools::SimdData& recipe) {
    loadRig({simulationOver("Physics", {systemNode("Rig", cls), jointBetween("Hold", "", "Rig")})}, recipe);
  }
  void release() {
    if (!rig) return;
    rig->Unload();
    takeData(rig);
    rig = nullptr;
  }
  CFWorldNodeJoint* jointNode(const char* name) { return static_cast<CFWorldNodeJoint*>(node(name)); }
  void step(CFWorldNodeSimulation* s, int times) {
    for (int i = 0; i < times; ++i) s->SimulationStep();
  }
};

// Each case loads a new system, pauses it, tries a second pause of another type and resumes it.
// The type stored by the first pause governs the resume. Sleep from before the pause outlasts
// types 1 and 2 but not 3, since coming back into the collision space wakes the bodies.
TEST_F(SystemPauseTest, EveryPauseTypeActsOnAllTheSystemsBodies) {
  struct Case {
    const char* name;
    EFSimObjectPauseType type;
    int filter;          // the class's member collision filter
    bool asleepBefore;   // the system sleeps when paused
    bool asleepPaused;   // every body sleeps while paused
    bool explicitPaused; // every body carries the explicit mark while paused
    bool outPaused;      // every body is out of the collision space while paused
    bool asleepAfter;    // every body sleeps once resumed (else none does)
    bool outAfter;
  };
  const Case cases[] = {
      {"type 0 does nothing", FSIMPAUSE_NONE, 0, false, false, false, false, false, false},
      {"type 1 puts it to sleep and wakes it", FSIMPAUSE_SLEEP, 0, false, true, false, false, false, false},
      {"type 1 asleep stays asleep", FSIMPAUSE_SLEEP, 0, true, true, false, false, true, false},
      {"type 2 sleeps explicitly and is woken with force", FSIMPAUSE_SLEEPEXPLICITLY, 0, false, true, true, false,
       false, false},
      {"type 2 asleep stays asleep and loses the mark", FSIMPAUSE_SLEEPEXPLICITLY, 0, true, true, true, false, true,
       false},
      {"type 3 leaves the collision space and comes back", FSIMPAUSE_NOCOLLISION, 0, false, true, false, true, false,
       false},
      {"type 3 asleep is woken by coming back into the space", FSIMPAUSE_NOCOLLISION, 0, true, true, false, true,
       false, false},
      {"type 3 on a system kept out of the space keeps it out", FSIMPAUSE_NOCOLLISION, 4, false, true, false, true,
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(loadRigUnderPhysics(rigidClass(0, c.filter), rootedChain()));
    _TBSimulationSystem* s = rig->system;
    ASSERT_NE(s->rootBody, nullptr);
    ASSERT_EQ(s->bodyCount, 3);
    if (c.asleepBefore) {
      bcSystemDisable(s, 0, 1);
      ASSERT_TRUE(all(s, BBODYSTATE_ASLEEP));
    } else {
      ASSERT_TRUE(none(s, BBODYSTATE_ASLEEP));
    }

    rig->Pause(1, c.type);
    EXPECT_TRUE(rig->simFlags & FSIMOBJ_PAUSED);
    EXPECT_EQ((rig->simFlags & FSIMOBJ_WASASLEEP) != 0, c.asleepBefore) << "read from the lead body";
    EXPECT_TRUE(c.asleepPaused ? all(s, BBODYSTATE_ASLEEP) : none(s, BBODYSTATE_ASLEEP));
    EXPECT_TRUE(c.explicitPaused ? all(s, BBODYSTATE_EXPLICITSLEEP) : none(s, BBODYSTATE_EXPLICITSLEEP));
    for (_TBBody* b : bodiesOf(s)) {
      // With filter 4 the class itself keeps the bodies out, so the flag is there whatever the
      // pause does, and resuming must not clear it.
      EXPECT_EQ((b->flags & BBODYFLAG_NOCOLLISIONSPACE) != 0, c.outPaused || c.filter == 4);
      if (c.outPaused) {
        EXPECT_EQ(b->collisionNode->space, nullptr);
      }
    }
    rig->Pause(1, FSIMPAUSE_EXCLUDE);  // already paused: nothing, and the stored type stays
    EXPECT_EQ(rig->pauseType, c.type);
    EXPECT_NE(rig->system->simulation, nullptr);

    rig->Pause(0, FSIMPAUSE_NONE);  // resuming follows the stored type
    EXPECT_FALSE(rig->simFlags & FSIMOBJ_PAUSED);
    EXPECT_TRUE(c.asleepAfter ? all(s, BBODYSTATE_ASLEEP) : none(s, BBODYSTATE_ASLEEP));
    EXPECT_TRUE(none(s, BBODYSTATE_EXPLICITSLEEP));
    for (_TBBody* b : bodiesOf(s)) {
      EXPECT_EQ((b->flags & BBODYFLAG_NOCOLLISIONSPACE) != 0, c.outAfter);
      if (b->simulation) {
        EXPECT_EQ(b->collisionNode->space != nullptr, !c.outAfter);
      }
    }
  }
}

TEST_F(SystemPauseTest, AnExcludingPauseTakesTheSystemOutAndBringsItBackWithItsJoints) {
  ASSERT_NO_FATAL_FAILURE(loadRigUnderPhysics(rigidClass(FSIMSYS_MEMBERMODE), systemtest::chain(3)));
  CFWorldNodeSimulation* physics = simulation("Physics");
  // Kept to compare by address: the joint must be taken out and put back, not made anew.
  _TBJoint* hold = jointNode("Hold")->joint;
  ASSERT_NE(hold, nullptr);
  ASSERT_EQ(hold->simulation, physics);
  _TBSimulationSystem* s = rig->system;

  rig->Pause(1, FSIMPAUSE_EXCLUDE);
  EXPECT_EQ(s->simulation, nullptr);
  EXPECT_EQ(rig->simulationNode, nullptr);
  EXPECT_EQ(hold->simulation, nullptr) << "the joint left with the members";
  rig->Pause(0, FSIMPAUSE_NONE);
  EXPECT_EQ(s->simulation, static_cast<_TBSimulation*>(physics));
  EXPECT_EQ(rig->simulationNode, physics);
  EXPECT_EQ(jointNode("Hold")->joint, hold) << "the same joint";
  EXPECT_EQ(hold->simulation, physics);
  EXPECT_EQ(hold->bodyB, s->bodies[0]);

  // Excluded by the game already: the pause leaves the exclusion to the game.
  rig->ExcludeFromSimulation(1);
  // The game's exclusion and the pause's are kept apart. Resuming leaves the system out because it
  // was out before the pause; ExcludeFromSimulation(0) then brings it and the joint back.
  rig->Pause(1, FSIMPAUSE_EXCLUDE);
  rig->Pause(0, FSIMPAUSE_NONE);
  EXPECT_EQ(s->simulation, nullptr);
  EXPECT_EQ(hold->simulation, nullptr);
  rig->ExcludeFromSimulation(0);
  EXPECT_EQ(s->simulation, static_cast<_TBSimulation*>(physics));
  EXPECT_EQ(hold->simulation, physics);
  // Steps the simulation over the restored state, so that a joint left with a stale body has a
  // chance to show.
  step(physics, 3);
}

TEST_F(SystemPauseTest, TheSectorsEndOfUpdatePassPausesAndResumesASystemObject) {
  ASSERT_NO_FATAL_FAILURE(loadRigUnderPhysics(rigidClass(FSIMSYS_MEMBERMODE), systemtest::chain(3)));
  CFWorldSector* sector = rig->sector;
  _TBSimulationSystem* s = rig->system;
  rig->EnableNode(0);  // fails the sector's activity test
  // The counter serves as the frame stamp. It moves before each pass, so a matching
  // lastPostSimulationFrame has to come from the pass just run.
  ++bFlipCount;
  sector->EndUpdate();
  EXPECT_TRUE(rig->simFlags & FSIMOBJ_PAUSED);
  EXPECT_TRUE(all(s, BBODYSTATE_ASLEEP));
  EXPECT_NE(rig->lastPostSimulationFrame, bFlipCount);

  rig->EnableNode(1);
  ++bFlipCount;
  sector->EndUpdate();
  EXPECT_FALSE(rig->simFlags & FSIMOBJ_PAUSED);
  EXPECT_TRUE(none(s, BBODYSTATE_ASLEEP));
  EXPECT_EQ(rig->lastPostSimulationFrame, bFlipCount) << "resumed, then read back";
}

TEST_F(SystemPauseTest, PostSimulationGivesTheNodeLocalBoundsAboutItsSystem) {
  const float quarter = 0.70710678f;
  struct Case {
    const char* name;
    uint32_t mode;
    float scale;               // 0: the transform has none
    float rotation[4];         // the next rotation
    float min[3], max[3];      // root-body mode: the expected bounds
  };
  // The root-body rows follow from a sphere of radius 2 at (0, 3, 0) over a node at the origin: y
  // runs from 3 - 2 = 1 to 3 + 2 = 5. At scale 2 the centre is 1.5 and the radius 1, giving 0.5 to
  // 2.5. Turned a quarter about z, the centre lies at -3 on the node's x axis, so x runs from -5
  // to -1.
  const Case cases[] = {
      {"the root body's sphere", FSIMSYS_ROOTBODYMODE, 0, {0, 0, 0, 1}, {-2, 1, -2}, {2, 5, 2}},
      {"at scale 2 half of it", FSIMSYS_ROOTBODYMODE, 2, {0, 0, 0, 1}, {-1, 0.5f, -1}, {1, 2.5f, 1}},
      // This rotation turns the node's -x axis onto world +y.
      {"turned into the node's frame", FSIMSYS_ROOTBODYMODE, 0, {0, 0, quarter, quarter}, {-5, -2, -2},
       {-1, 2, 2}},
      {"member mode: the system node's sphere", FSIMSYS_MEMBERMODE, 0, {0, 0, 0, 1}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(loadRigUnderPhysics(rigidClass(c.mode), rootedChain()));
    _TBSimulationSystem* s = rig->system;
    ASSERT_NE(s->rootBody, nullptr);
    // An animated system does not move its node, so the rotation set below stays as given until
    // the bounds are worked out.
    ASSERT_EQ(s->animType, BSYSANIM_ANIMATED) << "nothing moves the node";
    CFTransform* t = rig->currentTransform;
    CFTransform* next = rig->nextTransform ? rig->nextTransform : t;
    ASSERT_EQ(next->position[1], 0.0f);
    simtest::expectVector(s->rootBody->position, 0, 3, 0);
    std::memcpy(next->rotation, c.rotation, sizeof c.rotation);
    if (c.scale != 0.0f) {
      t->flags |= FTRANSFORM_HAS_SCALE;
      t->scale[0] = t->scale[1] = t->scale[2] = c.scale;
    }
    rig->PostSimulation();
    if (c.mode == FSIMSYS_MEMBERMODE) {
      const _TBCollisionNode* n = s->systemNode;
      ASSERT_NE(n, nullptr);
      // Rules out an empty sphere, whose zero bounds would match without proving anything.
      ASSERT_GT(n->radius, 0.0f);
      const float r = n->radius;
      // The system node's sphere can be compared without conversion, because this case has the
      // node at the origin with no rotation and no scale.
      simtest::expectVector(rig->boundsMin, n->centre[0] - r, n->centre[1] - r, n->centre[2] - r);
      simtest::expectVector(rig->boundsMax, n->centre[0] + r, n->centre[1] + r, n->centre[2] + r);
    } else {
      simtest::expectVector(rig->boundsMin, c.min[0], c.min[1], c.min[2]);
      simtest::expectVector(rig->boundsMax, c.max[0], c.max[1], c.max[2]);
    }
  }
}

TEST_F(SystemPauseTest, ASimulationDeletingASystemTakesTheJointsOnItsMembersOutFirst) {
  struct Case {
    const char* name;
    uint32_t mode;
    bool jointUnderSpare;  // the joint node's nearest simulation is Spare, not the system's
  };
  const Case cases[] = {
      {"root-body mode, the joint in the system's simulation", FSIMSYS_ROOTBODYMODE, false},
      {"member mode, the joint in another simulation", FSIMSYS_MEMBERMODE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldNode hold = jointBetween("Hold", "", "Rig");
    std::vector<tools::WorldNode> nodes = {simulationNode("Physics"),
                                           simulationOver("Spare", c.jointUnderSpare
                                                                       ? std::vector<tools::WorldNode>{hold}
                                                                       : std::vector<tools::WorldNode>{}),
                                           systemNode("Rig", rigidClass(c.mode))};
    if (!c.jointUnderSpare) nodes.push_back(hold);
    const tools::SimdData recipe = c.mode == FSIMSYS_ROOTBODYMODE ? rootedChain() : systemtest::chain(3);
    ASSERT_NO_FATAL_FAILURE(loadRig(nodes, recipe));
    CFWorldNodeSimulation* spare = simulation("Spare");
    ASSERT_EQ(rig->simulationNode, simulation("Physics"));
    _TBJoint* joint = jointNode("Hold")->joint;
    ASSERT_NE(joint, nullptr);
    ASSERT_EQ(joint->simulation, c.jointUnderSpare ? static_cast<_TBSimulation*>(spare) : rig->system->simulation);

    // Rig's own Unload is not called. Its system pointer must be cleared by the deletion, and the
    // joint must leave its simulation even when that is Spare, which is not being deleted.
    node("Physics")->Delete();  // its systems go with it
    EXPECT_EQ(rig->system, nullptr);
    EXPECT_EQ(joint->simulation, nullptr);
    // Spare would step a joint to freed members here had the deletion left it in.
    step(spare, 3);

    // Made again in the simulation that is left, the system gets the kept joint on its new members.
    ASSERT_EQ(rig->Load(nullptr), 1);
    ASSERT_NE(rig->system, nullptr);
    EXPECT_EQ(rig->system->simulation, static_cast<_TBSimulation*>(spare));
    EXPECT_EQ(jointNode("Hold")->joint, joint);
    EXPECT_EQ(joint->bodyB, rig->system->bodies[0]);
    // Checked where the joint node lies under Spare. In the other case its own simulation was
    // Physics, which is gone.
    if (c.mode == FSIMSYS_MEMBERMODE) {
      EXPECT_EQ(joint->simulation, static_cast<_TBSimulation*>(spare));
    }
    step(spare, 3);
  }
}

TEST_F(SystemPauseTest, AJointOnABodyOfTheLoadedSectorGoesOutWithItAndBackOnTheNewBody) {
  struct Case {
    const char* name;
    bool bySector;  // the sector unloads and loads, else the node's resource client does
  };
  for (const Case& c : {Case{"the sector", true}, Case{"the resource client", false}}) {
    SCOPED_TRACE(c.name);
    tools::WorldSimBodyClass door;
    door.flags = FSIMBODY_ONLYWHILESECTORLOADED;
    ASSERT_TRUE(
        load({{simulationOver("Physics", {bodyNode("Door", door, 0, 2, 0), jointBetween("Hold", "", "Door")})}}));
    CFWorldNodeSimulation* physics = simulation("Physics");
    CFWorldNodeSimulationObject* o = object("Door");
    CFWorldNodeJoint* hold = jointNode("Hold");
    // A body that lives with its sector does not come with the world load, so the joint node has
    // to wait. SectorLoaded makes the body, and the joint is made at the same time.
    EXPECT_EQ(o->body, nullptr);
    EXPECT_EQ(hold->joint, nullptr) << "no body to join yet";
    o->SectorLoaded();
    ASSERT_NE(o->body, nullptr);
    _TBJoint* joint = hold->joint;
    ASSERT_NE(joint, nullptr) << "made with the body";
    EXPECT_EQ(joint->bodyB, o->body);
    EXPECT_EQ(joint->simulation, static_cast<_TBSimulation*>(physics));
    step(physics, 3);

    // Both ways of losing the body must give the same result: the joint leaves the simulation
    // first but stays with its node, ready to be pointed at the next body.
    if (c.bySector) o->SectorUnloaded();
    else o->Unload();
    EXPECT_EQ(o->body, nullptr);
    EXPECT_EQ(hold->joint, joint);
    EXPECT_EQ(joint->simulation, nullptr) << "out before the body went";
    // With the joint out, the simulation steps without touching the deleted body.
    step(physics, 3);

    if (c.bySector) o->SectorLoaded();
    else o->Load(nullptr);
    ASSERT_NE(o->body, nullptr);
    EXPECT_EQ(hold->joint, joint) << "the kept joint, none new";
    // The new body may sit at another address than the old one, so the kept joint has to be given
    // it again.
    EXPECT_EQ(joint->bodyB, o->body);
    EXPECT_EQ(joint->simulation, static_cast<_TBSimulation*>(physics));
    step(physics, 3);
  }
}

}  // namespace
}  // namespace simnode
