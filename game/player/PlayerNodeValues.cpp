// The player's class names many nodes its steps use; a name no node has is
// told once at fix-up, and the step that would use it is skipped each frame
// because the value holds no node.
#include <cstddef>

#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/debug.h"

namespace {
/// A run of node values in the class's list: the first value's number, where it lies, how many.
struct TNodeRun {
  int first;
  size_t offset;
  int count;
};
using M = TECMainCharacterParameters;
constexpr TNodeRun kNodeRuns[] = {
    {100, offsetof(M, splineVehicleProp), 9},  // the flight nodes and the boost flames
    {119, offsetof(M, flyEffect1), 24},        // flight, pickup, bounce, hit, dust, puff and costume nodes
    {157, offsetof(M, drivingNode), 5},
    {163, offsetof(M, drivingProp), 3},
    {172, offsetof(M, giantAntennaNode), 1},   // the giant form's effect node
};
}  // namespace

void CPropMainCharacter::ReportMissingNodes() const {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  if (!m) return;
  const auto* base = reinterpret_cast<const unsigned char*>(m);
  for (const TNodeRun& run : kNodeRuns)
    for (int i = 0; i < run.count; ++i) {
      const auto* v = reinterpret_cast<const TFNodeValue*>(base + run.offset + size_t(i) * sizeof(TFNodeValue));
      if (v->crc && !v->node && !v->sector)
        bkPrintf("CPropMainCharacter: value %d names node 0x%08X, which does not exist: its step is skipped\n",
                 run.first + i, unsigned(v->crc));
    }
}
