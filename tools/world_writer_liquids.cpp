/*
 * Builds the nodes of the liquid effects and of the points and boxes they work with. Defaults and
 * effect nodes both go through templates keyed by the parameter block, so each public function
 * mostly pairs a block type with its descriptor and class name. Drips also take their source nodes
 * as children, which a caller builds first, while gloop streams are turned after the node is made.
 */
#include "tools/world_writer_liquids.h"

#include <cmath>
#include <utility>

#include "tools/world_writer_classes.h"
#include "tools/world_writer_nodes.h"

namespace tools {

namespace {
template <class Block>
Block defaultsOf(const TFEntityClassDescriptor& d) {
  Block b{};
  fInitValues(reinterpret_cast<uint8_t*>(&b), d.values);
  return b;
}

// Block is deduced from values, but d is passed separately and read against its raw bytes, so the
// two must belong to the same class.
template <class Block>
WorldNode effectNode(const std::string& name, const char* className, const TFEntityClassDescriptor& d,
                     const Block& values, float x, float y, float z, bool enabled) {
  WorldNode n = placedNode("effect", name, x, y, z);
  n.className = className;
  n.entityClass = worldClassRecordOf(d, 1, reinterpret_cast<const uint8_t*>(&values));
  n.record.enabled = enabled ? 1 : 0;
  WorldEffectRecord e;
  e.noLifetime = 1;
  // An effect's own values are the advanced record followed by the effect record, in that order,
  // because the writer appends them as called.
  n.own.advanced(WorldAdvancedRecord{}).effect(e);
  return n;
}
}  // namespace

TECDripEffectParameters dripDefaults() { return defaultsOf<TECDripEffectParameters>(fDripEffectDescriptor); }
TECPlumeEffectParameters plumeDefaults() { return defaultsOf<TECPlumeEffectParameters>(fPlumeEffectDescriptor); }
TECGloopStreamEffectParameters gloopStreamDefaults() {
  return defaultsOf<TECGloopStreamEffectParameters>(fGloopStreamEffectDescriptor);
}
TECGooSurfaceEffectParameters gooSurfaceDefaults() {
  return defaultsOf<TECGooSurfaceEffectParameters>(fGooSurfaceEffectDescriptor);
}

WorldNode dripNode(const std::string& name, const TECDripEffectParameters& values, float x, float y, float z,
                   std::vector<WorldNode> sources, bool enabled) {
  WorldNode n = effectNode(name, "CFxDrip", fDripEffectDescriptor, values, x, y, z, enabled);
  // The sources are taken by value and moved in, so a caller that is done with its list can move
  // it too. An empty list makes a drip without children.
  n.children = std::move(sources);
  return n;
}

WorldNode plumeNode(const std::string& name, const TECPlumeEffectParameters& values, float x, float y, float z,
                    bool enabled) {
  return effectNode(name, "CFxPlume", fPlumeEffectDescriptor, values, x, y, z, enabled);
}

WorldNode gloopStreamNode(const std::string& name, const TECGloopStreamEffectParameters& values, float x, float y,
                          float z, float yaw, bool enabled) {
  WorldNode n = effectNode(name, "CFxGloopStream", fGloopStreamEffectDescriptor, values, x, y, z, enabled);
  // Half the angle is used because a quaternion turns by twice its half-angle terms: a yaw of pi
  // gives y = 1 and w close to 0, a half turn about y.
  n.record.placement.rotation[1] = std::sin(yaw * 0.5f);
  n.record.placement.rotation[3] = std::cos(yaw * 0.5f);
  return n;
}

WorldNode gooSurfaceNode(const std::string& name, const TECGooSurfaceEffectParameters& values, float x, float y,
                         float z, bool enabled) {
  return effectNode(name, "CFxGooSurface", fGooSurfaceEffectDescriptor, values, x, y, z, enabled);
}

WorldNode dripPointNode(const std::string& name, float x, float y, float z) {
  WorldNode n = placedNode("refpoint", name, x, y, z);
  // A reference point has an advanced record but no effect record, unlike the effect nodes above.
  n.own.advanced(WorldAdvancedRecord{});
  return n;
}

WorldNode liquidBoxNode(const std::string& name, float x, float y, float z, const float (&min)[3],
                        const float (&max)[3]) {
  WorldNode n = placedNode("trigger_box", name, x, y, z);
  n.record.boundsGiven = true;
  // The shape stays at its default 0, the box, so trigger() writes the six corner values.
  WorldTriggerRecord r;
  for (int i = 0; i < 3; ++i) {
    // The corners are stored twice, as the node's bounds and as the trigger's box, and must stay
    // equal. With min (-1, 0, -1) and max (1, 2, 1) the trigger values are -1 0 -1 1 2 1.
    n.record.boundsMin[i] = min[i], n.record.boundsMax[i] = max[i];
    r.boxMin[i] = min[i], r.boxMax[i] = max[i];
  }
  n.own.trigger(r);
  return n;
}

}  // namespace tools
