/*
 * Registers the simulation-data resource type together with its load and delete functions.
 */
#include "simulation/simulation_startup.h"

#include "kernel/resource.h"
#include "simulation/systems/simulation_data.h"

void bInitSimulation() {
  bkRegisterResourceType<_TBSimulationData, bLoadSimulationDataByCRC, bDeleteSimulationData>(
      EBRESTYPE_SIMULATIONDATA);
}
