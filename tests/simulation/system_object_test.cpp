// System objects: their classes read from a world script, and what a class
// makes of a system's flags, its members' flags and a buoyancy volume.
#include <cstring>

#include "simnode_fixture.h"
#include "sim_fixtures.h"
#include "system_object_fixture.h"
#include "simulation/constraints/joint.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "simulation/nodes/sim_object_system.h"
#include "simulation/systems/buoyancy.h"
#include "tests/simulation/systems/system_fixture.h"

namespace simnode {
namespace {

using tools::WorldSimSystemClass;

// Adds nothing to SimNodeTest; it gives these tests a suite name of their own. The flag tests
// further down use plain TEST, since they call functions on bare values and need no world.
struct SystemObjectTest : SimNodeTest {};

// Writes class values into a world, loads it and reads them back in two places: exclusion and the
// two group masks from the node itself, material to torso offset from the parameters of its entity
// class.
TEST_F(SystemObjectTest, KindOneReadsItsClassDataNameAndDeployLocation) {
  WorldSimSystemClass doll;
  doll.name = "SimSystemRagDoll";
  doll.exclude = 1;
  // Bits 31 and 0 are set, so a reader that clamps to the largest signed 32-bit number or drops
  // the upper half would fail the comparison below.
  doll.collisionGroups = 0x80000001u;
  doll.ignoredGroups = 0x4;
  doll.material = 3;
  doll.massScale = 2.5f;
  doll.flags = FSIMSYS_STARTDISABLED | FSIMSYS_MEMBERMODE | FSIMSYS_SCALEWITHNODE;
  doll.animType = 2;
  doll.collisionMode = 1;
  doll.groupNodeFlags = 3;
  doll.bodyFlags = FSIMSYSBODY_DYNAMIC | FSIMSYSBODY_SIMPLERESPONSE | FSIMSYSBODY_CLEARSOLVERMETHODS;
  doll.inertiaScale = 0.5f;
  doll.jointSpringC = 7.0f;
  doll.torsoRadius = 0.25f;
  doll.torsoOffset[1] = 1.5f;
  WorldSimSystemClass sphere;
  sphere.name = "SimSystemBuoyancySphere";
  sphere.surfaceHeight = 4.0f;
  sphere.radius = 9.0f;
  WorldSimSystemClass cylinder;
  cylinder.name = "SimSystemBuoyancyCylinder";
  cylinder.radius = 2.0f;
  cylinder.height = 3.0f;
  tools::WorldSimBodyClass body;  // a body class is no system class
  ASSERT_TRUE(load({{systemNode("Doll", doll), systemNode("Pool", sphere, "none"), systemNode("Tank", cylinder),
                     bodyNode("Crate", body)}}));

  CFWorldNodeSimulationObject* o = object("Doll");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, 1);
  EXPECT_TRUE(o->simFlags & FSIMOBJ_DEFERREDBODY);
  EXPECT_TRUE(o->simFlags & FSIMOBJ_EXCLUDED);
  EXPECT_EQ(o->collisionGroups, 0x80000001u);
  EXPECT_EQ(o->ignoredGroups, 0x4u);
  EXPECT_EQ(o->deployLocation, 2);
  ASSERT_NE(o->simulationData, nullptr);
  EXPECT_EQ(int(o->simulationData->type), 15);
  // After a world load the node has its data reference and its class but neither body nor system.
  // Code that runs between the load and LoadSystem has to expect that.
  EXPECT_EQ(o->body, nullptr) << "the system is made when the data loads";
  ASSERT_NE(o->entityClass, nullptr);
  // The cast has no run-time check. It relies on a class of another family being dropped at load,
  // which leaves entityClass null, so the null check has to come first.
  auto* cls = static_cast<CECSimSystem*>(o->entityClass);
  EXPECT_EQ(cls->classId, FENTCLASS_SIMSYSTEMRAGDOLL);
  // Buoyancy() tells the families apart: null for a rag doll, a parameter block for the sphere and
  // cylinder below. Callers test it before they read fluid values.
  EXPECT_EQ(cls->Buoyancy(), nullptr);
  TECSimSystemParameters* s = cls->System();
  // The rag-doll fields are reached through the pointer to the general block, so that block must
  // stay at the start of the rag-doll one. The cast fits this class id; a plain system class has
  // no torso fields to read.
  auto* ragDoll = reinterpret_cast<TECSimSystemRagDollParameters*>(s);
  EXPECT_EQ(s->material, 3);
  // The float comparisons here are exact. They can be, because 2.5, 0.5, 7, 0.25 and 1.5 are all
  // exact in binary and lose nothing on the way through the script.
  EXPECT_EQ(s->massScale, 2.5f);
  EXPECT_EQ(s->systemFlags, FSIMSYS_STARTDISABLED | FSIMSYS_MEMBERMODE | FSIMSYS_SCALEWITHNODE);
  EXPECT_EQ(s->animType, 2);
  EXPECT_EQ(s->collisionMode, 1);
  EXPECT_EQ(s->groupNodeFlags, 3);
  EXPECT_EQ(s->bodyFlags, FSIMSYSBODY_DYNAMIC | FSIMSYSBODY_SIMPLERESPONSE | FSIMSYSBODY_CLEARSOLVERMETHODS);
  EXPECT_EQ(s->inertiaScale, 0.5f);
  EXPECT_EQ(s->jointSpringC, 7.0f);
  EXPECT_EQ(ragDoll->torsoRadius, 0.25f);
  EXPECT_EQ(ragDoll->torsoOffset[1], 1.5f);

  CFWorldNodeSimulationObject* pool = object("Pool");
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(pool->entityClass, nullptr);
  auto* b = reinterpret_cast<TECSimSystemBuoyancySphereParameters*>(static_cast<CECSimSystem*>(pool->entityClass)->Buoyancy());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->fluid.surfaceHeight, 4.0f);
  EXPECT_EQ(b->radius, 9.0f);
  // The cylinder is read through the round parameters, the same block that serves the capsule and
  // the cone in BuoyancyVolumesOfEachShape.
  auto* round = reinterpret_cast<TECSimSystemBuoyancyRoundParameters*>(
      static_cast<CECSimSystem*>(object("Tank")->entityClass)->Buoyancy());
  EXPECT_EQ(round->radius, 2.0f);
  EXPECT_EQ(round->height, 3.0f);
}

// Builds the node by hand, because the point is a mismatch: the block says kind 1 but carries a
// body class. The load must still succeed and keep the node, with the class dropped and a message
// logged.
TEST_F(SystemObjectTest, ABodyClassInAKindOneBlockIsLetGo) {
  tools::WorldNode n;
  n.keyword = "simulation_object";
  n.name = "Odd";
  tools::WorldSimObjectRecord r;
  r.kind = 1;
  n.own.advanced(r.advanced).prop(r.prop, false).integer(1).simBodyClass(tools::WorldSimBodyClass{});
  n.own.token("data").integer(1);
  // The capture has to exist before load runs, as the message it looks for is written while the
  // world is read.
  LogCapture log;
  ASSERT_TRUE(load({{n}}));
  CFWorldNodeSimulationObject* o = object("Odd");
  ASSERT_NE(o, nullptr);
  // The mismatch costs the node its class but not its data reference. A kind 1 node can therefore
  // have data and a null entityClass, and code that reads class parameters must allow for it.
  EXPECT_EQ(o->entityClass, nullptr);
  EXPECT_NE(o->simulationData, nullptr);
  EXPECT_NE(log.Text().find("is no system class"), std::string::npos);
}

TEST(SystemObjectFlags, ModesFromTheClass) {
  struct Case {
    uint32_t flags;
    uint32_t mode;
  };
  // A class that names no mode gets both: 0 gives 0x300, the same as the two flags together. One
  // flag alone gives its single bit, 0x100 for the root body or 0x200 for the members.
  const Case cases[] = {
      {0, 0x300},
      {FSIMSYS_ROOTBODYMODE, 0x100},
      {FSIMSYS_MEMBERMODE, 0x200},
      {FSIMSYS_ROOTBODYMODE | FSIMSYS_MEMBERMODE, 0x300},
  };
  for (const Case& c : cases) EXPECT_EQ(fSimSystemModeFlags(c.flags), c.mode) << std::hex << c.flags;
}

TEST(SystemObjectFlags, CreationFlagsByMemberFilterAndJoints) {
  struct Case {
    int filter;
    uint32_t classFlags;
    uint32_t flags;
  };
  // Every row starts from 0x16080. Filters 1, 2, 3 and 4 add 4, 1, 8 and 2, so filter 3 gives
  // 0x16088; the order is not that of the bits. Filters outside that range, such as 5 and -1, add
  // nothing, like 0. The class's joint flag adds 0x800 on its own, giving 0x16880.
  const Case cases[] = {
      {0, 0, 0x16080},        {1, 0, 0x16084}, {2, 0, 0x16081}, {3, 0, 0x16088},
      {4, 0, 0x16082},        {5, 0, 0x16080}, {-1, 0, 0x16080},
      {0, FSIMSYS_JOINTFLAG200, 0x16880},
  };
  for (const Case& c : cases) {
    // The braces zero the whole block, so the result depends on the two fields set next and not on
    // leftover stack contents.
    TECSimSystemParameters s{};
    s.collisionMode = c.filter;
    s.systemFlags = c.classFlags;
    EXPECT_EQ(fSimSystemCreationFlags(&s), c.flags) << c.filter;
  }
}

// The function answers with a pair: mask names the body flags to change and value gives their new
// state. A bit in mask but not in value is one to clear, and a bit in neither keeps what the data
// gave the member.
TEST(SystemObjectFlags, MemberBodyFlags) {
  struct Case {
    const char* name;
    uint32_t member;
    uint32_t mask, value;
  };
  // The dynamic flag works the other way round from the rest. Set, it asks for no change; missing,
  // it puts the dynamic bit in mask with 0 in value, which clears it. The other flags add their
  // bit to both when set and to neither when missing, so they can switch a body flag on but not
  // off.
  const Case cases[] = {
      {"dynamic alone: nothing touched", FSIMSYSBODY_DYNAMIC, 0, 0},
      {"nothing: only the dynamic bit cleared", 0, BBODYFLAG_DYNAMIC, 0},
      {"never sleep, frozen", FSIMSYSBODY_DYNAMIC | FSIMSYSBODY_NEVERSLEEPS | FSIMSYSBODY_FROZEN,
       BBODYFLAG_NEVERSLEEP | BBODYFLAG_FROZEN, BBODYFLAG_NEVERSLEEP | BBODYFLAG_FROZEN},
      {"game flag, no rotation, swept, not dynamic",
       FSIMSYSBODY_FLAG100 | FSIMSYSBODY_NOROTATION | FSIMSYSBODY_SIMPLERESPONSE,
       0x100 | BBODYFLAG_NOROTATION | BBODYFLAG_SWEPT | BBODYFLAG_DYNAMIC,
       0x100 | BBODYFLAG_NOROTATION | BBODYFLAG_SWEPT},
      {"inertia and contact bits give no body flags",
       FSIMSYSBODY_DYNAMIC | FSIMSYSBODY_SPHERICALINERTIA | FSIMSYSBODY_CLEARSOLVERMETHODS, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outputs start at 1, a wrong answer for every row, so a function that merely added bits
    // or returned without writing would be caught, even in the rows that expect 0.
    uint32_t mask = 1, value = 1;
    fSimSystemMemberBodyFlags(c.member, &mask, &value);
    EXPECT_EQ(mask, c.mask);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(SystemObjectTest, BuoyancyVolumesOfEachShape) {
  // Makes a class straight from the factory table, with no world script involved. The caller holds
  // the object and gives it back with frReleaseEntityClass.
  auto make = [](EFEntityClassId id) {
    return static_cast<CECSimSystem*>(fGlobalEntityClassFactories()[id]->factory());
  };
  // One volume serves all the calls, so the results of one shape are still in it when the next is
  // asked for. Checking the type after each new shape shows that it was overwritten.
  TFSimBuoyancyVolume v;

  CECSimSystem* sphere = make(FENTCLASS_SIMSYSTEMBUOYANCYSPHERE);
  auto* sp = reinterpret_cast<TECSimSystemBuoyancySphereParameters*>(sphere->Buoyancy());
  sp->radius = 3.0f;
  sp->fluid.density = 1000.0f;
  sp->fluid.viscosity = 2.0f;
  // At world scale 10 the density becomes 1000 / (10 * 10 * 10) = 1. The viscosity takes a fixed
  // factor and no scale: 2 * 0.0001005 = 0.000201.
  ASSERT_EQ(fSimSystemBuoyancyVolume(sphere, 10.0f, nullptr, &v), 1);
  EXPECT_EQ(v.type, BBODYTYPE_SPHERE);
  EXPECT_EQ(v.shape.sphere.radius, 3.0f);
  EXPECT_EQ(v.shape.sphere.centre[3], 1.0f);
  EXPECT_FLOAT_EQ(v.density, 1.0f) << "density over the cube of the world scale";
  EXPECT_FLOAT_EQ(v.viscosity, 0.0001005f * 2.0f);
  sp->fluid.density = 997.0f;  // the class's default, in a world of scale 2
  // 997 / (2 * 2 * 2) = 124.625, which a float holds exactly, so this check can ask for equality
  // where the one before allows rounding.
  ASSERT_EQ(fSimSystemBuoyancyVolume(sphere, 2.0f, nullptr, &v), 1);
  EXPECT_EQ(v.density, 124.625f);

  CECSimSystem* plane = make(FENTCLASS_SIMSYSTEMBUOYANCYPLANE);
  auto* pp = reinterpret_cast<TECSimSystemBuoyancyPlaneParameters*>(plane->Buoyancy());
  // A length of 2 is chosen because a unit normal would look the same whether or not the function
  // normalised it.
  pp->normal[1] = 2.0f;
  ASSERT_EQ(fSimSystemBuoyancyVolume(plane, 1.0f, nullptr, &v), 1);
  EXPECT_EQ(v.type, BBODYTYPE_PLANE);
  const float expected[4] = {0, 2, 0, 0};
  EXPECT_EQ(std::memcmp(&v.shape.plane, expected, sizeof expected), 0) << "the normal as given, w 0";

  CECSimSystem* box = make(FENTCLASS_SIMSYSTEMBUOYANCYBOX);
  auto* bp = reinterpret_cast<TECSimSystemBuoyancyBoxParameters*>(box->Buoyancy());
  // The class stores full edge lengths and the volume stores half extents, so 2, 4, 6 must come
  // out as 1, 2, 3. Three different sizes also show that no axes are swapped.
  bp->size[0] = 2.0f;
  bp->size[1] = 4.0f;
  bp->size[2] = 6.0f;
  ASSERT_EQ(fSimSystemBuoyancyVolume(box, 1.0f, nullptr, &v), 1);
  EXPECT_EQ(v.type, BBODYTYPE_BOX);
  simtest::expectVector(v.shape.box.halfExtents, 1, 2, 3);
  EXPECT_EQ(v.shape.box.orientation[3], 1.0f);

  struct Round {
    EFEntityClassId id;
    EBBodyType type;
  };
  // Cylinder, capsule and cone share one parameter block and differ in the type they produce. The
  // results are read through the cone member for all three, which relies on the three shapes
  // keeping radius and height in the same place.
  for (const Round& r : {Round{FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER, BBODYTYPE_CYLINDER},
                         Round{FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE, BBODYTYPE_CAPSULE},
                         Round{FENTCLASS_SIMSYSTEMBUOYANCYCONE, BBODYTYPE_CONE}}) {
    CECSimSystem* c = make(r.id);
    auto* p = reinterpret_cast<TECSimSystemBuoyancyRoundParameters*>(c->Buoyancy());
    p->radius = 1.5f;
    p->height = 2.5f;
    ASSERT_EQ(fSimSystemBuoyancyVolume(c, 1.0f, nullptr, &v), 1);
    EXPECT_EQ(v.type, r.type);
    EXPECT_EQ(v.shape.cone.radius, 1.5f);
    EXPECT_EQ(v.shape.cone.height, 2.5f);
    frReleaseEntityClass(c);
  }

  CECSimSystem* mesh = make(FENTCLASS_SIMSYSTEMBUOYANCYMESH);
  // A return of 0 means that there is no volume to use. It covers a mesh class without its mesh,
  // the general buoyancy class and a plain data system, so callers check the result before they
  // read the volume.
  EXPECT_EQ(fSimSystemBuoyancyVolume(mesh, 1.0f, nullptr, &v), 0) << "no mesh loaded";
  CECSimSystem* bare = make(FENTCLASS_SIMSYSTEMBUOYANCY);
  EXPECT_EQ(fSimSystemBuoyancyVolume(bare, 1.0f, nullptr, &v), 0) << "the buoyancy class names no shape";
  CECSimSystem* data = make(FENTCLASS_SIMSYSTEM);
  EXPECT_EQ(fSimSystemBuoyancyVolume(data, 1.0f, nullptr, &v), 0);
  for (CECSimSystem* c : {sphere, plane, box, mesh, bare, data}) frReleaseEntityClass(c);
}

// Follows one buoyancy sphere through its whole life: made at its node, unloaded, made again, then
// deleted from outside. The node's system pointer and body handle have to keep step with the
// system throughout.
TEST_F(SystemObjectTest, ABuoyancyVolumeIsMadeAtItsNodeInAWorldOfItsScale) {
  WorldSimSystemClass sphere;
  sphere.name = "SimSystemBuoyancySphere";
  sphere.radius = 20.0f;
  sphere.surfaceHeight = 5.0f;
  sphere.density = 1000.0f;
  sphere.viscosity = 3.0f;
  tools::WorldNode pool = systemNode("Pool", sphere, "none");
  pool.record.placement.position[1] = 7.0f;
  // The second argument is the world scale. At 10, the density of 1000 arrives in the fluid as
  // 1000 / 1000 = 1, as the sphere case above works out directly.
  ASSERT_TRUE(load({underPhysics({pool})}, 10.0f));
  CFWorldNodeSimulationObject* o = object("Pool");
  ASSERT_NE(o, nullptr);
  // No giveData comes first. A buoyancy system is made from its class alone, while a SimSystem
  // class makes nothing until its data is there.
  ASSERT_EQ(o->LoadSystem(nullptr), 1);
  ASSERT_NE(o->system, nullptr);
  auto* b = static_cast<_TBBuoyancy*>(o->system);
  EXPECT_EQ(b->kind, BSYSKIND_BUOYANCY);
  EXPECT_FLOAT_EQ(b->fluid.density, 1.0f);
  EXPECT_FLOAT_EQ(b->fluid.viscosity, 0.0001005f * 3.0f);
  EXPECT_TRUE(b->fluid.flags & BBUOYANCY_FIXEDLEVEL);
  EXPECT_EQ(b->bodies[0]->geometry->type, BBODYTYPE_SPHERE);
  // The node stands at height 7 and the class puts the surface 5 above it, so the plane lies at 7
  // + 5 = 12 in the world.
  EXPECT_FLOAT_EQ(b->fluid.surface->worldShape.plane->d, 12.0f) << "the node's height and the base level";
  EXPECT_EQ(b->owner, o);
  // The handle is a pointer to a body pointer. While a system stands it points into the system, at
  // its lead body; without one it must point back at the node's own body field.
  EXPECT_EQ(o->bodyHandle, &b->leadBody);
  EXPECT_EQ(b->simulation, static_cast<_TBSimulation*>(simulation("Physics")));
  EXPECT_EQ(o->simulationNode, simulation("Physics"));

  o->Unload();
  EXPECT_EQ(o->system, nullptr);
  EXPECT_EQ(o->bodyHandle, &o->body);
  EXPECT_EQ(o->LoadSystem(nullptr), 1);
  EXPECT_NE(o->system, nullptr) << "made again at the next load";

  // A simulation deleting the systems left in it lets the node go.
  bcSystemDelete(o->system);
  // Here the system goes without the node's Unload being called. Both pointers have to be reset by
  // the deletion itself, or the handle would still point into the freed system.
  EXPECT_EQ(o->system, nullptr);
  EXPECT_EQ(o->bodyHandle, &o->body);
}

// Takes the same length 2 normal the whole way, from the script through LoadSystem into the
// collision geometry, where the volume test above stops at the computed shape.
TEST_F(SystemObjectTest, ABuoyancyPlaneKeepsItsNormalAsGiven) {
  WorldSimSystemClass plane;
  plane.name = "SimSystemBuoyancyPlane";
  plane.normal[1] = 2.0f;
  ASSERT_TRUE(load({underPhysics({systemNode("Sea", plane, "none")})}));
  CFWorldNodeSimulationObject* o = object("Sea");
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->LoadSystem(nullptr), 1);
  ASSERT_NE(o->system, nullptr);
  _TBCollisionGeometry* g = o->system->bodies[0]->geometry;
  ASSERT_EQ(g->type, BBODYTYPE_PLANE);
  const float expected[4] = {0, 2, 0, 0};
  // memcmp compares bits, so even a negative zero in x, z or w would fail.
  EXPECT_EQ(std::memcmp(g->shape.plane, expected, sizeof expected), 0) << "not normalised, w 0";
  o->Unload();
}

TEST_F(SystemObjectTest, TheClassModeFlagsReachTheSystem) {
  // One decoded recipe serves all the cases. The DataPtr owns it and the nodes borrow it, so it
  // has to outlive every system made in the loop.
  systemtest::DataPtr data = systemtest::decode(rootedChain());
  ASSERT_NE(data, nullptr);
  struct Case {
    uint32_t classFlags, modes;
  };
  // The rule of fSimSystemModeFlags seen on a real system: a class with no mode flag still ends up
  // with both modes.
  const Case cases[] = {
      {FSIMSYS_ROOTBODYMODE | FSIMSYS_MEMBERMODE, BSYSFLAG_MODES},
      {0, BSYSFLAG_MODES},
      {FSIMSYS_ROOTBODYMODE, BSYSFLAG_ROOTMODE},
      {FSIMSYS_MEMBERMODE, BSYSFLAG_MEMBERMODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classFlags);
    WorldSimSystemClass rigid;
    rigid.name = "SimSystem";
    rigid.flags = c.classFlags;
    ASSERT_TRUE(load({underPhysics({systemNode("Rig", rigid)})}));
    CFWorldNodeSimulationObject* o = object("Rig");
    giveData(o, data.get());
    ASSERT_EQ(o->LoadSystem(nullptr), 1);
    ASSERT_NE(o->system, nullptr);
    // The system carries other flags as well, so the mode bits are masked out before they are
    // compared.
    EXPECT_EQ(o->system->flags & BSYSFLAG_MODES, c.modes);
    o->Unload();
    // Detaches the borrowed data before the next pass loads a new world.
    takeData(o);
  }
}

TEST_F(SystemObjectTest, ClassesAndDataThatMakeNoSystem) {
  WorldSimSystemClass bare;
  bare.name = "SimSystemBuoyancy";  // outside the table of classes that make systems
  bare.jointSize = 0.5f;
  WorldSimSystemClass data;
  data.name = "SimSystem";
  data.jointSize = 0.5f;
  // Neither node is handed any data. For "Waiting" that is the reason no system is made; "Bare"
  // fails already by its class.
  ASSERT_TRUE(load({underPhysics({systemNode("Bare", bare), systemNode("Waiting", data)})}));
  for (const char* name : {"Bare", "Waiting"}) {
    SCOPED_TRACE(name);
    CFWorldNodeSimulationObject* o = object(name);
    ASSERT_NE(o, nullptr);
    const float jointSize = bJointSize;
    // A return of 1 does not mean that a system exists. Callers have to look at o->system, which
    // stays null in both cases.
    EXPECT_EQ(o->LoadSystem(nullptr), 1);
    EXPECT_EQ(bJointSize, jointSize) << "the engine's joint size as it was";
    EXPECT_EQ(o->system, nullptr);
    EXPECT_EQ(o->simulationNode, nullptr) << "the common end is skipped";
    EXPECT_EQ(o->bodyHandle, &o->body);
  }
}

// Checks what the class changes on members that came from data: their dynamic bit, and the
// friction and spring values of the joints between them.
TEST_F(SystemObjectTest, ADataSystemWithItsMembersSetUpByTheClass) {
  struct Case {
    const char* name;
    uint32_t bodyFlags;
    bool dynamic;
  };
  const Case cases[] = {
      {"the dynamic flag alone leaves the members", FSIMSYSBODY_DYNAMIC, true},
      {"no flags clears their dynamic bit", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldSimSystemClass rigid;
    rigid.name = "SimSystem";
    rigid.bodyFlags = c.bodyFlags;
    rigid.jointFriction = 3.0f;
    // A, B and C differ so that the order noted below can be read off the joint. With 2, 3 and 5,
    // the spring factor must be 3 and the damping factor 2; a 5 in either would mean that C had
    // been used.
    rigid.jointSpringA = 2.0f;
    rigid.jointSpringB = 3.0f;
    rigid.jointSpringC = 5.0f;
    ASSERT_TRUE(load({underPhysics({systemNode("Chain", rigid)})}));
    CFWorldNodeSimulationObject* o = object("Chain");
    ASSERT_NE(o, nullptr);
    systemtest::DataPtr data = systemtest::decode(systemtest::chain(3));
    giveData(o, data.get());
    ASSERT_EQ(o->LoadSystem(nullptr), 1);
    ASSERT_NE(o->system, nullptr);
    // Has to stop the test on failure, since the loop below indexes three members.
    ASSERT_EQ(o->system->bodyCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ((o->system->bodies[i]->flags & BBODYFLAG_DYNAMIC) != 0, c.dynamic);
    EXPECT_EQ(o->system->joints[0]->angularFriction, 3.0f);
    // The six factors go B, A, C, A, C, A: the spring factor is B, the damping factor A.
    EXPECT_EQ(o->system->joints[0]->springFactor, 3.0f);
    EXPECT_EQ(o->system->joints[0]->dampingFactor, 2.0f);
    EXPECT_NE(o->system->simulation, nullptr);
    o->Unload();
    takeData(o);
  }
}

// Bit 0 of the value stands for the physical node and bit 1 for the animated one, so 1 sets the
// first, 2 the second, 3 both and 0 clears both. Nodes left alone end up looking the same as with
// 2, so it is 0, 1 and 3 that show the value being written.
TEST_F(SystemObjectTest, GroupNodeFlagsSetTheFlagOfTheTwoGroupNodesOrLeaveThem) {
  constexpr uint32_t kFlag = 0x200;
  struct Case {
    int32_t value;
    bool physical, animated;
  };
  // 5 and -1 lie outside 0 to 3: the nodes keep what the rigid-body world gave them.
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true},
                        {5, false, true},  {-1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WorldSimSystemClass rigid;
    rigid.name = "SimSystem";
    rigid.bodyFlags = FSIMSYSBODY_DYNAMIC;
    rigid.groupNodeFlags = c.value;
    ASSERT_TRUE(load({underPhysics({systemNode("Chain", rigid)})}));
    CFWorldNodeSimulationObject* o = object("Chain");
    systemtest::DataPtr data = systemtest::decode(systemtest::chain(3));
    giveData(o, data.get());
    ASSERT_EQ(o->LoadSystem(nullptr), 1);
    ASSERT_NE(o->system, nullptr);
    ASSERT_NE(o->system->physicalNode, nullptr);
    ASSERT_NE(o->system->animatedNode, nullptr);
    EXPECT_EQ((o->system->physicalNode->flags & kFlag) != 0, c.physical);
    EXPECT_EQ((o->system->animatedNode->flags & kFlag) != 0, c.animated);
    o->Unload();
    takeData(o);
  }
}

// The data may lie in any package: the system is made by whichever of the node and its data loads last.
TEST_F(SystemObjectTest, TheSystemIsMadeWhicheverOfNodeAndDataLoadsFirst) {
  for (const bool dataFirst : {true, false}) {
    SCOPED_TRACE(dataFirst ? "data first" : "node first");
    WorldSimSystemClass rigid;
    rigid.name = "SimSystem";
    rigid.bodyFlags = FSIMSYSBODY_DYNAMIC;
    tools::WorldSimBodyClass box;
    ASSERT_TRUE(load({underPhysics({systemNode("Rig", rigid), bodyNode("B", box, 0, 3, 0),
                                    jointBetween("ToB", "Rig", "B")})}));
    CFWorldNodeSimulationObject* o = object("Rig");
    ASSERT_NE(o, nullptr);
    auto* toB = static_cast<CFWorldNodeJoint*>(node("ToB"));
    systemtest::DataPtr data = systemtest::decode(systemtest::chain(3));
    if (dataFirst) giveData(o, data.get());
    // In the second pass this finds no data and makes nothing. The later giveData then makes the
    // system, because by that time the node counts as loaded.
    loadNode(o);
    EXPECT_EQ(o->system != nullptr, dataFirst);
    if (!dataFirst) giveData(o, data.get());
    ASSERT_NE(o->system, nullptr);
    EXPECT_EQ(o->system->bodyCount, 3);
    EXPECT_EQ(o->system->simulation, static_cast<_TBSimulation*>(simulation("Physics")));
    ASSERT_NE(toB->joint, nullptr) << "the joint node naming it is brought in";
    EXPECT_EQ(toB->joint->bodyA, o->system->bodies[0]);
    // Data that comes again while the system stands makes no second one.
    _TBSimulationSystem* made = o->system;
    // Taking the data away does not delete the system either; it goes when the node is unloaded.
    takeData(o);
    giveData(o, data.get());
    EXPECT_EQ(o->system, made);
    unloadNode(o);
    EXPECT_EQ(o->system, nullptr);
    takeData(o);
  }
}

TEST_F(SystemObjectTest, ItsJointNodesLeaveTheSimulationBeforeTheSystemGoesAndComeBackWithIt) {
  // Two joint nodes name the system: one as node A (to box B), one as node B (from box C).
  WorldSimSystemClass rigid;
  rigid.name = "SimSystem";
  rigid.bodyFlags = FSIMSYSBODY_DYNAMIC;
  tools::WorldSimBodyClass box;
  ASSERT_TRUE(load({underPhysics({systemNode("Rig", rigid), bodyNode("B", box, 0, 3, 0), bodyNode("C", box, 0, -3, 0),
                                  jointBetween("ToB", "Rig", "B"), jointBetween("FromC", "C", "Rig"),
                                  systemNode("Other", rigid)})}));
  CFWorldNodeSimulationObject* o = object("Rig");
  ASSERT_NE(o, nullptr);
  auto* toB = static_cast<CFWorldNodeJoint*>(node("ToB"));
  auto* fromC = static_cast<CFWorldNodeJoint*>(node("FromC"));
  EXPECT_EQ(toB->joint, nullptr) << "no system yet";
  EXPECT_EQ(fromC->joint, nullptr);
  systemtest::DataPtr data = systemtest::decode(systemtest::chain(3));
  giveData(o, data.get());
  _TBSimulation* physics = simulation("Physics");
  // Counted after giveData and before Load. The node has not been loaded yet, so the data alone
  // has made no system and brought in no joints.
  const int before = physics->jointCount;

  ASSERT_EQ(o->Load(nullptr), 1);
  ASSERT_NE(o->system, nullptr);
  // The joint nodes keep their joints while the system is gone, so these pointers remain good for
  // comparison after Unload and the second Load.
  _TBJoint* made[2] = {toB->joint, fromC->joint};
  ASSERT_NE(made[0], nullptr);
  ASSERT_NE(made[1], nullptr);
  const int withSystem = physics->jointCount;
  for (_TBJoint* j : made) EXPECT_EQ(j->simulation, physics);

  o->Unload();
  EXPECT_EQ(o->system, nullptr);
  EXPECT_EQ(physics->jointCount, before);
  for (_TBJoint* j : made) EXPECT_EQ(j->simulation, nullptr);

  // Another system loading in between takes the deleted members' places.
  CFWorldNodeSimulationObject* other = object("Other");
  // Both nodes borrow the same recipe; each makes its own system from it.
  giveData(other, data.get());
  ASSERT_EQ(other->Load(nullptr), 1);
  ASSERT_EQ(o->Load(nullptr), 1);
  ASSERT_NE(o->system, nullptr);
  EXPECT_EQ(toB->joint, made[0]) << "the kept joints, none new";
  EXPECT_EQ(fromC->joint, made[1]);
  // "Other" still stands here with joints of its own, yet the count is the same as with "Rig"
  // alone. A system's inner joints do not enter jointCount, so the number follows the joint nodes.
  EXPECT_EQ(physics->jointCount, withSystem);
  for (_TBJoint* j : made) EXPECT_EQ(j->simulation, physics);
  // They hold the new system's members, not the deleted ones.
  EXPECT_EQ(made[0]->bodyA, o->system->bodies[0]);
  EXPECT_EQ(made[0]->bodyB, object("B")->body);
  EXPECT_EQ(made[1]->bodyA, object("C")->body);
  EXPECT_EQ(made[1]->bodyB, o->system->bodies[0]);
  for (CFWorldNodeSimulationObject* s : {o, other}) {
    s->Unload();
    takeData(s);
  }
}

}  // namespace
}  // namespace simnode
