#include "simulation/simulation_phases.h"

#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

void bUpdateAnimation(_TBSimulation*) {}
void bUpdateAnimationVelocity(_TBSimulation*, _TBBody*, float) {}
void bUpdateJoints(_TBSimulation*) {}
void bApplyJointForces(_TBSimulation*, float) {}
void bApplyFastSpringForces(_TBSimulation*, float) {}
void bUpdateBodiesFromActor(_TBSimulation*, float) {}
void bSimulationUpdateSystems(_TBSimulation*, float) {}
void bCheckJoints(_TBSimulation*) {}
void bUpdateActorFromBodies(_TBSimulation*, float) {}
void bRecordLastAnimation(_TBSimulation*, _TBBody*) {}

void bSimulationCommitBody(_TBSimulation* s, _TBBody* body, int checkHold) {
  if (checkHold && ((body->runtimeState & BBODYSTATE_ASLEEP) || (body->flags & BBODYFLAG_HOLD))) return;
  const float dz = s->minimumMotion;
  for (int k = 0; k < 3; ++k)
    if (body->velocity[k] >= -dz && body->velocity[k] <= dz) body->velocity[k] = 0.0f;
  float end[4];
  bmVanillaVectorCopy(end, body->targetPosition);
  bBodySetPosition(body, end, BBODYPOS_CENTREOFMASS, 0);
  if (!(body->flags & BBODYFLAG_NOROTATION)) {
    bmVanillaVectorCopy(body->orientation, body->targetOrientation);
    bmVanillaQuatToMatrix33(body->rotation, body->inverseRotation, body->orientation);
    bBodyUpdateWorldInverseInertia(body);
  }
}
