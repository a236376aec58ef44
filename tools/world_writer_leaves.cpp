/*
 * Builds the nodes of a falling-leaves scene: the leaf and wind effects, and the trigger volumes
 * that shape where leaves go. Effects pass through effectNode, which adds the class record and
 * effect values. Volumes pass through triggerNode, which stores the bounds in the node record and
 * writes the shape's own values after the caller has filled a WorldTriggerRecord.
 */
#include "tools/world_writer_leaves.h"

#include <cmath>

#include "tools/world_writer_classes.h"
#include "tools/world_writer_nodes.h"

namespace tools {

namespace {
WorldNode effectNode(const std::string& name, const char* className, WorldClassRecord entityClass, float x, float y,
                     float z, bool enabled) {
  WorldNode n = placedNode("effect", name, x, y, z);
  n.className = className;
  n.entityClass = std::move(entityClass);
  n.record.enabled = enabled ? 1 : 0;
  WorldEffectRecord e;
  e.noLifetime = 1;
  n.own.advanced(WorldAdvancedRecord{}).effect(e);
  return n;
}

// The keyword and r.shape must agree. The shape only selects which values trigger() writes and is
// not written itself, so the keyword alone tells the script what kind of volume those values
// describe.
WorldNode triggerNode(const char* keyword, const std::string& name, float x, float y, float z,
                      const WorldTriggerRecord& r, const float (&min)[3], const float (&max)[3]) {
  WorldNode n = placedNode(keyword, name, x, y, z);
  n.record.boundsGiven = true;
  for (int i = 0; i < 3; ++i) n.record.boundsMin[i] = min[i], n.record.boundsMax[i] = max[i];
  n.own.trigger(r);
  return n;
}
}  // namespace

TECFallingLeavesEffectParameters fallingLeavesDefaults() {
  TECFallingLeavesEffectParameters d{};
  fInitValues(reinterpret_cast<uint8_t*>(&d), fFallingLeavesEffectDescriptor.values);
  return d;
}

TECWindConeEffectParameters windConeDefaults() {
  TECWindConeEffectParameters d{};
  fInitValues(reinterpret_cast<uint8_t*>(&d), fWindConeEffectDescriptor.values);
  return d;
}

WorldNode fallingLeavesNode(const std::string& name, const TECFallingLeavesEffectParameters& values, float x, float y,
                            float z, bool enabled) {
  return effectNode(name, "CFallingLeaves",
                    worldClassRecordOf(fFallingLeavesEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&values)),
                    x, y, z, enabled);
}

WorldNode windConeNode(const std::string& name, const TECWindConeEffectParameters& values, float x, float y, float z,
                       float yaw, bool enabled) {
  WorldNode n = effectNode(name, "CFxWindCone",
                           worldClassRecordOf(fWindConeEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&values)),
                           x, y, z, enabled);
  // A turn about y as a quaternion in x, y, z, w order: only y and w are set, x and z stay as
  // placedNode left them. A yaw of pi/2 gives y = w = 0.7071, and yaw 0 gives y = 0, w = 1.
  n.record.placement.rotation[1] = std::sin(yaw * 0.5f);
  n.record.placement.rotation[3] = std::cos(yaw * 0.5f);
  return n;
}

WorldNode leafAreaBoxNode(const std::string& name, float x, float y, float z, const float (&min)[3],
                          const float (&max)[3]) {
  WorldTriggerRecord r;
  for (int i = 0; i < 3; ++i) r.boxMin[i] = min[i], r.boxMax[i] = max[i];
  return triggerNode("trigger_box", name, x, y, z, r, min, max);
}

WorldNode leafAreaCylinderNode(const std::string& name, float x, float y, float z, float radius) {
  WorldTriggerRecord r;
  r.shape = 1;
  r.radius = radius;
  // Only the radius is written as the shape's value; the cube is for the bounds. A radius of 2
  // gives bounds from -2 to 2 on each axis.
  return triggerNode("trigger_sphere", name, x, y, z, r, {-radius, -radius, -radius}, {radius, radius, radius});
}

WorldNode leafPostNode(const std::string& name, float x, float y, float z, float radius, float height) {
  WorldTriggerRecord r;
  r.shape = 3;
  r.radius = radius;
  // The beam runs from the node's origin straight up, so the bounds start at y = 0. Radius 0.5 and
  // height 3 write 0 3 0 0.5, with bounds (-0.5, 0, -0.5) to (0.5, 3, 0.5).
  r.beamEnd[0] = 0.0f, r.beamEnd[1] = height, r.beamEnd[2] = 0.0f;
  return triggerNode("trigger_beam", name, x, y, z, r, {-radius, 0.0f, -radius}, {radius, height, radius});
}

}  // namespace tools
