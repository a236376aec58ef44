/*
 * Builds effect nodes for halos, shockwaves and laser beams from parameter blocks. The defaults
 * functions fill a block from its class descriptor, and the node functions turn an edited block
 * into a class record and hand it to effectNode, which all of them share. Only lazerNode changes
 * the node afterwards, to turn the beam.
 */
#include "tools/world_writer_halos.h"

#include "tools/world_writer_classes.h"

namespace tools {

namespace {
// T has to be the parameter block that d describes: the cast to bytes drops the type, so the
// compiler can't catch a mismatched pair.
template <class T>
T defaultsOf(const TFEntityClassDescriptor& d) {
  T values{};
  fInitValues(reinterpret_cast<uint8_t*>(&values), d.values);
  return values;
}

WorldNode effectNode(const std::string& name, const char* className, WorldClassRecord entityClass, float x, float y,
                     float z, bool enabled) {
  WorldNode n = placedNode("effect", name, x, y, z);
  n.className = className;
  n.entityClass = std::move(entityClass);
  n.record.enabled = enabled ? 1 : 0;
  WorldEffectRecord e;
  e.noLifetime = 1;
  // The advanced record goes in ahead of the effect record; both are appended to the same writer,
  // so swapping the calls would swap their values in the script.
  n.own.advanced(WorldAdvancedRecord{}).effect(e);
  return n;
}
}  // namespace

TECHaloEffectParameters haloDefaults() { return defaultsOf<TECHaloEffectParameters>(fHaloEffectDescriptor); }
TECShockwaveEffectParameters shockwaveDefaults() {
  return defaultsOf<TECShockwaveEffectParameters>(fShockwaveEffectDescriptor);
}
TECLazerEffectParameters lazerDefaults() { return defaultsOf<TECLazerEffectParameters>(fLazerEffectDescriptor); }

WorldNode haloNode(const std::string& name, const TECHaloEffectParameters& values, float x, float y, float z,
                   bool enabled) {
  return effectNode(name, "CFxHalo",
                    worldClassRecordOf(fHaloEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&values)), x, y, z,
                    enabled);
}

WorldNode shockwaveNode(const std::string& name, const TECShockwaveEffectParameters& values, float x, float y,
                        float z) {
  return effectNode(name, "CFxShockwave",
                    worldClassRecordOf(fShockwaveEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&values)), x,
                    y, z, true);
}

WorldNode lazerNode(const std::string& name, const TECLazerEffectParameters& values, float x, float y, float z,
                    const float* rotation, bool enabled) {
  WorldNode n = effectNode(name, "CFxLazer",
                           worldClassRecordOf(fLazerEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&values)),
                           x, y, z, enabled);
  // A given rotation must point to four floats, copied here in x, y, z, w order. With null the
  // node keeps the rotation placedNode gave it.
  if (rotation)
    for (int k = 0; k < 4; ++k) n.record.placement.rotation[k] = rotation[k];
  return n;
}

// The values are read through the caller's descriptor, so the variant's class must lay out its
// fields as TECLazerEffectParameters does. The node is enabled and keeps placedNode's rotation.
WorldNode lazerNodeOf(const std::string& name, const TFEntityClassDescriptor& descriptor,
                      const TECLazerEffectParameters& values, float x, float y, float z) {
  return effectNode(name, "CFxLazer", worldClassRecordOf(descriptor, 1, reinterpret_cast<const uint8_t*>(&values)), x,
                    y, z, true);
}

}  // namespace tools
