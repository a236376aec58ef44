// Simulation objects: bodies from their classes, compounds, joining the
// nearest simulation, the per-frame synchronisation, pauses and exclusion.
#include <cmath>
#include <cstring>

#include "display/gcDisplay.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "simnode_fixture.h"
#include "simulation/collision_space.h"
#include "sim_fixtures.h"

namespace simnode {
namespace {

using tools::WorldSimBodyClass;

// Builds box classes for tests that follow a simulation object from its class record to a body in
// a simulation. The fixture below places objects under a simulation node, loads the world and
// looks them up by name. From there the tests push changes both ways: PostUpdate carries the
// node's pose to the body, and PostSimulation reads the body back into the node's transform. That
// read back happens once per value of bFlipCount, so tests advance the counter before expecting
// new values. Pausing, exclusion, replication and unloading are then checked against the same node
// and body pair.
WorldSimBodyClass boxClass(float x, float y, float z) {
  WorldSimBodyClass c;
  c.size[0] = x;
  c.size[1] = y;
  c.size[2] = z;
  return c;
}

// Adds one layout to the node fixture: objects that find their simulation directly above them.
struct SimObjectTest : SimNodeTest {
  /// A simulation node with the given objects below it.
  bool loadUnder(const std::vector<tools::WorldNode>& objects, const std::vector<tools::WorldNode>& outside = {}) {
    // The objects become children of the node, and the outside ones its siblings in the same
    // sector, so they have no simulation among their ancestors.
    tools::WorldNode physics = simulationNode("Physics");
    physics.children = objects;
    std::vector<tools::WorldNode> top = {physics};
    top.insert(top.end(), outside.begin(), outside.end());
    return load({top});
  }
};

// Each case changes one class, loads it as a lone object at the origin and reads the resulting
// body or geometry. Rotation, mass and placement are checked on the loaded body, not on the
// record.
TEST_F(SimObjectTest, BodiesFollowTheirClasses) {
  struct Case {
    const char* name;
    WorldSimBodyClass body;
    void (*check)(CFWorldNodeSimulationObject*);
  };
  // Takes the class by value, so the shared box stays unchanged from case to case.
  auto with = [](WorldSimBodyClass c, auto change) {
    change(c);
    return c;
  };
  const WorldSimBodyClass box = boxClass(2, 4, 6);
  // Anchoring lifts the body by half its height along y: the box is 4 high, so its centre lies at
  // 2, while the unanchored one stays at 0. The offset is added in both.
  const Case cases[] = {
      {"anchored box sits on its base", with(box, [](WorldSimBodyClass& c) { c.anchored = 1; c.offset[0] = 1; }),
       [](CFWorldNodeSimulationObject* o) { simtest::expectVector(o->body->position, 1, 2, 0); }},
      {"box without anchoring", with(box, [](WorldSimBodyClass& c) { c.offset[0] = 1; }),
       [](CFWorldNodeSimulationObject* o) { simtest::expectVector(o->body->position, 1, 0, 0); }},
      {"anchored on y: centred half its height above the offset", with(boxClass(100, 40, 100), [](WorldSimBodyClass& c) {
         // Here the height is 40 and the y offset 2, so the centre lies at 2 + 40 / 2 = 22; x and
         // z take their offsets unchanged.
         c.anchored = 1;
         c.anchorAxis = 0;
         c.offset[0] = 1;
         c.offset[1] = 2;
         c.offset[2] = 3;
       }),
       [](CFWorldNodeSimulationObject* o) { simtest::expectVector(o->body->position, 1, 22, 3); }},
      {"no angles: the identity exactly, whatever the offset", with(box, [](WorldSimBodyClass& c) {
         c.offset[0] = 0.3f;
         c.offset[2] = -7;
       }),
       [](CFWorldNodeSimulationObject* o) {
         // Compared exactly and not within a tolerance: an offset alone must not leave rounding
         // residue in the orientation. The scalar part comes last.
         const float* q = o->geometry->shape.box->orientation;
         EXPECT_EQ(q[0], 0.0f);
         EXPECT_EQ(q[1], 0.0f);
         EXPECT_EQ(q[2], 0.0f);
         EXPECT_EQ(q[3], 1.0f);
       }},
      {"angles turn the other way", with(box, [](WorldSimBodyClass& c) { c.rotation[1] = 90; }),
       [](CFWorldNodeSimulationObject* o) {
         // The half angle is 45 degrees, so both parts have size 0.7071; the minus on y is what
         // makes the turn opposite to the class angle.
         const float* q = o->geometry->shape.box->orientation;
         EXPECT_NEAR(q[1], -std::sqrt(0.5f), 1e-5f);
         EXPECT_NEAR(q[3], std::sqrt(0.5f), 1e-5f);
       }},
      {"class groups", with(box, [](WorldSimBodyClass& c) { c.ignoredGroups = 0x1; c.collisionGroups = 0x10000; }),
       [](CFWorldNodeSimulationObject* o) {
         EXPECT_TRUE(o->body->collisionNode->ignoredGroups & 0x1u);  // added to the engine's own bits
         // Only the upper half is compared, and by equality, so a class's groups must arrive there
         // with nothing added. The ignored groups above are tested bit by bit instead.
         EXPECT_EQ(o->body->collisionNode->memberGroups >> 16, 0x1u);
       }},
      {"bounded plane", [] {
         // Built from a default class and not from the box, and called on the spot so that it fits
         // into the table as a value.
         WorldSimBodyClass c;
         c.name = "SimBodyPlane";
         c.bounded = 1;
         c.width = 10;
         c.depth = 4;
         c.mass = 10;
         return c;
       }(),
       [](CFWorldNodeSimulationObject* o) {
         // Width 10 and depth 4 are halved about the centre, to 5 and 2. In height the bounds
         // reach far below the surface but only 0.01 above it, so bodies over the plane don't
         // overlap it early.
         simtest::expectVector(o->body->bounds.min, -5, -100, -2);
         simtest::expectVector(o->body->bounds.max, 5, 0.01f, 2);
         EXPECT_TRUE(o->body->flags & BBODYFLAG_EXACTBOUNDS);
         // The class asks for a mass of 10, yet a plane is never moved: it is not dynamic and its
         // geometry weighs nothing.
         EXPECT_FALSE(o->body->flags & BBODYFLAG_DYNAMIC);
         EXPECT_EQ(o->geometry->mass, 0.0f);
       }},
      {"rotation axis y", with(box, [](WorldSimBodyClass& c) { c.rotationAxis = 2; }),
       [](CFWorldNodeSimulationObject* o) {
         // A zero row in the inverse inertia means that no torque can turn the body about that
         // axis. Axis setting 2 clears the rows for x and z and leaves y, also without coupling to
         // x.
         const float(&J)[4][4] = o->geometry->inverseInertia;
         for (int k = 0; k < 3; ++k) {
           EXPECT_EQ(J[0][k], 0.0f);
           EXPECT_EQ(J[2][k], 0.0f);
         }
         EXPECT_GT(J[1][1], 0.0f);
         EXPECT_EQ(J[1][0], 0.0f);
       }},
      {"rotation axis 5 is free", with(box, [](WorldSimBodyClass& c) { c.rotationAxis = 5; }),
       [](CFWorldNodeSimulationObject* o) {
         // A setting that names no axis locks none, so the whole diagonal stays positive.
         const float(&J)[4][4] = o->geometry->inverseInertia;
         for (int k = 0; k < 3; ++k) EXPECT_GT(J[k][k], 0.0f) << k;
       }},
      {"one block for a single shape", box,
       [](CFWorldNodeSimulationObject* o) {
         EXPECT_TRUE(o->body->flags & BBODYFLAG_SINGLEALLOCATION);
         EXPECT_EQ(o->body->owner, static_cast<void*>(o));
         // The handle is the address of the node's own field, so it still leads to the right body
         // after the field is given another one.
         EXPECT_EQ(o->bodyHandle, &o->body);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(loadUnder({bodyNode("Thing", c.body)}));
    CFWorldNodeSimulationObject* o = object("Thing");
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->body, nullptr);
    // Joining happens during the load; no call is needed to put the body into the simulation above
    // it.
    EXPECT_EQ(o->BodySimulation(), simulation("Physics")->Simulation());
    c.check(o);
  }
}

// A class without a usable body must still load. The node exists, but its kind falls back to 0 and
// its body stays null, so each later call has to allow for that.
TEST_F(SimObjectTest, ClassesThatMakeNoBody) {
  struct Case {
    const char* name;
    WorldSimBodyClass body;
    const char* log;
  };
  // Starts from a valid unit box, so the changed field is the only reason for the body to be
  // missing.
  auto with = [](auto change) {
    WorldSimBodyClass c = boxClass(1, 1, 1);
    change(c);
    return c;
  };
  const Case cases[] = {
      {"the body class itself", with([](WorldSimBodyClass& c) { c.name = "SimBody"; }), ""},
      {"the item class", with([](WorldSimBodyClass& c) { c.name = "SimItem"; }), ""},
      {"negative mass", with([](WorldSimBodyClass& c) { c.mass = -1; }), "mass -1 makes no body"},
      {"mass not finite", with([](WorldSimBodyClass& c) { c.mass = NAN; }), "makes no body"},
      {"negative size", with([](WorldSimBodyClass& c) { c.size[1] = -2; }), "has a size that makes no body"},
      {"size not finite", with([](WorldSimBodyClass& c) { c.size[0] = INFINITY; }), "has a size that makes no body"},
      {"negative radius",
       with([](WorldSimBodyClass& c) {
         // A sphere is judged by its radius, so the valid box size left in the class does not help
         // it.
         c.name = "SimBodySphere";
         c.radius = -1;
       }),
       "has a size that makes no body"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    binaryScript = true;  // text refuses a float not finite before the class sees it
    // Set inside the captured call and tested after it, so that a failed load ends the test
    // itself.
    bool ok = false;
    const std::string log = LogOf([&] { ok = loadUnder({bodyNode("Thing", c.body)}); });
    ASSERT_TRUE(ok);
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    CFWorldNodeSimulationObject* o = object("Thing");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, 0);
    EXPECT_EQ(o->body, nullptr);
    o->PostSimulation();  // nothing to do, nothing done
    // The paused flag must stay clear here: with no body, there is nothing a later resume could
    // restore.
    o->Pause(1, FSIMPAUSE_SLEEP);
    EXPECT_FALSE(o->simFlags & FSIMOBJ_PAUSED);
  }
}

// Merging stops at the next compound root: a nested root gathers its own children and keeps its
// own body, and neither is counted in the root above.
TEST_F(SimObjectTest, ACompoundRootTakesItsMergedChildrenButNotANestedRoot) {
  WorldSimBodyClass box = boxClass(1, 1, 1);
  tools::WorldNode root = bodyNode("Root", box, 0, 0, 0, 1);
  // Placed at the side of the root along x and z, so the three boxes don't coincide.
  root.children = {bodyNode("A", box, 2, 0, 0, 0, "<merged>"), bodyNode("B", box, 0, 0, 2, 0, "<merged>")};
  tools::WorldNode nested = bodyNode("Nested", box, 0, 3, 0, 1);
  nested.children = {bodyNode("C", box, 0, 4, 0, 0, "<merged>")};
  root.children.push_back(nested);
  ASSERT_TRUE(loadUnder({root}));
  CFWorldNodeSimulationObject* r = object("Root");
  ASSERT_NE(r->body, nullptr);
  EXPECT_EQ(r->body->geometry->type, BBODYTYPE_COMPOUND);
  // Each box weighs 1, so the root with A and B weighs 3. Counting the nested root and its child
  // as well would give 5.
  EXPECT_EQ(r->body->geometry->mass, 3.0f);
  // A merged child gives its shape away: it keeps neither body nor geometry, only the flag that
  // says where they went.
  for (const char* name : {"A", "B"}) {
    EXPECT_EQ(object(name)->body, nullptr) << name;
    EXPECT_EQ(object(name)->geometry, nullptr) << name;
    EXPECT_TRUE(object(name)->simFlags & FSIMOBJ_MERGED);
  }
  // Nested itself and C, 1 + 1.
  EXPECT_EQ(object("Nested")->body->geometry->mass, 2.0f);
  EXPECT_EQ(object("C")->geometry, nullptr);
}

// The search climbs from the object and takes the first simulation node it meets; only when there
// is none does it turn to the global sector.
TEST_F(SimObjectTest, ObjectsJoinTheNearestSimulationAboveElseTheGlobalSectors) {
  WorldSimBodyClass box = boxClass(1, 1, 1);
  tools::WorldNode inner = simulationNode("Inner");
  inner.children = {bodyNode("Deep", box)};
  tools::WorldNode outer = simulationNode("Outer");
  // A plain node in between, so that the search has to pass over a parent that is no simulation.
  tools::WorldNode group;
  group.name = "Group";
  group.children = {inner, bodyNode("Shallow", box)};
  outer.children = {group};
  // Two sectors. Loose shares the first with Outer but is not below it, and Elsewhere is alone in
  // the second, so both can only get Outer through the fallback.
  ASSERT_TRUE(load({{outer, bodyNode("Loose", box)}, {bodyNode("Elsewhere", box)}}));
  EXPECT_EQ(object("Deep")->simulationNode, simulation("Inner"));
  EXPECT_EQ(object("Shallow")->simulationNode, simulation("Outer"));
  EXPECT_EQ(object("Loose")->simulationNode, simulation("Outer"));
  EXPECT_EQ(object("Elsewhere")->simulationNode, simulation("Outer"));
  // Joining marks the transform as driven, the sign that the body now decides the pose.
  EXPECT_TRUE(object("Deep")->currentTransform->flags & FTRANSFORM_DRIVEN);
}

// The body is built from its class whether or not there is a simulation to hold it. It then
// belongs to none, and the node keeps control of its transform.
TEST_F(SimObjectTest, WithoutASimulationNodeObjectsStayOut) {
  ASSERT_TRUE(load({{bodyNode("Loose", boxClass(1, 1, 1))}}));
  CFWorldNodeSimulationObject* o = object("Loose");
  ASSERT_NE(o->body, nullptr);
  EXPECT_EQ(o->simulationNode, nullptr);
  EXPECT_EQ(o->BodySimulation(), nullptr);
  // With no simulation given and none to be found, the switch reports 0 and changes nothing that
  // the next check would see.
  EXPECT_EQ(o->fSwitchSimulation(o->parent, nullptr), 0);
  EXPECT_FALSE(o->currentTransform->flags & FTRANSFORM_DRIVEN);
}

// An object without a body class moves by its own velocity and acceleration, kept as the first two
// rows of its motion matrix.
TEST_F(SimObjectTest, OwnMotionIntegratesOverTheFrameTime) {
  tools::WorldNode plain;
  plain.keyword = "simulation_object";
  plain.name = "Plain";
  plain.record.transformKind = 1;
  tools::WorldSimObjectRecord r;
  r.kind = 2;
  plain.own.simulationObject(r);
  ASSERT_TRUE(load({{plain}}));
  CFWorldNodeSimulationObject* o = object("Plain");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, 2);
  // Must hold before the cast below, since only a moving transform has a motion matrix.
  ASSERT_TRUE(o->currentTransform->flags & FTRANSFORM_MOVING);
  float(&motion)[4][4] = static_cast<CFMovingTransform*>(o->currentTransform)->motion;
  motion[0][0] = 1.0f;
  motion[1][1] = -1.0f;
  // Frame time counted in sixtieths of a second, so 2 is a frame of 1/30 s; it is set back right
  // after the update because the value is shared.
  CFSystem::deltaT60ths = 2.0f;
  o->PostUpdate();
  CFSystem::deltaT60ths = 1.0f;
  // A node may have a separate transform for the coming frame; where it has none, the current one
  // receives the result. Other tests here choose the same way.
  CFTransform* next = o->nextTransform ? o->nextTransform : o->currentTransform;
  // Over t = 2 the velocity 1 gives x = 2, and the acceleration -1 gives y = -1 * 2 * 2 / 2 = -2.
  // The velocity ends at -1 * 2 = -2, so using the final velocity for the whole frame would
  // wrongly give -4.
  simtest::expectVector(next->position, 2, -2, 0);
  simtest::expectVector(motion[0], 1, -2, 0);
}

// The body is moved directly, without a step, so that only the read back can change the node.
TEST_F(SimObjectTest, PostSimulationReadsTheBodyBackOncePerFlip) {
  ASSERT_TRUE(loadUnder({bodyNode("Box", boxClass(1, 1, 1), 0, 5, 0)}));
  CFWorldNodeSimulationObject* o = object("Box");
  float v[4] = {6.0f, 0.0f, 0.0f, 1.0f};
  bcBodySetVelocity(o->body, v, BBODYAXES_WORLD);
  float p[4] = {1.0f, 5.0f, 0.0f, 1.0f};
  bBodySetPosition(o->body, p, BBODYPOS_ORIGIN, 0);
  // Without a new flip count the call could take the body for already read and leave the node as
  // it was.
  ++bFlipCount;
  o->PostSimulation();
  CFTransform* next = o->nextTransform ? o->nextTransform : o->currentTransform;
  simtest::expectVector(next->position, 1, 5, 0);
  // The body's velocity is per second and the node's per sixtieth, so 6 becomes 0.1.
  simtest::expectVector(static_cast<CFMovingTransform*>(o->currentTransform)->motion[0], 6 * 0.016666668f, 0, 0);
  p[0] = 3.0f;
  bBodySetPosition(o->body, p, BBODYPOS_ORIGIN, 0);
  o->PostSimulation();  // the same flip
  // The body already stands at 3, but within the same flip the node keeps 1. The change is picked
  // up after the next increment.
  EXPECT_EQ(next->position[0], 1.0f);
  ++bFlipCount;
  o->PostSimulation();
  EXPECT_EQ(next->position[0], 3.0f);
}

// Pushing a node's new pose to its body wakes a dynamic body but not a static one, whose bounds
// must follow all the same.
TEST_F(SimObjectTest, MovingAStaticAsleepBodyRefreshesItsBoundsWithoutWakingIt) {
  WorldSimBodyClass slab = boxClass(2, 1, 2);
  slab.dynamic = 0;
  ASSERT_TRUE(loadUnder({bodyNode("Slab", slab), bodyNode("Box", boxClass(1, 1, 1), 5, 0, 0)}));
  for (const char* name : {"Slab", "Box"}) {
    SCOPED_TRACE(name);
    CFWorldNodeSimulationObject* o = object(name);
    // Both bodies start asleep, so the difference after the update comes from the dynamic flag
    // alone.
    bcBodyDisable(o->body, 0, 0, 1);
    ASSERT_TRUE(o->body->runtimeState & BBODYSTATE_ASLEEP);
    CFTransform* next = o->nextTransform ? o->nextTransform : o->currentTransform;
    // Written straight into the transform, as a game or animation might; PostUpdate has to notice
    // the change by itself.
    next->position[1] += 3.0f;
    o->PostUpdate();
    const bool dynamic = o->body->flags & BBODYFLAG_DYNAMIC;
    EXPECT_EQ((o->body->runtimeState & BBODYSTATE_ASLEEP) != 0, !dynamic);
    if (!dynamic) {
      // The slab is 1 high, so its top goes from 0.5 to 3.5, and a value above 3 proves that the
      // bounds were taken afresh.
      EXPECT_GT(o->body->bounds.max[1], 3.0f);
      // The enclosing box in the collision tree has to grow as well, or a search that tests it
      // first would miss the slab. A body may have no parent there, or one without a box.
      const _TBCollisionNode* above = o->body->collisionNode->parent;
      if (above && above->box) {
        EXPECT_GT(above->box->max[1], 3.0f);
      }
    }
  }
}

// Resuming restores what was there before the pause: a body put to sleep by it wakes, and one that
// was already asleep sleeps on.
TEST_F(SimObjectTest, PausesResumeAsTheirTypeSays) {
  struct Case {
    const char* name;
    EFSimObjectPauseType type;
    bool asleepBefore;
    bool asleepAfter;
    // False in each case: the explicit mark belongs to the pause and must not remain after it,
    // even on a body that stays asleep.
    bool explicitAfter;
  };
  const Case cases[] = {
      {"type 1 awake", FSIMPAUSE_SLEEP, false, false, false},
      {"type 1 asleep stays asleep", FSIMPAUSE_SLEEP, true, true, false},
      {"type 2 awake", FSIMPAUSE_SLEEPEXPLICITLY, false, false, false},
      {"type 2 asleep loses the mark", FSIMPAUSE_SLEEPEXPLICITLY, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(loadUnder({bodyNode("Box", boxClass(1, 1, 1))}));
    CFWorldNodeSimulationObject* o = object("Box");
    // Done before the pause, which has to remember this state, as both kinds of body look alike
    // while paused.
    if (c.asleepBefore) bcBodyDisable(o->body, 0, 0, 1);
    o->Pause(1, c.type);
    EXPECT_TRUE(o->body->runtimeState & BBODYSTATE_ASLEEP);
    if (c.type == FSIMPAUSE_SLEEPEXPLICITLY) {
      EXPECT_TRUE(o->body->runtimeState & BBODYSTATE_EXPLICITSLEEP);
    }
    o->Pause(1, FSIMPAUSE_NONE);  // already paused: the stored type stays
    EXPECT_EQ(o->pauseType, c.type);
    // The type passed when resuming has no say; the one stored at the first pause decides how the
    // body comes back.
    o->Pause(0, FSIMPAUSE_NONE);
    EXPECT_EQ((o->body->runtimeState & BBODYSTATE_ASLEEP) != 0, c.asleepAfter);
    EXPECT_EQ((o->body->runtimeState & BBODYSTATE_EXPLICITSLEEP) != 0, c.explicitAfter);
  }
}

// Two reasons can keep an object out, a pause and a direct call. Each is lifted only by its own
// counterpart, and the object returns when neither is left.
TEST_F(SimObjectTest, ExclusionByAPauseEndsWithItButTheGamesDoesNot) {
  ASSERT_TRUE(loadUnder({bodyNode("Box", boxClass(1, 1, 1), 0, 2, 0)}));
  CFWorldNodeSimulationObject* o = object("Box");
  o->Pause(1, FSIMPAUSE_EXCLUDE);
  EXPECT_EQ(o->BodySimulation(), nullptr);
  EXPECT_EQ(o->simulationNode, nullptr);
  // Moved while out: coming back puts the body at the node's pose.
  CFTransform* next = o->nextTransform ? o->nextTransform : o->currentTransform;
  // The body is in no simulation now and does not follow, so the new pose has to be handed over on
  // return; otherwise it would reappear at its old place.
  next->position[0] = 7.0f;
  o->Pause(0, FSIMPAUSE_NONE);
  EXPECT_EQ(o->simulationNode, simulation("Physics"));
  float p[4];
  bcBodyGetPosition(o->body, p, BBODYPOS_ORIGIN);
  EXPECT_FLOAT_EQ(p[0], 7.0f);

  // Excluded first by the call and then by the pause, so ending the pause removes only one of the
  // two reasons.
  o->ExcludeFromSimulation(1);
  o->Pause(1, FSIMPAUSE_EXCLUDE);
  o->Pause(0, FSIMPAUSE_NONE);
  EXPECT_EQ(o->simulationNode, nullptr);  // the game's exclusion holds
  o->ExcludeFromSimulation(0);
  EXPECT_EQ(o->simulationNode, simulation("Physics"));
}

// Runs whole sector updates and compares node and body after each one, so a pose that lags by a
// frame shows at once.
TEST_F(SimObjectTest, AFallingBoxIsFollowedByItsNodeFrameByFrame) {
  WorldSimBodyClass floor;
  floor.name = "SimBodyPlane";
  tools::WorldNode physics = simulationNode("Physics");
  physics.children = {bodyNode("Floor", floor), bodyNode("Box", boxClass(1, 1, 1), 0, 5, 0)};
  ASSERT_TRUE(load({{physics}}));
  CFWorldNodeSimulationObject* box = object("Box");
  CFWorldSector* sector = box->sector;
  // The same frame in both units, 1/60 s and one sixtieth, because the simulation and the
  // transforms each read their own clock.
  CFSystem::deltaTSeconds = 1.0f / 60;
  CFSystem::deltaT60ths = 1.0f;
  int posts = 0;
  // Two seconds in all. Falling 4.5 units to the floor takes about 0.96 s, so contact and rest are
  // covered as well as the fall.
  for (int frame = 0; frame < 120; ++frame) {
    // Raised before the update, so that the read back inside it counts as a new flip.
    ++bFlipCount;
    sector->EndUpdate();
    // Taken before the extra call below; a match with the flip count therefore proves that
    // EndUpdate itself did the read back.
    const uint32_t stamp = box->lastPostSimulationFrame;
    box->PostSimulation();  // a second call in the same flip changes nothing
    if (stamp == bFlipCount) ++posts;
    CFTransform* t = box->currentTransform;
    float p[4], v[4];
    bcBodyGetPosition(box->body, p, BBODYPOS_ORIGIN);
    bcBodyGetVelocity(box->body, v, BBODYAXES_WORLD);
    // Exact equality holds because the position is taken over and not integrated a second time;
    // the velocity matches when multiplied by the very same constant.
    ASSERT_EQ(t->position[1], p[1]) << frame;
    ASSERT_EQ(static_cast<CFMovingTransform*>(t)->motion[0][1], v[1] * 0.016666668f) << frame;
  }
  EXPECT_EQ(posts, 120);
  EXPECT_LT(box->currentTransform->position[1], 5.0f);
}

// A replica goes through the class again: it gets a body, geometry and owner of its own, but the
// same class and simulation.
TEST_F(SimObjectTest, AReplicaBuildsItsOwnBodyTheSameWay) {
  WorldSimBodyClass box = boxClass(2, 4, 6);
  box.offset[0] = 1.0f;
  ASSERT_TRUE(loadUnder({bodyNode("Box", box, 0, 3, 0)}));
  CFWorldNodeSimulationObject* o = object("Box");
  char suffix[] = "_copy";
  CFWorldNode* n = o->ReplicateNode(o->parent, o->sector, FWORLDNODEATTACH_CHILD, suffix, 0, 0);
  ASSERT_NE(n, nullptr);
  // Checked before the cast, which does not test the type itself.
  ASSERT_EQ(n->type, FNODETYPE_SIMULATIONOBJECT);
  auto* copy = static_cast<CFWorldNodeSimulationObject*>(n);
  ASSERT_NE(copy->body, nullptr);
  EXPECT_NE(copy->body, o->body);
  EXPECT_TRUE(copy->body->flags & BBODYFLAG_SINGLEALLOCATION);
  EXPECT_EQ(copy->body->owner, static_cast<void*>(copy));
  EXPECT_EQ(copy->BodySimulation(), o->BodySimulation());
  EXPECT_EQ(copy->shapeClass, o->shapeClass);
  // The node's place (0, 3, 0) plus the class offset of 1 in x. Losing the offset, or applying it
  // twice, would show in x.
  simtest::expectVector(copy->body->position, 1, 3, 0);
  // Half of the class size 2, 4, 6.
  simtest::expectVector(copy->geometry->shape.box->halfExtents, 1, 2, 3);
  EXPECT_EQ(copy->body->geometry->mass, o->body->geometry->mass);
}

// A mesh body exists before its mesh does, with a geometry type that collides with nothing.
// Unloading returns it to that state without taking it out of the simulation.
TEST_F(SimObjectTest, AnUnloadedMeshBodyKeepsItsPlaceAndMassAndCollidesWithNothing) {
  WorldSimBodyClass mesh;
  mesh.name = "SimBodyMesh";
  mesh.mass = 3.0f;
  mesh.dynamic = 0;
  ASSERT_TRUE(loadUnder({bodyNode("Ground", mesh, 4, 0, 0, 0, "ground")}));
  CFWorldNodeSimulationObject* o = object("Ground");
  ASSERT_NE(o->body, nullptr);
  EXPECT_EQ(o->body->geometry->type, BBODYTYPE_NEVER);  // until its mesh loads
  EXPECT_EQ(o->LoadBody(nullptr), 1);                    // nothing loaded yet: nothing changes
  EXPECT_EQ(o->body->geometry->type, BBODYTYPE_NEVER);
  float before[4];
  bcBodyGetPosition(o->body, before, BBODYPOS_ORIGIN);
  // Kept only to compare addresses: after the unload it must not be read, since the body has
  // another geometry by then.
  _TBCollisionGeometry* old = o->body->geometry;
  o->Unload();
  ASSERT_NE(o->body, nullptr);
  EXPECT_NE(o->body->geometry, old);
  EXPECT_EQ(o->body->geometry->type, BBODYTYPE_NEVER);
  // The new geometry has to be given the class mass again, as it does not come from the mesh.
  EXPECT_EQ(o->body->geometry->mass, 3.0f);
  float after[4];
  bcBodyGetPosition(o->body, after, BBODYPOS_ORIGIN);
  simtest::expectVector(after, before[0], before[1], before[2]);
  EXPECT_EQ(o->BodySimulation(), simulation("Physics")->Simulation());
}

}  // namespace
}  // namespace simnode

namespace simnode {
namespace {

// The joint that pins the body is counted by the simulation and has to leave and return together
// with the body; a joint left behind would act on a body that is no longer there.
TEST_F(SimNodeTest, APinnedBodyIsJoinedToItsSimulationAndOutlivesIt) {
  tools::WorldSimBodyClass pinned;
  pinned.flags = FSIMBODY_PINTOWORLD;
  // The simulation in the global sector, the pinned box in the other: the sectors go in either order.
  ASSERT_TRUE(load({{simulationNode("Physics")}, {bodyNode("Box", pinned, 0, 2, 0)}}));
  CFWorldNodeSimulationObject* o = object("Box");
  ASSERT_NE(o->pinJoint, nullptr);
  // The box lies in another sector, so it gets here through the fallback to the global sector,
  // whichever of the two is set up first.
  EXPECT_EQ(o->simulationNode, simulation("Physics"));
  EXPECT_EQ(simulation("Physics")->jointCount, 1);
  o->ExcludeFromSimulation(1);
  EXPECT_EQ(simulation("Physics")->jointCount, 0);
  o->ExcludeFromSimulation(0);
  EXPECT_EQ(simulation("Physics")->jointCount, 1);
}

}  // namespace
}  // namespace simnode
