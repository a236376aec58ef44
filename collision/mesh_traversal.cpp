/*
 * Finds the triangles of a grid or tree mesh that a shape's swept box reaches and runs a triangle
 * test on each. The walkers share one _TBCollisionParameters: they read its box, shape and
 * motions, while place() inserts records into its output and advances its count. Trees are walked
 * node by node, through load-time quads, or from an instance's stored node list, which
 * bcGetAABBMeshNodesIntersectingBox builds beforehand. Contacts on edges and vertices shared by
 * neighbouring triangles are then weeded out. The box helpers feed an axis-aligned box's faces and
 * edges to plane and line tests and filter the results.
 */
#include "collision/mesh_traversal.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "collision/mesh_local.h"
#include "collision/pair_table.h"
#include "collision/primitive_mesh.h"
#include "collision/sphere_triangle.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"

// Zero makes tree walks start at the root even for instances with a stored list, and stops new
// lists from being stored.
int useFastAABBMeshNodeLists = 1;
// Zero keeps duplicate contacts on shared edges and vertices; a full output then gains no room
// from weeding.
int bRemoveRedundant = 1;
// Corner pairs in the numbering bCollideAABoxLines builds: corners 0 to 3 run round the minimum z
// face, and 4 to 7 lie above them in the same order.
const int bCollisionBoxLineList[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                                          {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};

namespace {

constexpr int kTriangleRecords = 6;  // a triangle test writes at most six records
// Compared by address in collideQuads to recognise the sphere test and call it directly.
const TBCollisionTest sphereTriangle = &bPairAdaptor<bcCollideSphereTriangle>::call;

// Closed boxes: two that share only a face at x = 1 touch here, but do not pass
// strictlyOverlapping.
bool touching(const float* minA, const float* maxA, const float* minB, const float* maxB) {
  for (int k = 0; k < 3; ++k)
    if (maxA[k] < minB[k] || minA[k] > maxB[k]) return false;
  return true;
}
bool strictlyOverlapping(const float* minA, const float* maxA, const float* minB, const float* maxB) {
  for (int k = 0; k < 3; ++k)
    if (!(maxA[k] > minB[k] && minA[k] < maxB[k])) return false;
  return true;
}

_TBCollisionAABox boxOf(const float* min, const float* max) {
  _TBCollisionAABox b;
  std::memcpy(b.min, min, 16);
  std::memcpy(b.max, max, 16);
  b.min[3] = b.max[3] = 1.0f;
  return b;
}

// Puts one record into the output in the order the flags ask for; the last record falls off a full output.
void place(const _TBCollision& r, _TBCollisionParameters* p) {
  // Time orders earliest first and wins over depth, which orders deepest first; with neither flag
  // the record is appended. Ties go behind the records already there.
  int at = p->count;
  if (p->flags & BCOLLFLAG_TIME) {
    for (int i = 0; i < p->count; ++i)
      if (p->out[i].time > r.time) {
        at = i;
        break;
      }
  } else if (p->flags & BCOLLFLAG_DEPTH) {
    for (int i = 0; i < p->count; ++i)
      if (p->out[i].depth < r.depth) {
        at = i;
        break;
      }
  }
  if (at >= p->max) return;
  // With times 0.1, 0.3, 0.5 in a full output of three, a new 0.2 goes to slot 1: one record moves
  // from slot 1 to slot 2, and 0.5 is lost.
  const int last = p->count < p->max ? p->count : p->max - 1;
  if (last > at) std::memmove(&p->out[at + 1], &p->out[at], size_t(last - at) * sizeof r);
  p->out[at] = r;
  if (p->count < p->max) ++p->count;
}

// Codes 1 to 3 name a vertex, and 4, 5 and 6 the edges 0-1, 1-2 and 0-2. Vertices are compared by
// index, so two separate vertices at the same place do not count as shared.
bool featureInTriangle(const _TBCollisionMeshTriangle& feature, unsigned part, const _TBCollisionMeshTriangle& t) {
  auto has = [&t](uint16_t v) { return v == t.vertex[0] || v == t.vertex[1] || v == t.vertex[2]; };
  switch (part) {
    case 1:
    case 2:
    case 3:
      return has(feature.vertex[part - 1]);
    case 4:
      return has(feature.vertex[0]) && has(feature.vertex[1]);
    case 5:
      return has(feature.vertex[1]) && has(feature.vertex[2]);
    case 6:
      return has(feature.vertex[0]) && has(feature.vertex[2]);
    default:
      return false;  // no feature, or the face
  }
}

void moveBox(float* min, float* max, const float* by, float sign) {
  for (int k = 0; k < 3; ++k) {
    min[k] += sign * by[k];
    max[k] += sign * by[k];
  }
}

// Runs a box feature's test from p's count on and keeps the records keep accepts.
template <typename Keep>
void runFiltered(TBCollisionTest test, const void* b, _TBCollisionParameters* p, Keep keep) {
  const int before = p->count;
  const int n = test(p->shape, b, p->motionA, p->motionB, p->startA, p->flags, p->out + before, p->max - before);
  // Accepted records close up in place and rejected ones give their room back. Starting at 2 with
  // three new records, the middle one refused, the third moves to slot 3 and the count ends at 4.
  int kept = before;
  for (int i = before; i < before + n; ++i)
    if (keep(p->out[i])) p->out[kept++] = p->out[i];
  p->count = kept;
}

// The centre and half size of p's swept box, which the plane cull measures against.
struct SweptBox {
  BCollisionLanes centre, half;  // w unused
  explicit SweptBox(const _TBCollisionParameters* p) {
    const BCollisionLanes min = bCollisionLoadLanes(p->boxMin), max = bCollisionLoadLanes(p->boxMax);
    centre = (min + max) * 0.5f;
    half = (max - min) * 0.5f;
  }
};

// One mesh triangle against p's shape: the plane cull, the test under the triangle's edge flags, then the records
// placed. run(flags, records) runs a test that writes at most kRecords records. Returns p's count, or 0 when culled.
template <int kRecords, typename Run>
int collideTriangleWith(const _TBCollisionMesh* mesh, const _TBCollisionTriangle& t, int triangle, uint8_t edgeFlags,
                        uint32_t userWord, const SweptBox& box, Run run, _TBCollisionParameters* p) {
  // The box's reach along the normal and its centre's distance from the plane, the terms summed x, y, z.
  const BCollisionLanes normal = bCollisionLoadLanes(t.normal);
  // Clearing the sign bit gives the absolute value of each term, so the sum is the box's largest
  // reach along the normal in either direction.
  const BCollisionLanes reach = BCollisionLanes(BCollisionLaneMask(box.half * normal) & 0x7FFFFFFF);
  const BCollisionLanes along = (box.centre - bCollisionLoadLanes(t.vertex[0])) * normal;
  const float r = reach[0] + reach[1] + reach[2], s = along[0] + along[1] + along[2];
  // The triangle is skipped when the whole box lies on one side of its plane. With half size 1 and
  // normal (0, 1, 0) the reach is 1; a centre 1.5 above gives 1.5 - 1 > 0 and is culled, while 1
  // above still touches and is kept.
  if (s + r < 0.0f || s - r > 0.0f) return 0;
  // The top eight bits carry this triangle's edge flags to the test and are replaced for the next
  // triangle; the caller's flags in the lower 24 bits survive.
  p->flags = int((uint32_t(p->flags) & 0x00FFFFFFu) | uint32_t(edgeFlags) << 24);
  _TBCollision local[kRecords];
  // Tests that name no feature leave the code alone: it must read as none when shared edges are weeded out.
  for (_TBCollision& l : local) l.started = 0, l.b.part = 0;
  const int n = run(p->flags, local);
  for (int i = 0; i < n; ++i) {
    local[i].b.mesh = mesh;
    local[i].b.triangle = uint16_t(triangle);
    if (p->flags & BCOLLFLAG_USERWORD) local[i].b.userWord = userWord;
    place(local[i], p);
    // A full output gives up one redundant record at once, so that the next triangle's contact
    // need not push out one that matters.
    if (p->count >= p->max) bRemoveRedundantTriangleCollisions(mesh, p->out, &p->count, 1);
  }
  return p->count;
}

int collideTriangle(const _TBCollisionMesh* mesh, const _TBCollisionTriangle& t, int triangle, uint8_t edgeFlags,
                    uint32_t userWord, const SweptBox& box, TBCollisionTest test, _TBCollisionParameters* p) {
  auto run = [&](int flags, _TBCollision* local) {
    return test(p->shape, &t, p->motionA, p->motionB, p->startA, flags, local, kTriangleRecords);
  };
  return collideTriangleWith<kTriangleRecords>(mesh, t, triangle, edgeFlags, userWord, box, run, p);
}

}  // namespace

// Takes the swept box from p anew on each call; the quad walk builds it once for all its
// triangles. The index must be valid.
int bCollideMeshTriangle(const _TBCollisionMesh* mesh, int triangle, TBCollisionTest test, _TBCollisionParameters* p) {
  _TBCollisionTriangle t;
  bCollisionMeshTriangle(mesh, unsigned(triangle), &t);
  const _TBCollisionMeshTriangle& stored = mesh->triangles[triangle];
  return collideTriangle(mesh, t, triangle, stored.flags, stored.userWord, SweptBox(p), test, p);
}

int bCollideCellBasedMesh(const _TBCollisionMesh* mesh, TBCollisionCellCheck check, TBCollisionTest test,
                          _TBCollisionParameters* p) {
  // Contacts are reported through p->count alone, as each path returns 0. These early exits leave
  // the count as the caller set it.
  if (!mesh->cellArray || !touching(p->boxMin, p->boxMax, mesh->min, mesh->max)) return 0;
  const _TBCollisionAABox meshBox = boxOf(mesh->min, mesh->max);
  // A check that returns nonzero rejects the box, here for the whole mesh and further down for
  // single cells.
  if (check && check(meshBox.min, meshBox.max, p)) return 0;
  int first[3], end[3];
  for (int k = 0; k < 3; ++k)
    if (!bCollisionMeshCellRange(mesh, k, p->boxMin[k], p->boxMax[k], &first[k], &end[k])) return 0;
  // The grid walk starts a fresh output, unlike the tree walk, which adds to the records already
  // counted.
  p->count = 0;
  float cellMin[4] = {0, 0, 0, 1}, cellMax[4] = {0, 0, 0, 1};
  for (int ix = first[0]; ix < end[0]; ++ix) {
    bCollisionMeshCellSpan(mesh, 0, ix, &cellMin[0], &cellMax[0]);
    for (int iy = first[1]; iy < end[1]; ++iy) {
      bCollisionMeshCellSpan(mesh, 1, iy, &cellMin[1], &cellMax[1]);
      for (int iz = first[2]; iz < end[2]; ++iz) {
        bCollisionMeshCellSpan(mesh, 2, iz, &cellMin[2], &cellMax[2]);
        if (!touching(cellMin, cellMax, p->boxMin, p->boxMax)) continue;
        if (check && check(cellMin, cellMax, p)) continue;
        // z runs fastest. In a grid of 4 by 3 by 2 cells, cell (1, 2, 1) is entry (1 * 3 + 2) * 2
        // + 1 = 11.
        const _TBCollisionMeshCell& cell = mesh->cellArray[(ix * mesh->cells[1] + iy) * mesh->cells[2] + iz];
        for (int e = 0; e < cell.count; ++e) {
          // Entries are offsets from the cell's base, wrapped to 16 bits: base 65530 with entry 10
          // gives triangle 4.
          const int index = int((cell.base + cell.entries[e]) & 0xFFFFu);
          bool found = false;
          // A triangle can be listed in several cells. One that already has a record is not tested
          // again, which would report the same contact twice.
          for (int i = 0; i < p->count && !found; ++i) found = p->out[i].b.triangle == index;
          if (!found) bCollideMeshTriangle(mesh, index, test, p);
        }
      }
    }
  }
  return 0;
}

namespace {

// A child still to visit: child c of node, with its box.
struct PendingChild {
  const _TBCollisionMeshNode* node;
  int c;
  BCollisionLanes min, max;
};

// Visits a child and everything below it, children before their later siblings as a recursive walk would, but
// with the later siblings on a local stack; a tree deeper than the stack takes the rest of a branch recursively.
void collideFrom(const _TBCollisionMesh* mesh, PendingChild e, TBCollisionNodeCheck check, TBCollisionTest test,
                 _TBCollisionParameters* p) {
  constexpr int kStack = 64;
  PendingChild stack[kStack];
  int top = 0;
  const BCollisionLaneMask xyz = {-1, -1, -1, 0};
  for (;;) {
    // Strict overlap on x, y and z: a child that merely touches the query is passed over. The mask
    // drops w, which holds no extent.
    const BCollisionLaneMask apart =
        ~((e.max > bCollisionLoadLanes(p->boxMin)) & (e.min < bCollisionLoadLanes(p->boxMax))) & xyz;
    bool enter = !(apart[0] | apart[1] | apart[2]);
    if (enter && check) {
      _TBCollisionAABox box;
      std::memcpy(box.min, &e.min, 16);
      std::memcpy(box.max, &e.max, 16);
      box.min[3] = box.max[3] = 1.0f;
      enter = !check(&box, p);
    }
    // The flag decides what child[c] means: a triangle index when set, otherwise a node index.
    // Reading one as the other would index the wrong array.
    if (enter && (e.node->flags & (e.c == 0 ? BCOLLNODE_A_TRIANGLE : BCOLLNODE_B_TRIANGLE))) {
      bCollideMeshTriangle(mesh, e.node->child[e.c], test, p);
      enter = false;
    }
    if (enter) {
      const _TBCollisionMeshNode* node = &mesh->nodes[e.node->child[e.c]];
      BCollisionLanes childMin[2], childMax[2];
      bCollisionMeshChildLanes(node, e.min, e.max, childMin, childMax);
      const PendingChild first{node, 0, childMin[0], childMax[0]}, second{node, 1, childMin[1], childMax[1]};
      if (top < kStack) {
        // Going into the first child while the second waits keeps the depth-first order, and with
        // it the order of records that are not sorted.
        stack[top++] = second;
        e = first;
      } else {
        // With 64 siblings waiting, the first branch is finished by a nested call that has a stack
        // of its own, and the loop goes on with the second.
        collideFrom(mesh, first, check, test, p);
        e = second;
      }
      continue;
    }
    if (top == 0) return;
    e = stack[--top];
  }
}

// The lanes of a quad whose boxes strictly overlap the query, one bit each.
unsigned laneBits(BCollisionLaneMask m) {
#if defined(__x86_64__)
  return unsigned(_mm_movemask_ps(__m128(m)));
#else
  // Each lane is all ones or all zeros, so masking lane k with 1 << k leaves just its bit.
  return unsigned((m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8));
#endif
}

// Every lane passes: the walk without a box check.
struct AnyLanes {
  BCollisionLaneMask operator()(const _TBCollisionMeshQuadNode&) const { return BCollisionLaneMask{} - 1; }
};

// The lanes whose boxes the moving point's segment meets, four at once, by the same sums and comparisons as
// bMovingPointCollideBoundsCallback's scalar test (bcFastRayAABoxCheck), so that each lane's answer is its own.
struct SegmentLanes {
  BCollisionLanes start[3], reciprocal[3], lo[3], hi[3];
  bool moving[3];
  explicit SegmentLanes(const _TBCollisionParameters* p) {
    const float* at = static_cast<const _TBCollisionPoint*>(p->shape)->position;
    const float* m = p->motionA;
    for (int k = 0; k < 3; ++k) {
      // Missing reciprocals read as 0, the mark for an axis without motion, so the slab test
      // leaves that axis out.
      const float r = p->reciprocalMotionA ? p->reciprocalMotionA[k] : 0.0f;
      start[k] = BCollisionLanes{} + at[k];
      reciprocal[k] = BCollisionLanes{} + r;
      moving[k] = r != 0.0f;
      // lo and hi bound the segment from start to start + motion, whichever way it runs.
      lo[k] = BCollisionLanes{} + (m[k] < 0.0f ? at[k] + m[k] : at[k]);
      hi[k] = BCollisionLanes{} + (m[k] < 0.0f ? at[k] : at[k] + m[k]);
    }
  }
  BCollisionLaneMask operator()(const _TBCollisionMeshQuadNode& q) const {
    BCollisionLaneMask overlap = BCollisionLaneMask{} - 1, inside = overlap;
    BCollisionLanes tmin = BCollisionLanes{} - FLT_MAX, tmax = BCollisionLanes{} + FLT_MAX;
    for (int k = 0; k < 3; ++k) {
      const BCollisionLanes min = bCollisionLoadLanes(q.min[k]), max = bCollisionLoadLanes(q.max[k]);
      overlap &= (hi[k] > min) & (lo[k] < max);
      // A start strictly inside the box counts as a hit, whatever the slab times say.
      inside &= (start[k] > min) & (start[k] < max);
      // An axis without motion has no crossing times; the overlap test above already settles it.
      if (!moving[k]) continue;
      const BCollisionLanes t0 = (min - start[k]) * reciprocal[k], t1 = (max - start[k]) * reciprocal[k];
      // Moving towards smaller coordinates meets the maximum side first, so the two times change
      // places.
      const BCollisionLaneMask swap = t0 > t1;
      const BCollisionLanes near = swap ? t1 : t0, far = swap ? t0 : t1;
      tmin = near > tmin ? near : tmin;
      tmax = far < tmax ? far : tmax;
    }
    // The segment must enter before it leaves, not have left before time 0, and enter by time 1.
    // With start 0 and reciprocal 0.1, a box from 4 to 6 gives times 0.4 to 0.6 and passes, while
    // one from 12 to 14 enters at 1.2 and fails.
    const BCollisionLaneMask reached = ~(tmin > tmax) & ~(tmax < 0.0f) & (tmin <= 1.0f);
    return overlap & (inside | reached);
  }
};

// The walk from the root over the load-time quads: the same triangles in the same order as the node walk, four
// boxes to a step, each lane tested by the box overlap and the lanes filter. What a triangle test finds never
// steers the walk, so the leaves met are gathered first and tested in runs, the leaves two ahead fetched while
// one is tested. The lanes after a node lane wait on a stack while that node is walked, at most three per level.
template <typename Lanes>
void collideQuads(const _TBCollisionMesh* mesh, TBCollisionTest test, _TBCollisionParameters* p, const Lanes& lanes) {
  // Three waiting lanes for each of 65 levels make 195 entries. The pushes below check no bound,
  // so the limit rests on the loader's depth rule.
  constexpr int kStack = 3 * (BCOLLMESH_MAXTREEDEPTH + 1);
  constexpr int kRun = 64;
  uint32_t stack[kStack], run[kRun];
  int top = 0, met = 0;
  BCollisionLanes lo[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    lo[k] = BCollisionLanes{} + p->boxMin[k];
    hi[k] = BCollisionLanes{} + p->boxMax[k];
  }
  const SweptBox box(p);
  const bool sphere = test == sphereTriangle, still = !p->motionA && !p->motionB;
  auto testRun = [&] {
    // The loop fetches two leaves ahead, so the first two need fetching here.
    if (met > 0) __builtin_prefetch(&mesh->leafTriangles[run[0]]);
    if (met > 1) __builtin_prefetch(&mesh->leafTriangles[run[1]]);
    for (int i = 0; i < met; ++i) {
      if (i + 2 < met) __builtin_prefetch(&mesh->leafTriangles[run[i + 2]]);
      const _TBCollisionMeshLeaf& leaf = mesh->leaves[run[i]];
      // leaves and leafTriangles run in parallel: one index gives both the stored flags and the
      // ready-made triangle.
      const _TBCollisionTriangle& t = mesh->leafTriangles[run[i]];
      if (sphere) {
        // The sphere's test writes one record at most.
        const auto* a = static_cast<const _TBCollisionSphere*>(p->shape);
        // The sphere test is called directly with room for a single record, and a pair without
        // motion goes to the test at rest.
        auto one = [&](int flags, _TBCollision* local) {
          return still ? bCollideSphereTriangleAtRest(a, &t, p->startA, flags, local)
                       : bcCollideSphereTriangle(a, &t, p->motionA, p->motionB, p->startA, flags, local, 1);
        };
        collideTriangleWith<1>(mesh, t, leaf.index, leaf.flags, leaf.userWord, box, one, p);
      } else {
        collideTriangle(mesh, t, leaf.index, leaf.flags, leaf.userWord, box, test, p);
      }
    }
    met = 0;
  };
  auto triangle = [&](uint32_t entry) {
    // A full run is tested before the next leaf is noted, so the 65th leaf triggers the first 64.
    // Runs keep the order in which leaves were met.
    if (met == kRun) testRun();
    run[met++] = entry & ~BCOLLQUAD_TRIANGLE;
  };
  uint32_t quad = 0;
  for (;;) {
    const _TBCollisionMeshQuadNode& q = mesh->quads[quad];
    // Bounds are stored axis by axis, so one comparison covers the same axis of all four child
    // boxes.
    BCollisionLaneMask in = (bCollisionLoadLanes(q.max[0]) > lo[0]) & (bCollisionLoadLanes(q.min[0]) < hi[0]);
    for (int k = 1; k < 3; ++k)
      in &= (bCollisionLoadLanes(q.max[k]) > lo[k]) & (bCollisionLoadLanes(q.min[k]) < hi[k]);
    in &= lanes(q);
    bool descend = false;
    // Lanes are taken lowest first. Triangles go straight into the run; the first node lane ends
    // the loop, because its subtree comes before the lanes after it.
    for (unsigned bits = laneBits(in); bits && !descend;) {
      const uint32_t entry = q.entry[__builtin_ctz(bits)];
      bits &= bits - 1;
      if (entry & BCOLLQUAD_TRIANGLE) {
        triangle(entry);
        continue;
      }
      // The remaining lanes are pushed highest first so that the lowest comes off first. If lanes
      // 0, 1 and 3 pass and lane 0 is a node, 3 is pushed, then 1, and 1 is visited after lane 0's
      // subtree.
      for (; bits; bits &= ~(1u << (31 - __builtin_clz(bits)))) stack[top++] = q.entry[31 - __builtin_clz(bits)];
      quad = entry;
      descend = true;
    }
    if (descend) continue;
    for (;;) {
      if (top == 0) {
        // The last run is usually not full, so it must be tested before leaving or its contacts
        // would be lost.
        testRun();
        return;
      }
      // Waiting entries can be triangles too; these are noted until a node turns up to walk next.
      const uint32_t entry = stack[--top];
      if (!(entry & BCOLLQUAD_TRIANGLE)) {
        quad = entry;
        break;
      }
      triangle(entry);
    }
  }
}

}  // namespace

// The given node's own box is taken as already accepted; only its children are tested. min and max
// are read as four floats each, and the contacts are found in p.
int bCollideAABBMeshNodes(const _TBCollisionMesh* mesh, const _TBCollisionMeshNode* node, const float* min,
                          const float* max, TBCollisionNodeCheck check, TBCollisionTest test,
                          _TBCollisionParameters* p) {
  BCollisionLanes childMin[2], childMax[2];
  bCollisionMeshChildLanes(node, bCollisionLoadLanes(min), bCollisionLoadLanes(max), childMin, childMax);
  for (int c = 0; c < 2; ++c) collideFrom(mesh, {node, c, childMin[c], childMax[c]}, check, test, p);
  return 0;
}

int bCollideAABBMesh(const _TBCollisionMesh* mesh, TBCollisionNodeCheck check, TBCollisionTest test,
                     _TBCollisionParameters* p) {
  if (!mesh->nodes) return 0;
  if (useFastAABBMeshNodeLists && (mesh->flags & BCOLLMESH_INSTANCE)) {
    const auto* instance = static_cast<const _TBCollisionMeshInstance*>(mesh);
    bool usable = instance->nodeListCount >= 1;
    // The stored list is complete only for queries inside the validity box. That box is kept with
    // the mesh's position included while p's box is relative to it, hence the subtraction. Without
    // a validity box the list is used for any query.
    if (usable && instance->validity)
      for (int k = 0; k < 3; ++k)
        usable = usable && p->boxMin[k] >= instance->validity->min[k] - mesh->position[k] &&
                 p->boxMax[k] <= instance->validity->max[k] - mesh->position[k];
    if (usable) {
      const bool translated = mesh->flags & BCOLLMESH_TRANSLATED;
      for (int i = 0; i < instance->nodeListCount; ++i) {
        const _TBCollMeshNodeInfo& e = instance->nodeList[i];
        if (e.flags & BCOLLNODEINFO_TRIANGLE) {
          bCollideMeshTriangle(mesh, e.triangle, test, p);
          continue;
        }
        float min[4], max[4];
        std::memcpy(min, e.min, 16);
        std::memcpy(max, e.max, 16);
        // Listed boxes include the mesh's position as well, but the walk below works in mesh
        // space.
        if (translated) moveBox(min, max, mesh->position, -1.0f);
        bCollideAABBMeshNodes(mesh, e.node, min, max, check, test, p);
      }
      bRemoveRedundantTriangleCollisions(mesh, p->out, &p->count, p->max);
      return 0;
    }
  }
  // A query that misses the mesh adds nothing and leaves the records already in p alone.
  if (!touching(p->boxMin, p->boxMax, mesh->min, mesh->max)) return 0;
  const _TBCollisionAABox meshBox = boxOf(mesh->min, mesh->max);
  if (check && check(&meshBox, p)) return 0;
  // The quads replace the node walk only without a check, or for the moving point, whose check
  // SegmentLanes reproduces. Any other check has to be asked node by node.
  if (!check && mesh->quads) collideQuads(mesh, test, p, AnyLanes{});
  // Nested boxes: a lane the segment meets has every box above it met too, as the node walk asks.
  else if (check == bMovingPointCollideBoundsCallback && mesh->quads && mesh->quadsNested)
    collideQuads(mesh, test, p, SegmentLanes(p));
  else bCollideAABBMeshNodes(mesh, &mesh->nodes[1], meshBox.min, meshBox.max, check, test, p);
  if (p->count > 0) bRemoveRedundantTriangleCollisions(mesh, p->out, &p->count, p->max);
  return 0;
}

// Collects the tree nodes and triangles whose boxes the query strictly overlaps, refining from the
// root or from the instance's stored list until nothing changes or the list is full. The query
// includes the mesh's position, and list must hold maxEntries entries. The validity box receives
// the region in which a later query may reuse the result.
int bcGetAABBMeshNodesIntersectingBox(const _TBCollisionMesh* mesh, const _TBCollisionAABox* query,
                                      signed char maxEntries, _TBCollMeshNodeInfo* list, _TBCollisionAABox* validity,
                                      int keepLeafParents, int store) {
  if (maxEntries < 1 || mesh->kind != BCOLLMESH_TREE || !mesh->nodes) return 0;
  const int max = maxEntries;
  const bool instanced = mesh->flags & BCOLLMESH_INSTANCE;
  auto* instance = instanced ? const_cast<_TBCollisionMeshInstance*>(static_cast<const _TBCollisionMeshInstance*>(mesh))
                             : nullptr;
  float offset[3] = {0, 0, 0};
  if (mesh->flags & BCOLLMESH_TRANSLATED) std::memcpy(offset, mesh->position, 12);
  int count = 0;
  // A stored list can serve as the starting point only if it fits the new maximum and covers the
  // query, since refining removes or splits entries but never adds a region.
  bool cached = useFastAABBMeshNodeLists && instance && instance->nodeListCount >= 1 && instance->nodeListCount <= max;
  if (cached && instance->validity)
    for (int k = 0; k < 3; ++k)
      cached = cached && query->min[k] >= instance->validity->min[k] && query->max[k] <= instance->validity->max[k];
  if (cached) {
    count = instance->nodeListCount;
    // memmove, because the caller's list may overlap the stored one.
    if (list != instance->nodeList) std::memmove(list, instance->nodeList, size_t(count) * sizeof *list);
    if (validity && instance->validity && validity != instance->validity) *validity = *instance->validity;
    // The full mark depends on the room at the time, which may differ now, so each entry gets
    // another chance to split.
    for (int i = 0; i < count; ++i) list[i].flags &= ~BCOLLNODEINFO_FULL;
  } else {
    _TBCollMeshNodeInfo root{};
    root.node = &mesh->nodes[1];
    std::memcpy(root.min, mesh->min, 16);
    std::memcpy(root.max, mesh->max, 16);
    root.min[3] = root.max[3] = 1.0f;
    moveBox(root.min, root.max, offset, 1.0f);
    list[0] = root;
    count = 1;
    if (validity) {
      // Starts far beyond the mesh and is narrowed below by the children left out.
      for (int k = 0; k < 3; ++k) {
        validity->min[k] = root.min[k] - 10000.0f;
        validity->max[k] = root.max[k] + 10000.0f;
      }
      validity->min[3] = validity->max[3] = 1.0f;
    }
  }
  auto child = [](const _TBCollisionMesh* m, const _TBCollMeshNodeInfo& parent, int c, const float* min,
                  const float* max) {
    _TBCollMeshNodeInfo e{};
    const _TBCollisionMeshNode* node = parent.node;
    e.depth = uint8_t(parent.depth + 1);
    std::memcpy(e.min, min, 16);
    std::memcpy(e.max, max, 16);
    if (node->flags & (c == 0 ? BCOLLNODE_A_TRIANGLE : BCOLLNODE_B_TRIANGLE)) {
      e.triangle = node->child[c];
      e.flags = BCOLLNODEINFO_TRIANGLE;
    } else {
      e.node = &m->nodes[node->child[c]];
    }
    return e;
  };
  for (bool changed = true; changed;) {
    changed = false;
    // Children appended during a pass wait for the next one, so large nodes at the front are split
    // before the room goes to finer ones.
    int present = count;
    for (int i = 0; i < present; ++i) {
      _TBCollMeshNodeInfo& e = list[i];
      if (e.flags & BCOLLNODEINFO_TRIANGLE) continue;
      // A node marked full is looked at again only once there is room for its second child.
      if ((e.flags & BCOLLNODEINFO_FULL) && count == max) continue;
      if (keepLeafParents && (e.node->flags & (BCOLLNODE_A_TRIANGLE | BCOLLNODE_B_TRIANGLE))) continue;
      float childMin[2][4], childMax[2][4];
      bCollisionMeshChildBoxes(e.node, e.min, e.max, childMin, childMax);
      bool meets[2];
      for (int c = 0; c < 2; ++c) {
        meets[c] = strictlyOverlapping(childMin[c], childMax[c], query->min, query->max);
        if (meets[c] || !validity) continue;
        for (int k = 0; k < 3; ++k) {
          // Growing the query up to the left-out child's near side would still miss it, so
          // validity ends there. With the query starting at x = 2 and a child ending at 1.5, the
          // minimum rises to 1.5. One separating axis is enough, hence the break.
          if (childMax[c][k] < query->min[k]) {
            if (childMax[c][k] > validity->min[k]) validity->min[k] = childMax[c][k];
            break;
          }
          if (childMin[c][k] > query->max[k]) {
            if (childMin[c][k] < validity->max[k]) validity->max[k] = childMin[c][k];
            break;
          }
        }
      }
      if (meets[0] && meets[1]) {
        if (count < max) {
          // Copied first, because e refers to list[i], which the next line overwrites.
          const _TBCollMeshNodeInfo parent = e;
          list[i] = child(mesh, parent, 0, childMin[0], childMax[0]);
          list[count++] = child(mesh, parent, 1, childMin[1], childMax[1]);
          changed = true;
        } else {
          // No room for a second entry: the node stays whole, so the list still covers the query,
          // only more coarsely.
          e.flags |= BCOLLNODEINFO_FULL;
        }
      } else if (meets[0] || meets[1]) {
        // One child replaces its parent in the same slot, so this narrowing works even in a full
        // list.
        const int c = meets[0] ? 0 : 1;
        const _TBCollMeshNodeInfo parent = e;
        list[i] = child(mesh, parent, c, childMin[c], childMax[c]);
        changed = true;
      } else {
        // Dropping an entry from a full list frees a slot, so another pass is due for nodes marked
        // full.
        if (count == max) changed = true;
        std::memmove(&list[i], &list[i + 1], size_t(count - i - 1) * sizeof *list);
        --count;
        --present;
        // The next entry slides into slot i and would be skipped without the step back.
        --i;
      }
    }
  }
  // The instance keeps the pointers, not copies, so list and validity must stay alive and
  // unchanged for as long as it uses them.
  if (store && instance && useFastAABBMeshNodeLists) {
    instance->nodeList = list;
    instance->nodeListCount = count;
    instance->validity = validity;
  }
  return count;
}

int bRemoveRedundantTriangleCollisions(const _TBCollisionMesh* mesh, _TBCollision* records, int* count,
                                       int maxRemovals) {
  if (!bRemoveRedundant) return 0;
  // At least one record stays: with 3 records and 8 allowed removals, at most 2 go.
  const int k = maxRemovals < *count - 1 ? maxRemovals : *count - 1;
  if (k < 1) return 0;
  int marked = 0;
  auto mark = [&marked](_TBCollision& r) {
    if (!(r.started & BCOLL_MARKED)) ++marked;
    r.started |= BCOLL_MARKED;
  };
  for (int a = 0; a < *count && marked < k; ++a)
    for (int b = a + 1; b < *count && marked < k; ++b) {
      // A code of 0 wraps to a huge unsigned value in the test below and so fails it, as codes
      // above 6 do.
      const _TBCollisionTriangleRef &ra = records[a].b, &rb = records[b].b;
      // Only vertices and edges (codes 1-6) lie in another triangle.
      if (!(ra.part - 1u < 6u) && !(rb.part - 1u < 6u)) continue;
      if (ra.triangle >= mesh->triangleCount || rb.triangle >= mesh->triangleCount) continue;
      const _TBCollisionMeshTriangle &ta = mesh->triangles[ra.triangle], &tb = mesh->triangles[rb.triangle];
      // Only one of a pair is marked, so a shared contact survives. If three triangles report the
      // same vertex, the first falls to the second and the second to the third, which stays.
      if (featureInTriangle(ta, ra.part, tb)) mark(records[a]);
      else if (featureInTriangle(tb, rb.part, ta)) mark(records[b]);
    }
  int removed = 0;
  // Removing from the back keeps the indices still to be visited valid.
  for (int i = *count - 1; i >= 0; --i)
    if (records[i].started & BCOLL_MARKED) {
      if (i + 1 < *count) std::memmove(&records[i], &records[i + 1], size_t(*count - i - 1) * sizeof *records);
      --*count;
      ++removed;
    }
  return removed;
}

int bCollideAABoxPlanes(const _TBCollisionAABox* box, TBCollisionTest planeTest, _TBCollisionParameters* p) {
  float centre[3];
  for (int k = 0; k < 3; ++k) centre[k] = (box->min[k] + box->max[k]) * 0.5f;
  // Faces 0 to 2 are the maximum sides in x, y and z, and 3 to 5 the minimum sides; face 4 is the
  // minimum y side.
  for (int face = 0; face < 6; ++face) {
    const int axis = face % 3;
    const bool maximum = face < 3;
    const float at = maximum ? box->max[axis] : box->min[axis];
    // A face whose plane lies outside the swept box on its axis cannot be reached.
    if (!(p->boxMin[axis] <= at && at <= p->boxMax[axis])) continue;
    // A minimum face looks outwards with a negative normal, so its distance changes sign: minimum
    // y = -2 gives normal (0, -1, 0) and d = 2.
    _TBCollisionPlane plane{{0, 0, 0}, maximum ? at : -at};
    plane.normal[axis] = maximum ? 1.0f : -1.0f;
    // The plane is endless, so only contacts within the face, give or take bcEpsilon, are kept;
    // along the face's own axis the point must lie in the box's half on that side. The filter
    // reads r.point, so the flags must ask for points.
    runFiltered(planeTest, &plane, p, [&](const _TBCollision& r) {
      for (int k = 0; k < 3; ++k) {
        const float c = r.point[k];
        if (k != axis) {
          if (c < box->min[k] - bcEpsilon || c > box->max[k] + bcEpsilon) return false;
        } else if (maximum ? (c < centre[k] || c > box->max[k] + bcEpsilon)
                           : (c < box->min[k] - bcEpsilon || c > centre[k])) {
          return false;
        }
      }
      return true;
    });
    if (p->count >= p->max) return 1;
  }
  return 0;
}

int bCollideAABoxLines(const _TBCollisionAABox* box, TBCollisionTest lineTest, _TBCollisionParameters* p) {
  float corner[8][4], centre[3];
  for (int c = 0; c < 8; ++c) {
    corner[c][0] = (c == 1 || c == 2 || c == 5 || c == 6) ? box->max[0] : box->min[0];
    corner[c][1] = (c == 2 || c == 3 || c == 6 || c == 7) ? box->max[1] : box->min[1];
    corner[c][2] = c >= 4 ? box->max[2] : box->min[2];
    corner[c][3] = 1.0f;
  }
  for (int k = 0; k < 3; ++k) centre[k] = (box->min[k] + box->max[k]) * 0.5f;
  for (const auto& edge : bCollisionBoxLineList) {
    const float *s = corner[edge[0]], *e = corner[edge[1]];
    bool outside = false;
    // An edge is skipped when both its ends lie beyond the same side of the swept box.
    for (int k = 0; k < 3 && !outside; ++k)
      outside = (s[k] < p->boxMin[k] && e[k] < p->boxMin[k]) || (s[k] > p->boxMax[k] && e[k] > p->boxMax[k]);
    if (outside) continue;
    _TBCollisionLine line;
    std::memcpy(line.start, s, 16);
    std::memcpy(line.end, e, 16);
    // Keeps contacts whose normal points away from the box's centre on each axis. With the centre
    // at 0, a point at x = 1 and normal x = -0.5 give -0.5, and the record is dropped. Point and
    // normal must both be requested.
    runFiltered(lineTest, &line, p, [&](const _TBCollision& r) {
      for (int k = 0; k < 3; ++k)
        if (!(r.normal[k] * (r.point[k] - centre[k]) > -bcEpsilon)) return false;
      return true;
    });
    if (p->count >= p->max) return 1;
  }
  return 0;
}

_TBCollisionMeshInstance* bcCollisionMeshInstanceCreate(_TBCollisionMeshInstance* instance,
                                                        _TBCollisionMesh* source, const float* position,
                                                        const float* orientation) {
  // Records who owns the memory: caller storage is flagged, a heap block is not.
  uint32_t storage = BCOLLMESH_CALLERSTORAGE;
  if (!instance) {
    instance = static_cast<_TBCollisionMeshInstance*>(
        bkHeapAllocEx(sizeof(_TBCollisionMeshInstance), "File", __LINE__, 0x2009, bGetCurrentGroup(), 16));
    if (!instance) {
      bkPrintf("bcCollisionMeshInstanceCreate: ERROR - out of memory for an instance of collision mesh 0x%08X\n",
               source->info.crc);
      // The source is still untouched here, so a failed allocation leaves its instance count
      // right.
      return nullptr;
    }
    storage = 0;
  }
  *static_cast<_TBCollisionMesh*>(instance) = *source;
  // The copy brought over the source's own storage flag, so it is cleared before the instance's is
  // set. The geometry pointers were copied too and still refer to the source's data, which must
  // outlive the instance.
  instance->flags = (instance->flags & ~BCOLLMESH_CALLERSTORAGE) | storage | BCOLLMESH_INSTANCE;
  instance->loaded = 0;  // shares the source's block; bDeleteCollisionMesh leaves it alone
  instance->source = source;
  ++source->instanceCount;
  // A source that is itself an instance may have a stored list, but the copy covers only the mesh
  // part, so these fields must be set here.
  instance->nodeList = nullptr;
  instance->nodeListCount = 0;
  instance->validity = nullptr;
  // A null position or orientation keeps what was copied from the source.
  if (position) bcCollisionMeshSetPosition(instance, position);
  if (orientation) bcCollisionMeshSetOrientation(instance, orientation);
  return instance;
}
