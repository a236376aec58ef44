// Simulation data (resource type 15, "SIMD"). Until the rigid-body world
// exists its loader refuses every entry, so packages that hold simulation
// data still load everything else.
#pragma once
#include "kernel/resource.h"

struct _TBSimulationData {
  _TBResourceInfo info;
};

/// Load function of "SIMD" entries: NULL (with a log line) until simulation data is decoded.
_TBSimulationData* bLoadSimulationDataByCRC(_TBPackageIndex* package, unsigned int crc);
/// Delete function of type 15: frees the data.
void bDeleteSimulationData(_TBSimulationData* data);
