// World-script reading speed: the parser over a 32 MB script of mixed values,
// text and tagged binary, beside a raw pass over the same bytes and a plain
// strtol/strtof tokenizer of the text; 10,000 verb parameter sets over 20
// layouts read through their value rows beside hand-written reads of the same
// layouts; 1,000 simulation box classes through their rows beside the
// hand-written read they replaced; 1,000 records of the game's sprite particle
// class (90 values) through its compiled rows beside a plain read of the same
// tokens into a struct; and verb lookup over the 283 action rows beside
// std::lower_bound on the same keys; in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "game/script/fWorldTables.h"
#include "simulation/nodes/CECSimBody.h"
#include "tools/world_writer.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldFileParser.h"
#include "world/fEngineVerbs.h"

namespace {
// One node-like record after another: a keyword, a name, ints, hex words and floats.
const tools::WorldScriptWriter& script() {
  // One writer holds the records, and both the text and the binary script are made from it, so the
  // two parse benchmarks read the same values.
  static tools::WorldScriptWriter w = [] {
    tools::WorldScriptWriter s;
    s.comment("benchmark world");
    uint32_t x = 1;
    for (int i = 0; i < 660000; ++i) {
      // The multiplication wraps modulo 2^32, which gives the same sequence on every run. The
      // first step turns 1 into 1015568748, so record 0 holds 748, the hex word 3C88596C, 2187.0,
      // -1.5 and 0.
      x = x * 1664525u + 1013904223u;
      s.keyword("NODE").token("node_" + std::to_string(i)).integer(static_cast<int32_t>(x % 1000));
      // The order of the seven values is a contract with readAll(), which reads them back by
      // position.
      s.hex8(x).real(static_cast<float>(x % 10000) * 0.25f).real(-1.5f).integer(i % 7).newline();
    }
    return s;
  }();
  return w;
}
const std::vector<uint8_t>& textScript() {
  // Converted on the first call and kept, so the benchmarks fetch it before their timed loop and
  // do not pay for it there.
  static std::vector<uint8_t> bytes = script().text();
  return bytes;
}
const std::vector<uint8_t>& binaryScript() {
  static std::vector<uint8_t> bytes = script().binary();
  return bytes;
}

// Reads seven values per pass, in the order script() wrote them. The leading comment gets no
// handling here, because the parser has to skip it by itself.
void readAll(const std::vector<uint8_t>& bytes) {
  CFWorldFileParser p;
  p.fBeginScript(bytes.data(), bytes.size());
  // Both tokens go into this buffer, the name overwriting the keyword. The longest name,
  // "node_659999", has 11 characters and fits easily.
  char token[64];
  int64_t sum = 0;
  while (!p.fAtEnd()) {
    p.fGetNextToken(token, sizeof token);
    p.fGetNextToken(token, sizeof token);
    sum += p.fGetNextInt();
    sum += p.fGetNextHex8(0);
    // The cast drops the fraction, so 2187.0 adds 2187 and -1.5 adds -1. The sum exists so that
    // the reads have a result the compiler must keep.
    sum += static_cast<int64_t>(p.fGetNextFloat());
    sum += static_cast<int64_t>(p.fGetNextFloat());
    sum += p.fGetNextInt();
    // Without this test, a parser that failed before the end of the script could keep the loop
    // going for ever.
    if (p.fFailed()) break;
  }
  benchmark::DoNotOptimize(sum);
}

void BM_ParseText(benchmark::State& state) {
  const auto& bytes = textScript();
  for (auto _ : state) readAll(bytes);
  // The rate is based on the size of the form being read. Text and binary differ in size for the
  // same records, so compare time per iteration, not bytes per second, to see which form loads
  // faster.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseText)->Unit(benchmark::kMillisecond);

void BM_ParseBinary(benchmark::State& state) {
  const auto& bytes = binaryScript();
  for (auto _ : state) readAll(bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseBinary)->Unit(benchmark::kMillisecond);

// Adds up the bytes of the text script with no parsing at all, which shows how much of the
// parser's time is just passing over the memory.
void BM_RawRead(benchmark::State& state) {
  const auto& bytes = textScript();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint8_t b : bytes) sum += b;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

// Blank-separated tokens, each through strtol or strtof by its first character.
void BM_StrtolTokenizer(benchmark::State& state) {
  const auto& bytes = textScript();
  for (auto _ : state) {
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* end = p + bytes.size();
    double sum = 0;
    char token[64];
    while (p < end) {
      while (p < end && static_cast<signed char>(*p) <= ' ') ++p;
      // A comment is recognised where a token would start. The skip stops on the newline, which
      // the next pass drops as a blank, and at the end of the input the outer loop simply ends.
      if (p < end && *p == '#') {
        while (p < end && *p != '\n') ++p;
        continue;
      }
      size_t n = 0;
      // The signed cast makes bytes from 0x80 upwards negative, so they count as blanks here and
      // in the skip above.
      while (p < end && static_cast<signed char>(*p) > ' ') {
        // A token longer than 63 characters is cut, but its remaining characters are still
        // consumed, so the next token starts in the right place.
        if (n < sizeof token - 1) token[n++] = *p;
        ++p;
      }
      token[n] = 0;
      // A decimal point selects strtof and everything else goes to strtol. Base 10 stops at the
      // first character that is not a digit, so names add 0, as does the empty token left by
      // blanks at the end of the script. The sum is there to keep the work alive and is not
      // compared with the parser's.
      if (std::strchr(token, '.')) {
        sum += std::strtof(token, nullptr);
      } else {
        sum += static_cast<double>(std::strtol(token, nullptr, 10));
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_StrtolTokenizer)->Unit(benchmark::kMillisecond);

// Twenty verb layouts of different shapes, each with its hand-written read.
TFNodeValue node(CFWorldFileParser& p) { return {p.fGetNextHex8(0), nullptr, nullptr}; }
// Like a node reference, a sector reference is one hex word in the script. The pointer starts
// null, since no world is present here to resolve it.
TFSectorValue sector(CFWorldFileParser& p) { return {p.fGetNextHex8(0), nullptr}; }
template <class T>
T& as(uint8_t* block) {
  // The caller's block must be large enough and aligned for T. verbParameters() provides 512 bytes
  // aligned to 16.
  return *reinterpret_cast<T*>(block);
}
// Pairs a layout's value rows with a function that reads the same tokens in the same order. If the
// two disagreed by one token, every later parameter set in the script would be read out of step.
struct TLayout {
  const TFValueLayout& layout;
  // A plain function pointer is enough because the lambdas below capture nothing.
  void (*read)(uint8_t* block, CFWorldFileParser& p);
};
// With 20 entries and 10,000 parameter sets, each layout is read 500 times per pass.
const TLayout kLayouts[] = {
    {VerbNodeLayout, [](uint8_t* b, CFWorldFileParser& p) { as<TFVerbNode>(b).node = node(p); }},
    {VerbNodeFlagLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbNodeFlag>(b);
       v.node = node(p);
       // One token is consumed and narrowed to 8 bits, so a value of 256 would be stored as 0.
       v.flag = int8_t(p.fGetNextInt());
     }},
    {VerbNodeNodeLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbNodeNode>(b);
       v.node = node(p);
       v.other = node(p);
     }},
    {VerbSectorLayout, [](uint8_t* b, CFWorldFileParser& p) { as<TFVerbSector>(b).sector = sector(p); }},
    {VerbSectorFlagLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbSectorFlag>(b);
       v.sector = sector(p);
       v.flag = int8_t(p.fGetNextInt());
     }},
    {VerbCreateNodeLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbCreateNode>(b);
       v.entityClassCrc = p.fGetNextHex8(0);
       // Set by hand and not read: this field has no token in the script.
       v.entityClassWord = 0;
       v.classCrc = p.fGetNextHex8(0);
       v.parent = node(p);
       v.sector = sector(p);
     }},
    {VerbReplicateNodeLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbReplicateNode>(b);
       v.source = node(p);
       v.parent = node(p);
       v.sector = sector(p);
     }},
    {VerbPlaceNodeLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbPlaceNode>(b);
       v.node = node(p);
       v.target = node(p);
       v.copyOrientation = int8_t(p.fGetNextInt());
       v.copyScale = int8_t(p.fGetNextInt());
     }},
    {VerbNodeVectorLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbNodeVector>(b);
       v.node = node(p);
       for (int k = 0; k < 3; ++k) v.vector[k] = p.fGetNextFloat();
       // The script holds three components. The fourth is filled in here without consuming a
       // token.
       v.vector[3] = 1.0f;
       v.flag = int8_t(p.fGetNextInt());
     }},
    {VerbRotateNodeLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbRotateNode>(b);
       v.node = node(p);
       for (int k = 0; k < 3; ++k) v.angles[k] = p.fGetNextFloat();
       v.angles[3] = 1.0f;
       v.order = int8_t(p.fGetNextInt());
       v.simulationFlag = p.fGetNextInt();
     }},
    {VerbAttachNodeLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbAttachNode>(b);
       v.child = node(p);
       v.parent = node(p);
       v.attachPoint = p.fGetNextHex8(0);
       uint32_t flags = 0;
       // Reads four integers, one for each of the top four bits from 0x80000000 down to
       // 0x10000000. The tokens 1 0 0 1 give 0x90000000. The read sits in the condition, so a
       // token is consumed whether or not its bit gets set.
       for (uint32_t bit = 0x80000000u; bit >= 0x10000000u; bit >>= 1)
         if (p.fGetNextInt() & 1) flags |= bit;
       v.flags = flags;
     }},
    {VerbDebugEchoLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbDebugEcho>(b);
       // The size passed is the field's own, which tells the parser how much room the text has.
       p.fGetNextToken(v.text, sizeof v.text);
       v.echoFlag = uint8_t(p.fGetNextInt());
     }},
    {VerbTessaryEventLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbTessaryEvent>(b);
       p.fGetNextToken(v.name, sizeof v.name);
       p.fGetNextToken(v.parameter, sizeof v.parameter);
     }},
    {VerbNodeNodeIntLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbNodeNodeInt>(b);
       v.node = node(p);
       v.other = node(p);
       v.value = p.fGetNextInt();
     }},
    {VerbNodeIntLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbNodeInt>(b);
       v.node = node(p);
       v.value = p.fGetNextInt();
     }},
    {VerbNodeIntIntLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbNodeIntInt>(b);
       v.node = node(p);
       v.first = p.fGetNextInt();
       v.second = p.fGetNextInt();
     }},
    {VerbTestNodeCounterLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbTestNodeCounter>(b);
       v.node = node(p);
       v.other = node(p);
       v.value = p.fGetNextInt();
       v.comparison = p.fGetNextInt();
     }},
    {VerbNodeNodeFloatLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbNodeNodeFloat>(b);
       v.node = node(p);
       v.other = node(p);
       v.value = p.fGetNextFloat();
     }},
    {VerbNodeFloatLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbNodeFloat>(b);
       v.node = node(p);
       v.value = p.fGetNextFloat();
     }},
    {VerbNodeFloatFloatLayout,
     [](uint8_t* b, CFWorldFileParser& p) {
       auto& v = as<TFVerbNodeFloatFloat>(b);
       v.node = node(p);
       v.first = p.fGetNextFloat();
       v.second = p.fGetNextFloat();
     }},
};
// Counted from the table, so a new layout joins both the script and the readers without another
// edit.
constexpr int kLayoutCount = int(sizeof kLayouts / sizeof kLayouts[0]);
constexpr int kParameterSets = 10000;

// Writes the parameter sets with layouts taken in turn, i % kLayoutCount. verbParameters() picks
// its layout by the same formula, and that is all that links a set to its layout, as the reader
// takes nothing from the script to identify it.
const std::vector<uint8_t>& verbScript(bool binary) {
  static const tools::WorldScriptWriter w = [] {
    tools::WorldScriptWriter s;
    s.comment("verb parameters");
    for (int i = 0; i < kParameterSets; ++i) s.verbValues(kLayouts[i % kLayoutCount].layout, i);
    return s;
  }();
  // Both forms are made on the first call, whichever one was asked for.
  static const std::vector<uint8_t> text = w.text(), bytes = w.binary();
  return binary ? bytes : text;
}

// Rows is a compile-time constant, so the choice between the two readers costs nothing in the
// loop. The benchmark argument selects the script: 0 for text, 1 for binary.
template <bool Rows>
void verbParameters(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = verbScript(state.range(0) != 0);
  // One block serves every layout and is not cleared between sets, so bytes that a layout does not
  // write still hold data from earlier sets.
  alignas(16) uint8_t block[512];
  for (auto _ : state) {
    CFWorldFileParser p;
    p.fBeginScript(bytes.data(), bytes.size());
    for (int i = 0; i < kParameterSets; ++i) {
      const TLayout& l = kLayouts[i % kLayoutCount];
      if (Rows) {
        fParseValues(block, l.layout, &p);
      } else {
        l.read(block, p);
      }
      // Forces the block to be treated as used, or the compiler could drop stores that the next
      // set overwrites.
      benchmark::DoNotOptimize(block);
    }
    // Catches a reader that consumes too many or too few tokens: one token short leaves fAtEnd()
    // false. It checks the count of tokens and not the values stored.
    if (p.fFailed() || !p.fAtEnd()) state.SkipWithError("the script did not read to its end");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kParameterSets);
}
void BM_VerbParametersThroughRows(benchmark::State& state) { verbParameters<true>(state); }
void BM_VerbParametersHandWritten(benchmark::State& state) { verbParameters<false>(state); }
BENCHMARK(BM_VerbParametersThroughRows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerbParametersHandWritten)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 1,000 "SimBodyBox" records of 99 values: the class's rows beside the hand-written read they replaced.
constexpr int kBoxRecords = 1000;

const std::vector<uint8_t>& boxScript(bool binary) {
  static const tools::WorldScriptWriter w = [] {
    tools::WorldScriptWriter s;
    s.comment("box classes");
    // The layout below points into this vector, so the vector has to stay alive while the layout
    // is in use. boxClasses() builds the same pair again for reading.
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(fSimBodyBoxDescriptor);
    const TFValueLayout layout{rows.data(), int(rows.size()), fSimBodyBoxDescriptor.blockSize};
    for (int i = 0; i < kBoxRecords; ++i) s.verbValues(layout, i);
    return s;
  }();
  static const std::vector<uint8_t> text = w.text(), bytes = w.binary();
  return binary ? bytes : text;
}

// Reads 32 integers into one word, highest bit first. If only the first and last tokens are odd,
// the result is 0x80000001. Just the lowest bit of a token counts, so 2 leaves its bit clear.
uint32_t groups(CFWorldFileParser& p) {
  uint32_t word = 0;
  for (int k = 0; k < 32; ++k)
    if (p.fGetNextInt() & 1) word |= 1u << (31 - k);
  return word;
}
// Consumes one token in either case and can set the bit but not clear it, so the caller has to
// start the word at 0.
void bit(CFWorldFileParser& p, uint32_t* word, uint32_t b) {
  if (p.fGetNextInt() & 1) *word |= b;
}
// The box's record as the class read it by hand.
void readBoxByHand(TECSimBodyBoxParameters& s, CFWorldFileParser& p) {
  TECSimBodyParameters& b = s.body;
  b.item.excludeFromSimulation = static_cast<uint8_t>(p.fGetNextInt());
  // The two group words take 64 of the record's 99 tokens, one per bit.
  b.item.collisionGroups = groups(p);
  b.item.ignoredCollisionGroups = groups(p);
  b.material = p.fGetNextInt();
  b.mass = p.fGetNextFloat();
  b.dynamic = static_cast<uint8_t>(p.fGetNextInt());
  b.reservedValue = p.fGetNextInt();
  b.reservedFlag = static_cast<uint8_t>(p.fGetNextInt());
  for (int k = 0; k < 3; ++k) b.offset[k] = p.fGetNextFloat();
  b.offset[3] = 1.0f;
  for (int k = 0; k < 3; ++k) b.rotation[k] = p.fGetNextFloat();
  b.rotation[3] = 1.0f;
  // The flag tokens are scattered between other values in the script, so they are gathered in a
  // local and stored once the last one has been read. The statements must stay in script order,
  // even where grouping the flags would read better.
  uint32_t bits = 0;
  bit(p, &bits, FSIMBODY_STARTASLEEP);
  bit(p, &bits, FSIMBODY_NEVERSLEEPS);
  bit(p, &bits, FSIMBODY_EXACTRESTTEST);
  b.collisionMode = p.fGetNextInt();
  // A node reference again: one hex word for the CRC, with both pointers null.
  b.collisionParent = TFNodeValue{p.fGetNextHex8(0), nullptr, nullptr};
  bit(p, &bits, FSIMBODY_FLAG100);
  bit(p, &bits, FSIMBODY_FROZEN);
  bit(p, &bits, FSIMBODY_NOROTATION);
  b.rotationAxis = p.fGetNextInt();
  bit(p, &bits, FSIMBODY_PINTOWORLD);
  bit(p, &bits, FSIMBODY_SIMPLERESPONSE);
  b.inertiaScale = p.fGetNextFloat();
  bit(p, &bits, FSIMBODY_SPHERICALINERTIA);
  b.gravityScale = p.fGetNextFloat();
  bit(p, &bits, FSIMBODY_CLEARSOLVERMETHODS);
  b.verticalNormalSnap = p.fGetNextFloat();
  bit(p, &bits, FSIMBODY_ACTORCOUPLING);
  bit(p, &bits, FSIMBODY_ONLYWHILESECTORLOADED);
  b.bodyFlags = bits;
  for (int k = 0; k < 3; ++k) s.size[k] = p.fGetNextFloat();
  s.size[3] = 1.0f;
  s.anchored = p.fGetNextInt();
  s.anchorAxis = p.fGetNextInt();
}

template <bool Rows>
void boxClasses(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = boxScript(state.range(0) != 0);
  // Built before the timed loop, so the rows variant is charged for using the rows and not for
  // collecting them.
  const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(fSimBodyBoxDescriptor);
  const TFValueLayout layout{rows.data(), int(rows.size()), fSimBodyBoxDescriptor.blockSize};
  // Zeroed once and then reused by all records and iterations, so each record overwrites the one
  // before it.
  TECSimBodyBoxParameters block{};
  for (auto _ : state) {
    CFWorldFileParser p;
    p.fBeginScript(bytes.data(), bytes.size());
    for (int i = 0; i < kBoxRecords; ++i) {
      if (Rows) {
        // The rows address the struct as raw bytes, which is why it is passed as a byte pointer.
        fParseValues(reinterpret_cast<uint8_t*>(&block), layout, &p);
      } else {
        readBoxByHand(block, p);
      }
      benchmark::DoNotOptimize(block);
    }
    if (p.fFailed() || !p.fAtEnd()) state.SkipWithError("the script did not read to its end");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kBoxRecords);
}
void BM_SimBodyBoxThroughRows(benchmark::State& state) { boxClasses<true>(state); }
void BM_SimBodyBoxHandWritten(benchmark::State& state) { boxClasses<false>(state); }
BENCHMARK(BM_SimBodyBoxThroughRows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimBodyBoxHandWritten)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 1,000 "QLDefaultParticleSystem" records of 90 values: the engine's and the game's compiled rows, as the class's
// Parse reads them, beside a plain read of the same tokens into a struct.
constexpr int kParticleRecords = 1000;

const std::vector<uint8_t>& particleScript(bool binary) {
  static const tools::WorldScriptWriter w = [] {
    tools::WorldScriptWriter s;
    s.comment("particle classes");
    // The rows asked for here must cover the base class's values as well as the class's own,
    // because both readers in particleClasses() consume the two groups for every record.
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(fQLDefaultParticleSystemDescriptor);
    const TFValueLayout layout{rows.data(), int(rows.size()), fQLDefaultParticleSystemDescriptor.blockSize};
    for (int i = 0; i < kParticleRecords; ++i) s.verbValues(layout, i);
    return s;
  }();
  static const std::vector<uint8_t> text = w.text(), bytes = w.binary();
  return binary ? bytes : text;
}

// Takes a whole integer token and keeps its low 8 bits, so 255 stays 255 and 256 becomes 0.
uint8_t byteOf(CFWorldFileParser& p) { return static_cast<uint8_t>(p.fGetNextInt()); }
TFNodeValue nodeOf(CFWorldFileParser& p) { return TFNodeValue{p.fGetNextHex8(0), nullptr, nullptr}; }

void readParticlesByHand(TECQLDefaultParticleSystemParameters& s, CFWorldFileParser& p) {
  // The base class's values come first in a record, followed by the game's own. Each statement
  // consumes the next tokens, so moving one shifts what every later field receives.
  TECDefaultParticleSystemParameters& b = s.base;
  b.texture.nameCrc = p.fGetNextHex8(0);
  b.texture.location = p.fGetNextInt();
  b.normalMapped = byteOf(p);
  b.frameCount = p.fGetNextInt();
  b.frameByRate = byteOf(p);
  b.frameRate = p.fGetNextFloat();
  b.randomStartFrame = byteOf(p);
  b.blendMode = p.fGetNextInt();
  // The loop runs over the array in the struct, so the number of tokens read follows the array's
  // size.
  for (uint8_t& c : b.startColour) c = byteOf(p);
  for (uint8_t& c : b.endColour) c = byteOf(p);
  b.maxParticles = p.fGetNextInt();
  b.allocateWithPackage = byteOf(p);
  b.particleLife = p.fGetNextFloat();
  b.lifeRange = p.fGetNextFloat();
  b.fadeIn = p.fGetNextFloat();
  b.fadeOut = p.fGetNextFloat();
  b.emitInterval = p.fGetNextFloat();
  b.emitCount = p.fGetNextInt();
  b.fadeNear = p.fGetNextFloat();
  b.fadeFar = p.fGetNextFloat();
  b.speed = p.fGetNextFloat();
  b.speedRange = p.fGetNextFloat();
  b.inheritVelocity = byteOf(p);
  b.drag = p.fGetNextFloat();
  b.spreadX = p.fGetNextFloat();
  b.spreadY = p.fGetNextFloat();
  b.evenSpread = byteOf(p);
  b.emitRadiusMin = p.fGetNextFloat();
  b.emitRadiusMax = p.fGetNextFloat();
  b.useAcceleration = byteOf(p);
  for (int k = 0; k < 3; ++k) b.acceleration[k] = p.fGetNextFloat();
  // Filled in without reading a token, as the script holds three components.
  b.acceleration[3] = 1.0f;
  b.particleSize = p.fGetNextFloat();
  b.sizeRange = p.fGetNextFloat();
  b.sizeGrowth = p.fGetNextFloat();
  b.startAngle = p.fGetNextFloat();
  b.startAngleRange = p.fGetNextFloat();
  b.particleSpin = p.fGetNextFloat();
  b.spinRange = p.fGetNextFloat();
  b.minSpin = p.fGetNextFloat();
  b.floorBounce = byteOf(p);
  b.restitution = p.fGetNextFloat();
  b.floorHeight = p.fGetNextFloat();
  b.simulatedCollision = byteOf(p);
  // Carries on from where the base values ended, with no marker between the two groups.
  TECQLParticleValues& q = s.ql;
  q.floorFriction = p.fGetNextFloat();
  q.floorSpinFriction = p.fGetNextFloat();
  q.unusedSound = p.fGetNextHex8(0);
  q.loopSound = p.fGetNextHex8(0);
  q.loopSoundFadeOut = p.fGetNextFloat();
  q.unusedSound2 = p.fGetNextHex8(0);
  q.emissionSound = p.fGetNextHex8(0);
  q.soundMinRange = p.fGetNextFloat();
  q.soundMaxRange = p.fGetNextFloat();
  q.stayAtEmitter = byteOf(p);
  q.scale = p.fGetNextFloat();
  q.startVolume = nodeOf(p);
  q.bornOnSurface = byteOf(p);
  q.velocityFromCentre = byteOf(p);
  q.volumeAtOwnTransform = byteOf(p);
  q.impactDecals = nodeOf(p);
  q.alphaTest = byteOf(p);
  q.alphaReference = byteOf(p);
  q.noBlendWithAlphaTest = byteOf(p);
  q.spinDamping = p.fGetNextFloat();
  q.drawFlat = byteOf(p);
  q.flags = p.fGetNextHex8(1);
  q.intensityRampSpeed = p.fGetNextFloat();
  q.colourVariationOn = byteOf(p);
  for (uint8_t& c : q.colourVariation.base) c = byteOf(p);
  // The mode byte lies between the base colour and the ranges in the script, so these reads cannot
  // be merged into one loop.
  q.colourVariation.hsvMode = byteOf(p);
  for (uint8_t& c : q.colourVariation.ranges) c = byteOf(p);
  for (float& r : q.colourVariation.hsvRanges) r = p.fGetNextFloat();
  q.alignToScreenMotion = byteOf(p);
  q.swirl = byteOf(p);
  q.keepSwirlRadius = byteOf(p);
}

template <bool Rows>
void particleClasses(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = particleScript(state.range(0) != 0);
  TECQLDefaultParticleSystemParameters block{};
  for (auto _ : state) {
    CFWorldFileParser p;
    p.fBeginScript(bytes.data(), bytes.size());
    for (int i = 0; i < kParticleRecords; ++i) {
      if (Rows) {
        uint8_t* at = reinterpret_cast<uint8_t*>(&block);
        // Two calls share one parser: the base rows have to run first so that the second call
        // starts at the class's own values. Both get the start of the whole block, so the offsets
        // in both sets of rows count from there.
        fParseValues(at, fDefaultParticleSystemDescriptor.values, &p);
        fParseValues(at, fQLDefaultParticleSystemDescriptor.values, &p);
      } else {
        readParticlesByHand(block, p);
      }
      benchmark::DoNotOptimize(block);
    }
    // The plain read and the rows are held to the same test: the 1,000 records must use up the
    // script exactly.
    if (p.fFailed() || !p.fAtEnd()) state.SkipWithError("the script did not read to its end");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kParticleRecords);
}
void BM_QLParticleSystemThroughRows(benchmark::State& state) { particleClasses<true>(state); }
void BM_QLParticleSystemPlainRead(benchmark::State& state) { particleClasses<false>(state); }
BENCHMARK(BM_QLParticleSystemThroughRows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QLParticleSystemPlainRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Keys of every action row and some keys no row has, shuffled.
std::vector<uint32_t> lookupKeys() {
  std::vector<uint32_t> keys;
  const TFSimpleVerbTable& t = fGameActionTable();
  // Row 0 is left out, as it is in the range that BM_LowerBoundLookup searches.
  for (uint32_t i = 1; i < t.count; ++i) {
    keys.push_back(t.rows[i].key);
    // Each row also gives its key plus one, which misses unless another row happens to have that
    // key. About half of the lookups therefore test the path where nothing is found.
    keys.push_back(t.rows[i].key + 1);
  }
  // The fixed seed gives both lookup benchmarks the same keys in the same order. Shuffling stops
  // the searches from walking through the table in row order.
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  return keys;
}

void BM_VerbLookup(benchmark::State& state) {
  // fFindSimpleAction() is given nothing but a key, so the tables it searches have to be
  // registered first.
  frSetVerbRegistries(&fGameFunctionTable(), &fGameActionTable());
  const std::vector<uint32_t> keys = lookupKeys();
  for (auto _ : state)
    for (uint32_t key : keys) benchmark::DoNotOptimize(fFindSimpleAction(key));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}
BENCHMARK(BM_VerbLookup);

void BM_LowerBoundLookup(benchmark::State& state) {
  const TFSimpleVerbTable& t = fGameActionTable();
  // The range is half-open, from row 1 up to but not including t.count. std::lower_bound needs it
  // sorted by ascending key.
  const TFSimpleVerbRow* first = t.rows + 1;
  const TFSimpleVerbRow* last = t.rows + t.count;
  const std::vector<uint32_t> keys = lookupKeys();
  for (auto _ : state)
    for (uint32_t key : keys) {
      const TFSimpleVerbRow* row =
          std::lower_bound(first, last, key, [](const TFSimpleVerbRow& r, uint32_t k) { return r.key < k; });
      // The search returns the first row whose key is not less than the one wanted, so a miss has
      // to be recognised here. With keys 10 and 20, looking up 11 lands on 20 and gives null. The
      // test against last comes first because that position must not be read.
      benchmark::DoNotOptimize(row != last && row->key == key ? row : nullptr);
    }
  // An item is one lookup, hit or miss, so the two benchmarks' rates compare directly.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}
BENCHMARK(BM_LowerBoundLookup);
}  // namespace
