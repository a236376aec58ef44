// Mesh pair tests: reversed pairs, mesh against plane, mesh against mesh and
// the convex search; and hierarchy meshes following actor nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "actor/actorinstance.h"
#include "collision/mesh_hierarchy.h"
#include "collision/mesh_pairs.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "tests/collision/mesh_fixtures.h"
#include "tests/collision/stub_tests.h"

using namespace collisiontest;

namespace {

constexpr float kPi = 3.14159265358979f;

// A cube's eight corners as a convex mesh (triangles only to make it a valid grid mesh).
MeshPtr cube(float half) {
  Positions p;
  for (int c = 0; c < 8; ++c) p.push_back({c & 1 ? half : -half, c & 2 ? half : -half, c & 4 ? half : -half});
  tools::CmesMesh recipe = tools::cmesFromTriangles(0, p, {{0, 1, 2}, {1, 3, 2}, {4, 6, 5}, {5, 6, 7}});
  recipe.flags = 0x4;
  MeshPtr m = decode(written(recipe));
  EXPECT_NE(m, nullptr);
  return m;
}

struct MeshPairs : StubFixture {
  _TBCollision out[8];
};

// Mesh against point runs the point's test reversed: motions swapped and negated, normal negated, block moved to A.
TEST_F(MeshPairs, ReversedPairsTurnTheRecordsBack) {
  MeshPtr m = meshOf(0, kSquare, kSquareTriangles);
  static const float* seenMotionA;
  static const float* seenStart;
  static float motionSeen[3];
  TestSwap cell(bColFuncList[BCOLLTYPE_POINT][BCOLLTYPE_MESH],
                [](const void*, const void* b, const float* ma, const float*, const float* s, int flags,
                   _TBCollision* o, int) {
                  seenMotionA = ma;
                  seenStart = s;
                  if (ma) std::memcpy(motionSeen, ma, sizeof motionSeen);
                  o[0] = _TBCollision{};
                  o[0].time = 0.5f;
                  o[0].normal[1] = 1.0f;
                  o[0].point[0] = 1.0f;
                  o[0].b.mesh = static_cast<const _TBCollisionMesh*>(b);
                  o[0].b.triangle = 1;
                  o[0].b.part = 7;
                  o[0].b.userWord = uint32_t(flags);
                  return 1;
                });
  const _TBCollisionPoint p{{1, 0, 1, 1}};
  const int flags = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_USERWORD;
  ASSERT_EQ(bcCollideMeshPoint(m.get(), &p, nullptr, nullptr, nullptr, flags, out, 8), 1);
  EXPECT_EQ(seenMotionA, nullptr);
  EXPECT_EQ(seenStart, bIdentityVector);
  EXPECT_FLOAT_EQ(out[0].normal[1], -1.0f);
  EXPECT_EQ(out[0].a.mesh, m.get());
  EXPECT_EQ(out[0].b.mesh, nullptr);
  EXPECT_EQ(out[0].a.triangle, 1);
  EXPECT_EQ(out[0].a.part, 7);
  EXPECT_EQ(out[0].b.triangle, 0);
  EXPECT_EQ(out[0].b.part, 0);
  EXPECT_EQ(out[0].a.userWord, uint32_t(flags));
  EXPECT_EQ(out[0].b.userWord, 0u);
  // A moving mesh: the point's motion is minus the mesh's; the point moves on by m × time, A is start + m × time.
  const float motion[4] = {0, -2, 0, 1}, start[4] = {3, 3, 3, 1};
  ASSERT_EQ(bcCollideMeshPoint(m.get(), &p, motion, nullptr, start, flags, out, 8), 1);
  EXPECT_FLOAT_EQ(motionSeen[1], 2.0f);
  EXPECT_FLOAT_EQ(out[0].point[1], -1.0f);
  EXPECT_FLOAT_EQ(out[0].positionA[0], 3.0f);
  EXPECT_FLOAT_EQ(out[0].positionA[1], 2.0f);
}

TEST_F(MeshPairs, TriangleAndSphereVariants) {
  MeshPtr m = meshOf(0, kSquare, kSquareTriangles);
  static int flagsSeen;
  TestSwap triangleCell(bColFuncList[BCOLLTYPE_TRIANGLE][BCOLLTYPE_MESH],
                        [](const void*, const void*, const float*, const float*, const float*, int flags,
                           _TBCollision* o, int) {
                          flagsSeen = flags;
                          o[0] = _TBCollision{};
                          o[0].normal[0] = 5.0f;
                          return 1;
                        });
  const _TBCollisionTriangle t{{{0, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}}, {0, -1, 0, 1}};
  ASSERT_EQ(bcCollideMeshTriangle(m.get(), &t, nullptr, nullptr, nullptr, BCOLLFLAG_NORMAL | BCOLLFLAG_POINT, out, 8),
            1);
  EXPECT_EQ(flagsSeen, BCOLLFLAG_POINT);
  EXPECT_FLOAT_EQ(out[0].normal[0], 0.0f);
  EXPECT_FLOAT_EQ(out[0].normal[1], -1.0f);

  // A sphere below the minimum size is its centre point; otherwise A's mesh is the one the sphere test reported.
  static int pointCalls, sphereCalls;
  pointCalls = sphereCalls = 0;
  static _TBCollisionMesh subMesh;
  TestSwap pointCell(bColFuncList[BCOLLTYPE_POINT][BCOLLTYPE_MESH],
                     [](const void*, const void*, const float*, const float*, const float*, int, _TBCollision*, int) {
                       ++pointCalls;
                       return 0;
                     });
  TestSwap sphereCell(bColFuncList[BCOLLTYPE_SPHERE][BCOLLTYPE_MESH],
                      [](const void*, const void*, const float*, const float*, const float*, int, _TBCollision* o,
                         int) {
                        ++sphereCalls;
                        o[0] = _TBCollision{};
                        o[0].b.mesh = &subMesh;
                        return 1;
                      });
  _TBCollisionSphere tiny{{0, 0, 0, 1}, 1e-6f}, ball{{0, 0, 0, 1}, 0.5f};
  EXPECT_EQ(bcCollideMeshSphere(m.get(), &tiny, nullptr, nullptr, nullptr, 0, out, 8), 0);
  EXPECT_EQ(pointCalls, 1);
  ASSERT_EQ(bcCollideMeshSphere(m.get(), &ball, nullptr, nullptr, nullptr, 0, out, 8), 1);
  EXPECT_EQ(sphereCalls, 1);
  EXPECT_EQ(out[0].a.mesh, &subMesh);
}

TEST_F(MeshPairs, PlaneWithEveryVertexInsideAndAMaximumOfThree) {
  MeshPtr m = meshOf(0, kSquare, kSquareTriangles);
  const _TBCollisionPlane plane{{0, 1, 0}, 1.0f};  // solid below y = 1
  const int flags = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH;
  ASSERT_EQ(bcCollideMeshPlane(m.get(), &plane, nullptr, nullptr, nullptr, flags, out, 3), 3);
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(out[i].point[k], kSquare[size_t(i)][size_t(k)]);
    EXPECT_FLOAT_EQ(out[i].time, 0.0f);
    EXPECT_FLOAT_EQ(out[i].depth, 1.0f);
    EXPECT_FLOAT_EQ(out[i].normal[1], 1.0f);
    EXPECT_EQ(out[i].a.mesh, m.get());
  }
  EXPECT_EQ(out[0].started, 0u);
  // Moving, overlapping at the start: the started bit, and 0x800 returns at once.
  const float motion[4] = {0, -1, 0, 1};
  EXPECT_EQ(bcCollideMeshPlane(m.get(), &plane, motion, nullptr, nullptr, BCOLLFLAG_STOPATSTART, out, 3), 1);
  EXPECT_EQ(out[0].started, BCOLL_STARTED);
}

TEST_F(MeshPairs, MeshMovingOntoAPlane) {
  // The square at y = 3 and a vertex at y = 2.5 (the nearest), moving by (0, -4, 0) onto y <= 0.
  Positions p = kSquare;
  for (auto& v : p) v[1] = 3.0f;
  p.push_back({1, 2.5f, 1});
  MeshPtr m = meshOf(0, p, {{0, 1, 2}, {2, 1, 3}, {0, 4, 1}});
  const _TBCollisionPlane plane{{0, 1, 0}, 0.0f};
  const float motion[4] = {0, -4, 0, 1}, start[4] = {1, 1, 1, 1};
  const int flags = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_DEPTH;
  ASSERT_EQ(bcCollideMeshPlane(m.get(), &plane, motion, nullptr, start, flags, out, 3), 1);
  EXPECT_FLOAT_EQ(out[0].time, (0.0f - 2.5f) / -4.0f);
  EXPECT_FLOAT_EQ(out[0].point[1], 0.0f);
  EXPECT_FLOAT_EQ(out[0].point[0], 1.0f);
  EXPECT_FLOAT_EQ(out[0].positionA[1], 1.0f - 4.0f * 0.625f);
  EXPECT_FLOAT_EQ(out[0].depth, 0.0f);
  const float short_[4] = {0, -2, 0, 1};
  EXPECT_EQ(bcCollideMeshPlane(m.get(), &plane, short_, nullptr, start, flags, out, 3), 0);
  EXPECT_EQ(bcCollideMeshPlane(m.get(), &plane, motion, motion, start, flags, out, 3), 0);  // a moving plane
  // Placed, the plane is taken into mesh space and the records come back: lifted by 10, nothing is reached.
  const float at[4] = {0, 10, 0, 1};
  bcCollisionMeshSetPosition(m.get(), at);
  EXPECT_EQ(bcCollideMeshPlane(m.get(), &plane, motion, nullptr, start, flags, out, 3), 0);
  const _TBCollisionPlane high{{0, 1, 0}, 11.0f};
  ASSERT_EQ(bcCollideMeshPlane(m.get(), &high, motion, nullptr, start, flags, out, 3), 1);
  EXPECT_FLOAT_EQ(out[0].time, 1.5f / 4.0f);
  EXPECT_FLOAT_EQ(out[0].point[1], 11.0f);
}

TEST_F(MeshPairs, MeshAgainstMesh) {
  MeshPtr grid = meshOf(0, kSquare, kSquareTriangles), tree = meshOf(1, kSquare, kSquareTriangles);
  static int calls;
  calls = 0;
  TestSwap cell(bColFuncList[BCOLLTYPE_TRIANGLE][BCOLLTYPE_MESH],
                [](const void*, const void*, const float*, const float*, const float*, int, _TBCollision* o, int) {
                  o[0] = _TBCollision{};
                  o[0].depth = float(++calls);
                  return 1;
                });
  EXPECT_EQ(bcCollideMeshMesh(tree.get(), grid.get(), nullptr, nullptr, nullptr, 0x10, out, 8), 0);
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(bcCollideMeshMesh(grid.get(), tree.get(), nullptr, nullptr, nullptr, 0x10, out, 8), 2);
  EXPECT_FLOAT_EQ(out[0].depth, 2.0f);  // deepest first
  EXPECT_EQ(out[0].a.triangle, 1);
  EXPECT_EQ(out[0].a.mesh, grid.get());
  EXPECT_EQ(out[0].b.mesh, tree.get());
  EXPECT_EQ(bcCollideMeshMesh(grid.get(), tree.get(), nullptr, nullptr, nullptr, 0, out, 1), 1);
}

TEST_F(MeshPairs, ConvexMeshes) {
  MeshPtr a = cube(1.0f), b = cube(1.0f);
  ASSERT_TRUE(a->flags & BCOLLMESH_CONVEX);
  float lo, hi;
  const float x[4] = {1, 0, 0, 0};
  EXPECT_EQ(bProjectMeshOntoVector(&lo, &hi, a.get(), x), 1);  // the first vertex with the largest x
  EXPECT_FLOAT_EQ(lo, -1.0f);
  EXPECT_FLOAT_EQ(hi, 1.0f);
  const int flags = BCOLLFLAG_TIME | BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH | BCOLLFLAG_POINT | BCOLLFLAG_POSITION;
  // At one position the first axis is (1, 0, 0); A's extreme is vertex 1 (1, -1, -1), B's along -x vertex 0
  // (-1, -1, -1), so every pass keeps the axis: normal (-1, 0, 0), depth 1 - (-1), the point midway.
  const float start[4] = {7, 8, 9, 1};
  ASSERT_EQ(bcCollideMeshMesh(a.get(), b.get(), nullptr, nullptr, start, flags, out, 4), 1);
  const float normal[4] = {-1, 0, 0, 1}, point[4] = {0, -1, -1, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(out[0].normal[k], normal[k], 1e-6f);
    EXPECT_NEAR(out[0].point[k], point[k], 1e-6f);
    EXPECT_FLOAT_EQ(out[0].positionA[k], start[k]);
  }
  EXPECT_FLOAT_EQ(out[0].depth, 2.0f);
  EXPECT_FLOAT_EQ(out[0].time, 0.0f);
  EXPECT_EQ(out[0].a.mesh, a.get());
  EXPECT_EQ(out[0].b.mesh, b.get());
  // Apart along the line between their positions: separated on the first pass.
  const float far[4] = {5, 0, 0, 1};
  bcCollisionMeshSetPosition(b.get(), far);
  EXPECT_EQ(bcCollideMeshMeshConvex(a.get(), b.get(), nullptr, nullptr, nullptr, flags, out, 4), 0);
  // Overlapping by 0.5 along x.
  const float near_[4] = {1.5f, 0, 0, 1};
  bcCollisionMeshSetPosition(b.get(), near_);
  ASSERT_EQ(bcCollideMeshMeshConvex(a.get(), b.get(), nullptr, nullptr, nullptr, flags, out, 4), 1);
  EXPECT_NEAR(out[0].normal[0], -1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(out[0].depth, 0.5f);
  EXPECT_FLOAT_EQ(out[0].point[0], 0.75f);
}

// Hierarchies: a ring of three sub-meshes pairs with the root and its two siblings.
struct Hierarchy : MeshPairs {
  _TBActorNodeInstance nodes[4]{};
  _TBActorInstance actor{};
  MeshPtr mesh;
  void SetUp() override {
    MeshPairs::SetUp();
    tools::CmesMesh top;
    top.kind = 2;
    for (int i = 0; i < 3; ++i) top.children.push_back(tools::cmesFromTriangles(0, kSquare, kSquareTriangles));
    top.children[0].children.push_back(tools::cmesFromTriangles(0, kSquare, kSquareTriangles));
    mesh = decode(written(top));
    for (int i = 0; i < 4; ++i) {
      std::memcpy(nodes[i].matrix, bIdentityMatrix, sizeof nodes[i].matrix);
      nodes[i].matrix[3][0] = float(10 * i);
      nodes[i].index = int16_t(i);
    }
    nodes[0].next = &nodes[1];
    nodes[1].next = &nodes[2];
    nodes[2].next = &nodes[0];  // a sibling ring
    nodes[0].children = &nodes[3];
    nodes[3].next = &nodes[3];
    actor.rootNode = &nodes[0];
  }
};

struct Visit {
  const _TBCollisionMesh* sub;
  const _TBActorNodeInstance* node;
  float x;
};
std::vector<Visit> visits;
int recordVisit(const float world[4][4], _TBCollisionMesh* sub, _TBActorNodeInstance* node, void*) {
  visits.push_back({sub, node, world[3][0]});
  return 0;
}

TEST_F(Hierarchy, SubMeshesPairWithTheNodeTreeDepthFirst) {
  visits.clear();
  EXPECT_EQ(bTraverseCollisionHierarchyNode(mesh.get(), mesh->subMeshes, &actor, actor.rootNode, recordVisit, nullptr),
            0);
  ASSERT_EQ(visits.size(), 4u);
  const _TBCollisionMesh* first = mesh->subMeshes;
  EXPECT_EQ(visits[0].sub, first);
  EXPECT_EQ(visits[0].node, &nodes[0]);
  EXPECT_EQ(visits[1].sub, first->children);
  EXPECT_EQ(visits[1].node, &nodes[3]);
  EXPECT_FLOAT_EQ(visits[1].x, 30.0f);
  EXPECT_EQ(visits[2].node, &nodes[1]);
  EXPECT_EQ(visits[3].node, &nodes[2]);
  EXPECT_EQ(visits[3].sub, first->next->next);
  // Without an actor every sub-mesh stands at the identity.
  visits.clear();
  bTraverseCollisionHierarchyNode(mesh.get(), mesh->subMeshes, nullptr, nullptr, recordVisit, nullptr);
  ASSERT_EQ(visits.size(), 4u);
  for (const Visit& v : visits) {
    EXPECT_EQ(v.node, nullptr);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
  }
  // A non-zero result stops the whole walk.
  int calls = 0;
  EXPECT_EQ(bTraverseCollisionHierarchyNode(
                mesh.get(), mesh->subMeshes, nullptr, nullptr,
                [](const float[4][4], _TBCollisionMesh*, _TBActorNodeInstance*, void* n) {
                  return ++*static_cast<int*>(n) == 2 ? 1 : 0;
                },
                &calls),
            1);
  EXPECT_EQ(calls, 2);
}

TEST_F(Hierarchy, SubMeshesBeyondTheNodeChainAreSkipped) {
  nodes[1].next = &nodes[0];  // only two siblings for three sub-meshes
  nodes[0].children = nullptr;  // and no child for the child ring
  visits.clear();
  bTraverseCollisionHierarchyNode(mesh.get(), mesh->subMeshes, &actor, actor.rootNode, recordVisit, nullptr);
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[0].node, &nodes[0]);
  EXPECT_EQ(visits[1].node, &nodes[1]);
}

TEST_F(Hierarchy, TyingToAnActorResetsThePlacement) {
  const float at[4] = {1, 2, 3, 1};
  bcCollisionMeshSetPosition(mesh.get(), at);
  mesh->flags |= BCOLLMESH_TRANSLATED;
  bcCollisionMeshSetControllingActorInstance(mesh.get(), &actor);
  EXPECT_EQ(mesh->actor, &actor);
  EXPECT_EQ(mesh->flags & (BCOLLMESH_TRANSLATED | BCOLLMESH_ROTATED), 0u);
  EXPECT_FLOAT_EQ(mesh->position[0], 0.0f);
  EXPECT_EQ(bCollisionMeshActorRoot(mesh.get()), &nodes[0]);
  bcCollisionMeshSetControllingActorInstance(mesh.get(), nullptr);
  EXPECT_EQ(mesh->actor, nullptr);
  EXPECT_FLOAT_EQ(mesh->position[0], 0.0f);  // untying leaves the placement
}

TEST_F(Hierarchy, VelocitiesFromTheRecordedMatrices) {
  _TBCollisionMesh* sub = mesh->subMeshes;
  float step = 60.0f;
  const struct {
    const char* name;
    void (*turn)(float m[4][4], float a);
    float expected;
  } cases[] = {{"about x", bmVanillaMatXRotation, kPi / 2 * 60}, {"about z", bmVanillaMatZRotation, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    collisionMeshRecordLastMatrices(bIdentityMatrix, sub, &nodes[0], nullptr);
    EXPECT_EQ(sub->actorNode, &nodes[0]);
    float turned[4][4];
    c.turn(turned, kPi / 2);
    turned[3][0] = 0.5f;
    collisionMeshCalcVelocities(turned, sub, &nodes[0], &step);
    EXPECT_FLOAT_EQ(sub->linearVelocity[0], 30.0f);
    EXPECT_FLOAT_EQ(sub->linearVelocity[3], 1.0f);
    const float w = std::sqrt(sub->angularVelocity[0] * sub->angularVelocity[0] +
                              sub->angularVelocity[1] * sub->angularVelocity[1] +
                              sub->angularVelocity[2] * sub->angularVelocity[2]);
    EXPECT_NEAR(w, c.expected, 1e-2f);
    if (c.expected > 0) {
      EXPECT_NEAR(std::fabs(sub->angularVelocity[0]), c.expected, 1e-2f);
    }
    EXPECT_FLOAT_EQ(sub->matrix[3][0], 0.5f);
  }
  // A node that did not move: no velocity.
  collisionMeshRecordLastMatrices(bIdentityMatrix, sub, &nodes[0], nullptr);
  collisionMeshCalcVelocities(bIdentityMatrix, sub, &nodes[0], &step);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(sub->linearVelocity[k], 0.0f);
    EXPECT_FLOAT_EQ(sub->angularVelocity[k], 0.0f);
  }
}

}  // namespace
