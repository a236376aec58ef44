// The values verbEntry and verbOperand write for a verb's fields, from the
// field's row and a seed: a test that wrote a verb computes what each field
// must hold once parsed.
#pragma once
#include <cstdint>
#include <string>

#include "tools/world_writer.h"
#include "world/values.h"

namespace tools {

/// The word behind a field's value, distinct for every field and seed; wide enough that narrow fields cut it.
constexpr uint32_t worldVerbWord(int seed, int field) {
  return 0x9E3779B9u * uint32_t(seed + 1) + 70001u * uint32_t(field + 1);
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
