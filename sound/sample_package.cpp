// Samples read from packages: the entry is fetched through the package layer
// and decoded by bDecodeSample.
#include "kernel/heap.h"
#include "kernel/package.h"
#include "sound/sample.h"
#include "sound/sound.h"

_TBSample* bLoadSampleByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!bSoundInfo.initialised || !package) return nullptr;
  int size = 0;
  unsigned char* entry = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!entry) return nullptr;
  _TBSample* sample = bDecodeSample(entry, size, package->id, crc);
  bkReleaseEntry(package, entry);
  return sample;
}
