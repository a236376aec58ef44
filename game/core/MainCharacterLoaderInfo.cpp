/*
 * Turns a row number into a pointer to one costume entry. gSelectCostume tests the row, its list
 * and its level group first, since choiceOf indexes the progress record by that group with no test
 * of its own. The choice that comes back is then held against the list's length.
 */
#include "game/core/MainCharacterLoaderInfo.h"

#include "game/core/CGameProgress.h"
#include "kernel/debug.h"

TMainCharacterLoaderInfo g_pxMainCharacterLoaderInfo[NOOF_MAINCHARACTERLOADERROWS] = {};

namespace {
// The words of a group's record: the costume chosen, the vehicle costume, and group 2's forced costume.
constexpr int kChosenCostume = 0;
constexpr int kVehicleCostume = 2;
constexpr int kForcedCostume = 3;
constexpr EQMVMajorLevelName kForcingGroup = 2;
constexpr int32_t kForcedChoice = 2;

int32_t choiceOf(const TMainCharacterLoaderInfo& info, const CGameProgress* progress) {
  if (!progress) return 0;
  const TBONUSSELECTION& record = progress->m_axBonusSelection[info.levelGroup];
  if (info.vehicle) return record.anChoice[kVehicleCostume];
  // In group 2 a non-zero word 3 gives choice 2 whatever word 0 holds; the vehicle test comes
  // first, so a vehicle row is not forced.
  if (info.levelGroup == kForcingGroup && record.anChoice[kForcedCostume]) return kForcedChoice;
  return record.anChoice[kChosenCostume];
}
}  // namespace

const TMainCharacterCostume* gSelectCostume(int32_t row, const CGameProgress* progress) {
  if (row == 0) return nullptr;
  if (row < 1 || row >= NOOF_MAINCHARACTERLOADERROWS) {
    bkPrintf("gSelectCostume: ERROR - costume row %d is outside 1 to %d: no costume\n", int(row),
             NOOF_MAINCHARACTERLOADERROWS - 1);
    return nullptr;
  }
  const TMainCharacterLoaderInfo& info = g_pxMainCharacterLoaderInfo[row];
  if (!info.costumes) {
    bkPrintf("gSelectCostume: ERROR - costume row %d has no costumes: no costume\n", int(row));
    return nullptr;
  }
  if (info.levelGroup < 0 || info.levelGroup >= NOOF_MAJORLEVELS) {
    bkPrintf("gSelectCostume: ERROR - costume row %d names level group %d: no costume\n", int(row),
             int(info.levelGroup));
    return nullptr;
  }
  // The choice comes from save data: it must fall inside the list, whose end is a pair of empty names.
  const int32_t choice = choiceOf(info, progress);
  int32_t count = 0;
  while (info.costumes[count].packageName && info.costumes[count].packageName[0]) ++count;
  // With three costumes, choices 0 to 2 pass and 3 or -1 is refused; an empty list counts 0, so
  // even choice 0 fails.
  if (choice < 0 || choice >= count) {
    bkPrintf("gSelectCostume: ERROR - costume %d of row %d is past its %d costumes: no costume\n", int(choice),
             int(row), int(count));
    return nullptr;
  }
  // Points into the row's own list, so it lasts only as long as that list.
  return &info.costumes[choice];
}
