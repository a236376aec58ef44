/*
 * Creates the four wakey shakey classes, gives typed access to their values and works out the
 * minigame's button kinds and accuracy. The count of window kinds over the level table is the
 * divisor for the accuracy percentage, so the two functions belong together. Only the Revolution
 * level rows are used in these sums.
 */
#include "game/entityclasses/managers/CECWakeyShakeyClasses.h"

#include "kernel/debug.h"
#include "nodes/CFWorldNodeDataTable.h"

CFEntityClass* EntityClassFactory_WakeyShakeyManagerRevolution() {
  return fCreateEntityClass(&fWakeyShakeyManagerRevolutionDescriptor);
}
CFEntityClass* EntityClassFactory_WakeyShakeyControllerHeaderRevolution() {
  return fCreateEntityClass(&fWakeyShakeyControllerHeaderRevolutionDescriptor);
}
CFEntityClass* EntityClassFactory_WakeyShakeyManager() { return fCreateEntityClass(&fWakeyShakeyManagerDescriptor); }
CFEntityClass* EntityClassFactory_WakeyShakeyControllerHeader() {
  return fCreateEntityClass(&fWakeyShakeyControllerHeaderDescriptor);
}

TECWakeyShakeyManagerRevolutionParameters* fWakeyShakeySettings(CFEntityClass* c) {
  return reinterpret_cast<TECWakeyShakeyManagerRevolutionParameters*>(
      fMinigameClassParameters(c, FENTCLASS_WAKEYSHAKEYMANAGERREVOLUTION));
}
TECWakeyShakeyControllerHeaderRevolutionParameters* fWakeyShakeyLevelSettings(CFEntityClass* c) {
  return reinterpret_cast<TECWakeyShakeyControllerHeaderRevolutionParameters*>(
      fMinigameClassParameters(c, FENTCLASS_WAKEYSHAKEYCONTROLLERHEADERREVOLUTION));
}
TECWakeyShakeyManagerParameters* fWakeyShakeyOldSettings(CFEntityClass* c) {
  return reinterpret_cast<TECWakeyShakeyManagerParameters*>(fMinigameClassParameters(c, FENTCLASS_WAKEYSHAKEYMANAGER));
}
TECWakeyShakeyControllerHeaderParameters* fWakeyShakeyOldLevelSettings(CFEntityClass* c) {
  return reinterpret_cast<TECWakeyShakeyControllerHeaderParameters*>(
      fMinigameClassParameters(c, FENTCLASS_WAKEYSHAKEYCONTROLLERHEADER));
}

// The window is checked before it indexes windowKind, which has four entries.
int fWakeyShakeyWindowKind(const TECWakeyShakeyControllerHeaderRevolutionParameters& level, int window) {
  if (window < 0 || window >= WAKEYSHAKEY_WINDOWS) {
    bkPrintf("CWakeyShakeyControllerRevolution: WARNING - window %d is none of the four: it shows kind 0\n", window);
    return 0;
  }
  // The kind picks one of three button clones per window: any other would be no button at all.
  const int32_t kind = level.windowKind[window];
  if (kind >= 0 && kind < WAKEYSHAKEY_BUTTONKINDS) return kind;
  bkPrintf("CWakeyShakeyControllerRevolution: WARNING - window %d of kind %d shows kind 0: the kinds are 0 to 2\n",
           window, int(kind));
  return 0;
}

// Works on the stored kinds, not those fWakeyShakeyWindowKind returns: a stored 5 counts, just as
// the 0 shown for it would. A level of kinds 0, 1, 2, 1 adds 2.
uint32_t fWakeyShakeyCountedKinds(const CFWorldNode* levels) {
  const CFWorldNodeDataTable* table = fMinigameTable(levels);
  uint32_t counted = 0;
  // With no table the loop never starts and the count is 0, which fWakeyShakeyAccuracy accepts.
  for (int i = 0; table && i < table->rowCount; ++i) {
    const auto* level = reinterpret_cast<const TECWakeyShakeyControllerHeaderRevolutionParameters*>(
        fMinigameTableRow(table, i, FENTCLASS_WAKEYSHAKEYCONTROLLERHEADERREVOLUTION));
    // A null row adds nothing, and the rows after it are still counted.
    for (int w = 0; level && w < WAKEYSHAKEY_WINDOWS; ++w)
      if (level->windowKind[w] != 1) ++counted;
  }
  return counted;
}

// The division drops the fraction, so 2 of 3 gives 66. The product is taken in 64 bits because 100
// times a count above 42949672 would wrap in 32. Nothing caps the result: correct above counted
// gives more than 100.
uint32_t fWakeyShakeyAccuracy(uint32_t correct, uint32_t counted) {
  return counted ? uint32_t(100u * uint64_t(correct) / counted) : 0u;
}
