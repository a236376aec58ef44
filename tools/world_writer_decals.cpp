/*
 * Builds decal system nodes and the sprite particle nodes that go with them, each from a parameter
 * block. The defaults functions fill a block from the class descriptors and then set a few
 * components by hand. The node functions turn a block, edited or not, into the node's class
 * record, so the usual order is defaults, edits, node.
 */
#include "tools/world_writer_decals.h"

#include <utility>

#include "tools/world_writer_classes.h"

namespace tools {

namespace {
// Shared by both decal classes: it places the node, gives it its class and appends a default
// advanced record to its own values. The class record is taken by value and moved in.
WorldNode refPointNode(const std::string& name, const char* className, WorldClassRecord entityClass, float x, float y,
                       float z) {
  WorldNode n = placedNode("refpoint", name, x, y, z);
  n.className = className;
  n.entityClass = std::move(entityClass);
  n.own.advanced(WorldAdvancedRecord{});
  return n;
}
}  // namespace

TECDecalSystemAdvancedParameters decalSystemAdvancedDefaults() {
  TECDecalSystemAdvancedParameters d{};
  fInitValues(reinterpret_cast<uint8_t*>(&d), fDecalSystemAdvancedDescriptor.values);
  // Set after fInitValues so that no descriptor row can overwrite them. Component 1 is left as it
  // was, which gives the offset (2, 0, 2) with a fourth component of 1.
  d.shadowOffset[0] = d.shadowOffset[2] = 2.0f;
  d.shadowOffset[3] = 1.0f;
  return d;
}

TECDecalSystemVeryAdvancedParameters decalSystemVeryAdvancedDefaults() {
  TECDecalSystemVeryAdvancedParameters d{};
  // The base part is filled first through its own function, which brings in the hand-set shadow
  // offset as well. The descriptor pass that follows works on the whole block, not on a part after
  // the base.
  d.base = decalSystemAdvancedDefaults();
  fInitValues(reinterpret_cast<uint8_t*>(&d), fDecalSystemVeryAdvancedDescriptor.values);
  d.jitter[3] = 1.0f;
  return d;
}

WorldNode decalSystemAdvancedNode(const std::string& name, const TECDecalSystemAdvancedParameters& values, float x,
                                  float y, float z) {
  return refPointNode(name, "CDecalSystemAdvanced",
                      worldClassRecordOf(fDecalSystemAdvancedDescriptor, 1, reinterpret_cast<const uint8_t*>(&values)),
                      x, y, z);
}

WorldNode decalSystemVeryAdvancedNode(const std::string& name, const TECDecalSystemVeryAdvancedParameters& values,
                                      float x, float y, float z, std::vector<WorldNode> children) {
  WorldNode n = refPointNode(
      name, "CDecalSystemVeryAdvanced",
      worldClassRecordOf(fDecalSystemVeryAdvancedDescriptor, 1, reinterpret_cast<const uint8_t*>(&values)), x, y, z);
  n.children = std::move(children);
  return n;
}

}  // namespace tools

#include "tools/world_writer_particles.h"

namespace tools {

TECQLDefaultParticleSystemParameters qlParticleSystemDefaults() {
  TECQLDefaultParticleSystemParameters d{};
  // Walks from the class up through its parents until the parent is null, applying each level's
  // values to the same block start.
  for (const TFEntityClassDescriptor* c = &fQLDefaultParticleSystemDescriptor; c; c = c->parent)
    fInitValues(reinterpret_cast<uint8_t*>(&d), c->values);
  d.base.acceleration[3] = 1.0f;
  return d;
}

WorldNode qlParticleSystemNode(const std::string& name, const TECQLDefaultParticleSystemParameters& values, float x,
                               float y, float z) {
  WorldEffectRecord e;
  e.noLifetime = 1;
  WorldNodeRecord r;
  r.transformKind = 1;
  r.placement.position[0] = x;
  r.placement.position[1] = y;
  r.placement.position[2] = z;
  // The helper gets a default engine class here. The class name and record assigned next must come
  // after this call, since they replace whatever it set for them.
  WorldNode n = worldParticleSystemNode(name, WorldParticleSystemClass{}, e, r);
  n.className = "CQLDefaultParticleSystem";
  n.entityClass =
      worldClassRecordOf(fQLDefaultParticleSystemDescriptor, 1, reinterpret_cast<const uint8_t*>(&values));
  return n;
}

TECQLDefaultActorParticleSystemParameters qlActorParticleSystemDefaults() {
  TECQLDefaultActorParticleSystemParameters d{};
  // Same walk as for the plain particle system, but this block nests one level deeper, hence
  // base.base below.
  for (const TFEntityClassDescriptor* c = &fQLDefaultActorParticleSystemDescriptor; c; c = c->parent)
    fInitValues(reinterpret_cast<uint8_t*>(&d), c->values);
  d.base.base.acceleration[3] = 1.0f;
  return d;
}

WorldNode qlActorParticleSystemNode(const std::string& name, const TECQLDefaultActorParticleSystemParameters& values,
                                    float x, float y, float z) {
  WorldEffectRecord e;
  e.noLifetime = 1;
  WorldNodeRecord r;
  r.transformKind = 1;
  r.placement.position[0] = x;
  r.placement.position[1] = y;
  r.placement.position[2] = z;
  WorldNode n = worldParticleSystemNode(name, WorldParticleSystemClass{}, e, r);
  n.className = "CQLDefaultActorParticleSystem";
  n.entityClass =
      worldClassRecordOf(fQLDefaultActorParticleSystemDescriptor, 1, reinterpret_cast<const uint8_t*>(&values));
  return n;
}

}  // namespace tools
