/*
 * Builds the fleeing crowd's nodes from parameter blocks. A caller takes a defaults block, edits
 * it and passes it to a node function, which puts the block's values in the node's own class
 * record.
 */
#include "tools/world_writer_crowd.h"

#include "tools/world_writer_classes.h"

namespace tools {

namespace {

// Block must have the layout that d describes, because the values are handed on as raw bytes and
// the compiler cannot check the pairing.
template <class Block>
WorldNode refPoint(const std::string& name, const TFEntityClassDescriptor& d, const Block& values, float x, float y,
                   float z) {
  WorldNode n = placedNode("refpoint", name, x, y, z);
  n.className = d.nodeClassName;
  n.entityClass = worldClassRecordOf(d, 1, reinterpret_cast<const uint8_t*>(&values));
  n.own.advanced(WorldAdvancedRecord{});
  return n;
}

}  // namespace

TECFleeingCrowdManagerParameters crowdManagerDefaults() {
  TECFleeingCrowdManagerParameters p{};
  // Value initialisation has zeroed the block, so this pass matters for the 4, which zeroing
  // cannot give.
  for (auto& row : p.actors)
    for (TECFleeingCrowdActor& a : row) a = {0u, 0u, 4};
  return p;
}

TECFleeingCrowdWaypointParameters crowdWaypointDefaults() {
  TECFleeingCrowdWaypointParameters p{};
  p.radius = 400.0f;
  p.strollSpeed = 200.0f;
  p.fleeSpeed = 1500.0f;
  p.strollBobRate = 0.5f;
  p.waitBobRate = 0.0f;
  p.fleeBobRate = 0.167f;
  return p;
}

WorldNode crowdManagerNode(const std::string& name, const TECFleeingCrowdManagerParameters& values) {
  return refPoint(name, fFleeingCrowdManagerDescriptor, values, 0.0f, 0.0f, 0.0f);
}

WorldNode crowdWaypointNode(const std::string& name, float x, float y, float z,
                            const TECFleeingCrowdWaypointParameters& values) {
  return refPoint(name, fFleeingCrowdWaypointDescriptor, values, x, y, z);
}

}  // namespace tools
