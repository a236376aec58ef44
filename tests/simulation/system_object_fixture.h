// System objects in a world script: the node record, a simulation node over
// them and their simulation data handed over as the resource handler does.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "simnode_fixture.h"
#include "simulation/systems/simulation_data.h"
#include "tests/simulation/systems/system_fixture.h"

namespace simnode {

inline tools::WorldNode systemNode(const std::string& name, const tools::WorldSimSystemClass& cls,
                                   const std::string& data = "ragdoll") {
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

/// A simulation node over the given nodes.
inline std::vector<tools::WorldNode> underPhysics(std::vector<tools::WorldNode> objects,
                                                  const std::string& name = "Physics") {
  tools::WorldNode physics = simulationNode(name);
  physics.children = std::move(objects);
  return {physics};
}

/// Hands the node's data client a decoded record, as the resource handler does when the package loads.
inline void giveData(CFWorldNodeSimulationObject* o, _TBSimulationData* data) {
  o->simulationData->resource = &data->info;
  o->simulationData->flags |= FRESCLIENT_LOADED;
}
inline void takeData(CFWorldNodeSimulationObject* o) {
  o->simulationData->resource = nullptr;
  o->simulationData->flags &= ~FRESCLIENT_LOADED;
}

/// Simulation data with a root body: record 1 is the root, records 2 and 3 the members, joined by a ball joint.
inline tools::SimdData rootedChain() {
  tools::SimdData d = systemtest::chain(3);
  d.flags = 0x2;
  d.joints.erase(d.joints.begin() + 1);  // it would join the root
  return d;
}

}  // namespace simnode
