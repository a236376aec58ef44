/*
 * Builds an effect node whose look comes from a raw parameter block.
 */
#include "tools/world_writer_described_effects.h"

#include "tools/world_writer_classes.h"

namespace tools {

WorldNode describedEffectNode(const std::string& name, const char* className, const TFEntityClassDescriptor& d,
                              const uint8_t* values, float x, float y, float z, bool enabled) {
  WorldNode n = placedNode("effect", name, x, y, z);
  n.className = className;
  // The bytes are read by d's layout, so values must point to a complete block of that class.
  n.entityClass = worldClassRecordOf(d, 1, values);
  n.record.enabled = enabled ? 1 : 0;
  WorldEffectRecord e;
  e.noLifetime = 1;
  n.own.advanced(WorldAdvancedRecord{}).effect(e);
  return n;
}

}  // namespace tools
