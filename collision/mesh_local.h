// What the mesh loader, queries and walkers share inside the collision module.
#pragma once
#include "collision/collision_mesh.h"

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
