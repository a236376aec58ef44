/*
 * Fills a verb's value layout with values derived from a seed and the field's index, and writes
 * them as script tokens. verbEntry and verbOperand write the surrounding fields, with a count
 * based on worldVerbTokenCount ahead of the values from verbValues. That count and the tokens
 * written must agree for each value kind.
 */
#include "tools/world_writer_verbs.h"

#include <cstdio>

namespace tools {

// The text is nine characters plus the terminator, within the 16 bytes.
std::string worldVerbToken(int seed, int field) {
  char text[16];
  std::snprintf(text, sizeof text, "v%08x", worldVerbWord(seed, field));
  return text;
}

int worldVerbTokenCount(const TFValueLayout& layout) {
  int count = 0;
  for (int i = 0; i < layout.count; ++i) count += fValueTokenCount(layout.values[i]);
  return count;
}

// Action lists are written empty.
WorldScriptWriter& WorldScriptWriter::verbValues(const TFValueLayout& layout, int seed) {
  for (int i = 0; i < layout.count; ++i) {
    const uint32_t word = worldVerbWord(seed, i);
    switch (layout.values[i].kind) {
      case FVALUE_INT:
      case FVALUE_UINT: integer(worldVerbInt(layout.values[i], word)); break;
      case FVALUE_FLOAT: real(worldVerbFloat(seed, i)); break;
      case FVALUE_VECTOR3:
        for (int c = 0; c < 3; ++c) real(worldVerbFloat(seed, i) + float(c));
        break;
      case FVALUE_HEX8:
      case FVALUE_HEX8REVERSED:
      case FVALUE_NODE:
      case FVALUE_SECTOR:
      case FVALUE_TEXTURECLIENT:
      case FVALUE_CRCWORD: hex8(word); break;
      case FVALUE_RESOURCE:
        hex8(word);
        // Lands in 1 to 4: a word of 7 gives 7 % 4 + 1 = 4.
        integer(int32_t(word % 4) + 1);
        break;
      case FVALUE_TOKEN: token(worldVerbToken(seed, i)); break;
      case FVALUE_ACTIONLIST: integer(0); break;
      // The higher bits of each int must not count: only the lowest bit is the value.
      case FVALUE_FLAGBIT: integer(int32_t(word & 1) + 2 * i); break;
      case FVALUE_BITSET:
        // Highest bit first, one token a bit. The added 2 * k leaves the lowest bit alone: word
        // 0x80000001 writes 1 for k = 0 and 63 for k = 31.
        for (int k = 0; k < 32; ++k) integer(int32_t((word >> (31 - k)) & 1) + 2 * k);
        break;
    }
  }
  return *this;
}

WorldScriptWriter& WorldScriptWriter::verbEntry(const WorldActionEntry& timing, const TFValueLayout& layout,
                                                int seed) {
  // A copy, so the caller's timing keeps its own parameterCount.
  WorldActionEntry e = timing;
  e.parameterCount = worldVerbTokenCount(layout);
  return actionEntry(e).verbValues(layout, seed);
}

WorldScriptWriter& WorldScriptWriter::verbOperand(uint32_t key, uint32_t signature, const TFValueLayout& layout,
                                                  int seed, int32_t trigger) {
  // The count is one more than the layout's own tokens, and trigger closes the operand after the
  // values.
  integer(0).hex8(key).integer(worldVerbTokenCount(layout) + 1).hex8(signature);
  return verbValues(layout, seed).integer(trigger);
}

}  // namespace tools
