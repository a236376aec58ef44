#include "simulation/simulation_phases.h"

#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/fast_solver.h"
#include "simulation/systems/simulation_system.h"

void bSimulationUpdateSystems(_TBSimulation* s, float t) {
  for (auto* system = static_cast<_TBSimulationSystem*>(s->systemList->next);
       static_cast<void*>(system) != s->systemList;) {
    _TBSimulationSystem* next = system->next;
    if (_TBBody* body = system->attachedTo) {
      float p[4], q[4];
      bmSimMatVector33(p, body->rotation, system->attachmentOffset);
      for (int k = 0; k < 3; ++k) p[k] += body->position[k];
      p[3] = 1.0f;
      bcSystemSetPosition(system, p, BSYSPOS_ORIGIN, 0, 0);
      bmVanillaQuatMultiply(q, body->orientation, system->attachmentOrientation);
      bcSystemSetOrientation(system, q, BSYSPOS_ORIGIN, 0);
    }
    const int kind = system->kind > 0 && system->kind < BSYSKIND_COUNT ? system->kind : 0;
    if (const auto update = bSimulationSystemKinds[kind].update) update(system, t);
    // A biped's update solves its own chain.
    if (kind != BSYSKIND_BIPED && system->solver)
      for (int i = 0; i < system->bodyCount; ++i)
        if (!(system->bodies[i]->runtimeState & BBODYSTATE_ASLEEP)) {
          bFastConstraintSolveConstraints(system->solver);
          break;
        }
    system = next;
  }
}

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
