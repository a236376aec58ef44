// What the world runtime asks of a simulation object through CFWorldNode:
// the end of its sector's update, the placement by the centre of mass and
// a script's velocity.
#include <cstring>

#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/systems/simulation_system.h"

void CFWorldNodeSimulationObject::SectorUpdateEnded(int updated) {
  if (updated) {
    if (simFlags & FSIMOBJ_PAUSED) Pause(0, pauseType);
    PostSimulation();
  } else if (!(simFlags & FSIMOBJ_PAUSED) && pauseType != FSIMPAUSE_NONE) {
    Pause(1, pauseType);
  }
}

void CFWorldNodeSimulationObject::PlaceByCentreOfMass(int on) {
  if (on) {
    simFlags |= FSIMOBJ_PLACEBYCENTREOFMASS;
  } else {
    simFlags &= ~FSIMOBJ_PLACEBYCENTREOFMASS;
  }
}

void CFWorldNodeSimulationObject::SetSimulationVelocity(const float* velocity, int local) {
  float v[4] = {velocity[0], velocity[1], velocity[2], 1.0f};
  if (kind == 0 && body) {
    const bool moving = v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f;
    if (!(body->flags & BBODYFLAG_DYNAMIC) && moving) bcBodySetFlags(body, 1, 1);
    bcBodySetVelocity(body, v, local ? BBODYAXES_LOCAL : BBODYAXES_WORLD);
    const float still[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(body->angularVelocity, still, sizeof still);
    std::memcpy(body->savedAngularVelocity, still, sizeof still);
  }
  if (kind == 1 && system) bcSystemSetVelocity(system, v, 1, 0);
}
