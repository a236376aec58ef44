// The simulation item, body and system classes: their defaults, how their
// records are read (group bits from the lowest bit of each value, the flag
// words), what blends, their family and their copies.
#include "simnode_fixture.h"

namespace simnode {
namespace {

struct SimClassTest : SimNodeTest {
  /// Reads one class record from the values the writer lays out.
  CFEntityClass* read(const tools::WorldScriptWriter& w) {
    // The bytes live in the fixture because reading goes on after this returns: tests call
    // fGetNextInt to see where the record ended.
    bytes = w.text();
    world->fBeginScript(bytes.data(), bytes.size());
    world->version = 124;
    return world->fGetNextEntityClass(1);
  }
  /// The shared instance of the class of that name (one reference more).
  CECSimItem* shared(const char* name) {
    // The second argument 0 asks for the shared instance, where the blend test passes 1 to get
    // instances it can change separately. Each call needs a matching frReleaseEntityClass.
    return static_cast<CECSimItem*>(frGetEntityClass(bkStringLwrCRC(name, 0), 0));
  }
  std::vector<uint8_t> bytes;
};

TEST_F(SimClassTest, SharedInstancesHoldTheDefaults) {
  CECSimItem* box = shared("SimBodyBox");
  ASSERT_NE(box, nullptr);
  auto* b = box->ShapeOf<TECSimBodyBoxParameters>();
  EXPECT_EQ(b->body.mass, 1.0f);
  EXPECT_EQ(b->body.dynamic, 1);
  EXPECT_EQ(b->body.inertiaScale, 1.0f);
  EXPECT_EQ(b->body.gravityScale, 1.0f);
  EXPECT_EQ(b->body.bodyFlags, 0u);
  EXPECT_EQ(b->size[0], 100.0f);
  EXPECT_EQ(b->size[3], 1.0f);
  EXPECT_EQ(b->body.offset[3], 1.0f);
  EXPECT_EQ(b->body.rotation[3], 1.0f);
  frReleaseEntityClass(box);
  CECSimItem* plane = shared("SimBodyPlane");
  auto* p = plane->ShapeOf<TECSimBodyPlaneParameters>();
  EXPECT_EQ(p->normal[1], 1.0f);
  EXPECT_EQ(p->width, 500.0f);
  EXPECT_EQ(p->depth, 500.0f);
  frReleaseEntityClass(plane);
  CECSimItem* cone = shared("SimBodyCone");
  auto* c = cone->ShapeOf<TECSimBodyRoundParameters>();
  EXPECT_EQ(c->radius, 50.0f);
  EXPECT_EQ(c->height, 100.0f);
  EXPECT_EQ(c->anchored, 1);
  EXPECT_TRUE(cone->HasParentClass(FENTCLASS_SIMBODY));
  EXPECT_TRUE(cone->HasParentClass(FENTCLASS_SIMITEM));
  frReleaseEntityClass(cone);
  CECSimItem* item = shared("SimItem");
  // Body() is null for a class without body parameters, here the plain item and below the system;
  // the blend test chooses its branch by this.
  EXPECT_EQ(item->Body(), nullptr);
  // A class is not its own parent: SimItem says no to its own id, while the cone above says yes to
  // both the body and the item class.
  EXPECT_FALSE(item->HasParentClass(FENTCLASS_SIMITEM));
  frReleaseEntityClass(item);

  auto* system = static_cast<CECSimSystem*>(shared("SimSystem"));
  const TECSimSystemParameters* s = system->System();
  EXPECT_EQ(s->systemFlags, 0x18000000u);  // root-body and member mode
  EXPECT_EQ(s->bodyFlags, 0x80000000u);    // dynamic
  EXPECT_EQ(s->groupNodeFlags, 2);
  EXPECT_EQ(s->massScale, 1.0f);
  EXPECT_EQ(s->animBodyMassMultiplier, 100.0f);
  EXPECT_EQ(s->jointSpringA, 1.0f);
  EXPECT_EQ(s->jointSpringB, 1.0f);
  EXPECT_EQ(s->jointSpringC, 1.0f);
  EXPECT_EQ(s->collisionOffset[3], 1.0f);
  EXPECT_EQ(s->rotation[3], 1.0f);
  EXPECT_EQ(system->Buoyancy(), nullptr);
  EXPECT_EQ(system->Body(), nullptr);
  frReleaseEntityClass(system);
  auto* doll = static_cast<CECSimSystem*>(shared("SimSystemRagDoll"));
  // The cast keeps the address that System() returns, so the rag doll's parameters must begin with
  // the system's.
  auto* d = reinterpret_cast<TECSimSystemRagDollParameters*>(doll->System());
  EXPECT_EQ(d->torsoRadius, 10.0f);
  EXPECT_EQ(d->torsoLength, 15.0f);
  EXPECT_TRUE(doll->HasParentClass(FENTCLASS_SIMSYSTEM));
  frReleaseEntityClass(doll);
  auto* pool = static_cast<CECSimSystem*>(shared("SimSystemBuoyancyBox"));
  auto* f = reinterpret_cast<TECSimSystemBuoyancyBoxParameters*>(pool->Buoyancy());
  // Buoyancy() is null for the plain system above, so it is asserted before the fluid values are
  // read through it.
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->fluid.surfaceArea, 1.0f);
  EXPECT_EQ(f->fluid.density, 997.0f);
  EXPECT_EQ(f->fluid.viscosity, 1.0f);
  EXPECT_EQ(f->fluid.dragFactor, 1.0f);
  EXPECT_EQ(f->size[2], 100.0f);
  EXPECT_EQ(f->size[3], 1.0f);
  for (EFEntityClassId id : {FENTCLASS_SIMSYSTEMBUOYANCY, FENTCLASS_SIMSYSTEM, FENTCLASS_SIMITEM})
    EXPECT_TRUE(pool->HasParentClass(id)) << id;
  frReleaseEntityClass(pool);
}

TEST_F(SimClassTest, GroupBitsComeFromTheLowestBitOfEachValue) {
  // Only the lowest bit counts, whatever the rest of the value: 3 and -1 set a bit, 2 and -2 set none.
  tools::WorldScriptWriter w;
  // The record opens with excludeFromSimulation, followed by 32 values for collisionGroups and 32
  // for ignoredCollisionGroups.
  w.entityClass("SimItem", 1, 0, 0x60B8E3D7u, 65).integer(1);
  // The first value goes to the highest bit: value k sets bit 31 - k. So 3 at k = 0 sets bit 31,
  // -1 at k = 30 sets bit 1 and 1 at k = 31 sets bit 0, which gives 0x80000003; 2 and -2 add
  // nothing.
  for (int k = 0; k < 32; ++k) w.integer(k == 0 ? 3 : k == 1 ? 2 : k == 2 ? -2 : k == 30 ? -1 : k == 31 ? 1 : 0);
  // 0x7FFFFFFF is odd and at k = 16 sets bit 15, giving 0x00008000, while 0x40000000 is even and
  // leaves bit 14 clear.
  for (int k = 0; k < 32; ++k) w.integer(k == 16 ? 0x7FFFFFFF : k == 17 ? 0x40000000 : 0);
  w.integer(77);
  auto* item = static_cast<CECSimItem*>(read(w));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Item()->excludeFromSimulation, 1);
  EXPECT_EQ(item->Item()->collisionGroups, 0x80000003u);
  EXPECT_EQ(item->Item()->ignoredCollisionGroups, 0x00008000u);
  EXPECT_EQ(world->fGetNextInt(), 77);  // exactly 32 values each
  frReleaseEntityClass(item);
}

TEST_F(SimClassTest, BodyRecordsSetTheFlagWordAndTheirShape) {
  tools::WorldSimBodyClass c;
  c.name = "SimBodyCapsule";
  c.flags = FSIMBODY_STARTASLEEP | FSIMBODY_FROZEN | FSIMBODY_ONLYWHILESECTORLOADED;
  c.collisionMode = 2;
  c.collisionParent = 0x1234u;
  c.rotationAxis = 3;
  c.radius = 0.25f;
  c.height = 2.0f;
  tools::WorldScriptWriter w;
  // 77 is a marker behind the record: reading it back shows that the reader took neither too few
  // values nor too many.
  w.simBodyClass(c).integer(77);
  auto* cls = static_cast<CECSimItem*>(read(w));
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->classId, FENTCLASS_SIMBODYCAPSULE);
  auto* b = cls->ShapeOf<TECSimBodyRoundParameters>();
  EXPECT_EQ(b->body.bodyFlags, FSIMBODY_STARTASLEEP | FSIMBODY_FROZEN | FSIMBODY_ONLYWHILESECTORLOADED);
  EXPECT_EQ(b->body.collisionMode, 2);
  EXPECT_EQ(b->body.collisionParent.crc, 0x1234u);
  // The record gives only the crc; node is null after reading, and the test fills it by hand
  // below.
  EXPECT_EQ(b->body.collisionParent.node, nullptr);
  EXPECT_EQ(b->body.rotationAxis, 3);
  EXPECT_EQ(b->radius, 0.25f);
  EXPECT_EQ(b->height, 2.0f);
  EXPECT_EQ(world->fGetNextInt(), 77);  // the record ends where its values do
  // A copy takes every value, the resolved collision parent included.
  CFWorldNode marker(FNODETYPE_NODE, 0);
  b->body.collisionParent.node = &marker;
  CFEntityClass* copy = cls->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  copy->CopyEntityClass(cls);
  auto* cb = static_cast<CECSimItem*>(copy)->ShapeOf<TECSimBodyRoundParameters>();
  EXPECT_EQ(cb->body.collisionParent.node, &marker);
  EXPECT_EQ(cb->height, 2.0f);
  EXPECT_EQ(copy->classId, FENTCLASS_SIMBODYCAPSULE);
  frReleaseEntityClass(copy);
  frReleaseEntityClass(cls);
}

// Floats and vectors (their stored 1.0 with them) blend; ints, bytes, bit sets and flag words keep the
// instance's own.
TEST_F(SimClassTest, BodyAndSystemClassesBlendTheirFloatsOnly) {
  // Fills an instance so that the floats it sets share one value and the integers another. The
  // integer must fit a byte, because dynamic is a uint8_t.
  auto make = [&](const char* name, float value, int32_t integer) {
    auto* c = static_cast<CECSimItem*>(frGetEntityClass(bkStringLwrCRC(name, 0), 1));
    c->Item()->collisionGroups = uint32_t(integer);
    if (TECSimBodyParameters* b = c->Body()) {
      b->mass = b->inertiaScale = b->gravityScale = b->verticalNormalSnap = value;
      b->offset[1] = b->rotation[2] = value;
      b->material = b->collisionMode = b->rotationAxis = integer;
      b->dynamic = uint8_t(integer);
      b->bodyFlags = uint32_t(integer);
      // These casts fit only because SimBodyBox is the one body class in the list of names;
      // another shape would need its own parameter type.
      c->ShapeOf<TECSimBodyBoxParameters>()->size[0] = value;
      c->ShapeOf<TECSimBodyBoxParameters>()->anchored = integer;
    } else {
      TECSimSystemParameters* s = static_cast<CECSimSystem*>(c)->System();
      s->massScale = s->jointSpringA = s->jointSpringC = s->animBodyMassMultiplier = value;
      s->collisionOffset[0] = s->rotation[1] = value;
      s->material = s->groupNodeFlags = s->animType = integer;
      s->systemFlags = s->bodyFlags = uint32_t(integer);
      // Likewise this needs a buoyancy system, which the one system in the list is.
      reinterpret_cast<TECSimSystemBuoyancyParameters*>(s)->density = value;
    }
    return c;
  };
  for (const char* name : {"SimBodyBox", "SimSystemBuoyancySphere"}) {
    SCOPED_TRACE(name);
    CECSimItem* a = make(name, 2.0f, 10);
    CECSimItem* z = make(name, 4.0f, 30);
    // The target starts with values found in neither source. The floats become 2 + (4 - 2) * 0.75
    // = 3.5, while an integer blended the same way would be 25 and a copied one 10 or 30, so 7 can
    // only be its own. These floats are exact in binary, so EXPECT_EQ will do.
    CECSimItem* mid = make(name, 0.0f, 7);
    mid->BlendValues(a, z, 0.75f);
    EXPECT_EQ(mid->Item()->collisionGroups, 7u);
    if (TECSimBodyParameters* b = mid->Body()) {
      for (float f : {b->mass, b->inertiaScale, b->gravityScale, b->verticalNormalSnap, b->offset[1], b->rotation[2],
                      mid->ShapeOf<TECSimBodyBoxParameters>()->size[0]})
        EXPECT_EQ(f, 3.5f);
      // make leaves the fourth component alone, so both sources hold 1.0 and the blend gives 1.0
      // again.
      EXPECT_EQ(b->offset[3], 1.0f);
      for (int32_t i : {b->material, b->collisionMode, b->rotationAxis, int32_t(b->dynamic), int32_t(b->bodyFlags),
                        mid->ShapeOf<TECSimBodyBoxParameters>()->anchored})
        EXPECT_EQ(i, 7);
    } else {
      TECSimSystemParameters* s = static_cast<CECSimSystem*>(mid)->System();
      for (float f : {s->massScale, s->jointSpringA, s->jointSpringC, s->animBodyMassMultiplier, s->collisionOffset[0],
                      s->rotation[1], reinterpret_cast<TECSimSystemBuoyancyParameters*>(s)->density})
        EXPECT_EQ(f, 3.5f);
      for (int32_t i : {s->material, s->groupNodeFlags, s->animType, int32_t(s->systemFlags), int32_t(s->bodyFlags)})
        EXPECT_EQ(i, 7);
    }
    for (CECSimItem* c : {a, z, mid}) frReleaseEntityClass(c);
  }
}

TEST_F(SimClassTest, ADeferredBodyLivesWhileItsSectorIsLoaded) {
  tools::WorldSimBodyClass c;
  c.flags = FSIMBODY_ONLYWHILESECTORLOADED;
  tools::WorldNode physics = simulationNode("Physics");
  physics.children = {bodyNode("Box", c, 0, 2, 0)};
  ASSERT_TRUE(load({{physics}}));
  CFWorldNodeSimulationObject* o = object("Box");
  // Loading the world makes the node but no body; the class flag puts that off until SectorLoaded.
  EXPECT_EQ(o->body, nullptr);
  EXPECT_TRUE(o->pollingFlags & FPOLL_SECTORLOADING);
  EXPECT_NE(o->entityClass, nullptr);  // kept to make the body with
  // The sector events are called by hand, in the order load, unload, load.
  o->SectorLoaded();
  ASSERT_NE(o->body, nullptr);
  EXPECT_EQ(o->simulationNode, simulation("Physics"));
  o->SectorUnloaded();
  EXPECT_EQ(o->body, nullptr);
  // Box is the only body, so a count of 0 shows that unloading also took it out of the simulation
  // node, not just out of the object.
  EXPECT_EQ(simulation("Physics")->bodyCount, 0);
  // The second load has to make a new body, so the unload must leave the object able to do so.
  o->SectorLoaded();
  EXPECT_NE(o->body, nullptr);
}

TEST_F(SimClassTest, APlaneOfMassTenIsMasslessAndItsClassSaysSo) {
  tools::WorldSimBodyClass c;
  c.name = "SimBodyPlane";
  c.mass = 10.0f;
  c.flags = FSIMBODY_ONLYWHILESECTORLOADED;  // the node keeps its class
  tools::WorldNode physics = simulationNode("Physics");
  physics.children = {bodyNode("Floor", c)};
  ASSERT_TRUE(load({{physics}}));
  CFWorldNodeSimulationObject* o = object("Floor");
  o->SectorLoaded();
  ASSERT_NE(o->body, nullptr);
  // The 10 from the record ends as 0 in both places: the geometry has no mass, and the class's own
  // parameters are changed to match.
  EXPECT_EQ(o->geometry->mass, 0.0f);
  EXPECT_EQ(static_cast<CECSimItem*>(o->entityClass)->Body()->mass, 0.0f);
}

}  // namespace
}  // namespace simnode
