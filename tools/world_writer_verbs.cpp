#include "tools/world_writer_verbs.h"

#include <cstdio>

namespace tools {

std::string worldVerbToken(int seed, int field) {
  char text[16];
  std::snprintf(text, sizeof text, "v%08x", worldVerbWord(seed, field));
  return text;
}

int worldVerbTokenCount(const TFValueLayout& layout) {
  int count = 0;
  for (int i = 0; i < layout.count; ++i) {
    const EFValueKind kind = layout.values[i].kind;
    count += kind == FVALUE_BITSET ? 32 : kind == FVALUE_VECTOR3 ? 3 : 1;
  }
  return count;
}

namespace {
// Every field's value in file order; action lists are written empty.
void fieldValues(WorldScriptWriter* w, const TFValueLayout& layout, int seed) {
  for (int i = 0; i < layout.count; ++i) {
    const uint32_t word = worldVerbWord(seed, i);
    switch (layout.values[i].kind) {
      case FVALUE_INT:
      case FVALUE_UINT: w->integer(int32_t(word)); break;
      case FVALUE_FLOAT: w->real(worldVerbFloat(seed, i)); break;
      case FVALUE_VECTOR3:
        for (int c = 0; c < 3; ++c) w->real(worldVerbFloat(seed, i) + float(c));
        break;
      case FVALUE_HEX8:
      case FVALUE_HEX8REVERSED:
      case FVALUE_RESOURCE:
      case FVALUE_NODE:
      case FVALUE_SECTOR:
      case FVALUE_CRCWORD: w->hex8(word); break;
      case FVALUE_TOKEN: w->token(worldVerbToken(seed, i)); break;
      case FVALUE_ACTIONLIST: w->integer(0); break;
      // The higher bits of each int must not count: only the lowest bit is the value.
      case FVALUE_FLAGBIT: w->integer(int32_t(word & 1) + 2 * i); break;
      case FVALUE_BITSET:
        for (int k = 0; k < 32; ++k) w->integer(int32_t((word >> (31 - k)) & 1) + 2 * k);
        break;
    }
  }
}
}  // namespace

WorldScriptWriter& WorldScriptWriter::verbEntry(const WorldActionEntry& timing, const TFValueLayout& layout,
                                                int seed) {
  WorldActionEntry e = timing;
  e.parameterCount = worldVerbTokenCount(layout);
  actionEntry(e);
  fieldValues(this, layout, seed);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::verbOperand(uint32_t key, uint32_t signature, const TFValueLayout& layout,
                                                  int seed, int32_t trigger) {
  integer(0).hex8(key).integer(worldVerbTokenCount(layout) + 1).hex8(signature);
  fieldValues(this, layout, seed);
  return integer(trigger);
}

}  // namespace tools
