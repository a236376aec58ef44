// Render-state blocks and entity-class records: frSetRenderStateBlock for
// 1,000 blocks of the game's block classes, applied in 4 passes of 4 viewports,
// beside a plain loop of the same bdSetRenderState calls; and 10,000 block
// records read through the classes' value rows beside a hand-written parse of
// the same record, text and binary; in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "game/entityclasses/renderstates/CECRenderStateBlocks.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "platform/vi/vi_host.h"
#include "tools/world_writer.h"
#include "world/CFWorldFileParser.h"

namespace {
// Each benchmark iteration covers kApplications × kBlocks = 16,000 block applications, the count
// given to SetItemsProcessed.
constexpr int kBlocks = 1000;
constexpr int kApplications = 4 * 4;  // passes × viewports
constexpr int kRecords = 10000;

// Blocks takes entry i % 8, so the list must keep eight entries; 1,000 blocks give 125 of each
// class.
const TFEntityClassDescriptor* const kBlockClasses[] = {
    &fBaseRenderStateBlockDescriptor,         &fPropRenderStateBlockDescriptor,
    &fSkyboxRenderStateBlockDescriptor,       &fEffectRenderStateBlockDescriptor,
    &fSpriteBatchRenderStateBlockDescriptor,  &fOverlayRenderStateBlockDescriptor,
    &fShadowDecalSystemRSBDescriptor,         &fCustomRenderStateBlockDescriptor,
};

// The three arguments of one bdSetRenderState call, worked out ahead of the timed loop.
struct Call {
  unsigned state, value, param;
};

// Opens the display and builds both sides of the comparison: the blocks and, at the same index,
// the calls each one comes to. The calls are copies of the values, so a block changed after
// construction would no longer match its list.
struct Blocks {
  Blocks() {
    bkInitCRCTable();
    hostViSetHeadless(true);
    bInitHeap(nullptr, 8u << 20);
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    uint32_t x = 1;
    for (int i = 0; i < kBlocks; ++i) {
      CECBaseRenderStateBlock* b = fRenderStateBlockOf(fCreateEntityClass(kBlockClasses[i % 8]));
      // Neighbours differ, so the display has work to do on each block.
      x = x * 1664525u + 1013904223u;
      // The mask covers bits 31 to 17, the fifteen switches of a record. They are ORed in, so
      // switches the class already sets stay on.
      b->Values()->overrideMask |= (x & 0xFFFE0000u);
      // The top four bits give 0 to 15, and the remainder folds 12 to 15 back onto 0 to 3, which
      // keeps the mode below 12.
      b->Values()->blendMode = int32_t(x >> 28) % 12;
      b->Values()->cull = int32_t(x >> 20) & 3;
      blocks.push_back(b);
    }
    // The calls the blocks make, in the order frSetRenderStateBlock makes them.
    for (CECBaseRenderStateBlock* b : blocks) {
      const TFRenderStateBlockValues& v = *b->Values();
      const struct {
        uint32_t bit;
        unsigned state;
        int32_t value;
      } order[] = {
          {FRSBLOCK_BLENDMODE, BDRENDERSTATE_BLENDMODE, v.blendMode},
          {FRSBLOCK_BLENDING, BDRENDERSTATE_BLENDING, v.blending},
          {FRSBLOCK_ALPHATEST, BDRENDERSTATE_ALPHATEST, v.alphaTest},
          {FRSBLOCK_STATE0, BDRENDERSTATE_NONE, v.state0},
          {FRSBLOCK_CULL, BDRENDERSTATE_CULL, v.cull},
          {FRSBLOCK_FOG, BDRENDERSTATE_FOG, v.fog},
          {FRSBLOCK_STATE14, BDRENDERSTATE_UNUSED14, v.state14},
          {FRSBLOCK_COLOURWRITE, BDRENDERSTATE_COLOURWRITE, v.colourWrite},
          {FRSBLOCK_LIGHTING, BDRENDERSTATE_LIGHTING, v.lighting},
          {FRSBLOCK_FILTER, BDRENDERSTATE_TEXTUREFILTER, v.filter},
          {FRSBLOCK_WRAP, BDRENDERSTATE_TEXTUREWRAP, v.wrap},
          {FRSBLOCK_ORTHOOBJECTMATRIX, BDRENDERSTATE_ORTHOOBJECTMATRIX, v.orthoObjectMatrix},
          {FRSBLOCK_DEPTHWRITE, BDRENDERSTATE_DEPTHWRITE, v.depthWrite},
          {FRSBLOCK_DEPTHCOMPARE, BDRENDERSTATE_DEPTHCOMPARE, v.depthCompare},
      };
      std::vector<Call> list;
      for (const auto& o : order)
        if (v.overrideMask & o.bit) list.push_back({o.state, unsigned(o.value), 0});
      // The stage switch stands apart from the table because its value travels in the third
      // argument, with 0 as the second. Widening through int32_t keeps the sign, so -1 arrives as
      // 0xFFFFFFFF.
      if (v.overrideMask & FRSBLOCK_STAGEENABLE)
        list.push_back({BDRENDERSTATE_TEXTURESTAGE, 0, unsigned(int32_t(v.stageEnable))});
      calls.push_back(list);
    }
  }
  std::vector<CECBaseRenderStateBlock*> blocks;
  std::vector<std::vector<Call>> calls;
};
// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops.
Blocks& blocks() {
  static Blocks b;
  return b;
}

void BM_SetRenderStateBlock(benchmark::State& state) {
  Blocks& b = blocks();
  for (auto _ : state)
    for (int a = 0; a < kApplications; ++a)
      for (CECBaseRenderStateBlock* block : b.blocks) frSetRenderStateBlock(block);
  state.SetItemsProcessed(int64_t(state.iterations()) * kApplications * kBlocks);
}
BENCHMARK(BM_SetRenderStateBlock)->Unit(benchmark::kMicrosecond);

// The mask tests were settled when the lists were built, so this loop times only the calls. Its
// rate counts blocks, not calls, to compare directly with the one above.
void BM_PlainRenderStateCalls(benchmark::State& state) {
  Blocks& b = blocks();
  for (auto _ : state)
    for (int a = 0; a < kApplications; ++a)
      for (const std::vector<Call>& list : b.calls)
        for (const Call& c : list) bdSetRenderState(c.state, c.value, c.param);
  state.SetItemsProcessed(int64_t(state.iterations()) * kApplications * kBlocks);
}
BENCHMARK(BM_PlainRenderStateCalls)->Unit(benchmark::kMicrosecond);

// Both forms come from one writer and hold the same 300,000 integers, built once.
const std::vector<uint8_t>& recordScript(bool binary) {
  static const tools::WorldScriptWriter w = [] {
    tools::WorldScriptWriter s;
    s.comment("block records");
    uint32_t x = 7;
    for (int i = 0; i < kRecords; ++i)
      for (int k = 0; k < 15; ++k) {
        x = x * 1664525u + 1013904223u;
        // A switch of 0 or 1, then a value of 0 to 511. The first draw is 1025555898, which writes
        // 0 and 189: the filter becomes 189 and its mask bit stays clear.
        s.integer(int32_t(x >> 31)).integer(int32_t((x >> 8) & 0x1FF));
      }
    return s;
  }();
  static const std::vector<uint8_t> text = w.text(), bytes = w.binary();
  return binary ? bytes : text;
}

// The record read by hand: each switch's lowest bit into its mask bit, each value into its field.
void parseByHand(TFRenderStateBlockValues& v, CFWorldFileParser& p) {
  // The caller reuses one struct for all records, so bits of the previous record would otherwise
  // remain.
  v.overrideMask = 0;
  // Record order: six 32-bit fields, then nine 8-bit ones.
  int32_t* words[] = {&v.filter, &v.wrap, &v.cull, &v.depthCompare, &v.blendMode, &v.alphaTest};
  int8_t* bytes[] = {&v.lighting, &v.state0, &v.depthWrite, &v.colourWrite, &v.blending,
                     &v.fog, &v.orthoObjectMatrix, &v.stageEnable, &v.state14};
  for (int k = 0; k < 15; ++k) {
    // Switch k lands in bit 31 - k, so k = 14 sets 0x00020000. The value is read even when the
    // switch is off, which keeps the parser in step.
    if (p.fGetNextInt() & 1) v.overrideMask |= 0x80000000u >> k;
    const int32_t value = p.fGetNextInt();
    if (k < 6) {
      *words[k] = value;
    } else {
      *bytes[k - 6] = int8_t(value);
    }
  }
}

// Rows is fixed at compile time, so the choice of reader adds no test per record.
template <bool Rows>
void blockRecords(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = recordScript(state.range(0) != 0);
  TFRenderStateBlockValues v{};
  for (auto _ : state) {
    CFWorldFileParser p;
    p.fBeginScript(bytes.data(), bytes.size());
    for (int i = 0; i < kRecords; ++i) {
      if (Rows) {
        fParseValues(reinterpret_cast<uint8_t*>(&v), fRenderStateBlockLayout, &p);
      } else {
        parseByHand(v, p);
      }
      // Each record overwrites the last, so without this the compiler could drop stores nobody
      // reads.
      benchmark::DoNotOptimize(v);
    }
    // A reader that stopped early or ran past the data would give a meaningless time, so the run
    // is reported as an error.
    if (p.fFailed() || !p.fAtEnd()) state.SkipWithError("the script did not read to its end");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
void BM_BlockRecordsThroughRows(benchmark::State& state) { blockRecords<true>(state); }
void BM_BlockRecordsHandWritten(benchmark::State& state) { blockRecords<false>(state); }
// Argument 0 reads the text script, 1 the binary one.
BENCHMARK(BM_BlockRecordsThroughRows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockRecordsHandWritten)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
