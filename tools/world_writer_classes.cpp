#include "tools/world_writer_classes.h"

#include "tools/world_writer_verbs.h"

namespace tools {

std::vector<TFValueDescriptor> worldEntityClassRows(const TFEntityClassDescriptor& d) {
  std::vector<TFValueDescriptor> rows = d.parent ? worldEntityClassRows(*d.parent) : std::vector<TFValueDescriptor>{};
  rows.insert(rows.end(), d.values.values, d.values.values + d.values.count);
  return rows;
}

void writeEntityClassRecord(WorldScriptWriter& w, const TFEntityClassDescriptor& d, int32_t mode, int seed) {
  const std::vector<TFValueDescriptor> rows = worldEntityClassRows(d);
  const TFValueLayout layout{rows.data(), int(rows.size()), d.blockSize};
  w.entityClass(d.name, mode, d.nodeClassCrc, d.signature, worldVerbTokenCount(layout));
  w.verbValues(layout, seed);
}

}  // namespace tools
