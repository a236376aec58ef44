/*
 * Keeps a cloth's collision surface on its vertex bodies and turns their speed through the air
 * into forces. While member body 0 is awake, bClothSystemUpdate runs bClothUpdate and then
 * bClothApplyAirResistance. The order matters, because the air reads the normals that the update
 * has just written. Both test the same pair of flags, so normals are skipped just when no air term
 * would use them.
 */
#include "simulation/systems/cloth.h"

#include <cstring>

#include "collision/list_tests.h"
#include "display/patch.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "simulation/systems/surface_body.h"

namespace {

bool awake(const _TBBody* b) { return !(b->runtimeState & BBODYSTATE_ASLEEP); }

/// The force rule of the air: nothing on a kinematic body; any other is woken and, awake, takes the force.
void push(_TBBody* b, const float* f) {
  if (b->flags & BBODYFLAG_KINEMATIC) return;
  bcBodyEnable(b, 0);
  if (!awake(b) || (b->flags & BBODYFLAG_KINEMATIC)) return;
  for (int k = 0; k < 3; ++k) b->force[k] += f[k];
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

/// Member i's neighbour positions for its normal, and whether the normal is turned round.
struct GridWalk {
  // The walk remembers the member it last stood on and finds row and column by relative moves,
  // starting from member 0. One step shifts by at most one row and one column, so it relies on
  // indices that follow the zigzag of a strip.
  int cursor = 0, row = 0, column = 0;
  /// Moves the walk onto member i of a grid w cells wide.
  void step(int i, int w) {
    // A difference of more than one is taken as a change of row, and what is left as a change of
    // column. With w = 3, going from member 4 to member 1 first drops a row to member 0 and then
    // moves one column to the right.
    if (i > cursor + 1) {
      row += 1;
      cursor += w + 1;
    } else if (i < cursor - 1) {
      row -= 1;
      cursor -= w + 1;
    }
    if (i > cursor) {
      cursor += 1;
      column += 1;
    } else if (i < cursor) {
      cursor -= 1;
      // Stepping back from the first column lands in the last column of the row before: with w =
      // 3, member 4 leads to member 3 at column 3.
      if (column == 0) {
        column = w;
        row -= 1;
      } else {
        column -= 1;
      }
    }
  }
};

void vertexNormals(_TBCloth* cloth) {
  const int w = cloth->width;
  const int n = cloth->bodyCount;
  GridWalk walk;
  for (int k = 0; k < cloth->indexCount; ++k) {
    const int i = cloth->indices[k];
    walk.step(i, w);
    // The normal is the cross product of the edges to the previous column and the previous row. On
    // the first row or column the opposite neighbour stands in, which reverses one edge and so the
    // product; flip undoes that. At member 0 both edges are reversed, the signs cancel and flip
    // ends up false.
    bool flip = false;
    int up, side;
    if (walk.row > 0) {
      up = i - (w + 1);
    } else {
      up = i + (w + 1);
      flip = true;
    }
    if (walk.column > 0) {
      side = i - 1;
    } else {
      side = i + 1;
      flip = !flip;
    }
    // A walk over a broken index array must not read past the members.
    if (i < 0 || i >= n || up < 0 || up >= n || side < 0 || side >= n) continue;
    const float* v = cloth->bodies[i]->position;
    const float* u = cloth->bodies[up]->position;
    const float* s = cloth->bodies[side]->position;
    const float a[4] = {v[0] - s[0], v[1] - s[1], v[2] - s[2], 1.0f};
    const float b[4] = {v[0] - u[0], v[1] - u[1], v[2] - u[2], 1.0f};
    float c[4];
    bmVanillaVectorCross(c, a, b);
    const float q = dot3(c, c);
    // No direction at all: the previous normal stands.
    if (q == 0.0f) continue;
    const float length = bmVanillaSqrtApprox(q);
    if (length == 0.0f) continue;
    const float scale = flip ? -1.0f / length : 1.0f / length;
    for (int j = 0; j < 3; ++j) cloth->normals[i][j] = c[j] * scale;
  }
}

}  // namespace

void bClothUpdateTriList(_TBCloth* cloth) {
  const int w = cloth->width;
  // With w = 3 a strip takes 8 entries and a separator, so the stride is 9 and each strip yields 6
  // triangles. The division drops an incomplete last strip, and the triangle array must have room
  // for strips * 2 * w.
  const int stride = bClothStripEntries(w) + 1;
  const int strips = cloth->indexCount / stride;
  for (int s = 0; s < strips; ++s) {
    const int32_t* a = cloth->indices + s * stride;
    for (int t = 0; t < 2 * w; ++t) {
      _TBCollisionTriangle& tri = cloth->triangleList.triangles[s * 2 * w + t];
      const int32_t corner[3] = {a[t], a[t + 1], a[t + 2]};
      bSurfaceTriangle(&tri, cloth->bodies, corner);
    }
  }
  bcTriangleListSetBounds(&cloth->triangleList);
}

void bClothUpdate(_TBCloth* cloth) {
  if (cloth->triangleList.triangles) {
    bClothUpdateTriList(cloth);
    bSurfaceBodyUpdate(cloth->triangleListBody, &cloth->geometry, &cloth->triangleList);
  }
  if ((cloth->clothFlags & BCLOTHFLAG_NOAIR) && !(cloth->clothFlags & BCLOTHFLAG_TANGENTIAL)) return;
  vertexNormals(cloth);
}

void bClothApplyAirResistance(_TBCloth* cloth) {
  const uint32_t f = cloth->clothFlags;
  if ((f & BCLOTHFLAG_NOAIR) && !(f & BCLOTHFLAG_TANGENTIAL)) return;
  if (cloth->bodyCount <= 0) return;
  // The triangle-list body is the last member, so a count one lower leaves it out of both loops
  // below.
  const int m = cloth->bodyCount - ((f & BCLOTHFLAG_STILLSURFACE) ? 1 : 0);
  _TBBody* first = cloth->bodies[0];
  float drag = 0.0f;
  // Member body 0's material, paired with itself, gives the drag for the whole sheet.
  bGetMaterialPairProperties(cloth->simulation, first->material, first->material, nullptr, nullptr, nullptr, &drag,
                             nullptr, nullptr);
  const float air = cloth->simulation ? cloth->simulation->dragFactor : 0.0f;
  const float k = cloth->normalDrag * drag * air;
  const float kt = cloth->tangentialDrag * drag * air;
  float sum = 0.0f;
  for (int i = 0; i < m; ++i) {
    _TBBody* b = cloth->bodies[i];
    const float* n = cloth->normals[i];
    const float along = dot3(n, b->velocity);
    // The sum is gathered even when the drag forces are switched off, because the mean-flow term
    // below needs it.
    sum += along;
    if (f & BCLOTHFLAG_NOAIR) continue;
    float force[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int j = 0; j < 3; ++j) {
      // Splits the velocity into its part along the normal and the rest. For a normal of (0, 1, 0)
      // and a velocity of (3, 2, 0) the force is (0, -2k, 0), with -3kt added on the first axis
      // when the tangential flag is set.
      const float vn = n[j] * along;
      force[j] = vn * -k;
      if (f & BCLOTHFLAG_TANGENTIAL) force[j] += (b->velocity[j] - vn) * -kt;
    }
    push(b, force);
  }
  if (!(f & BCLOTHFLAG_TANGENTIAL) || m <= 0) return;
  // This needs the finished sum, hence the second loop. If two vertices move at 1 and 3 along
  // their normals and meanFlow is 0.5, each gets -1 times its own normal.
  const float mean = -(sum / static_cast<float>(m)) * cloth->meanFlow;
  for (int i = 0; i < m; ++i) {
    const float* n = cloth->normals[i];
    const float force[4] = {n[0] * mean, n[1] * mean, n[2] * mean, 1.0f};
    push(cloth->bodies[i], force);
  }
}

void bClothSystemUpdate(_TBSimulationSystem* system, float) {
  auto* cloth = static_cast<_TBCloth*>(system);
  if (cloth->bodyCount <= 0 || !awake(cloth->bodies[0])) return;
  bClothUpdate(cloth);
  bClothApplyAirResistance(cloth);
}

void bClothSystemDestroy(_TBSimulationSystem* system) {
  auto* cloth = static_cast<_TBCloth*>(system);
  // Both pointers are cleared once released, so a second call finds nothing left to free.
  if (cloth->patch) bdDeletePatch(cloth->patch);
  cloth->patch = nullptr;
  if (cloth->patchVertices) bkHeapFree(cloth->patchVertices);
  cloth->patchVertices = nullptr;
}
