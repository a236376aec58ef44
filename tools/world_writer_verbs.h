// The values verbEntry and verbOperand write for a verb's fields, from the
// field's row and a seed: a test that wrote a verb computes what each field
// must hold once parsed.
#pragma once
#include <cstdint>
#include <string>

#include "tools/world_writer.h"
#include "world/values.h"

namespace tools {

/// The word behind a field's value, distinct for every field and seed.
constexpr uint32_t worldVerbWord(int seed, int field) {
  return 0x9E3779B9u * uint32_t(seed + 1) + 70001u * uint32_t(field + 1);
}
/// The number an int row is given for the word: its low bits as the field reads them (a signed byte's 0xF0 as
/// -16), since a number its field cannot hold is refused.
constexpr int32_t worldVerbInt(const TFValueDescriptor& row, uint32_t word) {
  if (row.width >= 4) return int32_t(word);
  const uint32_t bits = word & ((1u << (8 * row.width)) - 1);
  const uint32_t sign = 1u << (8 * row.width - 1);
  return row.kind == FVALUE_INT && (bits & sign) ? int32_t(bits) - int32_t(2 * sign) : int32_t(bits);
}
/// A float field's value (a vector's components follow it by 1.0 each).
constexpr float worldVerbFloat(int seed, int field) {
  return float((worldVerbWord(seed, field) >> 8) & 0xFFFF) + 0.25f;
}
/// A token field's text (shorter than the narrowest token field).
std::string worldVerbToken(int seed, int field);
/// The values a layout reads from the script.
int worldVerbTokenCount(const TFValueLayout& layout);

}  // namespace tools
