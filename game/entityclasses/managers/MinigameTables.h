// What the minigame classes share: their parameters by exact class id (none
// of them has a parent or a child), the rows of the data-table nodes that hold
// their schedules, levels and pieces, and the row helpers of their layouts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

class CFWorldNode;
class CFWorldNodeDataTable;

/// The parameters of an instance of exactly class `id`, or null.
uint8_t* fMinigameClassParameters(CFEntityClass* instance, EFEntityClassId id);
/// The node as a data table, or null when it is none (or null).
const CFWorldNodeDataTable* fMinigameTable(const CFWorldNode* node);
/// Row `index` of the table when the table has it and the row is of class `id`; else null.
const uint8_t* fMinigameTableRow(const CFWorldNodeDataTable* table, int index, EFEntityClassId id);

namespace minigame_rows {
/// An int stored in a byte, unsigned.
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueUInt(offset, 1, value, blend);
}
constexpr TFValueDescriptor keptInt(size_t offset, int32_t value) { return fValueInt(offset, 4, value, FBLEND_KEEP); }
constexpr TFValueDescriptor keptFloat(size_t offset, float value) { return fValueFloat(offset, value, FBLEND_KEEP); }

/// The layout of a block of `size` bytes read by all of `values`.
template <size_t N>
constexpr TFValueLayout layout(const TFValueDescriptor (&values)[N], size_t size) {
  return {values, int(N), uint32_t(size)};
}
}  // namespace minigame_rows
