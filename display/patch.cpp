/*
 * Turns Bezier and B-spline control points into triangle strips and draws them. bdDrawPatch has
 * bTessellatePatch rebuild a patch when it is dirty, its levels differ from the global ones or a
 * rebuild is forced; that picks a tessellator by type, degree and clamping. A tessellator fills
 * the patch's vertex grid, in which neighbouring sub-patches share their border rows and columns,
 * and the strips are then copied out of the grid into one block per sub-patch. A stripCount of 0
 * means there is nothing to draw.
 */
#include "display/patch.h"

#include <cstring>

#include "display/texture.h"
#include "display/view.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/vector.h"

// A change here reaches a patch when it is next drawn, since the levels stored in the patch then
// differ.
uint32_t bPatchSubDivisionsU = 16;
uint32_t bPatchSubDivisionsV = 16;
// While this is not 0, patches are tessellated again on each draw.
int32_t bPatchForceRecalc = 0;
// Rows go from the cubed power of the parameter down to the constant, columns by control point: at
// 0 just the last row counts, which gives the first control point alone.
const float bBezierBasisMatrix[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};
// Laid out the same way; at 0 the weights are 1/6, 2/3, 1/6 and 0, so the surface need not pass
// through a control point.
const float bBSplineBasisMatrix[4][4] = {{-1.0f / 6, 0.5f, -0.5f, 1.0f / 6},
                                         {0.5f, -1.0f, 0.5f, 0.0f},
                                         {-0.5f, 0.0f, 0.5f, 0.0f},
                                         {1.0f / 6, 2.0f / 3, 1.0f / 6, 0.0f}};

namespace {

constexpr int kChannels = 12;  // position 3, normal 3, texture 2, colour 4

// Levels as stored in a patch: the low byte, at least 1.
uint8_t level(uint32_t global) { return static_cast<uint8_t>((global & 0xFF) ? (global & 0xFF) : 1); }

// A row of quads takes two vertices per column line and two repeats to join the next row: levels
// of 16 and 16 give 16 * (2 * 17 + 2) = 576.
uint32_t stripVerticesPerSubPatch(uint32_t subU, uint32_t subV) { return subV * (2 * (subU + 1) + 2); }

// Neighbours share a column, so two sub-patches at level 16 are 33 vertices wide, not 34.
uint32_t gridWidth(const _TBPatch* p, uint32_t nU) { return nU * p->subU + 1; }

// x · y.
void product(float out[4][4], const float x[4][4], const float y[4][4]) { bmGCMatMultiply44(out, y, x); }

// The twelve channels of control point (row, column); false when it lies outside the data.
bool controlChannels(const _TBPatch* p, uint32_t row, uint32_t column, float out[kChannels]) {
  if (row >= p->countV || column >= p->countU) return false;
  uint32_t index = row * p->countU + column;
  const uint32_t available = p->controlCount ? p->controlCount : p->countU * p->countV;
  if (p->indices) index = p->indices[index];
  // Checked after the index table has been applied, since an entry there can name a point beyond
  // the control data.
  if (index >= available) return false;
  const int t = static_cast<int>(p->vertexType);
  const int* off = vertexOffsetTable[t];
  const auto* v = static_cast<const uint8_t*>(p->controls) + static_cast<size_t>(index) * vertexSizeTable[t];
  std::memcpy(out, v + off[0], 12);
  std::memcpy(out + 3, v + off[1], 12);
  std::memcpy(out + 6, v + off[2], 8);
  // Colours become floats from 0 to 255, so that they are blended just like positions.
  for (int c = 0; c < 4; ++c) out[8 + c] = static_cast<float>(v[off[3] + c]);
  return true;
}

// A control vertex type the tessellators can read: all four components present.
bool readable(const _TBPatch* p) {
  // The type is tested against the count first because the tables are indexed with it.
  if (!p->controls || p->vertexType >= BVERTTYPE_COUNT || vertexSizeTable[p->vertexType] <= 0) return false;
  for (int c = 0; c < 4; ++c)
    if (vertexOffsetTable[p->vertexType][c] < 0) return false;
  return true;
}

uint8_t packColour(float c) {
  // Written as a negated test so that a NaN gives 0 too, instead of reaching the cast.
  if (!(c > 0.0f)) return 0;
  if (c >= 255.0f) return 255;
  return static_cast<uint8_t>(c);  // truncation
}

void writeVertex(_TBPrimVertex& v, const float ch[kChannels]) {
  v.x = ch[0];
  v.y = ch[1];
  v.z = ch[2];
  float n[3];
  // A blend of unit normals is in general shorter than 1, so it is normalised again.
  bmVanillaVectorNorm(n, ch + 3);
  v.nx = n[0];
  v.ny = n[1];
  v.nz = n[2];
  v.u = ch[6];
  v.v = ch[7];
  v.r = packColour(ch[8]);
  v.g = packColour(ch[9]);
  v.b = packColour(ch[10]);
  v.a = packColour(ch[11]);
}

// Turns cubic coefficients into the value at 0 and the first, second and third differences for
// step d. For the cube of t and d = 0.5 these are 0, 0.125, 0.75 and 0.75, and adding them up
// gives 0, 0.125, 1 and so on.
void stepMatrix(float e[4][4], float d) {
  const float d2 = d * d, d3 = d2 * d;
  const float m[4][4] = {{0, 0, 0, 1}, {d3, d2, d, 0}, {6 * d3, 2 * d2, 0, 0}, {6 * d3, 0, 0, 0}};
  std::memcpy(e, m, sizeof m);
}

// The forward-difference matrices of the 4 × 4 control points from (uStart, vStart); false if one is missing.
bool differenceMatrices(const _TBPatch* p, const float basis[4][4], float D[kChannels][4][4], int uStart,
                        int vStart) {
  float G[kChannels][4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float ch[kChannels];
      if (!controlChannels(p, uint32_t(vStart + i), uint32_t(uStart + j), ch)) return false;
      for (int k = 0; k < kChannels; ++k) G[k][i][j] = ch[k];
    }
  float eV[4][4], eU[4][4], eUT[4][4], mT[4][4];
  // The levels are divisors here and must not be 0; bTessellatePatch stores at least 1.
  stepMatrix(eV, 1.0f / p->subV);
  stepMatrix(eU, 1.0f / p->subU);
  bmGCMatTranspose(eUT, eU);
  bmGCMatTranspose(mT, basis);
  float left[4][4];
  // The outer factors are the same for all twelve channels and are made once. In each result the
  // corner value is at [0][0], with differences along v down the rows and along u across the
  // columns.
  product(left, eV, basis);
  float right[4][4];
  product(right, mT, eUT);
  for (int k = 0; k < kChannels; ++k) {
    float t[4][4];
    product(t, left, G[k]);
    product(D[k], t, right);
  }
  return true;
}

// Moves one step along v. Rows are taken from the top, so each adds the next row as it was before
// the step; the last row is constant for a cubic.
void stepV(float D[kChannels][4][4]) {
  for (int k = 0; k < kChannels; ++k)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) D[k][r][c] += D[k][r + 1][c];
}

void stepU(float D[kChannels][4][4]) {
  for (int k = 0; k < kChannels; ++k)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) D[k][r][c] += D[k][r][c + 1];
}

// Forward-difference tessellation of one cubic sub-patch into the grid from (row0, col0).
void forwardDifference(_TBPatch* p, float D[kChannels][4][4], uint32_t row0, uint32_t col0, bool skipRow,
                       bool skipColumn, uint32_t width) {
  uint32_t rows = p->subV + 1u;
  // The neighbour has already written this border row, so the differences are moved one step on
  // and one row fewer is written.
  if (skipRow) {
    stepV(D);
    ++row0;
    --rows;
  }
  uint32_t columns = p->subU + 1u;
  if (skipColumn) {
    stepU(D);
    ++col0;
    --columns;
  }
  for (uint32_t r = 0; r < rows; ++r) {
    float f[kChannels][4];
    // The steps along u work on a copy, because D still needs its first row for the next step
    // along v.
    for (int k = 0; k < kChannels; ++k) std::memcpy(f[k], D[k][0], sizeof f[k]);
    _TBPrimVertex* out = p->grid + static_cast<size_t>(row0 + r) * width + col0;
    for (uint32_t c = 0; c < columns; ++c) {
      float ch[kChannels];
      for (int k = 0; k < kChannels; ++k) ch[k] = f[k][0];
      writeVertex(out[c], ch);
      for (int k = 0; k < kChannels; ++k) {
        // Lowest order first, so each sum uses the old value of the next difference.
        f[k][0] += f[k][1];
        f[k][1] += f[k][2];
        f[k][2] += f[k][3];
      }
    }
    stepV(D);
  }
}

// Knots are a whole unit apart, and a clamped end repeats its end value. A cubic with 5 control
// points clamped at both ends has 0, 0, 0, 0, 1, 2, 2, 2, 2; unclamped it runs from -3 to 5.
float knot(const _TBPatch* p, int j, uint32_t count, uint32_t startBit, uint32_t endBit) {
  const int degree = static_cast<int>(p->degree);
  if (j <= degree && (p->clamping & startBit)) return 0.0f;
  if (j > static_cast<int>(count) && (p->clamping & endBit)) return static_cast<float>(count - p->degree);
  return static_cast<float>(j - degree);
}

// The recursive B-spline blending function of degree k. Repeated knots make spans of no width;
// those terms are left out, which avoids dividing by 0.
float blend(const _TBPatch* p, int i, int k, float t, uint32_t count, uint32_t startBit, uint32_t endBit) {
  const float ki = knot(p, i, count, startBit, endBit), ki1 = knot(p, i + 1, count, startBit, endBit);
  if (k == 0) return ki <= t && t < ki1 ? 1.0f : 0.0f;
  const float kik = knot(p, i + k, count, startBit, endBit), kik1 = knot(p, i + k + 1, count, startBit, endBit);
  float sum = 0.0f;
  if (kik - ki != 0.0f) sum += (t - ki) / (kik - ki) * blend(p, i, k - 1, t, count, startBit, endBit);
  if (kik1 - ki1 != 0.0f) sum += (kik1 - t) / (kik1 - ki1) * blend(p, i + 1, k - 1, t, count, startBit, endBit);
  return sum;
}

// The spans exclude their upper end, so at the very end every blend would be 0. With 5 control
// points and degree 3 a parameter of 2 is pulled back to just under it.
float parameter(float t, uint32_t count, uint32_t degree) {
  const float end = static_cast<float>(count - degree);
  return t >= end ? end - 0.00001f : t;
}

// Direct evaluation of one B-spline span into the grid, every vertex written.
bool evaluateSpan(_TBPatch* p, uint32_t su, uint32_t sv, uint32_t width) {
  const uint32_t d = p->degree;
  // Border vertices are computed again by the neighbouring span, unlike in the forward-difference
  // path, where borders can be skipped.
  for (uint32_t i = 0; i <= p->subV; ++i)
    for (uint32_t j = 0; j <= p->subU; ++j) {
      const float v = static_cast<float>(sv) + static_cast<float>(i) / p->subV;
      const float u = static_cast<float>(su) + static_cast<float>(j) / p->subU;
      float sum[kChannels] = {};
      for (uint32_t k = 0; k <= d; ++k) {
        const float bv = splineBlendV(p, sv + k, d, v);
        // Points without weight are not fetched, so they cannot make the span fail.
        if (bv == 0.0f) continue;
        for (uint32_t l = 0; l <= d; ++l) {
          const float w = bv * splineBlendU(p, su + l, d, u);
          if (w == 0.0f) continue;
          float ch[kChannels];
          if (!controlChannels(p, sv + k, su + l, ch)) return false;
          for (int c = 0; c < kChannels; ++c) sum[c] += w * ch[c];
        }
      }
      writeVertex(p->grid[static_cast<size_t>(sv * p->subV + i) * width + su * p->subU + j], sum);
    }
  return true;
}

// The sub-patch's grid block into its strip block, snaking across the rows.
void subPatchStrips(_TBPatch* p, uint32_t su, uint32_t sv, uint32_t nU, uint32_t width) {
  const uint32_t subU = p->subU, subV = p->subV;
  _TBPrimVertex* out = p->strips + static_cast<size_t>(su + sv * nU) * p->stripCount;
  const uint32_t firstRow = sv * subV, firstCol = su * subU, lastCol = firstCol + subU;
  auto at = [&](uint32_t row, uint32_t col) -> const _TBPrimVertex& { return p->grid[size_t(row) * width + col]; };
  // Even rows run from the last column to the first and odd rows back, so a row starts where the
  // one above ended. The repeated last vertex gives triangles without area at the turn.
  for (uint32_t k = 0; k < subV; ++k) {
    const uint32_t r = firstRow + k;
    if (k % 2 == 0) {
      // Compares before counting down, so the first column is included even when it is 0 and the
      // index is unsigned.
      for (uint32_t c = lastCol + 1; c-- > firstCol;) {
        *out++ = at(r, c);
        *out++ = at(r + 1, c);
      }
      *out++ = at(r + 1, firstCol);
      *out++ = at(r + 1, firstCol);
    } else {
      for (uint32_t c = firstCol; c <= lastCol; ++c) {
        *out++ = at(r + 1, c);
        *out++ = at(r, c);
      }
      *out++ = at(r + 1, lastCol);
      *out++ = at(r + 1, lastCol);
    }
  }
}

// A patch the tessellators can write: sub-patches, readable control points and buffers.
bool tessellatable(const _TBPatch* p, uint32_t* nU, uint32_t* nV) {
  // Fills in the counts even when the answer is false.
  bPatchSubPatchCounts(p, nU, nV);
  return *nU > 0 && *nV > 0 && readable(p) && p->grid && p->strips;
}

// The patch is its one sub-patch (countU = countV = degree + 1).
bool single(const _TBPatch* p) { return p->countU == p->degree + 1 && p->countV == p->degree + 1; }

}  // namespace

void bPatchSubPatchCounts(const _TBPatch* p, uint32_t* nU, uint32_t* nV) {
  uint32_t u = 0, v = 0;
  // More control points than the degree are required, which also keeps the unsigned subtractions
  // below from wrapping.
  if (p && p->degree > 0 && p->countU > p->degree && p->countV > p->degree) {
    if (p->type == BPATCHTYPE_BEZIER) {
      // Bezier sub-patches share just their border points: 7 points of degree 3 make 2. A B-spline
      // moves on by one point, so there the same 7 make 4.
      u = (p->countU - 1) / p->degree;
      v = (p->countV - 1) / p->degree;
    } else if (p->type == BPATCHTYPE_BSPLINE) {
      u = p->countU - p->degree;
      v = p->countV - p->degree;
    }
  }
  if (nU) *nU = u;
  if (nV) *nV = v;
}

float splineBlendU(const _TBPatch* p, unsigned int i, unsigned int k, float u) {
  return blend(p, int(i), int(k), parameter(u, p->countU, p->degree), p->countU, BPATCHCLAMP_USTART,
               BPATCHCLAMP_UEND);
}

float splineBlendV(const _TBPatch* p, unsigned int i, unsigned int k, float v) {
  return blend(p, int(i), int(k), parameter(v, p->countV, p->degree), p->countV, BPATCHCLAMP_VSTART,
               BPATCHCLAMP_VEND);
}

int bBezierPatchCalculateForwardDifferenceMatrices(_TBPatch* p, float D[12][4][4], int uStart, int vStart) {
  return differenceMatrices(p, bBezierBasisMatrix, D, uStart, vStart) ? 1 : 0;
}

int bBSplinePatchCalculateForwardDifferenceMatrices(_TBPatch* p, float D[12][4][4], int uStart, int vStart) {
  return differenceMatrices(p, bBSplineBasisMatrix, D, uStart, vStart) ? 1 : 0;
}

// The start is a control point, not a sub-patch number: with subV 16 a vStart of 3 writes from
// grid row 16, leaving that shared row to the sub-patch before it.
int bBezierPatchTessellateCubicSubPatch(_TBPatch* p, unsigned int uStart, unsigned int vStart) {
  uint32_t nU = 0, nV = 0;
  // Bezier sub-patches step by 3 control points; higher degrees are not tessellated.
  if (!tessellatable(p, &nU, &nV) || p->degree != 3) return 0;
  float D[kChannels][4][4];
  if (!bBezierPatchCalculateForwardDifferenceMatrices(p, D, int(uStart), int(vStart))) return 0;
  forwardDifference(p, D, p->subV * (vStart / 3), p->subU * (uStart / 3), vStart > 0, false, gridWidth(p, nU));
  return 1;
}

int bBezierPatchTessellateCubic(_TBPatch* p) {
  return bBezierPatchTessellateCubicSubPatch(p, 0, 0) && bGeneratePatchStrips(p);
}

int bBezierPatchTessellateNxM(_TBPatch* p) {
  if (p->countU == 4 && p->countV == 4) return bBezierPatchTessellateCubic(p);
  // Stops short of the last point, which closes the last sub-patch: 7 points give starts 0 and 3.
  // With 6, the start at 3 lacks a fourth point and the whole call returns 0.
  for (uint32_t vStart = 0; vStart + 1 < p->countV; vStart += 3)
    for (uint32_t uStart = 0; uStart + 1 < p->countU; uStart += 3)
      if (!bBezierPatchTessellateCubicSubPatch(p, uStart, vStart) || !bGenerateSubPatchStrips(p, uStart, vStart))
        return 0;
  return 1;
}

int bUniformUnclampedBSplinePatchTessellateCubicSubPatch(_TBPatch* p, unsigned int su, unsigned int sv) {
  uint32_t nU = 0, nV = 0;
  if (!tessellatable(p, &nU, &nV) || p->degree != 3) return 0;
  float D[kChannels][4][4];
  if (!bBSplinePatchCalculateForwardDifferenceMatrices(p, D, int(su), int(sv))) return 0;
  // Later sub-patches skip both the row and the column they share with an earlier one, so the
  // caller has to go through them in ascending order.
  forwardDifference(p, D, p->subV * sv, p->subU * su, sv > 0, su > 0, gridWidth(p, nU));
  return 1;
}

int bUniformUnclampedBSplinePatchTessellateCubic(_TBPatch* p) {
  return bUniformUnclampedBSplinePatchTessellateCubicSubPatch(p, 0, 0) && bGeneratePatchStrips(p);
}

int bUniformUnclampedBSplinePatchTessellateCubicNxM(_TBPatch* p) {
  if (single(p)) return bUniformUnclampedBSplinePatchTessellateCubic(p);
  // Adding the degree instead of subtracting it keeps the unsigned test right for small counts; 7
  // points of degree 3 give 0 to 3.
  for (uint32_t sv = 0; sv + p->degree < p->countV; ++sv)
    for (uint32_t su = 0; su + p->degree < p->countU; ++su)
      if (!bUniformUnclampedBSplinePatchTessellateCubicSubPatch(p, su, sv) || !bGenerateSubPatchStrips(p, su, sv))
        return 0;
  return 1;
}

int bBSplineTessellateSubPatch(_TBPatch* p, unsigned int su, unsigned int sv) {
  uint32_t nU = 0, nV = 0;
  // Takes other degrees than 3 as well, since the blends are evaluated directly.
  if (!tessellatable(p, &nU, &nV) || su >= nU || sv >= nV) return 0;
  return evaluateSpan(p, su, sv, gridWidth(p, nU)) ? 1 : 0;
}

int bBSplinePatchTessellate(_TBPatch* p) { return bBSplineTessellateSubPatch(p, 0, 0) && bGeneratePatchStrips(p); }

int bBSplinePatchTessellateNxM(_TBPatch* p) {
  if (single(p)) return bBSplinePatchTessellate(p);
  for (uint32_t sv = 0; sv + p->degree < p->countV; ++sv)
    for (uint32_t su = 0; su + p->degree < p->countU; ++su)
      if (!bBSplineTessellateSubPatch(p, su, sv) || !bGenerateSubPatchStrips(p, su, sv)) return 0;
  return 1;
}

int bGenerateSubPatchStrips(_TBPatch* p, unsigned int a, unsigned int b) {
  uint32_t nU = 0, nV = 0;
  if (!tessellatable(p, &nU, &nV)) return 0;
  // Bezier sub-patches are named by their first control point.
  const uint32_t su = p->type == BPATCHTYPE_BEZIER ? a / p->degree : a;
  const uint32_t sv = p->type == BPATCHTYPE_BEZIER ? b / p->degree : b;
  if (su >= nU || sv >= nV) return 0;
  subPatchStrips(p, su, sv, nU, gridWidth(p, nU));
  return 1;
}

// Builds the strips of the first sub-patch, which is the whole patch for the single-patch
// tessellators that call it.
int bGeneratePatchStrips(_TBPatch* p) { return bGenerateSubPatchStrips(p, 0, 0); }

// Sizes both buffers for the global levels and drops what they held, so the patch has to be
// tessellated afterwards. On failure it is left with neither buffer.
int bAllocatePatchMemory(_TBPatch* p) {
  if (!p) return 0;
  p->allocSubU = level(bPatchSubDivisionsU);
  p->allocSubV = level(bPatchSubDivisionsV);
  bkHeapFree(p->grid);
  bkHeapFree(p->strips);
  p->grid = nullptr;
  p->strips = nullptr;
  uint32_t nU = 0, nV = 0;
  bPatchSubPatchCounts(p, &nU, &nV);
  // Worked out in 64 bits and refused above 0x7FFFFFFF. One sub-patch at 16 by 16 takes 17 * 17 *
  // 36 = 10404 bytes of grid and 576 * 36 = 20736 of strips.
  const uint64_t gridBytes = (uint64_t(nU) * p->allocSubU + 1) * (uint64_t(nV) * p->allocSubV + 1) * 36;
  const uint64_t stripBytes = uint64_t(stripVerticesPerSubPatch(p->allocSubU, p->allocSubV)) * 36 * nU * nV;
  if (gridBytes > 0x7FFFFFFF || stripBytes > 0x7FFFFFFF) return 0;
  p->grid = static_cast<_TBPrimVertex*>(bkMalloc(gridBytes, BHEAPTAG_MALLOC_DISPLAY));
  // Without sub-patches the size would be 0; one vertex is asked for instead, so a null result
  // means failure.
  p->strips = static_cast<_TBPrimVertex*>(bkMalloc(stripBytes ? stripBytes : 36, BHEAPTAG_MALLOC_DISPLAY));
  if (!p->grid || !p->strips) {
    bkHeapFree(p->grid);
    bkHeapFree(p->strips);
    p->grid = p->strips = nullptr;
    return 0;
  }
  return 1;
}

// The buffers go in either case. Their pointers are cleared because a patch with the not-owned
// flag stays in existence.
void bdDeletePatch(_TBPatch* p) {
  if (!p) return;
  bkHeapFree(p->grid);
  bkHeapFree(p->strips);
  p->grid = p->strips = nullptr;
  if (!(p->flags & BPATCHFLAG_NOTOWNED)) bkHeapFree(p);
}

void bTessellatePatch(_TBPatch* p) {
  if (!p) return;
  const uint8_t u = level(bPatchSubDivisionsU), v = level(bPatchSubDivisionsV);
  if (!(p->flags & BPATCHFLAG_DIRTY) && p->subU == u && p->subV == v && bPatchForceRecalc == 0) return;
  if (p->subU != u || p->subV != v) {
    // Levels above those the buffers were sized for need larger buffers first.
    if (u > p->allocSubU || v > p->allocSubV || !p->grid) bAllocatePatchMemory(p);
    p->subU = u;
    p->subV = v;
    // Both the writing and the drawing of strips step by this count, so it has to follow the
    // levels.
    p->stripCount = stripVerticesPerSubPatch(u, v);
  }
  p->flags &= ~BPATCHFLAG_DIRTY;
  const bool cubic = p->degree == 3;
  int done = 0;
  if (p->type == BPATCHTYPE_BEZIER) {
    done = single(p) && cubic ? bBezierPatchTessellateCubic(p) : bBezierPatchTessellateNxM(p);
  } else if (p->type == BPATCHTYPE_BSPLINE) {
    // With 4 points the clamped knots are 0, 0, 0, 0, 1, 1, 1, 1, for which the B-spline blends
    // equal the Bezier ones, so the faster stepping can be used.
    if (single(p) && cubic && p->clamping == 15)  // a fully clamped cubic span is a Bezier patch
      done = bBezierPatchTessellateCubic(p);
    else if (cubic && p->clamping == 0)
      done = single(p) ? bUniformUnclampedBSplinePatchTessellateCubic(p)
                       : bUniformUnclampedBSplinePatchTessellateCubicNxM(p);
    else
      done = single(p) ? bBSplinePatchTessellate(p) : bBSplinePatchTessellateNxM(p);
  }
  if (!done) p->stripCount = 0;  // nothing valid to draw
}

void bdDrawPatch(_TBPatch* p) {
  if (!p) return;
  bCalcTotalMatrix();
  bdSetTexture(0, p->texture);
  const uint8_t u = level(bPatchSubDivisionsU), v = level(bPatchSubDivisionsV);
  if ((p->flags & BPATCHFLAG_DIRTY) || p->subU != u || p->subV != v || bPatchForceRecalc) bTessellatePatch(p);
  if (p->type != BPATCHTYPE_BEZIER && p->type != BPATCHTYPE_BSPLINE) return;
  uint32_t nU = 0, nV = 0;
  bPatchSubPatchCounts(p, &nU, &nV);
  // Covers a patch whose tessellation failed as well as one without buffers.
  if (!p->strips || p->stripCount == 0) return;
  for (uint32_t s = 0; s < nU * nV; ++s)
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, p->strips + static_cast<size_t>(s) * p->stripCount,
                    static_cast<int>(p->stripCount), BVERTTYPE_SINGLE);
}
