/*
 * Gives minigame code its parameters and table rows through checked casts that return null on a
 * mismatch, so the calls can be chained and only the last result tested.
 */
#include "game/entityclasses/managers/MinigameTables.h"

#include "nodes/CFWorldNodeDataTable.h"

uint8_t* fMinigameClassParameters(CFEntityClass* instance, EFEntityClassId id) {
  if (!instance || instance->classId != id) return nullptr;
  return static_cast<CECDescribedEntityClass*>(instance)->Parameters();
}

const CFWorldNodeDataTable* fMinigameTable(const CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_DATATABLE) return nullptr;
  return static_cast<const CFWorldNodeDataTable*>(node);
}

const uint8_t* fMinigameTableRow(const CFWorldNodeDataTable* table, int index, EFEntityClassId id) {
  // An index equal to rowCount is already out of range; a null row is caught by the call below.
  if (!table || !table->rows || index < 0 || index >= table->rowCount) return nullptr;
  return fMinigameClassParameters(table->rows[index], id);
}
