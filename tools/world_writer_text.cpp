/*
 * Builds a text effect's default parameter block and its script node, going through the class
 * descriptor to turn the block's bytes into values.
 */
#include "tools/world_writer_text.h"

#include "tools/world_writer_classes.h"

namespace tools {

TECTextEffectParameters textEffectDefaults() {
  TECTextEffectParameters d{};
  fInitValues(reinterpret_cast<uint8_t*>(&d), fTextEffectDescriptor.values);
  return d;
}

WorldNode textEffectNode(const std::string& name, const TECTextEffectParameters& values, float x, float y, float z,
                         bool enabled, const WorldEffectRecord& effect) {
  WorldNode n = placedNode("effect", name, x, y, z);
  n.className = "CTextEffect";
  n.entityClass = worldClassRecordOf(fTextEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&values));
  for (int k = 0; k < 3; ++k) n.record.placement.scale[k] = 1.0f;
  n.record.enabled = enabled ? 1 : 0;
  // The node's own stream starts with the advanced record, and the effect's life cycle follows it.
  n.own.advanced(WorldAdvancedRecord{}).effect(effect);
  return n;
}

}  // namespace tools
