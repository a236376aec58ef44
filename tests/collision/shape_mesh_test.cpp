// The segment, box, cylinder, cone and capsule against collision meshes: a
// placed mesh gives the records of the same pose in its own space, brought to
// the world; 0x10 orders them deepest first; the hierarchy callbacks stop when
// the results are full; the translations into a mesh's space.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "collision/collision_mesh.h"
#include "collision/line_tests.h"
#include "collision/solid_tests.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "tests/collision/mesh_fixtures.h"

using namespace collisiontest;

namespace {

constexpr int kAll = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_DEPTH;

// One shape near the middle of the square [0, 2] x [0, 2] at y = 0, dipping through it.
struct Posed {
  EBBodyType type;
  union {
    _TBCollisionLine line;
    _TBCollisionAABox aabox;
    _TBCollisionBox box;
    _TBCollisionAACylinder upright;  // also the upright cone and capsule
    _TBCollisionCylinder oriented;   // also the oriented cone and capsule
  } s;
  bool oriented;
};

Posed Make(EBBodyType type) {
  Posed p{};
  p.type = type;
  switch (type) {
    case BBODYTYPE_LINE:
      p.s.line = {{1.1f, 0.5f, 0.7f, 1}, {1.1f, -0.5f, 0.7f, 1}};
      p.oriented = true;
      break;
    case BBODYTYPE_AABOX:
      p.s.aabox = {{0.8f, -0.2f, 0.4f, 1}, {1.2f, 0.3f, 0.8f, 1}};
      break;
    case BBODYTYPE_BOX:
      p.s.box = {{1, 0.05f, 0.6f, 1}, {0, 0, 0, 1}, {0.3f, 0.2f, 0.2f, 0}};
      p.oriented = true;
      break;
    case BBODYTYPE_AACYLINDER:
    case BBODYTYPE_AACONE:
      p.s.upright = {{1.2f, -0.1f, 0.6f, 1}, 0.3f, 0.5f};
      break;
    case BBODYTYPE_AACAPSULE:
      p.s.upright = {{1.2f, 0.2f, 0.6f, 1}, 0.3f, 0.5f};
      break;
    case BBODYTYPE_CYLINDER:
    case BBODYTYPE_CONE:
      p.s.oriented = {{1.2f, -0.1f, 0.6f, 1}, {0, 0, 0, 1}, 0.3f, 0.5f};
      p.oriented = true;
      break;
    case BBODYTYPE_CAPSULE:
      p.s.oriented = {{1.2f, 0.2f, 0.6f, 1}, {0, 0, 0, 1}, 0.3f, 0.5f};
      p.oriented = true;
      break;
    default:
      break;
  }
  return p;
}

// The pose moved by the placement (rotation m, then translation t); the upright shapes are only moved.
void Place(Posed* p, const float m[4][4], const float* q, const float* t) {
  auto point = [&](float* v) {
    float w[4];
    bmVanillaMatMultiply33Vector2(w, m, v);
    for (int k = 0; k < 3; ++k) v[k] = w[k] + t[k];
  };
  switch (p->type) {
    case BBODYTYPE_LINE:
      point(p->s.line.start);
      point(p->s.line.end);
      break;
    case BBODYTYPE_AABOX:
      for (int k = 0; k < 3; ++k) p->s.aabox.min[k] += t[k], p->s.aabox.max[k] += t[k];
      break;
    case BBODYTYPE_BOX:
      point(p->s.box.centre);
      std::memcpy(p->s.box.orientation, q, 16);
      break;
    case BBODYTYPE_AACYLINDER:
    case BBODYTYPE_AACONE:
    case BBODYTYPE_AACAPSULE:
      for (int k = 0; k < 3; ++k) p->s.upright.position[k] += t[k];
      break;
    default:
      point(p->s.oriented.position);
      std::memcpy(p->s.oriented.orientation, q, 16);
      break;
  }
}

TEST(ShapeMesh, PlacedMeshesGiveTheirOwnRecordsInTheWorld) {
  const Positions square = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}};
  const Indices halves = {{0, 1, 2}, {0, 2, 3}};
  const EBBodyType types[] = {BBODYTYPE_LINE,   BBODYTYPE_AABOX, BBODYTYPE_BOX,       BBODYTYPE_AACYLINDER,
                              BBODYTYPE_CYLINDER, BBODYTYPE_AACONE, BBODYTYPE_CONE,    BBODYTYPE_AACAPSULE,
                              BBODYTYPE_CAPSULE};
  for (int kind : {0, 1})
    for (bool turned : {false, true})
      for (EBBodyType type : types) {
        const Posed local = Make(type);
        if (turned && !local.oriented) continue;
        SCOPED_TRACE(testing::Message() << "kind " << kind << (turned ? ", turned" : ", moved") << ", body type "
                                        << type);
        MeshPtr flat = meshOf(kind, square, halves, {1, 1, 1}), placed = meshOf(kind, square, halves, {1, 1, 1});
        float q[4] = {0, 0, 0, 1}, m[4][4];
        if (turned) bmVanillaQuatZRotation(q, 0.7f);
        bmVanillaQuatToMatrix33(m, q);
        const float t[4] = {10, 5, -3, 1};
        bcCollisionMeshSetPosition(placed.get(), t);
        if (turned) bcCollisionMeshSetOrientation(placed.get(), q);
        Posed world = local;
        Place(&world, m, q, t);
        _TBCollision want[4], got[4];
        const int n = bcCollide(type, &local.s, BBODYTYPE_MESH, flat.get(), nullptr, nullptr, nullptr, kAll, want, 4);
        ASSERT_GE(n, 1);
        ASSERT_EQ(bcCollide(type, &world.s, BBODYTYPE_MESH, placed.get(), nullptr, nullptr, nullptr, kAll, got, 4), n);
        for (int i = 0; i < n; ++i) {
          float point[4], normal[4], position[4];
          bmVanillaMatMultiply33Vector2(point, m, want[i].point);
          bmVanillaMatMultiply33Vector2(normal, m, want[i].normal);
          bmVanillaMatMultiply33Vector2(position, m, want[i].positionA);
          for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[i].point[k], point[k] + t[k], 1e-4f) << i << ", " << k;
            EXPECT_NEAR(got[i].normal[k], normal[k], 1e-4f) << i << ", " << k;
            EXPECT_NEAR(got[i].positionA[k], position[k] + t[k], 1e-4f) << i << ", " << k;
          }
          EXPECT_NEAR(got[i].depth, want[i].depth, 1e-4f) << i;
        }
      }
}

TEST(ShapeMesh, DeepestFirstWith0x10) {
  // A capsule lying across the square, lower at one end: one contact per triangle, the deeper first.
  const Positions square = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}};
  const MeshPtr mesh = meshOf(0, square, {{0, 1, 2}, {0, 2, 3}}, {1, 1, 1});
  float tilt[4];
  bmVanillaQuatZRotation(tilt, -1.4f);
  float up[4];
  bmVanillaQuatToUpVector(up, tilt);
  // Its core's middle over the square's diagonal, 0.2 up.
  const _TBCollisionCapsule log{
      {1 - 0.7f * up[0], 0.2f - 0.7f * up[1], 1 - 0.7f * up[2], 1}, {tilt[0], tilt[1], tilt[2], tilt[3]}, 0.3f, 1.4f};
  _TBCollision out[4];
  const int n = bcCollide(BBODYTYPE_CAPSULE, &log, BBODYTYPE_MESH, mesh.get(), nullptr, nullptr, nullptr, kAll, out, 4);
  ASSERT_GE(n, 2);
  for (int i = 1; i < n; ++i) EXPECT_GE(out[i - 1].depth, out[i].depth) << i;
}

TEST(ShapeMesh, TranslationsIntoAMesh) {
  // A quarter turn about y and a move: the box's centre, turn and motion follow the world-to-mesh matrix.
  float q[4], toMesh[4][4], unread[4][4];
  bmVanillaQuatYRotation(q, 1.5707964f);
  bmVanillaQuatToMatrix(toMesh, q);
  toMesh[3][0] = 1, toMesh[3][1] = 2, toMesh[3][2] = 3;
  bmVanillaQuatToMatrix(unread, q);
  const _TBCollisionBox box{{1, 0, 0, 1}, {0, 0, 0, 1}, {1, 2, 3, 0}};
  const float motion[4] = {0, 0, 1, 0}, start[4] = {1, 0, 0, 1};
  _TBCollisionParameters p{};
  p.shape = &box;
  p.motionA = motion;
  p.startA = start;
  _TBCollisionBox out;
  float outMotion[4], outStart[4];
  bTranslateBoxWorldToMesh(unread, toMesh, &p, &out, outMotion, outStart);
  float centre[4] = {1, 0, 0, 1}, turned[4];
  bmVanillaMatMultiplyVectorWithW(toMesh, centre);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(out.centre[k], centre[k], 1e-5f);
    EXPECT_NEAR(outStart[k], centre[k], 1e-5f);
    EXPECT_NEAR(out.halfExtents[k], box.halfExtents[k], 0.0f);
  }
  bmVanillaMatMultiply33Vector2(turned, toMesh, motion);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(outMotion[k], turned[k], 1e-5f);
  // The box's turn is now the matrix's.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(std::fabs(out.orientation[k]), std::fabs(q[k]), 1e-5f) << k;

  // The same for a cylinder, whose turn composes with the matrix's.
  const _TBCollisionCylinder cylinder{{0, 1, 0, 1}, {q[0], q[1], q[2], q[3]}, 0.5f, 2.0f};
  p.shape = &cylinder;
  _TBCollisionCylinder moved;
  bTranslateCylinderWorldToMesh(unread, toMesh, &p, &moved, outMotion, outStart);
  float axis[4];
  bmVanillaQuatToUpVector(axis, moved.orientation);
  float want[4], up[4] = {0, 1, 0, 0};
  bmVanillaQuatToUpVector(up, q);
  bmVanillaMatMultiply33Vector2(want, toMesh, up);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(axis[k], want[k], 1e-5f) << k;
  EXPECT_EQ(moved.radius, 0.5f);
  EXPECT_EQ(moved.height, 2.0f);
}

TEST(ShapeMesh, HierarchiesStopWhenTheResultsAreFull) {
  // Four sub-meshes, each the square at y = 0 (no actor: each stands where it was made).
  tools::CmesMesh top;
  top.kind = 2;
  for (int i = 0; i < 3; ++i) top.children.push_back(tools::cmesFromTriangles(0, kSquare, kSquareTriangles));
  top.children[0].children.push_back(tools::cmesFromTriangles(0, kSquare, kSquareTriangles));
  const MeshPtr mesh = decode(written(top));
  ASSERT_TRUE(mesh);
  const _TBCollisionLine drop{{0.5f, 1, 0.5f, 1}, {0.5f, -1, 0.5f, 1}};
  const _TBCollisionBox box{{0.5f, 0, 0.5f, 1}, {0, 0, 0, 1}, {0.2f, 0.2f, 0.2f, 0}};
  const _TBCollisionCapsule capsule{{0.5f, 0.1f, 0.5f, 1}, {0, 0, 0, 1}, 0.2f, 0.5f};
  const _TBCollisionAACylinder drum{{0.5f, -0.1f, 0.5f, 1}, 0.2f, 0.5f};
  const struct {
    EBBodyType type;
    const void* shape;
  } cases[] = {{BBODYTYPE_LINE, &drop}, {BBODYTYPE_BOX, &box}, {BBODYTYPE_CAPSULE, &capsule},
               {BBODYTYPE_AACYLINDER, &drum}};
  const MeshPtr one = meshOf(0, kSquare, kSquareTriangles);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "body type " << c.type);
    _TBCollision out[8];
    // Each sub-mesh gives what the square alone gives, until the results are full.
    const int each = bcCollide(c.type, c.shape, BBODYTYPE_MESH, one.get(), nullptr, nullptr, nullptr, kAll, out, 8);
    ASSERT_GE(each, 1);
    const int all = 4 * each < 8 ? 4 * each : 8;
    EXPECT_EQ(bcCollide(c.type, c.shape, BBODYTYPE_MESH, mesh.get(), nullptr, nullptr, nullptr, kAll, out, 8), all);
    EXPECT_EQ(bcCollide(c.type, c.shape, BBODYTYPE_MESH, mesh.get(), nullptr, nullptr, nullptr, kAll, out, 2), 2);
  }
}

}  // namespace
