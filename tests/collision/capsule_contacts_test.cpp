// The oriented capsule resting on planes and boxes, as the rigid-body world
// asks for its contacts: upright, lying, tilted, over an edge and on a turned
// box. Each contact's normal points from the ground to the capsule, its depth
// is how far the capsule sinks, and its point lies on the capsule.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/collision.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {

constexpr int kContactFlags = BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_DEPTH |
                              BCOLLFLAG_ALLCONTACTS;
constexpr float kHalfPi = 1.5707963f;

void about(float* q, float x, float y, float z, float angle) {
  const float s = std::sin(angle / 2);
  bmVanillaVectorSet(q, x * s, y * s, z * s, std::cos(angle / 2));
}

/// The distance from p to the capsule's core less its radius: 0 on its surface.
float offSurface(const _TBCollisionCapsule& c, const float* p) {
  float u[4];
  const float up[4] = {0, 1, 0, 0};
  bmVanillaQuatRotateVector2(u, c.orientation, up);
  float d[3];
  for (int k = 0; k < 3; ++k) d[k] = p[k] - c.position[k];
  float t = (d[0] * u[0] + d[1] * u[1] + d[2] * u[2]);
  t = std::fmin(std::fmax(t, 0.0f), c.height);
  float e = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const float r = d[k] - t * u[k];
    e += r * r;
  }
  return std::sqrt(e) - c.radius;
}

struct Case {
  const char* what;
  float position[3];
  float axis[3], angle;  // the capsule's orientation
  int ground;            // 0 the plane y = 0, 1 the box 2 x 1 x 2 under y = 0, 2 that box turned 45 degrees about y
  float normal[3];
  float depth;
  bool contact;
};

TEST(CapsuleContacts, RestingOnPlanesAndBoxes) {
  const float r = 30.0f, h = 60.0f;
  const _TBCollisionPlane plane{{0, 1, 0}, 0.0f};
  const _TBCollisionAABox aabox{{-100, -50, -100, 1}, {100, 0, 100, 1}};
  _TBCollisionBox turned{{0, -25, 0, 1}, {0, 0, 0, 1}, {100, 25, 100, 0}};
  about(turned.orientation, 0, 1, 0, kHalfPi / 2);
  const float s = 0.70710678f;
  const Case cases[] = {
      {"upright, sunk 2", {0, r - 2, 0}, {0, 1, 0}, 0, 0, {0, 1, 0}, 2, true},
      {"upright, clear", {0, r + 1, 0}, {0, 1, 0}, 0, 0, {0, 1, 0}, 0, false},
      {"lying, sunk 2", {-30, r - 2, 0}, {0, 0, 1}, -kHalfPi, 0, {0, 1, 0}, 2, true},
      {"tilted 45 degrees, sunk 2", {0, r - 2, 0}, {0, 0, 1}, kHalfPi / 2, 0, {0, 1, 0}, 2, true},
      {"upside down, sunk 2", {0, h + r - 2, 0}, {1, 0, 0}, 2 * kHalfPi, 0, {0, 1, 0}, 2, true},
      {"upright on the box, sunk 2", {10, r - 2, -20}, {0, 1, 0}, 0, 1, {0, 1, 0}, 2, true},
      {"upright on the box, clear", {10, r + 1, -20}, {0, 1, 0}, 0, 1, {0, 1, 0}, 0, false},
      {"lying on the box, sunk 2", {-30, r - 2, 0}, {0, 0, 1}, -kHalfPi, 1, {0, 1, 0}, 2, true},
      {"tilted on the box, sunk 2", {0, r - 2, 0}, {0, 0, 1}, kHalfPi / 2, 1, {0, 1, 0}, 2, true},
      {"over the box's edge, sunk 2", {95, r - 2, 0}, {0, 1, 0}, 0, 1, {0, 1, 0}, 2, true},
      {"beside the box's side, sunk 2", {100 + r - 2, -25, 0}, {0, 1, 0}, 0, 1, {1, 0, 0}, 2, true},
      {"upright on the turned box, sunk 2", {10, r - 2, -20}, {0, 1, 0}, 0, 2, {0, 1, 0}, 2, true},
      {"lying on the turned box, sunk 2", {-30, r - 2, 0}, {0, 0, 1}, -kHalfPi, 2, {0, 1, 0}, 2, true},
      {"tilted on the turned box, sunk 2", {0, r - 2, 0}, {1, 0, 0}, kHalfPi / 2, 2, {0, 1, 0}, 2, true},
      {"beside the turned box's side, sunk 2",
       {(100 + r - 2) * s, -25, (100 + r - 2) * s}, {0, 1, 0}, 0, 2, {s, 0, s}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _TBCollisionCapsule capsule{{c.position[0], c.position[1], c.position[2], 1}, {0, 0, 0, 1}, r, h};
    about(capsule.orientation, c.axis[0], c.axis[1], c.axis[2], c.angle);
    _TBCollision out[4] = {};
    const EBBodyType type = c.ground == 0 ? BBODYTYPE_PLANE : c.ground == 1 ? BBODYTYPE_AABOX : BBODYTYPE_BOX;
    const void* ground = c.ground == 0 ? static_cast<const void*>(&plane)
                         : c.ground == 1 ? static_cast<const void*>(&aabox)
                                         : static_cast<const void*>(&turned);
    const int n = bcCollide(BBODYTYPE_CAPSULE, &capsule, type, ground, nullptr, nullptr, nullptr, kContactFlags, out, 4);
    if (!c.contact) {
      EXPECT_EQ(n, 0);
      continue;
    }
    ASSERT_GE(n, 1);
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(out[i].normal[0], c.normal[0], 1e-3f);
      EXPECT_NEAR(out[i].normal[1], c.normal[1], 1e-3f);
      EXPECT_NEAR(out[i].normal[2], c.normal[2], 1e-3f);
      EXPECT_NEAR(out[i].depth, c.depth, 1e-2f);
      // On the capsule, or inside it by no more than the depth.
      const float off = offSurface(capsule, out[i].point);
      EXPECT_LE(off, 1e-2f);
      EXPECT_GE(off, -c.depth - 1e-2f);
    }
  }
}

}  // namespace
