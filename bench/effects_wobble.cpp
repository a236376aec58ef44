// The screen wobble's frame at 640 x 480: the screen copied into its texture
// and drawn back through the 661-slot strip of the wobbled grid, beside a
// plain reference of ours that makes the same copy and draws it back as one
// full-screen quad with the same states. Both draw through the headless
// display into the software rasteriser and wait for it.
#include <benchmark/benchmark.h>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/screentexture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "game/core/CWibbleEffect.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi_host.h"

namespace {

struct Screen {
  Screen() {
    bkInitCRCTable();
    hostViSetHeadless(true);
    bInitHeap(nullptr, 20u << 20);
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    CFSystem::deltaT60ths = 1.0f;
    wibble = bkNew(0x1001) CWibbleEffect();
    // The pause menu's wobble, held.
    const CWibbleEffectData pause{{1.0f, 0.03f, 4.0f, 0.0f, 2.0f, 0.02f, 3.0f, 0.0f, 127, 127, 127, 127, 0.1f, 0.0f}};
    wibble->StartWibble(-1.0f, 0.0f, 0.0f, pause, 0xC0000000u);
  }
  CWibbleEffect* wibble;
};

Screen& theScreen() {
  static Screen s;
  return s;
}

void BM_WobbleFrame(benchmark::State& state) {
  Screen& s = theScreen();
  for (auto _ : state) {
    bdBeginScene();
    s.wibble->Update();
    s.wibble->Render();
    bdEndScene();
    GXDrawDone();
  }
}
BENCHMARK(BM_WobbleFrame)->Unit(benchmark::kMicrosecond);

// The same copy and states, drawn back unmoved as one quad over the screen.
void BM_PlainCopyQuad(benchmark::State& state) {
  Screen& s = theScreen();
  _TBScreenAsTextureInfo& copy = s.wibble->m_xScreenTexture;
  _TBPrimVertex quad[4] = {};
  const float w = float(bDisplayInfo.width) * 0.5f, h = float(bDisplayInfo.height) * 0.5f;
  for (int i = 0; i < 4; ++i) {
    quad[i].x = (i & 1) ? w : -w;
    quad[i].y = (i & 2) ? -h : h;
    quad[i].r = quad[i].g = quad[i].b = quad[i].a = 127;
  }
  for (auto _ : state) {
    bdBeginScene();
    bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 12, 0);
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
    bdSetIdentityObjectMatrix();
    if (bdSetScreenAsTexture(0, &copy)) {
      for (int i = 0; i < 4; ++i) {
        quad[i].u = (i & 1) ? copy.uScale : 0.0f;
        quad[i].v = (i & 2) ? copy.vScale : 0.0f;
      }
      bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
    }
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
    bdEndScene();
    GXDrawDone();
  }
}
BENCHMARK(BM_PlainCopyQuad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
