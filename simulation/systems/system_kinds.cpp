// What each kind of system adds to the common operations. A kind's own file
// provides its functions; its row here names them (null: nothing to add).
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "simulation/systems/biped.h"
#include "simulation/systems/buoyancy.h"
#include "simulation/systems/simulation_system.h"

namespace {

// Kind 4: every member not kinematic is dragged by its velocity times the group's factor, the linear drag of
// member 0's material with itself and the simulation's viscosity.
void dragGroupUpdate(_TBSimulationSystem* system, float) {
  auto* s = static_cast<_TBSimulationDragSystem*>(system);
  if (!s->bodyCount || (s->bodies[0]->runtimeState & BBODYSTATE_ASLEEP) || (s->dragFlags & BDRAGFLAG_OFF)) return;
  _TBSimulation* sim = s->simulation;
  float drag = 0.0f;
  bGetMaterialPairProperties(sim, s->bodies[0]->material, s->bodies[0]->material, nullptr, nullptr, nullptr, &drag,
                             nullptr, nullptr);
  const float k = -(s->dragFactor * drag * sim->dragFactor);
  for (int i = 0; i < s->bodyCount; ++i) {
    _TBBody* b = s->bodies[i];
    if (b->flags & BBODYFLAG_KINEMATIC) continue;
    bcBodyEnable(b, 0);
    if (b->runtimeState & BBODYSTATE_ASLEEP) continue;
    for (int c = 0; c < 3; ++c) b->force[c] += k * b->velocity[c];
  }
}

void bipedSetup(_TBSimulationSystem* system, _TBSimulationData*) {
  bBipedSetupFromSystem(static_cast<_TBBiped*>(system));
}

}  // namespace

const _TBSimulationSystemKind bSimulationSystemKinds[BSYSKIND_COUNT] = {
    {},                                    // 0: none
    {},                                    // 1: rigid group
    {bBipedRefuseData, bipedSetup, bBipedSystemUpdate, nullptr},  // 2: biped
    {},                                    // 3: cloth
    {nullptr, nullptr, dragGroupUpdate, nullptr},  // 4: drag group
    {},                                    // 5: particle system
    {nullptr, nullptr, bBuoyancySystemUpdate, nullptr},  // 6: buoyancy
    {},                                    // 7: soft body
};
