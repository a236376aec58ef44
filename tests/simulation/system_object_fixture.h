// System objects and joint nodes in a world script: their records, a
// simulation node over them and their simulation data handed over as the
// resource handler does.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "simnode_fixture.h"
#include "simulation/systems/simulation_data.h"
#include "tests/simulation/systems/system_fixture.h"
#include "tools/world_writer_simulation.h"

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

/// A ball-and-socket joint node between the nodes named a and b (empty: the world).
inline tools::WorldNode jointBetween(const std::string& name, const std::string& a, const std::string& b) {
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

/// The same as the whole world of a test.
inline std::vector<tools::WorldNode> underPhysics(std::vector<tools::WorldNode> objects,
                                                  const std::string& name = "Physics") {
  return {simulationOver(name, std::move(objects))};
}

/// Hands the node's data client a decoded record and tells its callbacks, as the resource handler does when
/// the package loads.
inline void giveData(CFWorldNodeSimulationObject* o, _TBSimulationData* data) {
  o->simulationData->resource = &data->info;
  o->simulationData->flags |= FRESCLIENT_LOADED;
  o->simulationData->fCallCallbacks(FRESCLIENTREASON_LOADED, nullptr);
}
inline void takeData(CFWorldNodeSimulationObject* o) {
  o->simulationData->fCallCallbacks(FRESCLIENTREASON_UNLOADING, nullptr);
  o->simulationData->resource = nullptr;
  o->simulationData->flags &= ~FRESCLIENT_LOADED;
}
/// The node's own client loads from its package, as the resource handler loads it.
inline void loadNode(CFWorldNodeSimulationObject* o) {
  ASSERT_EQ(o->Load(nullptr), 1);
  o->CFResourceClient::flags |= FRESCLIENT_LOADED;
}
inline void unloadNode(CFWorldNodeSimulationObject* o) {
  o->Unload();
  o->CFResourceClient::flags &= ~FRESCLIENT_LOADED;
}

/// Simulation data with a root body: record 1 is the root, records 2 and 3 the members, joined by a ball joint.
inline tools::SimdData rootedChain() {
  tools::SimdData d = systemtest::chain(3);
  d.flags = 0x2;
  d.joints.erase(d.joints.begin() + 1);  // it would join the root
  return d;
}

}  // namespace simnode
