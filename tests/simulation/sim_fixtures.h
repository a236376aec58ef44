// Shapes, geometries and bodies for the rigid-body tests.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/mass_properties.h"
#include "simulation/simulation.h"

namespace simtest {

inline _TBCollisionSphere sphereAt(float x, float y, float z, float r) { return {{x, y, z, 1}, r}; }

/// A geometry holding its own copy of the shape.
inline _TBCollisionGeometry* geometryOf(EBBodyType type, void* shape, float mass) {
  return bcCollisionGeometryCreate(nullptr, type, shape, mass, nullptr, BGEOMFLAG_OWNSHAPE | BGEOMFLAG_COPYSHAPE);
}

inline _TBCollisionGeometry* sphereGeometry(float r, float mass, float x = 0, float y = 0, float z = 0) {
  _TBCollisionSphere s = sphereAt(x, y, z, r);
  return geometryOf(BBODYTYPE_SPHERE, &s, mass);
}

/// A box of full extents (a, b, c) at the origin.
inline _TBCollisionGeometry* boxGeometry(float a, float b, float c, float mass) {
  _TBCollisionBox box{};
  _UBGeometryType out;
  out.box = &box;
  EXPECT_EQ(bcCollisionPrimitiveCreate(out, sizeof box, BCOLLTYPE_BOX, a, b, c), 1);
  return geometryOf(BBODYTYPE_BOX, &box, mass);
}

/// A body that owns its geometry.
inline _TBBody* bodyOf(_TBCollisionGeometry* g, const float* position = nullptr, const float* orientation = nullptr,
                       int flags = BBODYFLAG_DYNAMIC) {
  return bcBodyCreate(nullptr, g, nullptr, position, orientation, flags | BBODYFLAG_OWNSGEOMETRY, 0, nullptr);
}

/// A unit quaternion about the axis (x, y, z) by angle a.
inline void quatAbout(float* q, float x, float y, float z, float a) {
  const float l = std::sqrt(x * x + y * y + z * z);
  const float s = std::sin(a / 2) / l;
  bmVanillaVectorSet(q, x * s, y * s, z * s, std::cos(a / 2));
}

inline void expectVector(const float* v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v[0], x, tolerance);
  EXPECT_NEAR(v[1], y, tolerance);
  EXPECT_NEAR(v[2], z, tolerance);
}

/// The world point of a body-frame point p given relative to the centre of mass: position + R p.
inline void worldPoint(const _TBBody* b, float* out, const float* p) {
  float r[4];
  bmSimMatVector33(r, b->rotation, p);
  for (int k = 0; k < 3; ++k) out[k] = b->position[k] + r[k];
}

/// R^-1 M R over the 3x3 parts, computed element by element.
inline void conjugate(float out[3][3], const float rinv[4][4], const float m[4][4], const float r[4][4]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) s += double(rinv[i][a]) * m[a][b] * r[b][j];
      out[i][j] = float(s);
    }
}

}  // namespace simtest
