// The node subsystems' start-up as the program runs it (game/startup.cpp),
// for tests that read worlds: the standard nodes' and the simulation nodes'
// factories, added once per run.
#pragma once
#include "nodes/nodes_startup.h"
#include "simulation/nodes/simulation_nodes_startup.h"

inline void StartNodeSubsystems() {
  frInitStandardNodes();
  frInitSimulationNodes();
}
