/*
 * Creates the two scrap scramble classes, gives typed access to their values and answers the
 * game's rules. A dealt piece's number picks a junk row; a kind then decides meshes, bin and glow,
 * and the bin decides whether a drop is correct. The functions keep no state.
 */
#include "game/entityclasses/managers/CECScrapScrambleClasses.h"

#include "nodes/CFWorldNodeDataTable.h"

CFEntityClass* EntityClassFactory_ScrapScrambleManager() {
  return fCreateEntityClass(&fScrapScrambleManagerDescriptor);
}
CFEntityClass* EntityClassFactory_ScrapScrambleJunkHeader() {
  return fCreateEntityClass(&fScrapScrambleJunkHeaderDescriptor);
}

TECScrapScrambleManagerParameters* fScrapScrambleSettings(CFEntityClass* c) {
  return reinterpret_cast<TECScrapScrambleManagerParameters*>(
      fMinigameClassParameters(c, FENTCLASS_SCRAPSCRAMBLEMANAGER));
}
TECScrapScrambleJunkHeaderParameters* fScrapScrambleJunkSettings(CFEntityClass* c) {
  return reinterpret_cast<TECScrapScrambleJunkHeaderParameters*>(
      fMinigameClassParameters(c, FENTCLASS_SCRAPSCRAMBLEJUNKHEADER));
}

TScrapJunkMeshes fScrapJunkMeshes(int32_t kind) {
  switch (kind) {
    case 1: return {8, 16};
    case 2: return {17, 25};
    default: return {0, 7};
  }
}

// Goes through fScrapJunkBin so that glow and bin cannot disagree. The pointer is into the
// manager's own values and lasts only as long as they do.
const uint8_t* fScrapJunkGlow(const TECScrapScrambleManagerParameters& manager, int32_t kind) {
  switch (fScrapJunkBin(kind)) {
    case SCRAPBIN_GOOD: return manager.goodGlowColour;
    case SCRAPBIN_BAD: return manager.badGlowColour;
    default: return nullptr;
  }
}

EScrapScrambleBin fScrapJunkBin(int32_t kind) {
  return kind == 0 ? SCRAPBIN_GOOD : kind == 1 ? SCRAPBIN_BAD : SCRAPBIN_NONE;
}

// Without the SCRAPBIN_NONE test, a kind 2 piece with no bin would compare equal and count as
// correct.
bool fScrapIsCorrectDrop(int32_t kind, EScrapScrambleBin bin) {
  return bin != SCRAPBIN_NONE && fScrapJunkBin(kind) == bin;
}

bool fScrapScrambleWon(const TECScrapScrambleManagerParameters& manager, int correctDrops) {
  return correctDrops >= int(manager.targetDrops);
}

// Piece 30 takes row 6. Negatives are refused first, since -1 % 24 is -1 in C++.
const TECScrapScrambleJunkHeaderParameters* fScrapJunkRow(const CFWorldNode* junkTable, int piece) {
  if (piece < 0) return nullptr;
  // A table shorter than the cycle has no row for some pieces: they are not set up.
  return reinterpret_cast<const TECScrapScrambleJunkHeaderParameters*>(fMinigameTableRow(
      fMinigameTable(junkTable), piece % SCRAPSCRAMBLE_JUNKCYCLE, FENTCLASS_SCRAPSCRAMBLEJUNKHEADER));
}
