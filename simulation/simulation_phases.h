// The phases of a sub-step, called by name from the step: the animation
// update, the collision phase, the contact and penetration passes, sleeping,
// constraint solving, the joint phases (simulation/constraints), bodies from
// and to actors and the system phase (simulation/systems).
#pragma once
#include "simulation/simulation.h"

/// The default fraction of the velocity difference one sub-step's root-motion impulse removes (0.2).
extern float bSimActorImpulseFraction;
void bUpdateAnimation(_TBSimulation* simulation);
void bUpdateAnimationVelocity(_TBSimulation* simulation, _TBBody* body, float frameTime);
void bUpdateOldContacts(_TBSimulation* simulation);
void bUpdateJoints(_TBSimulation* simulation);
void bApplyPenetrationForces(_TBSimulation* simulation, float dt);
void bApplyJointForces(_TBSimulation* simulation, float dt);
void bApplyFastSpringForces(_TBSimulation* simulation, float dt);
void bUpdateBodiesFromActor(_TBSimulation* simulation, float dt);
void bSimulationUpdateSystems(_TBSimulation* simulation, float dt);
void autoDisable(_TBSimulation* simulation, _TBBody* body);
void bDisableBodiesQuick(_TBSimulation* simulation);
void bDisableBodies(_TBSimulation* simulation);
void bCheckCollisions(_TBSimulation* simulation);
void bProcessCollisions(_TBSimulation* simulation);
void bValidateCollisions(_TBSimulation* simulation);
/// The time the sub-step covered: with no collision records, all of dt, every awake body committed.
float bResolveCollisions(_TBSimulation* simulation, float dt);
void bCheckContacts(_TBSimulation* simulation);
void bCheckJoints(_TBSimulation* simulation);
void bAddNewContacts(_TBSimulation* simulation);
void bResolveNewContacts(_TBSimulation* simulation);
void bUpdateActorFromBodies(_TBSimulation* simulation, float dt);
void bRecordLastAnimation(_TBSimulation* simulation, _TBBody* body);
/// A body's end pose becomes its pose (not for an asleep or held body unless checkHold is 0).
void bSimulationCommitBody(_TBSimulation* simulation, _TBBody* body, int checkHold);
