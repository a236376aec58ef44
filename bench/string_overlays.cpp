// A HUD frame: 64 overlays recalculated and one 512-glyph wrapped string
// under a wave drawn, its layout cached in the glyph records, beside the
// same frame with the text laid out again every frame (the naive reference).
// The glyphs are drawn into a one-pixel viewport, so that the overlays' own
// work is what is timed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/support/text_stage.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

constexpr int kOverlays = 64;
constexpr int kGlyphs = 512;

struct Hud : TextStageWorld {
  Hud() : TextStageWorld(32u << 20, 60000) {
    texture = TextStageWorld::texture(64, 64);
    font.build(texture, 6, 4, 8, 12);
    // Words of three to seven letters under one wave, in an entry of the table.
    text = u"\uE000";
    for (int i = 0; int(text.size()) < kGlyphs + 1; ++i) {
      text += std::u16string(size_t(3 + i % 5), char16_t('A' + i % 26));
      text += u' ';
    }
    text.resize(kGlyphs + 1);
    // Speed divisor 8, step 1, 2 units, vertical.
    strings.set(text, {{2, {8, 1, 20, 2}}}, 7u);
    for (int i = 0; i < kOverlays; ++i) {
      auto* o = bkNew(0x100D) CFWorldNodeOverlay(0);
      const float at[3] = {float(i % 8) * 70.0f - 280.0f, float(i / 8) * 50.0f - 200.0f, 0.0f};
      o->currentTransform = bkNew(0x100D) CFTransform(at, 0);
      o->InitialiseProperties();
      o->width = 60.0f, o->height = 40.0f;
      sector->AttachSiblingNode(o, nullptr);
      overlays.push_back(o);
    }
    string = static_cast<CFWorldNodeStringOverlay*>(NodeFactory_CFWorldNodeStringOverlay());
    string->currentTransform = bkNew(0x100D) CFTransform(0u);
    sector->AttachSiblingNode(string, nullptr);
    string->width = 600.0f, string->height = 400.0f;
    string->anchorX = string->anchorY = 0.5f;
    string->colour[0] = string->colour[1] = string->colour[2] = string->colour[3] = 127;
    string->stringFlags |= FSTRING_WORDWRAP;
    string->font = font.client;
    string->SetString(strings.client, 7u, 0);
  }
  void frame(bool relayout) {
    world->vertices3D.Flip();
    CFSystem::timeRunning60ths += 1.0f;
    for (CFWorldNodeOverlay* o : overlays) {
      o->matrixDirty = 2, o->colourDirty = 2;
      o->RecalculateObjectMatrix();
      o->RecalculateColour();
    }
    string->matrixDirty = 2;
    string->RecalculateObjectMatrix();
    if (relayout) string->stringFlags |= FSTRING_LAYOUT;
    string->Render();
  }
  _TBTexture* texture = nullptr;
  TextStageFont font;
  TextStageTable strings;
  std::u16string text;
  std::vector<CFWorldNodeOverlay*> overlays;
  CFWorldNodeStringOverlay* string = nullptr;
};

Hud& hud() {
  static Hud h;
  return h;
}

void BM_HudFrameLayoutCached(benchmark::State& state) {
  Hud& h = hud();
  h.frame(true);
  for (auto _ : state) h.frame(false);
  state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_HudFrameLayoutCached);

void BM_HudFrameLaidOutEveryFrame(benchmark::State& state) {
  Hud& h = hud();
  for (auto _ : state) h.frame(true);
  state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_HudFrameLaidOutEveryFrame);

}  // namespace
