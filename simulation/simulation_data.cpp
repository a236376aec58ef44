/*
 * The loader never reads the package: it logs the entry's CRC and returns null, which the deleter
 * accepts.
 */
#include "simulation/simulation_data.h"

#include "kernel/debug.h"

_TBSimulationData* bLoadSimulationDataByCRC(_TBPackageIndex*, unsigned int crc) {
  bkPrintf("bLoadSimulationDataByCRC: ERROR - simulation data is not supported yet, entry 0x%08X refused\n", crc);
  return nullptr;
}

void bDeleteSimulationData(_TBSimulationData* data) { delete data; }
