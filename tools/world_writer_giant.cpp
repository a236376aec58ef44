/*
 * Builds the simulation objects of the giant levels: machines, the collision cylinder and bosses.
 * Each public function picks the descriptor that matches its parameter type and passes through one
 * shared builder, which sets the class record, body and mesh. Bosses add an action list on top,
 * and the vehicle adds its route as a child.
 */
#include "tools/world_writer_giant.h"

#include <utility>

#include "tools/world_writer_classes.h"

namespace tools {

namespace {

// The descriptor must describe Block, since the values are read as raw bytes. The public functions
// below keep that pairing right, so a new class should get its own wrapper too.
template <class Block>
WorldNode machine(const std::string& name, const TFEntityClassDescriptor& d, const Block& values, float x, float y,
                  float z, const WorldSimBodyClass& body, const std::string& mesh) {
  WorldNode n = placedNode("simulation_object", name, x, y, z);
  n.className = d.nodeClassName;
  n.entityClass = worldClassRecordOf(d, 1, reinterpret_cast<const uint8_t*>(&values));
  WorldSimObjectRecord r;
  r.body = body;
  // The name "<nomesh>" is a marker and never reaches the record: the level list then keeps its
  // default. Any other name becomes a single level with the value 0.
  if (mesh != "<nomesh>") r.prop.levels = {{mesh, 0.0f}};
  n.own.simulationObject(r);
  return n;
}

template <class Block>
WorldNode boss(const std::string& name, const TFEntityClassDescriptor& d, const Block& values, float x, float y,
               float z, const WorldSimBodyClass& body, const std::string& mesh, int32_t actionCount,
               const WorldScriptWriter* actions) {
  WorldNode n = machine(name, d, values, x, y, z, body, mesh);
  // Both a positive count and a list are needed; otherwise the node record keeps its defaults and
  // no list is run.
  if (actionCount > 0 && actions) {
    n.record.runActionList = true;
    n.record.actionCount = actionCount;
    // The caller's pointer is handed over, so the writer behind it should outlive the node's use.
    n.record.actions = actions;
  }
  return n;
}

}  // namespace

WorldNode giantHelicopterNode(const std::string& name, float x, float y, float z,
                              const TECGiantSnivvetHelicopterParameters& values, const WorldSimBodyClass& body,
                              const std::string& mesh) {
  return machine(name, fGiantSnivvetHelicopterDescriptor, values, x, y, z, body, mesh);
}

WorldNode giantVehicleNode(const std::string& name, float x, float y, float z,
                           const TECGiantSnivvetVehicleParameters& values, const WorldSimBodyClass& body,
                           WorldNode route, const std::string& mesh) {
  WorldNode n = machine(name, fGiantSnivvetVehicleDescriptor, values, x, y, z, body, mesh);
  n.children.push_back(std::move(route));
  return n;
}

WorldNode giantCollisionCylinderNode(const std::string& name, float x, float y, float z,
                                     const TECPropBaseParameters& values, WorldSimBodyClass body) {
  // The body was passed by value, so forcing it to be fixed does not alter the caller's copy.
  body.dynamic = 0;
  return machine(name, fGiantSnivvetCollisionCylinderDescriptor, values, x, y, z, body, "<nomesh>");
}

WorldNode giantBossNode(const std::string& name, float x, float y, float z,
                        const TECGiantSnivvetBossParameters& values, const WorldSimBodyClass& body,
                        const std::string& mesh, int32_t actionCount, const WorldScriptWriter* actions) {
  return boss(name, fGiantSnivvetBossDescriptor, values, x, y, z, body, mesh, actionCount, actions);
}

WorldNode roofTopBossNode(const std::string& name, float x, float y, float z, const TECRoofTopSnivvetParameters& values,
                          const WorldSimBodyClass& body, const std::string& mesh, int32_t actionCount,
                          const WorldScriptWriter* actions) {
  return boss(name, fRoofTopSnivvetDescriptor, values, x, y, z, body, mesh, actionCount, actions);
}

}  // namespace tools
