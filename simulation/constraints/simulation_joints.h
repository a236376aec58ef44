// Joints and fast springs in a simulation: the joint ring ordered by key, the
// spring ring, the spring constants and damping the simulation gives them,
// and the joint groups of the bodies they connect.
#pragma once
#include "simulation/constraints/joint.h"
#include "simulation/simulation.h"

/// Creation flag: joint spring constants are not shared out by the bodies' inverse masses.
constexpr uint32_t BSIMCREATE_UNDIVIDEDSPRINGS = 0x100;

/// Links every sub-joint of the joint (any may be given) into the ring by key, or a fast spring into its ring.
void bcSimulationAddJoint(_TBSimulation* simulation, _TBJoint* joint, int orderKey);
/// Takes the joint out; the ring member that followed it.
_TBJoint* bcSimulationRemoveJoint(_TBSimulation* simulation, _TBJoint* joint);
void bSimulationSetJointDamping(_TBSimulation* simulation, _TBJoint* joint);
void bSimulationAddJointGroups(_TBSimulation* simulation, _TBJoint* joint);
void bSimulationRemoveJointGroups(_TBSimulation* simulation, _TBJoint* joint);
void bSimulationAddSpring(_TBSimulation* simulation, _TBSpring* spring);
void bSimulationRemoveSpring(_TBSimulation* simulation, _TBSpring* spring);
