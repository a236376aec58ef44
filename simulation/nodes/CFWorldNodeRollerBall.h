// The roller ball: a simulation object pushed by a force along the current
// camera's heading turned by the first stick's direction, in proportion to
// the stick's deflection.
#pragma once
#include <cstdint>

#include "simulation/nodes/CFWorldNodeSimulationObject.h"

struct _TFInputStick;

class CFWorldNodeRollerBall : public CFWorldNodeSimulationObject {
 public:
  void Update() override;

  int32_t enabled = 1;
  float forceScale = 1.0f;
  const _TFInputStick* controllerOverride = nullptr;  // a controller's two stick records, read instead of the class's
};

CFWorldNode* NodeFactory_CFWorldNodeRollerBall();
