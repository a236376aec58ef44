// The rasteriser's speed at 640 × 480: textured, blended, depth-tested
// triangles, drawn by one thread and by all cores. Reports pixels and
// triangles per second.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/gx/gx_host.h"

namespace {

std::vector<uint8_t> makeTexture() {
  // 64 × 64 RGBA8 in 4 × 4 tiles of 64 bytes.
  std::vector<uint8_t> t(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int block = (y / 4) * 16 + (x / 4), i = (y % 4) * 4 + (x % 4);
      uint8_t* b = t.data() + block * 64;
      b[2 * i] = 200;
      b[2 * i + 1] = static_cast<uint8_t>(x * 4);
      b[32 + 2 * i] = static_cast<uint8_t>(y * 4);
      b[32 + 2 * i + 1] = static_cast<uint8_t>((x ^ y) * 4);
    }
  return t;
}

void setUp(const std::vector<uint8_t>& tex, GXTexObj& obj) {
  GXInit(nullptr, 0);
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetViewport(0, 0, 640, 480, 0, 1);
  GXSetScissor(0, 0, 640, 480);
  Mtx44 p = {{2.0f / 640, 0, 0, -1}, {0, -2.0f / 480, 0, 1}, {0, 0, 1, -1}, {0, 0, 0, 1}};
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXInitTexObj(&obj, tex.data(), 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetCullMode(GX_CULL_NONE);
}

// A grid of triangles covering the screen twice over (two layers), each 40 × 40 pixels.
void drawFrame(int64_t& pixels, int64_t& triangles) {
  hostGxFillEfb(GXColor{0, 0, 0, 0}, 0xFFFFFF);
  for (int layer = 0; layer < 2; ++layer) {
    const float z = layer ? 0.3f : 0.6f;
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 16 * 12 * 6);
    for (int gy = 0; gy < 12; ++gy)
      for (int gx = 0; gx < 16; ++gx) {
        const float x0 = gx * 40.0f, y0 = gy * 40.0f, x1 = x0 + 40, y1 = y0 + 40;
        const float c[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
          GXPosition3f32(c[k][0], c[k][1], z);
          GXColor4u8(255, 220, 200, 160);
          GXTexCoord2f32(c[k][2], c[k][3]);
        }
      }
    GXEnd();
  }
  GXDrawDone();
  pixels += 2 * 640 * 480;
  triangles += 2 * 16 * 12 * 2;
}

void run(benchmark::State& state, int threads) {
  const std::vector<uint8_t> tex = makeTexture();
  GXTexObj obj;
  setUp(tex, obj);
  hostGxSetThreads(threads);
  int64_t pixels = 0, triangles = 0;
  for (auto _ : state) drawFrame(pixels, triangles);
  state.counters["Mpixels/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
  state.counters["triangles/s"] = benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
}

void BM_RasterOneThread(benchmark::State& state) { run(state, 1); }
void BM_RasterAllCores(benchmark::State& state) {
  const unsigned hw = std::thread::hardware_concurrency();
  run(state, hw == 0 ? 1 : static_cast<int>(hw > 16 ? 16 : hw));
}

BENCHMARK(BM_RasterOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RasterAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
