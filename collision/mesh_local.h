// What the mesh loader, queries and walkers share inside the collision module.
#pragma once
#include <cstdint>
#include <cstring>

#include "collision/collision_mesh.h"

/// Deepest tree node the loader accepts below the root: the walkers recurse once per level.
constexpr int BCOLLMESH_MAXTREEDEPTH = 64;

/// A box corner as four lanes (x, y, z, w), so a node's child boxes decode in a few vector steps.
typedef float BCollisionLanes __attribute__((vector_size(16)));
typedef int32_t BCollisionLaneMask __attribute__((vector_size(16)));

inline BCollisionLanes bCollisionLoadLanes(const float* v) {
  BCollisionLanes l;
  std::memcpy(&l, v, sizeof l);
  return l;
}

/// Both children's boxes of a tree node from the parent's box, lane by lane as the scalar decoding: each child
/// edge the flags give it is the parent's edge moved in by inset/255 of the parent's extent; w stays the parent's.
inline void bCollisionMeshChildLanes(const _TBCollisionMeshNode* node, BCollisionLanes min, BCollisionLanes max,
                                     BCollisionLanes childMin[2], BCollisionLanes childMax[2]) {
  const uint8_t* in = node->inset;
  const BCollisionLaneMask lowInset = {in[0], in[1], in[2], 0}, highInset = {in[3], in[4], in[5], 0};
  const BCollisionLanes extent = max - min;
  const BCollisionLanes low = min + __builtin_convertvector(lowInset, BCollisionLanes) * extent / 255.0f;
  const BCollisionLanes high = max - __builtin_convertvector(highInset, BCollisionLanes) * extent / 255.0f;
  const int f = node->flags;
  const BCollisionLaneMask xyz = {-1, -1, -1, 0};
  const BCollisionLaneMask lowToA =
      BCollisionLaneMask{f & BCOLLNODE_MINX_A, f & BCOLLNODE_MINY_A, f & BCOLLNODE_MINZ_A, 0} != 0;
  const BCollisionLaneMask highToA =
      BCollisionLaneMask{f & BCOLLNODE_MAXX_A, f & BCOLLNODE_MAXY_A, f & BCOLLNODE_MAXZ_A, 0} != 0;
  auto pick = [](BCollisionLaneMask m, BCollisionLanes a, BCollisionLanes b) {
    return BCollisionLanes((m & BCollisionLaneMask(a)) | (~m & BCollisionLaneMask(b)));
  };
  childMin[0] = pick(lowToA, low, min);
  childMin[1] = pick(~lowToA & xyz, low, min);
  childMax[0] = pick(highToA, high, max);
  childMax[1] = pick(~highToA & xyz, high, max);
}

/// Both children's boxes of a tree node from the parent's box.
void bCollisionMeshChildBoxes(const _TBCollisionMeshNode* node, const float* parentMin, const float* parentMax,
                              float childMin[2][4], float childMax[2][4]);
/// Triangle index of the mesh in mesh space (vertices and normal with w = 1); the index must be valid.
void bCollisionMeshTriangle(const _TBCollisionMesh* mesh, unsigned int index, _TBCollisionTriangle* out);
/// The cells [first, end) of a grid axis that the interval [lo, hi] reaches, clamped to the grid (a cell
/// size of 0: cell 0 alone). Returns whether the range holds a cell.
int bCollisionMeshCellRange(const _TBCollisionMesh* mesh, int axis, float lo, float hi, int* first, int* end);
/// Where cell index starts and ends along the axis; the last cell ends at the mesh's maximum.
void bCollisionMeshCellSpan(const _TBCollisionMesh* mesh, int axis, int index, float* start, float* finish);
