// The first-person player: a simulation object that looks with the second
// stick, walks along the first stick's direction with its body and jumps
// from the ground; outside a simulation it moves by its own velocity.
#pragma once
#include <cstdint>

#include "simulation/nodes/CFWorldNodeSimulationObject.h"

class CFWorldNodePlayer1stPerson : public CFWorldNodeSimulationObject {
 public:
  void Update() override;

  float pitch = 0.0f;  // radians
  float yaw = 0.0f;    // radians, 0 to 2 pi
  int8_t jumping = 0;
  int8_t landingFrames = 0;  // updates left in which a jump may start
};

CFWorldNode* NodeFactory_CFWorldNodePlayer1stPerson();
