// Sprite-pickup records: 10,000 "Sprite Pickup" records (21 values each, every
// one in range) read through the class's Parse (its value rows and the range
// checks after them), beside a hand-written reader of the same 21 values into
// a plain struct; text and binary, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/entityclasses/props/CECSpritePickup.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "tools/world_writer.h"
#include "tools/world_writer_classes.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr int kRecords = 10000;

// The values alone (no record head: both readers start at the first value), varied within their ranges.
const std::vector<uint8_t>& recordScript(bool binary) {
  static const tools::WorldScriptWriter w = [] {
    bkInitCRCTable();
    tools::WorldScriptWriter s;
    s.comment("sprite pickup records");
    for (int i = 0; i < kRecords; ++i) {
      const uint32_t x = uint32_t(i) * 2654435761u;
      s.hex8(x).integer(1 + i % 4).integer(i % 12).real(16.0f + float(i % 64));
      s.integer(i % 65).integer(1 + i % 8).integer(0).integer(i % 256).integer(i % 128).integer(i & 1);
      s.integer(i % 12).integer(1 + i % 10).real(float(i % 30)).integer(i & 1).integer(1 + i % 32);
      s.real(15.0f).hex8(x ^ 0x1234u).hex8(0).hex8(x >> 3).hex8(0xC7108801u).hex8(0xEBC860BBu);
    }
    return s;
  }();
  static const std::vector<uint8_t> text = w.text(), bytes = w.binary();
  return binary ? bytes : text;
}

// The plain reference: the same 21 values, each by its own reader into its own field.
struct PlainPickup {
  uint32_t texture;
  int32_t deploy, blend;
  float size;
  uint8_t frames, columns, spare, rate, cell;
  int8_t depthWrite;
  int32_t type;
  int8_t value;
  float regen;
  int8_t spawnable;
  uint8_t pool;
  float lifetime;
  uint32_t effect, soundPackage, sound, appearPackage, appearSound;
};
void readPlain(PlainPickup& v, CFWorldFileParser& p) {
  v.texture = p.fGetNextHex8(0);
  v.deploy = p.fGetNextInt();
  v.blend = p.fGetNextInt();
  v.size = p.fGetNextFloat();
  v.frames = uint8_t(p.fGetNextInt());
  v.columns = uint8_t(p.fGetNextInt());
  v.spare = uint8_t(p.fGetNextInt());
  v.rate = uint8_t(p.fGetNextInt());
  v.cell = uint8_t(p.fGetNextInt());
  v.depthWrite = int8_t(p.fGetNextInt());
  v.type = p.fGetNextInt();
  v.value = int8_t(p.fGetNextInt());
  v.regen = p.fGetNextFloat();
  v.spawnable = int8_t(p.fGetNextInt());
  v.pool = uint8_t(p.fGetNextInt());
  v.lifetime = p.fGetNextFloat();
  v.effect = p.fGetNextHex8(0);
  v.soundPackage = p.fGetNextHex8(0);
  v.sound = p.fGetNextHex8(0);
  v.appearPackage = p.fGetNextHex8(0);
  v.appearSound = p.fGetNextHex8(0);
}

CFEntityClass* pickupInstance() {
  static CFEntityClass* instance = [] {
    bkInitCRCTable();
    bInitHeap(nullptr, 1u << 20);
    return fCreateEntityClass(&fSpritePickupDescriptor);
  }();
  return instance;
}

template <bool Schema>
void spritePickupRecords(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = recordScript(state.range(0) != 0);
  CFEntityClass* instance = pickupInstance();
  PlainPickup plain{};
  int refused = 0;
  for (auto _ : state) {
    CFWorldFileParser p;
    p.fBeginScript(bytes.data(), bytes.size());
    for (int i = 0; i < kRecords; ++i) {
      if (Schema) {
        refused += instance->Parse(&p);
        benchmark::DoNotOptimize(fSpritePickupSettings(instance)->pickup.pickupType);
      } else {
        readPlain(plain, p);
        benchmark::DoNotOptimize(plain);
      }
    }
    if (p.fFailed() || !p.fAtEnd()) state.SkipWithError("the script did not read to its end");
  }
  if (refused) state.SkipWithError("a record in range was refused");
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
void BM_SpritePickupRecordsThroughSchema(benchmark::State& state) { spritePickupRecords<true>(state); }
void BM_SpritePickupRecordsHandWritten(benchmark::State& state) { spritePickupRecords<false>(state); }
BENCHMARK(BM_SpritePickupRecordsThroughSchema)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpritePickupRecordsHandWritten)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
