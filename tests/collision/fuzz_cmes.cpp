// Fuzz target for the collision-mesh loader and the walks over what it
// accepts. The first byte picks the mode:
//   0: the input is a CMES image;
//   1-3: the input patches a valid cell grid, box tree or hierarchy
//        (3-byte records: 16-bit offset, xor byte).
#include <cstdint>
#include <cstring>
#include <vector>

#include "collision/collision_mesh.h"
#include "collision/mesh_hierarchy.h"
#include "collision/mesh_traversal.h"
#include "tests/support/fuzz_input.h"
#include "tools/cmes_writer.h"

namespace {

tools::CmesMesh grid(int kind) {
  std::vector<std::array<float, 3>> p;
  std::vector<std::array<uint32_t, 3>> t;
  for (uint32_t i = 0; i < 6; ++i) {
    const float x = float(i % 3) * 2.0f, z = float(i / 3) * 2.0f;
    p.push_back({x, 0, z});
    p.push_back({x, 0.5f, z + 1.5f});
    p.push_back({x + 1.5f, 0, z});
    t.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  tools::CmesMesh m = tools::cmesFromTriangles(kind, p, t);
  m.cellSize = {1.5f, 0, 1.5f};
  return m;
}

std::vector<uint8_t> templateMesh(int mode) {
  if (mode < 3) return tools::writeCollisionMesh(grid(mode - 1));
  tools::CmesMesh top;
  top.kind = 2;
  top.children = {grid(0), grid(1)};
  top.children[0].children = {grid(1)};
  return tools::writeCollisionMesh(top);
}

int countingTest(const void*, const void*, const float*, const float*, const float*, int, _TBCollision* out, int max) {
  if (max < 1) return 0;
  out[0] = _TBCollision{};
  out[0].b.part = 4;
  return 1;
}

int walkSubMesh(const float[4][4], _TBCollisionMesh* sub, _TBActorNodeInstance*, void* p) {
  auto* params = static_cast<_TBCollisionParameters*>(p);
  params->count = 0;
  if (sub->kind == 0) bCollideCellBasedMesh(sub, nullptr, countingTest, params);
  else bCollideAABBMesh(sub, nullptr, countingTest, params);
  return 0;
}

void exercise(_TBCollisionMesh* m) {
  const _TBCollisionAABox all{{-1e6f, -1e6f, -1e6f, 1}, {1e6f, 1e6f, 1e6f, 1}};
  _TBCollisionTriangle tris[16];
  int indices[16];
  _TBCollisionAABox boxes[16];
  bcCollisionMeshTrianglesWithinAABox(m, &all, tris, 16, indices, boxes, 0);
  bcCollisionMeshTrianglesWithinAABox(m, &all, tris, 16, nullptr, nullptr, 0);
  for (unsigned i = 0; i < m->triangleCount && i < 8; ++i)
    bcCollisionMeshTriangleGetInfo(m, i, tris, nullptr, nullptr, BCOLLSPACE_WORLD);
  _TBCollision out[8];
  const _TBCollisionPoint point{{1, 0, 1, 1}};
  _TBCollisionParameters p{};
  p.out = out;
  p.max = 8;
  p.shape = &point;
  std::memcpy(p.boxMin, all.min, 16);
  std::memcpy(p.boxMax, all.max, 16);
  if (m->kind == 0) bCollideCellBasedMesh(m, nullptr, countingTest, &p);
  if (m->kind == 1) {
    bCollideAABBMesh(m, nullptr, countingTest, &p);
    _TBCollMeshNodeInfo list[8];
    bcGetAABBMeshNodesIntersectingBox(m, &all, 8, list, nullptr, 0, 0);
  }
  if (m->kind == 2) bTraverseCollisionHierarchyNode(m, m->subMeshes, nullptr, nullptr, walkSubMesh, &p);
  _TBCollisionAABox bounds;
  bcMeshGetStaticBounds(m, &bounds);
  const float at[4] = {1, 2, 3, 1};
  bcCollisionMeshSetPosition(m, at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::dropLog();
  if (size < 1) return 0;
  const int mode = data[0] % 4;
  std::vector<uint8_t> bytes;
  if (mode == 0) {
    bytes.assign(data + 1, data + size);
  } else {
    static std::vector<uint8_t> templates[4] = {{}, templateMesh(1), templateMesh(2), templateMesh(3)};
    bytes = templates[mode];
    for (size_t i = 1; i + 3 <= size; i += 3) {
      const size_t at = (size_t(data[i]) << 8 | data[i + 1]) % bytes.size();
      bytes[at] ^= data[i + 2];
    }
  }
  _TBCollisionMesh* m = bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 0);
  if (m) {
    exercise(m);
    bDeleteCollisionMesh(m);
  }
  return 0;
}
