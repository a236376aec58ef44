#include "simulation/simulation_phases.h"

#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

void bSimulationUpdateSystems(_TBSimulation*, float) {}

void bSimulationCommitBody(_TBSimulation* s, _TBBody* body, int checkHold) {
  if (checkHold && ((body->runtimeState & BBODYSTATE_ASLEEP) || (body->flags & BBODYFLAG_HOLD))) return;
  // The dead zone stills jitter at rest. A body touching nothing keeps its speed: at short sub-steps one
  // sub-step of gravity (9.8 h) is smaller than the zone (0.0002 / h), and zeroing it would hold a free
  // body at a creep instead of letting it fall.
  if (body->runtimeState & BBODYSTATE_TOUCHING) {
    const float dz = s->minimumMotion;
    for (int k = 0; k < 3; ++k)
      if (body->velocity[k] >= -dz && body->velocity[k] <= dz) body->velocity[k] = 0.0f;
  }
  float end[4];
  bmVanillaVectorCopy(end, body->targetPosition);
  bBodySetPosition(body, end, BBODYPOS_CENTREOFMASS, 0);
  if (!(body->flags & BBODYFLAG_NOROTATION)) {
    bmVanillaVectorCopy(body->orientation, body->targetOrientation);
    bmVanillaQuatToMatrix33(body->rotation, body->inverseRotation, body->orientation);
    bBodyUpdateWorldInverseInertia(body);
  }
}
