// The disc's set: once the media package is in, its "regions" set (a grid of
// region cells, packed from a text description) is loaded from the package
// on its own, its cells and batches logged, and deleted again.
#include "actor/set.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "kernel/crc.h"
#include "kernel/debug.h"

namespace {

bool done = false;

void setStart() { done = false; }

void setUpdate(float) {
  if (done) return;
  _TBPackageIndex* media = demoMediaPackage();
  if (!media) return;
  done = true;
  _TBSet* set = bLoadSetByCRC(media, bkStringLwrCRC("regions", 0));
  if (!set) {
    bkPrintf("CDemoMode: set \"regions\" not loaded\n");
    return;
  }
  bkPrintf("CDemoMode: set \"regions\" loaded: %d cells (%d x %d x %d), %d batches, %d vertices\n", set->cells,
           set->cellCount[0], set->cellCount[1], set->cellCount[2], set->batchCount, set->vertexCount);
  bDeleteSet(set);
  bkPrintf("CDemoMode: set \"regions\" deleted\n");
}

}  // namespace

extern const DemoSection demoSetSection = {"set", setStart, setUpdate, nullptr, nullptr};
