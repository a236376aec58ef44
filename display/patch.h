// Bezier and B-spline patches: a grid of control vertices tessellated at the
// global subdivision levels into a vertex grid, reordered into one triangle
// strip per sub-patch and drawn. Cubic patches use forward differences, other
// B-splines direct evaluation of the basis. Tessellation runs only when the
// patch is dirty, the levels changed or a recalculation is forced.
#pragma once
#include <cstdint>

#include "display/primitive.h"

struct _TBTexture;

enum { BPATCHTYPE_BEZIER = 0, BPATCHTYPE_BSPLINE = 1 };
enum : uint32_t { BPATCHFLAG_DIRTY = 1u, BPATCHFLAG_NOTOWNED = 0x80000000u };
// Knot clamping of B-splines.
enum { BPATCHCLAMP_VSTART = 1, BPATCHCLAMP_VEND = 2, BPATCHCLAMP_USTART = 4, BPATCHCLAMP_UEND = 8 };

/// A patch as the actor loader leaves it (pointers fixed, texture resolved).
struct _TBPatch {
  uint32_t type;      // BPATCHTYPE_BEZIER or _BSPLINE; others are neither tessellated nor drawn
  uint32_t flags;     // BPATCHFLAG_DIRTY, BPATCHFLAG_NOTOWNED (the record is not freed by bdDeletePatch)
  uint32_t countU, countV;
  uint32_t vertexType;        // of the control vertices: one with position, normal, texture and colour
  const uint16_t* indices;    // countU × countV control vertex indices, row by row, or null
  const void* controls;       // control vertex data
  uint32_t controlCount;      // vertices in controls (indices must be below it); 0: countU × countV
  _TBPrimVertex* grid;        // tessellated vertices (bAllocatePatchMemory)
  uint32_t clamping;          // BPATCHCLAMP_ bits
  uint32_t stripCount;        // strip vertices per sub-patch
  uint32_t degree;            // 3 for Bezier patches
  uint8_t subU, subV;         // subdivisions of the current tessellation
  uint8_t allocSubU, allocSubV;  // subdivisions the buffers were sized for
  _TBTexture* texture;
  _TBPrimVertex* strips;
};

extern uint32_t bPatchSubDivisionsU;  // 16; only the low byte reaches the patches
extern uint32_t bPatchSubDivisionsV;  // 16
extern int32_t bPatchForceRecalc;     // not 0: every draw re-tessellates
extern const float bBezierBasisMatrix[4][4];
extern const float bBSplineBasisMatrix[4][4];

/// Sizes the grid and strip buffers for the current global levels; 1 done, 0 without memory (buffers empty).
int bAllocatePatchMemory(_TBPatch* patch);
/// Frees the buffers and, unless BPATCHFLAG_NOTOWNED, the record (a heap block).
void bdDeletePatch(_TBPatch* patch);
/// Draws with the current object matrix, re-tessellating first when needed.
void bdDrawPatch(_TBPatch* patch);
/// Re-tessellates when dirty, when the levels changed or when forced.
void bTessellatePatch(_TBPatch* patch);
// The tessellators, chosen by bTessellatePatch; each returns 1 when done, 0 when the patch cannot be
// tessellated (no sub-patches, no buffers, or a control point outside the data).
/// A single cubic Bezier patch by forward differences, then its strips.
int bBezierPatchTessellateCubic(_TBPatch* patch);
/// Every cubic Bezier sub-patch (control offsets 0, 3, 6, …) and its strips.
int bBezierPatchTessellateNxM(_TBPatch* patch);
/// The cubic Bezier sub-patch whose first control point is (uStart, vStart) into the grid.
int bBezierPatchTessellateCubicSubPatch(_TBPatch* patch, unsigned int uStart, unsigned int vStart);
/// A single cubic B-spline span with uniform, unclamped knots by forward differences, then its strips.
int bUniformUnclampedBSplinePatchTessellateCubic(_TBPatch* patch);
/// Every span of a uniform, unclamped cubic B-spline and its strips.
int bUniformUnclampedBSplinePatchTessellateCubicNxM(_TBPatch* patch);
/// Span (su, sv) of a uniform, unclamped cubic B-spline into the grid.
int bUniformUnclampedBSplinePatchTessellateCubicSubPatch(_TBPatch* patch, unsigned int su, unsigned int sv);
/// A single B-spline span of any degree and clamping by direct evaluation, then its strips.
int bBSplinePatchTessellate(_TBPatch* patch);
/// Every B-spline span by direct evaluation and its strips.
int bBSplinePatchTessellateNxM(_TBPatch* patch);
/// Span (su, sv) by direct evaluation of the basis into the grid, every vertex written.
int bBSplineTessellateSubPatch(_TBPatch* patch, unsigned int su, unsigned int sv);
/// The twelve forward-difference matrices (position, normal, texture, colour) of the sub-patch whose first
/// control point is (uStart, vStart): row 0 the value and U differences, rows 1-3 the V differences.
int bBezierPatchCalculateForwardDifferenceMatrices(_TBPatch* patch, float D[12][4][4], int uStart, int vStart);
int bBSplinePatchCalculateForwardDifferenceMatrices(_TBPatch* patch, float D[12][4][4], int uStart, int vStart);
/// The single sub-patch's grid into its strip.
int bGeneratePatchStrips(_TBPatch* patch);
/// One sub-patch's grid block into its strip block: (a, b) are control offsets for a Bezier patch (divided by
/// the degree), span indices for a B-spline.
int bGenerateSubPatchStrips(_TBPatch* patch, unsigned int a, unsigned int b);
/// Sub-patches (Bezier) or spans (B-spline) in U and V; 0 for other types or too few control points.
void bPatchSubPatchCounts(const _TBPatch* patch, uint32_t* nU, uint32_t* nV);
/// B-spline basis N(i, k) at u in the U direction (V: splineBlendV).
float splineBlendU(const _TBPatch* patch, unsigned int i, unsigned int k, float u);
float splineBlendV(const _TBPatch* patch, unsigned int i, unsigned int k, float v);
