// World-script nodes of the operated mechanisms: a motion-controlled object
// or an object mover with its own class record from edited class values, as
// a plain simulation object (no body), and an operator box naming a mover.
#pragma once
#include <string>

#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "kernel/crc.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_nodes.h"
#include "tools/world_writer_simulation.h"
#include "world/CFEntityClass.h"

namespace mechanisms {

inline uint32_t crcOf(const char* name) { return bkStringLwrCRC(name, 0); }
inline TECMotionControlledObjectParameters motionDefaults() {
  return *fMotionControlledObjectSettings(fGlobalEntityClasses[FENTCLASS_MOTIONCONTROLLEDOBJECT]);
}
inline TECObjectMoverParameters moverDefaults() {
  return *fObjectMoverSettings(fGlobalEntityClasses[FENTCLASS_OBJECTMOVER]);
}

/// The node's class record holding the values, its node class set.
template <class Block>
void giveClass(tools::WorldNode& n, const char* nodeClass, const TFEntityClassDescriptor& d, const Block& values) {
  n.className = nodeClass;
  n.entityClass = tools::worldClassRecordOf(d, 1, reinterpret_cast<const uint8_t*>(&values));
}

/// A bodyless simulation object of the class at (x, y, z).
template <class Block>
tools::WorldNode plainNode(const char* name, const char* nodeClass, const TFEntityClassDescriptor& d,
                           const Block& values, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
  tools::WorldNode n;
  n.keyword = "simulation_object";
  n.name = name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  tools::WorldSimObjectRecord plain;
  plain.kind = 2;
  n.own.simulationObject(plain);
  giveClass(n, nodeClass, d, values);
  return n;
}

/// An active operator box of half-size `half` at `at`, naming the mover and where to stand.
inline tools::WorldNode operatorBox(const char* name, const char* mover, const char* stand, const float (&at)[3],
                                    float half) {
  TECTriggerBoxOperatorParameters o =
      *fTriggerBoxOperatorSettings(fGlobalEntityClasses[FENTCLASS_TRIGGERBOXOPERATOR]);
  o.box.active = 1;
  o.operatedObject.crc = crcOf(mover);
  o.standNode.crc = stand ? crcOf(stand) : 0;
  return tools::worldTriggerBoxNode(
      name, tools::worldClassRecordOf(fTriggerBoxOperatorDescriptor, 1, reinterpret_cast<const uint8_t*>(&o)), at,
      half);
}

}  // namespace mechanisms
