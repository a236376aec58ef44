// The simulation item classes: their defaults, how their records are read
// (group bits from the lowest bit of each value, the flag word), their family
// and their copies.
#include "simnode_fixture.h"

namespace simnode {
namespace {

struct SimClassTest : SimNodeTest {
  /// Reads one class record from the values the writer lays out.
  CFEntityClass* read(const tools::WorldScriptWriter& w) {
    bytes = w.text();
    world->fBeginScript(bytes.data(), bytes.size());
    world->version = 124;
    return world->fGetNextEntityClass(1);
  }
  std::vector<uint8_t> bytes;
};

TEST_F(SimClassTest, SharedInstancesHoldTheDefaults) {
  auto* box = static_cast<CECSimItem*>(frGetEntityClass(bkStringLwrCRC("SimBodyBox", 0), 0));
  ASSERT_NE(box, nullptr);
  auto* b = static_cast<TECSimBodyBoxParameters*>(box->Body());
  EXPECT_EQ(b->mass, 1.0f);
  EXPECT_EQ(b->dynamic, 1);
  EXPECT_EQ(b->inertiaScale, 1.0f);
  EXPECT_EQ(b->gravityScale, 1.0f);
  EXPECT_EQ(b->size[0], 100.0f);
  EXPECT_EQ(b->size[3], 1.0f);
  EXPECT_EQ(b->offset[3], 1.0f);
  frReleaseEntityClass(box);
  auto* plane = static_cast<CECSimItem*>(frGetEntityClass(bkStringLwrCRC("SimBodyPlane", 0), 0));
  auto* p = static_cast<TECSimBodyPlaneParameters*>(plane->Body());
  EXPECT_EQ(p->normal[1], 1.0f);
  EXPECT_EQ(p->width, 500.0f);
  EXPECT_EQ(p->depth, 500.0f);
  frReleaseEntityClass(plane);
  auto* cone = static_cast<CECSimItem*>(frGetEntityClass(bkStringLwrCRC("SimBodyCone", 0), 0));
  auto* c = static_cast<TECSimBodyRoundParameters*>(cone->Body());
  EXPECT_EQ(c->radius, 50.0f);
  EXPECT_EQ(c->height, 100.0f);
  EXPECT_EQ(c->anchored, 1);
  EXPECT_TRUE(cone->HasParentClass(FENTCLASS_SIMBODY));
  EXPECT_TRUE(cone->HasParentClass(FENTCLASS_SIMITEM));
  frReleaseEntityClass(cone);
  auto* item = static_cast<CECSimItem*>(frGetEntityClass(bkStringLwrCRC("SimItem", 0), 0));
  EXPECT_EQ(item->Body(), nullptr);
  EXPECT_FALSE(item->HasParentClass(FENTCLASS_SIMITEM));
  frReleaseEntityClass(item);
}

TEST_F(SimClassTest, GroupBitsComeFromTheLowestBitOfEachValue) {
  tools::WorldScriptWriter w;
  w.entityClass("SimItem", 1, 0, 0x60B8E3D7u, 65).integer(1);
  for (int k = 0; k < 32; ++k) w.integer(k == 0 ? 3 : k == 1 ? 2 : k == 31 ? 1 : 0);
  for (int k = 0; k < 32; ++k) w.integer(k == 16 ? 1 : 0);
  auto* item = static_cast<CECSimItem*>(read(w));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Item()->excludeFromSimulation, 1);
  EXPECT_EQ(item->Item()->collisionGroups, 0x80000001u);  // 3 sets bit 31, 2 sets nothing
  EXPECT_EQ(item->Item()->ignoredCollisionGroups, 0x00008000u);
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
  w.simBodyClass(c).integer(77);
  auto* cls = static_cast<CECSimItem*>(read(w));
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->classId, FENTCLASS_SIMBODYCAPSULE);
  auto* b = static_cast<TECSimBodyRoundParameters*>(cls->Body());
  EXPECT_EQ(b->bodyFlags, FSIMBODY_STARTASLEEP | FSIMBODY_FROZEN | FSIMBODY_ONLYWHILESECTORLOADED);
  EXPECT_EQ(b->collisionMode, 2);
  EXPECT_EQ(b->collisionParentCrc, 0x1234u);
  EXPECT_EQ(b->rotationAxis, 3);
  EXPECT_EQ(b->radius, 0.25f);
  EXPECT_EQ(b->height, 2.0f);
  EXPECT_EQ(world->fGetNextInt(), 77);  // the record ends where its values do
  // A copy takes every value, the resolved collision parent included.
  CFWorldNode marker(FNODETYPE_NODE, 0);
  b->collisionParent = &marker;
  CFEntityClass* copy = cls->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  copy->CopyEntityClass(cls);
  auto* cb = static_cast<TECSimBodyRoundParameters*>(static_cast<CECSimItem*>(copy)->Body());
  EXPECT_EQ(cb->collisionParent, &marker);
  EXPECT_EQ(cb->height, 2.0f);
  EXPECT_EQ(copy->classId, FENTCLASS_SIMBODYCAPSULE);
  frReleaseEntityClass(copy);
  frReleaseEntityClass(cls);
}

TEST_F(SimClassTest, ADeferredBodyLivesWhileItsSectorIsLoaded) {
  tools::WorldSimBodyClass c;
  c.flags = FSIMBODY_ONLYWHILESECTORLOADED;
  tools::WorldNode physics = simulationNode("Physics");
  physics.children = {bodyNode("Box", c, 0, 2, 0)};
  ASSERT_TRUE(load({{physics}}));
  CFWorldNodeSimulationObject* o = object("Box");
  EXPECT_EQ(o->body, nullptr);
  EXPECT_TRUE(o->pollingFlags & FPOLL_SECTORLOADING);
  EXPECT_NE(o->entityClass, nullptr);  // kept to make the body with
  o->SectorLoaded();
  ASSERT_NE(o->body, nullptr);
  EXPECT_EQ(o->simulationNode, simulation("Physics"));
  o->SectorUnloaded();
  EXPECT_EQ(o->body, nullptr);
  EXPECT_EQ(simulation("Physics")->bodyCount, 0);
  o->SectorLoaded();
  EXPECT_NE(o->body, nullptr);
}

}  // namespace
}  // namespace simnode
