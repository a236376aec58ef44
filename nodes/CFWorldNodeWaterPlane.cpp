/*
 * Simulates a sheet of points tied by springs and draws it as triangle strips. The first fixup
 * pass allocates the grid and Reset fills it; while cells is null, Update skips the springs and
 * drawing returns at once. An update runs three sweeps in a fixed order: forces and heights from
 * the horizontal positions, then the separation of crossed neighbours, then the motion and the
 * pinning of edges. Drawing reads only the positions.
 */
#include "nodes/CFWorldNodeWaterPlane.h"

#include <algorithm>
#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "kernel/heap.h"
#include "nodes/effect_drawing.h"

namespace {
// Rest length of a diagonal spring in cell sizes: 141.421 for cells of 100.
constexpr float kDiagonal = 1.41421f;
constexpr float kMaxHeight = 128.0f;
}  // namespace

CFWorldNodeWaterPlane::CFWorldNodeWaterPlane() : CFWorldNodeEffect(0) {
  effectFlags = FEFFECT_FINISHED;
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND, FPOLL_UPDATE | FPOLL_FOREGROUND);
}

CFWorldNodeWaterPlane::~CFWorldNodeWaterPlane() {
  bkHeapFree(cells);
  cells = nullptr;
}

void CFWorldNodeWaterPlane::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  bkHeapFree(cells);
  // The memory comes raw from the heap, so Reset has to follow before a cell is read. The default
  // grid has 50 * 50 = 2500 cells.
  cells = static_cast<_TFWaterCell*>(
      bkHeapAlloc(unsigned(rows * columns) * unsigned(sizeof(_TFWaterCell)), "File", 0, 0x2001));
  Reset();
  if (nodeFlags & FNODE_BOUNDSGIVEN) return;
  const float width = float(columns) * cellSize, depth = float(rows) * cellSize;
  boundsMin[0] = 0.0f, boundsMin[1] = -heightScale, boundsMin[2] = 0.0f;
  boundsMax[0] = width, boundsMax[1] = heightScale, boundsMax[2] = depth;
  // The grid runs from the node's origin, not around it, so the radius is the full diagonal: about
  // 7071 for 5000 by 5000.
  boundingRadius = std::sqrt(width * width + depth * depth);
}

void CFWorldNodeWaterPlane::Reset() {
  CFWorldNodeEffect::Reset();
  if (!cells) return;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      _TFWaterCell& cell = Cell(r, c);
      // The offset of 5 is what starts the motion. The first Update pins column 0 to x = 0 while
      // column 1 stays near 105, so the next one finds a gap of 105 against a rest length of 100.
      // Row 0 does the same along z.
      cell.position[0] = 5.0f + float(c) * cellSize;
      cell.position[1] = 0.0f;
      cell.position[2] = 5.0f + float(r) * cellSize;
      cell.position[3] = 1.0f;
      cell.velocity[0] = cell.velocity[1] = cell.velocity[2] = 0.0f;
      cell.force[0] = cell.force[1] = cell.force[2] = 0.0f;
      cell.velocity[3] = cell.force[3] = 1.0f;
    }
}

void CFWorldNodeWaterPlane::Update() {
  if (cells) {
    // Springs: each point's height and force from its neighbours as they stand.
    static const int kNeighbours[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) {
        _TFWaterCell& cell = Cell(r, c);
        cell.force[0] = cell.force[1] = cell.force[2] = 0.0f;
        cell.force[3] = 1.0f;
        float y = 0.0f;
        for (int k = 0; k < 8; ++k) {
          // Points on the border simply have fewer springs; a corner has three.
          const int nr = r + kNeighbours[k][0], nc = c + kNeighbours[k][1];
          if (nr < 0 || nr >= rows || nc < 0 || nc >= columns) continue;
          const _TFWaterCell& other = Cell(nr, nc);
          // Relies on the table's order: the first four neighbours are straight, the last four
          // diagonal.
          const float rest = k < 4 ? cellSize : cellSize * kDiagonal;
          const float dx = cell.position[0] - other.position[0], dz = cell.position[2] - other.position[2];
          // Positive when compressed, negative when stretched. A gap of 105 at rest length 100
          // gives e = -5, which lowers y by 2.5 and makes s = -25 * 0.02 / 10000 = -0.00005. The
          // left point has dx = -105, so its force is +0.00525, towards its neighbour.
          const float e = rest - std::sqrt(dx * dx + dz * dz);
          y += e * heightScale;
          const float s = (e >= 0.0f ? e * e : -e * e) * springStrength / (rest * rest);
          cell.force[0] += dx * s;
          cell.force[2] += dz * s;
        }
        // Only the height is written in this sweep and the springs read only x and z, so the order
        // in which cells are visited does not matter.
        cell.position[1] = std::clamp(y, -kMaxHeight, kMaxHeight);
      }
    // Neighbours that crossed are put back either side of their midpoint.
    for (int c = 1; c <= columns - 3; ++c)
      for (int r = 1; r <= rows - 3; ++r) {
        _TFWaterCell& cell = Cell(r, c);
        // The loop limits keep c + 1 and r + 1 at the last but one column and row, so the border
        // points are never moved here.
        for (_TFWaterCell* next : {&Cell(r, c + 1), &Cell(r + 1, c)}) {
          const int axis = next == &Cell(r, c + 1) ? 0 : 2;
          if (next->position[axis] > cell.position[axis]) continue;
          // With the cell at 210 and the next at 206 the midpoint is 208, and they end at 207 and
          // 209. Equal positions are parted too. The velocities stay as they are.
          const float mid = 0.5f * (next->position[axis] + cell.position[axis]);
          next->position[axis] = mid + 1.0f;
          cell.position[axis] = mid - 1.0f;
        }
      }
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        _TFWaterCell& cell = Cell(r, c);
        for (int k = 0; k < 3; ++k) {
          // Velocity takes the force before the position takes the velocity; damping then counts
          // for the next frame. The vertical force is zero, so the height set above passes through
          // unchanged.
          cell.velocity[k] += cell.force[k];
          cell.position[k] += cell.velocity[k];
          cell.velocity[k] *= 1.0f - damping;
        }
        // Pinned after the move, or the springs would drag these edges along.
        if (c == 0) cell.position[0] = 0.0f;
        if (r == 0) cell.position[2] = 0.0f;
        if (r == rows - 1) cell.position[2] = float(rows - 1) * cellSize;
      }
  }
  CFWorldNodeEffect::Update();
}

void CFWorldNodeWaterPlane::Render_Foreground(TFRoomViewInfo*) {
  if (!cells) return;
  bdSetProjectionMode(1, 0);
  bdSetIdentityObjectMatrix();
  if (!fEffectOwnRenderStates(this)) {
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 4, 0);
  }
  for (int c = 0; c + 1 < columns; ++c) {
    int available = 0;
    auto* v = static_cast<_TBPrimVertex*>(fLockEffectVertices(this, &available));
    if (!v) return;
    // Each strip joins two neighbouring columns and needs two vertices a row. Without that room
    // the lock is released by a draw of 0 vertices and the remaining strips are left out.
    if (available < 2 * rows) {
      fDrawEffectVertices(this, 0, BDPRIMTYPE_TRIANGLESTRIP);
      return;
    }
    for (int r = 0; r < rows; ++r) {
      // Shaded against the point up and to the left (above in column 0, to the left in row 0).
      const int refRow = r > 0 ? r - 1 : r, refCol = c > 0 ? c - 1 : c;
      for (int k = 0; k < 2; ++k) {
        const _TFWaterCell& cell = Cell(r, c + k);
        // Level with its reference a point gets 128; 10 units higher it gets 138, drawn as blue
        // 138 with red and green 69.
        const int shade = std::clamp(int(128.0f + cell.position[1] - Cell(refRow, refCol + k).position[1]), 0, 255);
        _TBPrimVertex& out = v[2 * r + k];
        out.x = cell.position[0], out.y = cell.position[1], out.z = cell.position[2];
        out.r = out.g = uint8_t(shade / 2);
        out.b = uint8_t(shade);
        out.a = 127;
        // A step of 0.2 a point spans the texture once every five cells.
        out.u = 0.2f * float(c + k);
        out.v = 0.2f * float(r);
      }
    }
    fDrawEffectVertices(this, 2 * rows, BDPRIMTYPE_TRIANGLESTRIP);
  }
}

CFWorldNode* NodeFactory_CFWorldNodeWaterPlane() { return bkNew(0x100D) CFWorldNodeWaterPlane(); }
