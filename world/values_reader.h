// Reading the value rows of a parameter block. The row loop and the readers
// compiled from a layout's rows share the one read of a row below: a compiled
// reader is the rows unrolled, each read with its row known when the program
// is built, so the kind and width switches fold away and the parse costs what
// a hand-written one does, with the same results.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "world/CFWorldFileParser.h"
#include "world/values.h"

namespace value_reader {
template <class T>
inline void store(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}
template <class T>
inline T load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void storeInt(uint8_t* p, int width, int32_t value) {
  if (width == 1) {
    p[0] = static_cast<uint8_t>(value);
  } else if (width == 2) {
    store(p, static_cast<int16_t>(value));
  } else {
    store(p, value);
  }
}
inline void storeVector(uint8_t* p, float x, float y, float z) {
  const float v[4] = {x, y, z, 1.0f};
  std::memcpy(p, v, sizeof v);
}
/// The range of an int row's field: a byte or a half-word, signed or not. A word takes any 32 bits: the
/// writers give an unsigned word's high values as negative numbers.
constexpr int32_t fieldMin(const TFValueDescriptor& v) {
  return v.width >= 4 ? INT32_MIN : v.kind == FVALUE_UINT ? 0 : -(1 << (8 * v.width - 1));
}
constexpr int32_t fieldMax(const TFValueDescriptor& v) {
  return v.width >= 4 ? INT32_MAX : v.kind == FVALUE_UINT ? (1 << 8 * v.width) - 1 : (1 << (8 * v.width - 1)) - 1;
}

/// A token cut to its field less one byte, with a log line when it was longer.
void readToken(uint8_t* p, int width, CFWorldFileParser* parser);
/// An entry count and the entries; the list held before is freed.
void readActionList(uint8_t* p, CFWorldFileParser* parser);
/// 32 ints, the first giving bit 31.
uint32_t readBitSet(CFWorldFileParser* parser);

/// Whether row is the first flag-bit row of its word among rows (that row clears the word).
constexpr bool firstBitOfWord(const TFValueDescriptor* rows, int row) {
  for (int earlier = 0; earlier < row; ++earlier)
    if (rows[earlier].kind == FVALUE_FLAGBIT && rows[earlier].offset == rows[row].offset) return false;
  return true;
}

/// Reads one row's value from the script into the block.
[[gnu::always_inline]] inline void readValue(const TFValueDescriptor& v, uint8_t* block, CFWorldFileParser* parser,
                                             bool firstOfWord) {
  uint8_t* p = block + v.offset;
  // The common kinds before the switch: in the row loop, the indirect jump of its table, taken per value, costs
  // more than these tests (a compiled reader's row is known, and both fold away).
  if (v.kind == FVALUE_FLOAT) {
    store(p, parser->fGetNextFloat());
    return;
  }
  if (v.kind == FVALUE_INT || v.kind == FVALUE_UINT) {
    // A value the field cannot hold refuses the record rather than being cut.
    storeInt(p, v.width, v.width >= 4 ? parser->fGetNextInt() : parser->fGetNextIntIn(fieldMin(v), fieldMax(v)));
    return;
  }
  if (v.kind == FVALUE_HEX8) {
    store(p, parser->fGetNextHex8(0));
    return;
  }
  switch (v.kind) {
    case FVALUE_INT:
    case FVALUE_UINT:
    case FVALUE_FLOAT:
    case FVALUE_HEX8: break;  // read above
    case FVALUE_HEX8REVERSED: store(p, parser->fGetNextHex8(1)); break;
    case FVALUE_TOKEN: readToken(p, v.width, parser); break;
    case FVALUE_ACTIONLIST: readActionList(p, parser); break;
    // Field by field: a whole record would be built on the stack first.
    case FVALUE_RESOURCE:
      store(p + offsetof(TFResourceValue, nameCrc), parser->fGetNextHex8(0));
      store(p + offsetof(TFResourceValue, location), parser->fGetNextInt());
      break;
    case FVALUE_TEXTURECLIENT:
      store(p + offsetof(TFTextureClientValue, nameCrc), parser->fGetNextHex8(0));
      store<CFResourceClient*>(p + offsetof(TFTextureClientValue, client), nullptr);
      break;
    case FVALUE_NODE:
      store(p + offsetof(TFNodeValue, crc), parser->fGetNextHex8(0));
      store<CFWorldNode*>(p + offsetof(TFNodeValue, node), nullptr);
      store<CFWorldSector*>(p + offsetof(TFNodeValue, sector), nullptr);
      break;
    case FVALUE_SECTOR:
      store(p + offsetof(TFSectorValue, crc), parser->fGetNextHex8(0));
      store<CFWorldSector*>(p + offsetof(TFSectorValue, sector), nullptr);
      break;
    case FVALUE_VECTOR3: {
      const float x = parser->fGetNextFloat(), y = parser->fGetNextFloat(), z = parser->fGetNextFloat();
      storeVector(p, x, y, z);
      break;
    }
    case FVALUE_FLAGBIT: {
      // Each Parse starts the word clear: the first of its rows clears it.
      uint32_t word = firstOfWord ? 0u : load<uint32_t>(p);
      if (parser->fGetNextInt() & 1) word |= v.defaultWord;
      store(p, word);
      break;
    }
    case FVALUE_BITSET: store(p, readBitSet(parser)); break;
    case FVALUE_CRCWORD:
      store(p, parser->fGetNextHex8(0));
      store(p + 4, uint32_t(0));
      break;
  }
}
}  // namespace value_reader

/// The reader of the rows Rows (a constant array): each row read in turn, as fParseValueRows reads them.
template <const auto& Rows>
void fCompiledValueReader(uint8_t* block, CFWorldFileParser* parser) {
  [&]<size_t... I>(std::index_sequence<I...>) {
    (value_reader::readValue(Rows[I], block, parser,
                             std::bool_constant<value_reader::firstBitOfWord(Rows, int(I))>::value),
     ...);
  }(std::make_index_sequence<std::size(Rows)>{});
}

/// The layout of the constant rows Rows over a block of Block, with its compiled reader.
template <const auto& Rows, class Block>
constexpr TFValueLayout fCompiledValueLayout() {
  return TFValueLayout{Rows, int(std::size(Rows)), uint32_t(sizeof(Block)), &fCompiledValueReader<Rows>};
}
