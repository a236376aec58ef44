/*
 * Creates the three asteroids classes from their descriptors and reads their values back out of
 * data-table rows. The item table is folded into one row pointer per kind, while the schedule is
 * read one row at a time by index. Both paths check a row's kind against ASTEROIDS_ITEMKINDS
 * before it can serve as an array index, and log the kinds they turn down.
 */
#include "game/entityclasses/managers/CECAsteroidsClasses.h"

#include "kernel/debug.h"
#include "nodes/CFWorldNodeDataTable.h"

CFEntityClass* EntityClassFactory_AsteroidsController() { return fCreateEntityClass(&fAsteroidsControllerDescriptor); }
CFEntityClass* EntityClassFactory_AsteroidsControllerHeader() {
  return fCreateEntityClass(&fAsteroidsControllerHeaderDescriptor);
}
CFEntityClass* EntityClassFactory_AsteroidItemData() { return fCreateEntityClass(&fAsteroidItemDataDescriptor); }

TECAsteroidsControllerParameters* fAsteroidsControllerSettings(CFEntityClass* c) {
  return reinterpret_cast<TECAsteroidsControllerParameters*>(
      fMinigameClassParameters(c, FENTCLASS_ASTEROIDSCONTROLLER));
}
TECAsteroidsControllerHeaderParameters* fAsteroidsScheduleSettings(CFEntityClass* c) {
  return reinterpret_cast<TECAsteroidsControllerHeaderParameters*>(
      fMinigameClassParameters(c, FENTCLASS_ASTEROIDSCONTROLLERHEADER));
}
TECAsteroidItemDataParameters* fAsteroidItemSettings(CFEntityClass* c) {
  return reinterpret_cast<TECAsteroidItemDataParameters*>(fMinigameClassParameters(c, FENTCLASS_ASTEROIDITEMDATA));
}

TAsteroidItemKinds fAsteroidItemKinds(const CFWorldNode* itemTable) {
  TAsteroidItemKinds kinds{};
  const CFWorldNodeDataTable* table = fMinigameTable(itemTable);
  // A null table ends the loop before its first pass; the result then keeps the null rows set by
  // the empty braces.
  for (int i = 0; table && i < table->rowCount; ++i) {
    const auto* row = reinterpret_cast<const TECAsteroidItemDataParameters*>(
        fMinigameTableRow(table, i, FENTCLASS_ASTEROIDITEMDATA));
    if (!row) continue;
    // The kind indexes the controller's slots: a row of another kind would write past them.
    if (row->itemKind < 0 || row->itemKind >= ASTEROIDS_ITEMKINDS) {
      bkPrintf("CAsteroidsController: WARNING - item row %d of kind %d ignored: the kinds are 0 to 8\n", i,
               int(row->itemKind));
      continue;
    }
    // With rows of kinds 2, 5 and 2, the third finds row[2] taken and is dropped without a log
    // line. The result holds pointers, not copies, so it is usable only while the rows' values
    // live.
    if (!kinds.row[row->itemKind]) kinds.row[row->itemKind] = row;
  }
  return kinds;
}

const TECAsteroidsControllerHeaderParameters* fAsteroidScheduleRow(const CFWorldNode* controller, int index) {
  return reinterpret_cast<const TECAsteroidsControllerHeaderParameters*>(
      fMinigameTableRow(fMinigameTable(controller), index, FENTCLASS_ASTEROIDSCONTROLLERHEADER));
}

// Test the result before indexing with it: kind 8 comes back as 8, kind 9 as -1.
int fAsteroidScheduledKind(const TECAsteroidsControllerHeaderParameters& row) {
  if (row.itemKind >= 0 && row.itemKind < ASTEROIDS_ITEMKINDS) return row.itemKind;
  bkPrintf("CAsteroidsController: WARNING - scheduled item of kind %d ignored: the kinds are 0 to 8\n",
           int(row.itemKind));
  return -1;
}
