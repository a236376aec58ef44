// Collision: the room's collision mesh ("room" in the media package, made
// from an OBJ model at build time) arrives with the package; its triangle
// count is logged, and while the ball moves, the triangles within a box
// around it. The ball's screen position maps onto the room's floor: 20 screen
// units to one unit of the room, screen x along x and screen y along z.
#include "collision/collision_mesh.h"
#include "demo/DemoInput.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/resource.h"

namespace {

constexpr float kScreenPerUnit = 20.0f;
constexpr int kMaxNear = 32;

const _TBCollisionMesh* room = nullptr;
int lastNear = -1;
float lastX = 0.0f, lastZ = 0.0f;

void collisionStart() {
  room = nullptr;
  lastNear = -1;
}

void collisionUpdate(float) {
  if (!demoMediaPackage()) return;
  if (!room) {
    room = reinterpret_cast<const _TBCollisionMesh*>(bFindResource(bkStringLwrCRC("room", 0), EBRESTYPE_COLLISIONMESH));
    if (!room) return;
    bkPrintf("CDemoMode: collision mesh \"room\" loaded (%u triangles)\n", room->triangleCount);
  }
  const float x = demoBallX / kScreenPerUnit, z = demoBallY / kScreenPerUnit;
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

void collisionStop() { room = nullptr; }

}  // namespace

extern const DemoSection demoCollisionSection = {"collision", collisionStart, collisionUpdate, nullptr, collisionStop};
