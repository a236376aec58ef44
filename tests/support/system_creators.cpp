/*
 * Builds complete cloth and soft-body systems by hand from plain grids, positions and springs.
 * Each creator allocates the system with one extra data block, carves that block into arrays,
 * makes a small sphere body per point, then fills a triangle list. One body over that list takes
 * the last member slot. The order matters: triangles need the point bodies, the surface body needs
 * the list's centre, and joinMembers runs once the member slots are filled.
 */
#include "tests/support/system_creators.h"

#include <cstring>

#include "collision/list_tests.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "simulation/constraints/joint.h"

namespace systemcreators {

namespace {

// Makes a point mass of radius 0.1 with identity rotation. The target position starts equal to the
// position, so the body has no pending move.
_TBBody* sphereBody(const float* position) {
  _TBCollisionSphere shape{{0.0f, 0.0f, 0.0f, 1.0f}, 0.1f};
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERE, &shape, 1.0f, nullptr, 0x7);
  static const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  _TBBody* b = bcBodyCreate(nullptr, g, nullptr, position, identity, 0x18001, 0, nullptr);
  std::memcpy(b->targetPosition, b->position, sizeof b->targetPosition);
  return b;
}

/// The triangle-list body over list, made last, at the list's centre.
_TBBody* surfaceBody(_TBCollisionGeometry* geometry, _TBCollisionTriangleList* list) {
  // Fills the geometry embedded in the system itself, where sphereBody passes null and uses the
  // returned pointer.
  bcCollisionGeometryCreate(geometry, BBODYTYPE_TRIANGLELIST2, list, 1.0f, nullptr, 0);
  static const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  _TBBody* b = bcBodyCreate(nullptr, geometry, nullptr, list->centre, identity, 0x18001, 0, nullptr);
  std::memcpy(b->targetPosition, b->position, sizeof b->targetPosition);
  return b;
}

// Every member knows its system and kind, as a system's bodies do.
void joinMembers(_TBSimulationSystem* s) {
  // Dereferences each slot up to bodyCount, so the surface body must already be stored as well.
  for (int i = 0; i < s->bodyCount; ++i) {
    s->bodies[i]->system = s;
    s->bodies[i]->systemKind = s->kind;
  }
}

}  // namespace

// Lays the points flat in x and z at the height origin[1], row by row, so point (r, c) is member r
// * (width + 1) + c.
_TBCloth* createCloth(int width, int rows, float spacing, const float* origin, uint32_t clothFlags) {
  // width counts cells but rows counts lines of points: width 2 and rows 3 give 9 points, 10
  // members, 2 strips and 8 triangles.
  const int grid = rows * (width + 1);
  const int members = grid + 1;
  const int strips = rows - 1;
  const int stride = bClothStripEntries(width) + 1;
  const int indexCount = strips * stride;
  const int triangles = strips * 2 * width;
  // The block holds one 16-byte normal per member, then the triangles, then the strip indices. The
  // pointers set below must follow the same layout as this sum.
  const int data = indexCount * 4 + members * 16 + triangles * int(sizeof(_TBCollisionTriangle)) + 64;
  auto* cloth = static_cast<_TBCloth*>(
      bSimulationSystemCreate(nullptr, BSYSKIND_CLOTH, sizeof(_TBCloth), data, members, 0, 0, BSYSFLAG_MEMBERMODE));
  auto* block = static_cast<uint8_t*>(cloth->kindData);
  cloth->normals = reinterpret_cast<float(*)[4]>(block);
  cloth->triangleList.triangles = reinterpret_cast<_TBCollisionTriangle*>(block + members * 16);
  cloth->indices = reinterpret_cast<int32_t*>(block + members * 16 + triangles * sizeof(_TBCollisionTriangle));
  std::memset(block, 0, size_t(data));
  cloth->width = width;
  cloth->indexCount = indexCount;
  cloth->clothFlags = clothFlags;
  cloth->normalDrag = cloth->tangentialDrag = cloth->meanFlow = 1.0f;
  cloth->patch = nullptr;
  cloth->patchVertices = nullptr;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c <= width; ++c) {
      const float p[4] = {origin[0] + spacing * float(c), origin[1], origin[2] + spacing * float(r), 1.0f};
      cloth->bodies[r * (width + 1) + c] = sphereBody(p);
    }
  for (int s = 0; s < strips; ++s) {
    int32_t* a = cloth->indices + s * stride;
    for (int k = 0; k <= width; ++k) {
      // Odd strips run backwards so that each begins at the point where the last one ended. With
      // width 2, strip 0 is 0 3 1 4 2 5 and strip 1 is 5 8 4 7 3 6.
      const int c = s % 2 == 0 ? k : width - k;
      a[2 * k] = s * (width + 1) + c;
      a[2 * k + 1] = (s + 1) * (width + 1) + c;
    }
    // The extra slot counted in stride repeats the strip's final index.
    a[stride - 1] = a[stride - 2];
  }
  cloth->triangleList.count = triangles;
  cloth->triangleList.boxes = nullptr;
  cloth->triangleList.attributes = 0;
  // Must come before surfaceBody, which reads the list's centre.
  bClothUpdateTriList(cloth);
  cloth->triangleListBody = surfaceBody(&cloth->geometry, &cloth->triangleList);
  cloth->bodies[grid] = cloth->triangleListBody;
  cloth->leadBody = cloth->bodies[0];
  joinMembers(cloth);
  return cloth;
}

// Entries in triangles and springs index positions directly, since point i becomes member i. They
// must stay below positions.size(), because that slot belongs to the surface body.
_TBSoftBody* createSoftBody(const std::vector<std::vector<float>>& positions, const std::vector<int32_t>& triangles,
                            const std::vector<SoftSpring>& springs, uint32_t softFlags) {
  const int members = int(positions.size()) + 1;
  // Three indices make a triangle, so 12 indices give 4.
  const int triangleCount = int(triangles.size()) / 3;
  const int data = int(triangles.size()) * 4 + triangleCount * int(sizeof(_TBCollisionTriangle)) + 64;
  auto* soft = static_cast<_TBSoftBody*>(bSimulationSystemCreate(nullptr, BSYSKIND_SOFTBODY, sizeof(_TBSoftBody),
                                                                 data, members, int(springs.size()), 0,
                                                                 BSYSFLAG_MEMBERMODE));
  auto* block = static_cast<uint8_t*>(soft->kindData);
  // Clearing has to precede the index copy, which writes into the same block.
  std::memset(block, 0, size_t(data));
  soft->triangleList.triangles = reinterpret_cast<_TBCollisionTriangle*>(block);
  soft->triangleIndices = reinterpret_cast<int32_t*>(block + triangleCount * sizeof(_TBCollisionTriangle));
  std::memcpy(soft->triangleIndices, triangles.data(), triangles.size() * sizeof(int32_t));
  soft->triangleList.count = triangleCount;
  soft->triangleList.boxes = nullptr;
  soft->triangleList.attributes = 0;
  soft->softFlags = softFlags;
  for (size_t i = 0; i < positions.size(); ++i) {
    const float p[4] = {positions[i][0], positions[i][1], positions[i][2], 1.0f};
    soft->bodies[i] = sphereBody(p);
  }
  for (size_t j = 0; j < size_t(triangleCount); ++j) {
    _TBCollisionTriangle& t = soft->triangleList.triangles[j];
    for (int v = 0; v < 3; ++v)
      std::memcpy(t.vertex[v], soft->bodies[soft->triangleIndices[3 * j + v]]->position, 4 * sizeof(float));
  }
  // Bounds follow the vertex copy because they depend on it, and precede surfaceBody, which reads
  // the centre.
  bcTriangleListSetBounds(&soft->triangleList);
  soft->triangleListBody = surfaceBody(&soft->geometry, &soft->triangleList);
  soft->bodies[members - 1] = soft->triangleListBody;
  // Springs the soft body steps itself stay out of the simulation's own spring pass.
  const int springFlags = (softFlags & BSOFTBODYFLAG_OWNSPRINGS) ? 0 : int(BSPRINGFLAG_ENABLED);
  for (size_t k = 0; k < springs.size(); ++k) {
    const SoftSpring& s = springs[k];
    const float params[3] = {s.constant, s.damping, s.restLength};
    // Each spring is anchored at its two bodies' own positions. The rest length is the caller's
    // and is not measured here, so a spring may start stretched or compressed.
    soft->joints[k] = bcJointCreate(nullptr, soft->bodies[s.a], soft->bodies[s.b], soft->bodies[s.a]->position,
                                    soft->bodies[s.b]->position, springFlags, BJOINT_FASTSPRING, params,
                                    nullptr);
  }
  soft->leadBody = soft->bodies[0];
  joinMembers(soft);
  return soft;
}

}  // namespace systemcreators
