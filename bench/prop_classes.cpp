// Game-object records: 5,000 "Game Object" records (46 values each) read
// through the classes' value rows, beside the parser's bare readers filling a
// flat array of the same 46 values in record order; text and binary, in the
// same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/entityclasses/props/CECPropBase.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "tools/world_writer.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr int kRecords = 5000;

const std::vector<TFValueDescriptor>& rows() {
  static const std::vector<TFValueDescriptor> r = tools::worldEntityClassRows(fGameObjectDescriptor);
  return r;
}

// The values alone, as the record gives them (no record head: both readers start at the first value).
const std::vector<uint8_t>& recordScript(bool binary) {
  static const tools::WorldScriptWriter w = [] {
    bkInitCRCTable();
    tools::WorldScriptWriter s;
    s.comment("game object records");
    const TFValueLayout layout{rows().data(), int(rows().size()), sizeof(TECGameObjectParameters)};
    for (int i = 0; i < kRecords; ++i) s.verbValues(layout, i);
    return s;
  }();
  static const std::vector<uint8_t> text = w.text(), bytes = w.binary();
  return binary ? bytes : text;
}

// The flat reference: each value into the next slot, read by its kind's reader.
struct Flat {
  uint32_t word[46];
};
void readFlat(Flat& f, CFWorldFileParser& p, const std::vector<TFValueDescriptor>& kinds) {
  for (size_t k = 0; k < kinds.size(); ++k) {
    switch (kinds[k].kind) {
      case FVALUE_FLOAT: {
        const float v = p.fGetNextFloat();
        std::memcpy(&f.word[k], &v, 4);
        break;
      }
      case FVALUE_INT:
      case FVALUE_UINT: f.word[k] = uint32_t(p.fGetNextInt()); break;
      default: f.word[k] = p.fGetNextHex8(0); break;
    }
  }
}

template <bool Rows>
void gameObjectRecords(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = recordScript(state.range(0) != 0);
  const std::vector<TFValueDescriptor>& r = rows();
  const TFValueLayout layout{r.data(), int(r.size()), sizeof(TECGameObjectParameters)};
  TECGameObjectParameters block{};
  Flat flat{};
  for (auto _ : state) {
    CFWorldFileParser p;
    p.fBeginScript(bytes.data(), bytes.size());
    for (int i = 0; i < kRecords; ++i) {
      if (Rows) {
        fParseValues(reinterpret_cast<uint8_t*>(&block), layout, &p);
        benchmark::DoNotOptimize(block);
      } else {
        readFlat(flat, p, r);
        benchmark::DoNotOptimize(flat);
      }
    }
    if (p.fFailed() || !p.fAtEnd()) state.SkipWithError("the script did not read to its end");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
void BM_GameObjectRecordsThroughRows(benchmark::State& state) { gameObjectRecords<true>(state); }
void BM_GameObjectRecordsBareReaders(benchmark::State& state) { gameObjectRecords<false>(state); }
BENCHMARK(BM_GameObjectRecordsThroughRows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameObjectRecordsBareReaders)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
