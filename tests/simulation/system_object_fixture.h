// System objects and joint nodes in a world read from a script: their
// records, and the data client handed a decoded "SIMD" record as the
// resource handler does when the package loads.
#pragma once
#include <string>
#include <vector>

#include "simnode_fixture.h"
#include "simulation/systems/simulation_data.h"
#include "tools/world_writer_simulation.h"

namespace simnode {

/// A system object of the class, placed at the origin, its data named data.
inline tools::WorldNode systemObjectNode(const std::string& name, const tools::WorldSimSystemClass& cls,
                                         const std::string& data = "rig") {
  tools::WorldNode n;
  n.keyword = "simulation_object";
  n.name = name;
  n.record.transformKind = 1;
  tools::WorldSimObjectRecord r;
  r.kind = 1;
  r.system = cls;
  r.systemData = data;
  r.systemDeploy = 2;
  n.own.simulationObject(r);
  return n;
}

/// A ball-and-socket joint node between the nodes named a and b (empty: the world).
inline tools::WorldNode jointObjectNode(const std::string& name, const std::string& a, const std::string& b) {
  tools::WorldJointRecord r;
  r.nodeA = a.empty() ? 0 : tools::worldNameCrc(a);
  r.nodeB = b.empty() ? 0 : tools::worldNameCrc(b);
  tools::WorldNode n;
  n.keyword = "joint";
  n.name = name;
  n.record.transformKind = 1;
  n.own.joint(r);
  return n;
}

/// A simulation node over the given nodes.
inline tools::WorldNode simulationOver(const std::string& name, std::vector<tools::WorldNode> children) {
  tools::WorldNode n = simulationNode(name);
  n.children = std::move(children);
  return n;
}

inline void giveSystemData(CFWorldNodeSimulationObject* o, _TBSimulationData* data) {
  o->simulationData->resource = &data->info;
  o->simulationData->flags |= FRESCLIENT_LOADED;
}

inline void takeSystemData(CFWorldNodeSimulationObject* o) {
  o->simulationData->resource = nullptr;
  o->simulationData->flags &= ~FRESCLIENT_LOADED;
}

}  // namespace simnode
