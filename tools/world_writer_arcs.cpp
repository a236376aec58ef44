/*
 * Builds effect and conductor nodes from parameter blocks. A caller takes a defaults block,
 * changes fields and passes it to the matching node function, which writes it into the node's
 * private class record by way of the descriptor. The effect nodes share one helper, while the
 * conductor is assembled separately because it carries no effect values.
 */
#include "tools/world_writer_arcs.h"

#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "tools/world_writer_classes.h"

namespace tools {

namespace {
// Applies the descriptor's own value table only, not its parent's, so a block that needs more
// tables must add them itself, as ladderDefaults does.
template <class T>
T defaultsOf(const TFEntityClassDescriptor& d) {
  T values{};
  fInitValues(reinterpret_cast<uint8_t*>(&values), d.values);
  return values;
}

// T must be the block type the descriptor's offsets describe, since the values are read from its
// raw bytes. The advanced record goes in before the effect values because the order written is the
// file order.
template <class T>
WorldNode effectNode(const std::string& name, const char* className, const TFEntityClassDescriptor& d,
                     const T& values, float x, float y, float z, bool enabled, const WorldEffectRecord& e) {
  WorldNode n = placedNode("effect", name, x, y, z);
  n.className = className;
  n.entityClass = worldClassRecordOf(d, 1, reinterpret_cast<const uint8_t*>(&values));
  n.record.enabled = enabled ? 1 : 0;
  n.own.advanced(WorldAdvancedRecord{}).effect(e);
  return n;
}

WorldEffectRecord endless() {
  WorldEffectRecord e;
  e.noLifetime = 1;
  return e;
}
}  // namespace

TECElectricEffectParameters electricDefaults() {
  return defaultsOf<TECElectricEffectParameters>(fElectricEffectDescriptor);
}
TECJacobsLadderEffectParameters ladderDefaults() {
  TECJacobsLadderEffectParameters v = defaultsOf<TECJacobsLadderEffectParameters>(fJacobsLadderEffectDescriptor);
  fInitValues(reinterpret_cast<uint8_t*>(&v), fElectricEffectDescriptor.values);
  // Runs after both tables, so whatever it sets replaces their defaults.
  fInitJacobsLadderEffectClass(nullptr, reinterpret_cast<uint8_t*>(&v));
  return v;
}
TECChainEffectParameters chainDefaults() {
  return defaultsOf<TECChainEffectParameters>(fChainEffectDescriptor);
}
TECSuperNovaEffectParameters superNovaDefaults() {
  return defaultsOf<TECSuperNovaEffectParameters>(fSuperNovaEffectDescriptor);
}

WorldNode electricNode(const std::string& name, const TECElectricEffectParameters& values, float x, float y, float z,
                       bool enabled) {
  return effectNode(name, "CFxElectric", fElectricEffectDescriptor, values, x, y, z, enabled, endless());
}

WorldNode ladderNode(const std::string& name, const TECJacobsLadderEffectParameters& values, float x, float y,
                     float z, bool enabled) {
  return effectNode(name, "CFxJacobsLadder", fJacobsLadderEffectDescriptor, values, x, y, z, enabled, endless());
}

WorldNode chainNode(const std::string& name, const TECChainEffectParameters& values, float x, float y, float z) {
  return effectNode(name, "CChainEffect", fChainEffectDescriptor, values, x, y, z, true, endless());
}

WorldNode superNovaNode(const std::string& name, const TECSuperNovaEffectParameters& values, float x, float y,
                        float z, bool enabled, float lifetime, float restartDelay) {
  // A lifetime of 0 means no limit, but a restart delay of 0 counts as given. Lifetime 2.5 with
  // delay 0 gives noLifetime 0, lifetime 2.5, repeat 1 and restartDelay 0.
  WorldEffectRecord e = endless();
  if (lifetime > 0.0f) {
    e.noLifetime = 0;
    e.lifetime = lifetime;
  }
  if (restartDelay >= 0.0f) {
    e.repeat = 1;
    e.restartDelay = restartDelay;
  }
  return effectNode(name, "CSuperNovaEffect", fSuperNovaEffectDescriptor, values, x, y, z, enabled, e);
}

WorldNode conductorNode(const std::string& name, float weight, float x, float y, float z, bool enabled) {
  WorldNode n = placedNode("refpoint", name, x, y, z);
  n.className = "CRefPointElectricConductor";
  TECRefPointElectricConductorParameters v{weight};
  n.entityClass = worldClassRecordOf(fRefPointElectricConductorDescriptor, 1, reinterpret_cast<const uint8_t*>(&v));
  n.record.enabled = enabled ? 1 : 0;
  // The weight travels in the class record, so only default advanced values follow here.
  n.own.advanced(WorldAdvancedRecord{});
  return n;
}

}  // namespace tools
