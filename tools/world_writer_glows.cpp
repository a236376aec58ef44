/*
 * Builds placed effect nodes for particle areas and glows. A caller takes a defaults block,
 * changes the fields it needs and passes it to the matching node function. That function turns the
 * block into a class record through the descriptor that also filled the defaults, then leaves
 * placement, scale, enabled state and effect values to effectNode.
 */
#include "tools/world_writer_glows.h"

#include "tools/world_writer_classes.h"

namespace tools {

namespace {
WorldNode effectNode(const std::string& name, const char* className, WorldClassRecord entityClass, float x, float y,
                     float z, bool enabled, float scale) {
  WorldNode n = placedNode("effect", name, x, y, z);
  n.className = className;
  n.entityClass = std::move(entityClass);
  // The same factor goes on all three axes: particle areas pass 1, a glow passes its caller's
  // scale, so 2.5 gives (2.5, 2.5, 2.5).
  for (int k = 0; k < 3; ++k) n.record.placement.scale[k] = scale;
  n.record.enabled = enabled ? 1 : 0;
  WorldEffectRecord e;
  e.noLifetime = 1;
  n.own.advanced(WorldAdvancedRecord{}).effect(e);
  return n;
}
}  // namespace

TECParticleAreaEffectParameters particleAreaDefaults() {
  TECParticleAreaEffectParameters d{};
  // The block is value-initialised above, so a field the descriptor's values don't reach still
  // holds a definite value.
  fInitValues(reinterpret_cast<uint8_t*>(&d), fParticleAreaEffectDescriptor.values);
  return d;
}

TECGlowEffectParameters glowDefaults() {
  TECGlowEffectParameters d{};
  fInitValues(reinterpret_cast<uint8_t*>(&d), fGlowEffectDescriptor.values);
  return d;
}

WorldNode particleAreaNode(const std::string& name, const TECParticleAreaEffectParameters& values, float x, float y,
                           float z, bool enabled) {
  return effectNode(name, "CFxParticleArea",
                    worldClassRecordOf(fParticleAreaEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&values)),
                    x, y, z, enabled, 1.0f);
}

WorldNode glowNode(const std::string& name, const TECGlowEffectParameters& values, float x, float y, float z,
                   bool enabled, float scale) {
  return effectNode(name, "CGlowEffect",
                    worldClassRecordOf(fGlowEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&values)), x, y,
                    z, enabled, scale);
}

}  // namespace tools
