// Geometries and bodies that an actor instance animates or draws: the
// hierarchical mesh tied to its actor, and a body's actor render geometry.
#include <cmath>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "collision/collision_mesh.h"
#include "sim_fixtures.h"
#include "tests/actor/actor_fixture.h"
#include "simulation/simulation_phases.h"
#include "tests/collision/mesh_fixtures.h"

namespace {

using namespace actorfix;
using namespace simtest;

// Holds one instance of a two-node actor with a box from -1 to 1 on each axis, and a decoded mesh
// whose single child is a square. SetUp can stop at a failed ASSERT and TearDown still runs, so
// both pointers start out null and TearDown tests the instance before freeing it.
struct ActorGeometry : ActorTest {
  _TBActorInstance* instance = nullptr;
  collisiontest::MeshPtr mesh;

  void SetUp() override {
    ActorTest::SetUp();
    tools::ActrActor recipe;
    tools::ActrNode body = node("body");
    body.children.push_back(node("arm"));
    recipe.roots.push_back(body);
    for (int k = 0; k < 3; ++k) {
      recipe.boxMin[k] = -1;
      recipe.boxMax[k] = 1;
    }
    _TBActor* actor = load(recipe);
    ASSERT_NE(actor, nullptr);
    instance = bInitActorInstance(nullptr, actor, 2, 0, __FILE__, __LINE__);
    ASSERT_NE(instance, nullptr);
    tools::CmesMesh top;
    top.kind = 2;
    top.children.push_back(tools::cmesFromTriangles(0, collisiontest::kSquare, collisiontest::kSquareTriangles));
    mesh = collisiontest::decode(collisiontest::written(top));
    ASSERT_NE(mesh, nullptr);
  }
  void TearDown() override {
    mesh.reset();
    if (instance) baFreeActorInstance(instance);
    ActorTest::TearDown();
  }
};

TEST_F(ActorGeometry, AHierarchyTiedToItsActorTakesItsBoxAndPlacement) {
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, mesh.get(), 1, nullptr, 0);
  // The position has to be set before the tie. No baPrepActorInstance call follows, so the 5 found
  // in lastMatrix below comes from the tying call working out the node's placement itself.
  bmVanillaVectorSet(instance->position, 5, 0, 0, 1);
  bcCollisionGeometrySetControllingActorInstance(g, instance);
  EXPECT_EQ(mesh->actor, instance);
  simtest::expectVector(mesh->min, -1, -1, -1);
  simtest::expectVector(mesh->max, 1, 1, 1);
  // The radius reaches from the origin to a corner of the actor's box: sqrt(1 + 1 + 1), about
  // 1.732. The flat square alone would not give that box.
  EXPECT_FLOAT_EQ(g->radius, std::sqrt(3.0f));
  _TBCollisionMesh* sub = mesh->subMeshes;
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->actorNode, instance->nodes);
  simtest::expectVector(sub->lastMatrix[3], 5, 0, 0);

  // A body on it is not of the hierarchy kind's "not a hierarchy" flag, and counts as actor-driven.
  _TBBody* b = bcBodyCreate(nullptr, g, nullptr, nullptr, nullptr, 0, 0, nullptr);
  EXPECT_FALSE(b->flags & BBODYFLAG_NOTHIERARCHY);
  _TBSimulation* s = bcSimulationCreate(nullptr, 4, 0x40 | 0x800, nullptr, 0, 0, 0, nullptr, 0, 0);
  bcSimulationAddBody(s, b, nullptr, nullptr);
  // This body has no render geometry and no coupling, so the flag can come only from the actor
  // tied to its mesh.
  EXPECT_TRUE(b->flags & BBODYFLAG_ACTORDRIVEN);
  bcBodyDelete(b, 0);
  bcSimulationDelete(s);

  // Untying comes before the fixture frees the instance, so that the mesh, which TearDown resets
  // first, holds no pointer to it. The body was created without BBODYFLAG_OWNSGEOMETRY, which is
  // why the geometry is deleted here by hand.
  bcCollisionGeometrySetControllingActorInstance(g, nullptr);
  EXPECT_EQ(mesh->actor, nullptr);
  bcCollisionGeometryDelete(g, 1);
}

TEST_F(ActorGeometry, ABodyDrawnByAnActorPlacesAndPreparesIt) {
  _TBRenderGeometry render{1, instance, nullptr, 0, 0};
  const float p[4] = {1, 2, 3, 1};
  _TBBody* b = bcBodyCreate(nullptr, simtest::sphereGeometry(1, 1), &render, p, nullptr,
                            BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY, 0, nullptr);
  // There is no simulation and no step here: creating the body is enough to move the actor to p
  // and to rebuild its world matrix.
  simtest::expectVector(instance->position, 1, 2, 3);
  simtest::expectVector(instance->worldMatrix[3], 1, 2, 3);
  // The body takes one reference on creation and gives it back on deletion. The render geometry is
  // a local variable, so the body must be deleted before it goes out of scope.
  EXPECT_EQ(render.referenceCount, 1);
  bcBodyDelete(b, 0);
  EXPECT_EQ(render.referenceCount, 0);
}

// Walks a circular list whose head is a marker and not a body, so the head is left out and a ring
// holding nothing but its head gives an empty vector. Awake bodies are linked through activeNext,
// the full set through next; mixing the two links would leave the ring being walked.
std::vector<_TBBody*> ring(const _TBSimulation* s, bool awake) {
  std::vector<_TBBody*> out;
  const _TBBody* head = awake ? s->activeList : s->bodyList;
  for (_TBBody* b = awake ? head->activeNext : head->next; b != head; b = awake ? b->activeNext : b->next)
    out.push_back(b);
  return out;
}

// Both insertion orders must end as driven, plain. With the driven body first, the plain one must
// not go in ahead of it; with the plain one first, the driven one must overtake it.
TEST_F(ActorGeometry, ActorDrivenBodiesLeadBothRings) {
  for (bool drivenFirst : {true, false}) {
    _TBSimulation* s = bcSimulationCreate(nullptr, 4, 0x40 | 0x800, nullptr, 0, 0, 0, nullptr, 0, 4);
    _TBRenderGeometry render{1, instance, nullptr, 0, 0};
    const float p[4] = {1, 2, 3, 1};
    _TBBody* plain = bodyOf(sphereGeometry(1, 1));
    _TBBody* driven = bcBodyCreate(nullptr, sphereGeometry(1, 1), &render, p, nullptr,
                                   BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY, 0, nullptr);
    EXPECT_EQ(render.referenceCount, 1);
    expectVector(instance->position, 1, 2, 3);
    if (drivenFirst) bcSimulationAddBody(s, driven, nullptr, nullptr);
    bcSimulationAddBody(s, plain, nullptr, nullptr);
    if (!drivenFirst) bcSimulationAddBody(s, driven, nullptr, nullptr);
    EXPECT_TRUE(driven->flags & BBODYFLAG_ACTORDRIVEN);
    EXPECT_FALSE(plain->flags & BBODYFLAG_ACTORDRIVEN);
    EXPECT_EQ(ring(s, false), (std::vector<_TBBody*>{driven, plain}));
    EXPECT_EQ(ring(s, true), (std::vector<_TBBody*>{driven, plain}));
    // Sleeping and waking keeps the order.
    bcBodyDisable(driven, 0, 0, 0);
    // Disabling takes the body out of the active ring. Enabling must put it back ahead of the
    // plain body that stayed there, not behind it.
    EXPECT_EQ(ring(s, true), (std::vector<_TBBody*>{plain}));
    bcBodyEnable(driven, 0);
    EXPECT_EQ(ring(s, true), (std::vector<_TBBody*>{driven, plain}));
    bcBodyDelete(driven, 0);
    EXPECT_EQ(render.referenceCount, 0);
    bcBodyDelete(plain, 0);
    // Neither body was removed explicitly, so a count of zero shows that bcBodyDelete also takes a
    // body out of its simulation.
    EXPECT_EQ(s->bodyCount, 0);
    bcSimulationDelete(s);
  }
}

}  // namespace

// The order matters: prepare, record, move, prepare again, then update. The record keeps the old
// placement and the second prepare produces the new one; without it the move would not have
// reached the matrices. The velocity is 0.5 / (1/60) = 30 along x.
TEST_F(ActorGeometry, AnAnimatedSubMeshTakesTheVelocityOfItsMoveSinceTheLastRecord) {
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, mesh.get(), 1, nullptr, 0);
  bcCollisionGeometrySetControllingActorInstance(g, instance);
  _TBBody* b = bcBodyCreate(nullptr, g, nullptr, nullptr, nullptr, 0, 0, nullptr);
  baPrepActorInstance(instance, 1);
  bRecordLastAnimation(nullptr, b);
  bmVanillaVectorSet(instance->position, 0.5f, 0, 0, 1);  // half a unit in a sixtieth of a second
  baPrepActorInstance(instance, 1);
  bUpdateAnimationVelocity(nullptr, b, 1.0f / 60);
  expectVector(mesh->subMeshes->linearVelocity, 30, 0, 0, 1e-3f);
  bcBodyDelete(b, 0);
  bcCollisionGeometrySetControllingActorInstance(g, nullptr);
  bcCollisionGeometryDelete(g, 1);
}

TEST_F(ActorGeometry, TheStepAdvancesAndPreparesTheActorThatDrawsABody) {
  _TBSimulation* s = bcSimulationCreate(nullptr, 4, 0x40 | 0x800, nullptr, 0, 0, 0, nullptr, 0, 4);
  bcSimulationSetMethod(s, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
  _TBRenderGeometry render{1, instance, nullptr, 0, 0};
  _TBBody* b = bcBodyCreate(nullptr, sphereGeometry(1, 1), &render, nullptr, nullptr,
                            BBODYFLAG_OWNSGEOMETRY, 0, nullptr);
  bcSimulationAddBody(s, b, nullptr, nullptr);
  for (bool notAnimated : {false, true}) {
    SCOPED_TRACE(notAnimated);
    // With 0x10 set the step must leave the actor unprepared. The first pass leaves 3 in the world
    // matrix; the second moves the position to 7 and expects the matrix not to follow. Using a
    // different x in each pass keeps a stale matrix from passing as a fresh one.
    render.flags = notAnimated ? 0x10 : 0;
    const float x = notAnimated ? 7.0f : 3.0f;
    bmVanillaVectorSet(instance->position, x, 0, 0, 1);
    bcSimulationStep(s, 1.0f / 60, int(BSIMRUN_FIXEDSTEP), 0, 0);
    EXPECT_EQ(instance->worldMatrix[3][0] == x, !notAnimated) << "prepared from its new position";
  }
  bcBodyDelete(b, 0);
  bcSimulationDelete(s);
}
