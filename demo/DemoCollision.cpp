// Collision: the room's collision mesh ("room" in the media package, made
// from an OBJ model at build time) arrives with the package; its triangle
// count is logged, and while the ball moves, the triangles within a box
// around it. The ball's screen position maps onto the room's floor: 20 screen
// units to one unit of the room, screen x along x and screen y along z.
// The ball is a sphere that floats over the floor and the step; each frame it
// is swept from where it was to where the stick takes it, and stopped at its
// first contact with the room (a wall), which is logged as it begins. A
// segment dropped from the ball finds the floor or the step under it, where
// the ball's shadow falls.
#include "collision/collision_mesh.h"
#include "collision/line_tests.h"
#include "collision/primitive_mesh.h"
#include "demo/DemoInput.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/resource.h"

namespace {

constexpr float kScreenPerUnit = 20.0f;
constexpr int kMaxNear = 32;
constexpr float kBallRadius = 0.5f, kBallHeight = 1.1f;  // clear of the floor and of the step's top at 0.5
constexpr int kMaxContacts = 4;

const _TBCollisionMesh* room = nullptr;
int lastNear = -1;
float lastX = 0.0f, lastZ = 0.0f;
float sweptX = 0.0f, sweptZ = 0.0f;  // where the last sweep left the ball
bool sweptOnce = false, touching = false;
float lastDrop = -2.0f;
}  // namespace

float demoBallDrop = -1.0f;

namespace {

// The first surface straight below the ball: the highest crossing of a segment dropped from its centre.
void dropShadow(float x, float z) {
  const _TBCollisionLine down{{x, kBallHeight, z, 1.0f}, {x, kBallHeight - 10.0f, z, 1.0f}};
  _TBCollision hits[kMaxContacts];
  const int n = bcCollideLineMesh(&down, room, nullptr, nullptr, nullptr, BCOLLFLAG_POINT, hits, kMaxContacts);
  float ground = -1e30f;
  for (int i = 0; i < n; ++i) ground = hits[i].point[1] > ground ? hits[i].point[1] : ground;
  demoBallDrop = n > 0 ? kBallHeight - ground : -1.0f;
  if (demoBallDrop != lastDrop)
    bkPrintf("CDemoMode: the ball's shadow falls %.2f below it at (%.1f, %.1f)\n", double(demoBallDrop), double(x),
             double(z));
  lastDrop = demoBallDrop;
}

// Sweeps the ball from where it was to where the stick has put it; a contact it moves into stops it there.
void sweepBall() {
  const float x = demoBallX / kScreenPerUnit, z = demoBallY / kScreenPerUnit;
  if (!sweptOnce) {
    sweptX = x, sweptZ = z, sweptOnce = true;
    return;
  }
  const float motion[4] = {x - sweptX, 0.0f, z - sweptZ, 0.0f};
  if (motion[0] == 0.0f && motion[2] == 0.0f) return;
  const _TBCollisionSphere ball{{sweptX, kBallHeight, sweptZ, 1.0f}, kBallRadius};
  _TBCollision hits[kMaxContacts];
  const int n = bcCollide(BBODYTYPE_SPHERE, &ball, BBODYTYPE_MESH, room, motion, nullptr, nullptr, 0x1F, hits,
                          kMaxContacts);
  // The earliest contact the ball moves into; one it moves away from lets it go.
  const _TBCollision* stop = nullptr;
  for (int i = 0; i < n && !stop; ++i)
    if (hits[i].normal[0] * motion[0] + hits[i].normal[2] * motion[2] < 0.0f) stop = &hits[i];
  if (!stop) {
    sweptX = x, sweptZ = z, touching = false;
    return;
  }
  sweptX = stop->positionA[0], sweptZ = stop->positionA[2];
  demoBallX = sweptX * kScreenPerUnit;
  demoBallY = sweptZ * kScreenPerUnit;
  if (!touching)
    bkPrintf("CDemoMode: the ball meets the room at (%.1f, %.1f): part %d, normal (%.2f, %.2f, %.2f)\n",
             double(sweptX), double(sweptZ), int(stop->b.part), double(stop->normal[0]), double(stop->normal[1]),
             double(stop->normal[2]));
  touching = true;
}

void collisionStart() {
  room = nullptr;
  lastNear = -1;
  sweptOnce = touching = false;
  demoBallDrop = -1.0f;
  lastDrop = -2.0f;
}

void collisionUpdate(float) {
  if (!demoMediaPackage()) return;
  if (!room) {
    room = reinterpret_cast<const _TBCollisionMesh*>(bFindResource(bkStringLwrCRC("room", 0), EBRESTYPE_COLLISIONMESH));
    if (!room) return;
    bkPrintf("CDemoMode: collision mesh \"room\" loaded (%u triangles)\n", room->triangleCount);
  }
  sweepBall();
  const float x = demoBallX / kScreenPerUnit, z = demoBallY / kScreenPerUnit;
  dropShadow(x, z);
  if (lastNear >= 0 && x == lastX && z == lastZ) return;
  lastX = x;
  lastZ = z;
  // The ball is a unit sphere resting on the floor: its box reaches the floor, the step and the walls it touches.
  const _TBCollisionAABox box{{x - 1.0f, 0.0f, z - 1.0f, 1.0f}, {x + 1.0f, 2.0f, z + 1.0f, 1.0f}};
  _TBCollisionTriangle near[kMaxNear];
  int indices[kMaxNear];
  const int n = bcCollisionMeshTrianglesWithinAABox(room, &box, near, kMaxNear, indices, nullptr, 0);
  if (n != lastNear) bkPrintf("CDemoMode: %d triangles near the ball at (%.1f, %.1f)\n", n, double(x), double(z));
  lastNear = n;
}

void collisionStop() {
  room = nullptr;
  demoBallDrop = -1.0f;
}

}  // namespace

extern const DemoSection demoCollisionSection = {"collision", collisionStart, collisionUpdate, nullptr, collisionStop};
