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
  WorldNode n;
  n.keyword = "effect";
  n.name = name;
  n.className = "CTextEffect";
  n.entityClass = worldClassRecordOf(fTextEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&values));
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  for (int k = 0; k < 3; ++k) n.record.placement.scale[k] = 1.0f;
  n.record.enabled = enabled ? 1 : 0;
  n.own.advanced(WorldAdvancedRecord{}).effect(effect);
  return n;
}

}  // namespace tools
