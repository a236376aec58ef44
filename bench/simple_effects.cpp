// The effects that build their own strips: the water plane's spring step and
// its strips beside a plain step of ours over arrays; and 100 spark effects
// of 50 sparks each, staged in the locked cache and copied out in batches,
// beside writing the same streaks straight into the vertex buffer. Every
// strip is drawn into a one-pixel viewport.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeSparkEffect.h"
#include "nodes/CFWorldNodeWaterPlane.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

// Times two node effects against hand-written equivalents, all sharing one lazily built
// EffectsWorld. The constructor brings up heap, display, world and camera in that order, then
// places a water plane and the spark effects with their histories already filled. PlainGrid
// mirrors the plane's grid with its own step and draw, while drawDirect reads the spark nodes' own
// slots and writes their streaks itself. The drawing benchmarks flip the world's vertex buffer
// once per iteration, so that cost falls on both sides.
constexpr int kSparkEffects = 100;
// Used only for the item count, 100 * 50 = 5,000 sparks per iteration; fill and drawDirect go by
// each node's sparkCount.
constexpr int kSparks = 50;

struct EffectsWorld {
  EffectsWorld() {
    bInitHeap(nullptr, 20u << 20);
    bkInitCRCTable();
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    // The table points at this object's own member, so an EffectsWorld must stay where it was
    // built, as the static does.
    world->sectorTable = &sector;
    world->sectorCount = 1;
    world->vertices3D.Create(0, 60000);
    camera = bkNew(0x100D) CFCamera();
    fCurrentCamera = camera;
    // A one-pixel viewport keeps the rasteriser's share small: what is timed is the effects' own work.
    bdSetViewport(0, 0, 1, 1);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    // The plane lies behind the camera, so the rasteriser clips its triangles and the step's own work shows.
    water = static_cast<CFWorldNodeWaterPlane*>(NodeFactory_CFWorldNodeWaterPlane());
    place(water, 0.0f, 0.0f, 100.0f);
    water->PostLoadFixup(world, 0);
    water->SwitchOn();
    for (int c = 0; c < water->columns; ++c) water->Cell(20, c).position[2] += 30.0f;  // a ripple to spread
    for (int i = 0; i < kSparkEffects; ++i) {
      auto* s = static_cast<CFWorldNodeSparkEffect*>(NodeFactory_CFWorldNodeSparkEffect());
      place(s, 0.0f, 0.0f, -500.0f);
      s->PostLoadFixup(world, 0);
      // Filled after the fixup, so that nothing the fixup does to the slots can undo it.
      fill(s, i);
      sparks.push_back(s);
    }
  }
  void place(CFWorldNode* node, float x, float y, float z) {
    const float at[3] = {x, y, z};
    node->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
    node->nodeFlags |= FNODE_ENABLED | FNODE_SHOWN;
    sector->AttachSiblingNode(node, nullptr);
  }
  /// Every slot alive with a full history of on-screen entries.
  static void fill(CFWorldNodeSparkEffect* s, int seed) {
    for (int i = 0; i < s->sparkCount; ++i) {
      _TFSpark& k = s->sparks[i];
      k.life = 1.0f;
      k.headIndex = uint8_t(s->historyLength - 1);
      k.tailIndex = 0;
      for (int e = 0; e < s->historyLength; ++e) {
        // Entries step 3 across and -2 down, so neighbours never coincide and each piece of streak
        // has a direction. Effect 1, spark 2 starts at (-217, -179).
        k.screenHistory[e][0] = float((seed * 7 + i * 13) % 500 - 250) + 3.0f * float(e);
        k.screenHistory[e][1] = float((seed * 11 + i * 5) % 400 - 200) - 2.0f * float(e);
        k.screenHistory[e][2] = 0.5f;
        k.screenHistory[e][3] = 1.0f;
      }
    }
  }
  CFMode_World* world;
  CFWorldSector* sector;
  CFCamera* camera;
  CFWorldNodeWaterPlane* water;
  std::vector<CFWorldNodeSparkEffect*> sparks;
};

EffectsWorld& effectsWorld() {
  static EffectsWorld w;
  return w;
}

// The plain reference: the same grid and spring step over separate arrays, without the node.
struct PlainGrid {
  static constexpr int n = 50;
  PlainGrid() {
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        x[r][c] = 5.0f + 100.0f * float(c);
        z[r][c] = 5.0f + 100.0f * float(r) + (r == 20 ? 30.0f : 0.0f);
      }
  }
  void step() {
    static const int kN[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int c = 0; c < n; ++c)
      for (int r = 0; r < n; ++r) {
        float h = 0.0f, f0 = 0.0f, f2 = 0.0f;
        for (int k = 0; k < 8; ++k) {
          const int nr = r + kN[k][0], nc = c + kN[k][1];
          if (nr < 0 || nr >= n || nc < 0 || nc >= n) continue;
          const float rest = k < 4 ? 100.0f : 141.421f;
          const float dx = x[r][c] - x[nr][nc], dz = z[r][c] - z[nr][nc];
          // Positive when the spring is squeezed, negative when stretched. At the start row 20 is
          // 70 from row 21, so e = 30 and s = 0.0018, and 130 from row 19, so e = -30 and s =
          // -0.0018. With dz of -70 and 130 these two add -0.126 and -0.234 to f2, pulling the row
          // back.
          const float e = rest - std::sqrt(dx * dx + dz * dz);
          h += e * 0.5f;
          const float s = (e >= 0.0f ? e * e : -e * e) * 0.02f / (rest * rest);
          f0 += dx * s;
          f2 += dz * s;
        }
        y[r][c] = std::clamp(h, -128.0f, 128.0f);
        fx[r][c] = f0;
        fz[r][c] = f2;
      }
    // Moving the cells waits for a second pass, so that all forces come from the same old
    // positions.
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        vx[r][c] = (vx[r][c] + fx[r][c]);
        vz[r][c] = (vz[r][c] + fz[r][c]);
        x[r][c] += vx[r][c];
        z[r][c] += vz[r][c];
        // Damping follows the move: the cell travels at full speed now and keeps 99.5% of it for
        // the next step.
        vx[r][c] *= 0.995f;
        vz[r][c] *= 0.995f;
      }
  }
  /// The strips written into the world's buffer and drawn, as the node draws them.
  void draw(CFMode_World* world) {
    for (int c = 0; c + 1 < n; ++c) {
      int available = 0;
      auto* v = static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 2 * n));
      if (!v) return;
      for (int r = 0; r < n; ++r)
        for (int k = 0; k < 2; ++k) {
          const float reference = y[r > 0 ? r - 1 : r][(c > 0 ? c - 1 : c) + k];
          // Heights lie within 128 of zero, so the sum can run from -128 to 384; clamping keeps
          // the cast to a byte from wrapping.
          const int shade = std::clamp(int(128.0f + y[r][c + k] - reference), 0, 255);
          _TBPrimVertex& out = v[2 * r + k];
          out.x = x[r][c + k], out.y = y[r][c + k], out.z = z[r][c + k] + 100.0f;
          out.r = out.g = uint8_t(shade / 2), out.b = uint8_t(shade), out.a = 127;
          out.u = 0.2f * float(c + k), out.v = 0.2f * float(r);
        }
      world->UnlockAndDraw3DVertexBuffer(2 * n, BDPRIMTYPE_TRIANGLESTRIP, nullptr);
    }
  }
  float x[n][n], y[n][n] = {}, z[n][n], vx[n][n] = {}, vz[n][n] = {}, fx[n][n], fz[n][n];
};

void BM_WaterPlaneUpdate(benchmark::State& state) {
  EffectsWorld& w = effectsWorld();
  for (auto _ : state) {
    w.water->Update();
    benchmark::DoNotOptimize(w.water->cells[0].position[1]);
  }
}
BENCHMARK(BM_WaterPlaneUpdate);

void BM_PlainGridStep(benchmark::State& state) {
  static PlainGrid g;
  for (auto _ : state) {
    g.step();
    benchmark::DoNotOptimize(g.y[0][0]);
  }
}
BENCHMARK(BM_PlainGridStep);

void BM_WaterPlaneRender(benchmark::State& state) {
  EffectsWorld& w = effectsWorld();
  bdSetupView();
  for (auto _ : state) {
    w.world->vertices3D.Flip();
    w.water->Render_Foreground(nullptr);
  }
}
BENCHMARK(BM_WaterPlaneRender);

void BM_PlainGridDraw(benchmark::State& state) {
  EffectsWorld& w = effectsWorld();
  // This grid is never stepped, so its heights stay 0 and each vertex gets shade 128.
  static PlainGrid g;
  bdSetupView();
  for (auto _ : state) {
    w.world->vertices3D.Flip();
    g.draw(w.world);
  }
}
BENCHMARK(BM_PlainGridDraw);

void BM_SparksStaged(benchmark::State& state) {
  EffectsWorld& w = effectsWorld();
  for (auto _ : state) {
    w.world->vertices3D.Flip();
    for (CFWorldNodeSparkEffect* s : w.sparks) s->Render_Foreground(nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kSparkEffects * kSparks);
}
BENCHMARK(BM_SparksStaged);

// The same streaks with every vertex written where it is drawn from, no staging.
void drawDirect(CFMode_World* world, const CFWorldNodeSparkEffect* s) {
  int available = 0;
  auto* v = static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 0));
  if (!v) return;
  const int h = s->historyLength;
  // A full history draws h - 1 points, so t reaches 1 after h - 2 steps: with h = 6, five points
  // at 0, 0.25, 0.5, 0.75 and 1. h must be above 2.
  const float tStep = 1.0f / float(h - 2);
  int count = 0;
  bool wrote = false;
  // A spark needs at most 2 * (h - 1) vertices plus two for the join, exactly 2 * h. When that no
  // longer fits, the remaining sparks are left out.
  for (int i = 0; i < s->sparkCount && available - count >= 2 * h; ++i) {
    const _TFSpark& k = s->sparks[i];
    if (!(k.life > 0.0f)) continue;
    bool join = false;
    if (wrote) {
      // Repeating the last vertex here and the next spark's first one below makes the linking
      // triangles zero-area, so separate streaks share one strip.
      v[count] = v[count - 1];
      v[count++].a = 0;
      join = true;
    }
    float t = 0.0f;
    // Walks the ring from newest to oldest; adding h - 1 steps back without going negative. The
    // tail entry only supplies a direction and gets no vertices.
    for (int c = k.headIndex; c != k.tailIndex; c = (c + h - 1) % h, t += tStep) {
      const float* e = k.screenHistory[c];
      const float* b = k.screenHistory[(c + h - 1) % h];
      float dx = e[0] - b[0], dy = e[1] - b[1];
      const float len = std::sqrt(dx * dx + dy * dy);
      // Two equal entries leave the direction at zero, so both edge points fall on the entry
      // instead of dividing by zero.
      if (len > 0.0f) dx /= len, dy /= len;
      const float half = 0.5f * k.size * e[3];
      const float ox = half * dy, oy = -half * dx;
      auto put = [&](float x, float y, uint8_t a, float u) {
        _TBPrimVertex& o = v[count++];
        o.x = x, o.y = y, o.z = e[2];
        o.r = 128, o.g = 128, o.b = 128, o.a = a;
        o.u = u, o.v = t;
      };
      if (join) {
        put(e[0] + ox, e[1] + oy, 0, 0.0f);
        join = false;
      }
      put(e[0] + ox, e[1] + oy, 255, 0.0f);
      put(e[0] - ox, e[1] - oy, 255, 1.0f);
      wrote = true;
    }
  }
  world->UnlockAndDraw3DVertexBuffer(count, BDPRIMTYPE_TRIANGLESTRIP, nullptr);
}

void BM_SparksDirect(benchmark::State& state) {
  EffectsWorld& w = effectsWorld();
  bdSetProjectionMode(0, 0);
  for (auto _ : state) {
    w.world->vertices3D.Flip();
    for (const CFWorldNodeSparkEffect* s : w.sparks) drawDirect(w.world, s);
  }
  state.SetItemsProcessed(state.iterations() * kSparkEffects * kSparks);
}
BENCHMARK(BM_SparksDirect);

}  // namespace
