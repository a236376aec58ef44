// Mass properties after creation: tensors, mass, centre-of-mass and shape
// offsets, and a uniform scale.
#include <gtest/gtest.h>

#include <cstring>

#include "sim_fixtures.h"

using namespace simtest;

namespace {

// Each case stores a tensor and then checks what is derived from it: the isotropic flag, the
// minimum inertia and the inverse.
TEST(MassProperties, StoringTensors) {
  // One geometry takes the tensors in turn, so each store must replace what the last one left: the
  // isotropic flag set by the first case has to be gone after the second.
  _TBCollisionGeometry* g = sphereGeometry(1, 1);
  const struct {
    const char* name;
    float diagonal[3];
    float offDiagonal;
    bool isotropic;
    // The smallest diagonal entry, not the smallest principal moment: the full tensor expects 4,
    // although the coupling of 1 between 4 and 5 puts its lowest eigenvalue near 3.38.
    float minimum;
  } cases[] = {
      {"equal diagonal", {2, 2, 2}, 0, true, 2},
      {"a zero on the diagonal", {2, 0, 4}, 0, false, 0},
      {"full tensor", {4, 5, 6}, 1, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float I[4][4] = {};
    for (int k = 0; k < 3; ++k) I[k][k] = c.diagonal[k];
    I[0][1] = I[1][0] = c.offDiagonal;
    I[3][3] = 1;
    bcCollisionGeometrySetMomentOfInertia(g, I);
    EXPECT_EQ((g->flags & BGEOMFLAG_ISOTROPIC) != 0, c.isotropic);
    EXPECT_EQ(g->minimumInertia, c.minimum);
    if (c.offDiagonal == 0) {
      // A zero on the diagonal gives a zero in the inverse instead of a division by zero: 2, 0, 4
      // becomes 0.5, 0, 0.25.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(g->inverseInertia[k][k], c.diagonal[k] ? 1 / c.diagonal[k] : 0);
      EXPECT_EQ(g->inverseInertia[3][3], 0.0f);
    } else {
      // The inverse times the tensor is the identity over the 3x3 part.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          float s = 0;
          for (int k = 0; k < 3; ++k) s += g->inverseInertia[i][k] * I[k][j];
          EXPECT_NEAR(s, i == j ? 1 : 0, 1e-5);
        }
    }
  }
  bcCollisionGeometryDelete(g, 1);
}

TEST(MassProperties, ScalingAboutAnAxle) {
  _TBBody* b = bodyOf(boxGeometry(1, 2, 3, 2));
  float I[4][4] = {{2, 0.5f, 0.25f, 0}, {0.5f, 3, 0.1f, 0}, {0.25f, 0.1f, 4, 0}, {0, 0, 0, 1}};
  bcBodySetMomentOfInertia(b, I, BBODYAXES_LOCAL);
  // A diagonal entry follows its own axis's factor, and an entry between two axes follows the root
  // of the product of both: [0][1] goes from 0.5 to 0.5 * sqrt(1 * 100) = 5, [1][2] from 0.1 to
  // 0.1 * sqrt(100 * 100) = 10.
  float s[4] = {1, 100, 100, 1};
  bcBodyScaleMomentOfInertia(b, s);
  const float (*J)[4] = b->geometry->inertia;
  EXPECT_NEAR(J[0][0], 2, 0.02);
  EXPECT_NEAR(J[1][1] / 3, 100, 1);
  EXPECT_NEAR(J[2][2] / 4, 100, 1);
  EXPECT_NEAR(J[0][1] / 0.5f, 10, 0.1);
  EXPECT_NEAR(J[0][2] / 0.25f, 10, 0.1);
  EXPECT_NEAR(J[1][2] / 0.1f, 100, 1);
  bcBodyDelete(b, 0);
}

TEST(MassProperties, SetMassScalesTheTensor) {
  _TBBody* b = bodyOf(boxGeometry(1, 2, 3, 2));
  float before[4][4];
  std::memcpy(before, b->geometry->inertia, sizeof before);
  // The body starts at mass 2, so mass 4 doubles the tensor and makes the inverse mass 1 / 4.
  bcBodySetMass(b, 4, 1, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(b->geometry->inertia[i][j], 2 * before[i][j]);
  EXPECT_FLOAT_EQ(b->geometry->inverseMass, 0.25f);
  bcBodyDelete(b, 0);
  _TBBody* light = bodyOf(boxGeometry(1, 2, 3, 2));
  // A mass of zero gives no ratio to scale by, so the tensor must stay the same bit for bit while
  // the new mass is still stored.
  light->geometry->mass = 0;
  std::memcpy(before, light->geometry->inertia, sizeof before);
  bcBodySetMass(light, 5, 1, 0);
  EXPECT_EQ(std::memcmp(before, light->geometry->inertia, sizeof before), 0);
  EXPECT_FLOAT_EQ(light->geometry->mass, 5);
  bcBodyDelete(light, 0);
}

TEST(MassProperties, WorldAxesRoundTrip) {
  float q[4];
  // The slanted axis gives the box's world tensor off-diagonal entries, so a setter that ignored
  // the axes argument would fail the comparison.
  quatAbout(q, 1, 0, 1, 0.8f);
  _TBBody* b = bodyOf(boxGeometry(1, 2, 3, 2), nullptr, q);
  float world[4][4], local[4][4];
  bcBodyGetMomentOfInertia(b, world, BBODYAXES_WORLD);
  std::memcpy(local, b->geometry->inertia, sizeof local);
  bcBodySetMomentOfInertia(b, world, BBODYAXES_WORLD);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(b->geometry->inertia[i][j], local[i][j], 1e-4);
  bcBodyDelete(b, 0);
}

TEST(MassProperties, CentreOfMassMovesLeaveTheShapeAndOriginInPlace) {
  float q[4];
  quatAbout(q, 0.2f, 1, -0.4f, 1.3f);
  const float p[4] = {1, 2, 3, 1};
  _TBCollisionLine line{{-1, 0, 0, 1}, {1, 0.5f, 0, 1}};
  for (EBBodySpaceRefType axes : {BBODYAXES_LOCAL, BBODYAXES_WORLD}) {
    _TBBody* b = bodyOf(geometryOf(BBODYTYPE_LINE, &line, 2), p, q);
    bBodySetWorldCollisionGeometry(b, b->geometry, b->worldShape, b->position, b->orientation, nullptr, nullptr);
    // A copy, not a pointer, because the second rebuild writes to the same world shape.
    const _TBCollisionLine before = *b->worldShape.line;
    float origin[4];
    bcBodyGetPosition(b, origin, BBODYPOS_ORIGIN);
    const float offset[4] = {0.3f, -0.2f, 0.5f, 1};
    // The mass argument of -1 leaves the mass alone, which the check for 2 below confirms.
    bcBodyAdjustCentreOfMass(b, offset, -1, nullptr, 0, axes);
    float after[4];
    bcBodyGetPosition(b, after, BBODYPOS_ORIGIN);
    expectVector(after, origin[0], origin[1], origin[2], 1e-5f);
    // The move changes where the centre of mass lies, so the world line is rebuilt before its ends
    // are compared with the old ones.
    bBodySetWorldCollisionGeometry(b, b->geometry, b->worldShape, b->position, b->orientation, nullptr, nullptr);
    expectVector(b->worldShape.line->start, before.start[0], before.start[1], before.start[2], 1e-5f);
    expectVector(b->worldShape.line->end, before.end[0], before.end[1], before.end[2], 1e-5f);
    EXPECT_FLOAT_EQ(b->geometry->mass, 2);
    bcBodyDelete(b, 0);
  }
}

TEST(MassProperties, OffsetCollisionMovesTheShapeUnlessKept) {
  for (int keep : {0, 1}) {
    _TBBody* b = bodyOf(sphereGeometry(1, 1));
    float offset[4] = {0, 2, 0, 1};
    float before[4];
    bcBodyGetPosition(b, before, BBODYPOS_ORIGIN);
    bcBodyOffsetCollision(b, offset, keep, BBODYAXES_WORLD);
    bBodySetWorldCollisionGeometry(b, b->geometry, b->worldShape, b->position, b->orientation, nullptr, nullptr);
    const float* c = b->worldShape.sphere->centre;
    // Shape and origin end 2 apart either way. Without keep the shape moves to y = 2 and the
    // origin stays at 0; with keep the shape stays at 0 and the origin moves to -2.
    expectVector(c, 0, keep ? 0 : 2, 0);
    float origin[4];
    bcBodyGetPosition(b, origin, BBODYPOS_ORIGIN);
    expectVector(origin, 0, keep ? -2 : 0, 0);
    bcBodyDelete(b, 0);
  }
}

TEST(MassProperties, ScalingABody) {
  _TBBody* b = bodyOf(boxGeometry(1, 2, 3, 2));
  float I[4][4];
  std::memcpy(I, b->geometry->inertia, sizeof I);
  const float radius = b->geometry->radius, volume = b->geometry->volume;
  bBodyScale(b, 2);
  // The mass stays at 2, so inertia grows with the square of the length factor (4) and volume with
  // its cube (8).
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(b->geometry->inertia[i][i], 4 * I[i][i]);
  EXPECT_FLOAT_EQ(b->geometry->radius, 2 * radius);
  EXPECT_FLOAT_EQ(b->geometry->volume, 8 * volume);
  expectVector(b->worldShape.box->halfExtents, 1, 2, 3);
  EXPECT_FLOAT_EQ(b->geometry->mass, 2);
  bcBodyDelete(b, 0);
}

}  // namespace
