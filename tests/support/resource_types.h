// For tests that bring the kernel up piece by piece instead of through bkInit:
// every resource type registered as the subsystems' start-ups register them.
#pragma once
#include "collision/collision_startup.h"
#include "display/gcDisplay.h"
#include "kernel/resource.h"
#include "simulation/simulation_startup.h"
#include "sound/sound.h"

inline void registerEngineResourceTypes() {
  bInitResourceTypes();
  bdRegisterWithKernel();
  bsRegisterWithKernel();
  bInitCollision();
  bInitSimulation();
}
