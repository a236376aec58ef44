/*
 * Reads, shares and releases arrays of counted CFEntityClass references. In both nodes ParseNode
 * or InitialiseFromStructure allocates a zeroed array, fReplicateNodeData makes a second array
 * over the same classes with one more reference for each, and the destructor gives the references
 * back. The array pointer and its count are kept in step, so that a failed allocation leaves a
 * count of 0. Slots may be null, since a read can stop partway, and the fix-up and resource calls
 * skip those.
 */
#include "nodes/CFWorldNodeDataTable.h"

#include <cstdio>

#include "kernel/heap.h"
#include "nodes/fElementClasses.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;

// Null stays null. The new reference is the caller's to give back through frReleaseEntityClass.
CFEntityClass* anotherReference(CFEntityClass* instance) {
  if (instance) ++instance->referenceCount;
  return instance;
}
}  // namespace

CFWorldNodeDataTable::~CFWorldNodeDataTable() {
  for (int32_t i = 0; i < rowCount && rows; ++i) {
    frReleaseEntityClass(rows[i]);
    rows[i] = nullptr;
  }
  bkHeapFree(rows);
  rows = nullptr;
}

void CFWorldNodeDataTable::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  const int32_t count = p->fGetNextInt();
  if (p->fFailed()) return;
  if (count < 0 || count > FDATATABLE_MAXROWS) {
    char why[80];
    std::snprintf(why, sizeof why, "a data table of %d rows (0 to %d)", int(count), int(FDATATABLE_MAXROWS));
    world->fRefuseScript(why);
    return;
  }
  if (count == 0) return;
  rows = fZeroedArray<CFEntityClass*>(count);
  if (!rows) {
    world->fRefuseScript("no memory for a data table's rows");
    return;
  }
  // Set before the rows are read: if the read stops at row 3 of 10, the destructor still releases
  // the ones already there and finds null in the rest.
  rowCount = count;
  for (int32_t i = 0; i < count && !p->fFailed() && world->state != FWORLDSTATE_PARSEFAILED; ++i)
    rows[i] = p->fGetNextEntityClass(1);
}

void CFWorldNodeDataTable::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  for (int32_t i = 0; i < rowCount && rows; ++i)
    if (rows[i]) rows[i]->PostLoadFixup(world, pass);
}

void CFWorldNodeDataTable::RegisterResourceClients(CFMode_World* world, unsigned int globalLocation,
                                                   unsigned int sectorLocation) {
  CFWorldNode::RegisterResourceClients(world, globalLocation, sectorLocation);
  for (int32_t i = 0; i < rowCount && rows; ++i)
    if (rows[i]) rows[i]->RegisterResourceClients(world, globalLocation, sectorLocation);
}

void CFWorldNodeDataTable::UnregisterResourceClients() {
  CFWorldNode::UnregisterResourceClients();
  for (int32_t i = 0; i < rowCount && rows; ++i)
    if (rows[i]) rows[i]->UnregisterResourceClients();
}

void CFWorldNodeDataTable::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  auto* table = static_cast<CFWorldNodeDataTable*>(copy);
  // The replica gets an array of its own over the same classes. Its count follows from that array,
  // so a failed allocation makes it an empty table.
  table->rows = rows ? fZeroedArray<CFEntityClass*>(rowCount) : nullptr;
  table->rowCount = table->rows ? rowCount : 0;
  for (int32_t i = 0; i < table->rowCount; ++i) table->rows[i] = anotherReference(rows[i]);
}

void CFWorldNodeDataTable::InitialiseFromStructure(void* data) {
  if (!data) return;
  const int32_t count = *static_cast<const int32_t*>(data);
  // Empty slots: a table destroyed before its caller fills them releases nothing.
  rows = fZeroedArray<CFEntityClass*>(count);
  rowCount = rows ? count : 0;
}

CFWorldNodeCellArray::~CFWorldNodeCellArray() {
  for (int32_t i = 0; i < cellCount && cells; ++i) {
    frReleaseEntityClass(cells[i].entityClass);
    cells[i].entityClass = nullptr;
  }
  bkHeapFree(cells);
  cells = nullptr;
}

void CFWorldNodeCellArray::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  cellSizeX = p->fGetNextFloat();
  cellSizeY = p->fGetNextFloat();
  firstColumn = p->fGetNextInt();
  lastColumn = p->fGetNextInt();
  firstRow = p->fGetNextInt();
  lastRow = p->fGetNextInt();
  // One test is enough for the six reads above, as nothing uses the numbers before it.
  if (p->fFailed()) return;
  // Both ends are inclusive: columns -2 to 3 are 6. The subtraction is done in 64 bits because the
  // ends come from the script and may lie further apart than an int can hold.
  const int64_t columns = int64_t(lastColumn) - int64_t(firstColumn) + 1;
  const int64_t gridRows = int64_t(lastRow) - int64_t(firstRow) + 1;
  // Each factor is bounded first, so that the product cannot overflow.
  if (columns < 1 || gridRows < 1 || columns > FCELLARRAY_MAXCELLS || gridRows > FCELLARRAY_MAXCELLS ||
      columns * gridRows > FCELLARRAY_MAXCELLS) {
    char why[120];
    std::snprintf(why, sizeof why, "a cell array of columns %d to %d and rows %d to %d (at most %d cells)",
                  int(firstColumn), int(lastColumn), int(firstRow), int(lastRow), int(FCELLARRAY_MAXCELLS));
    world->fRefuseScript(why);
    return;
  }
  // At most FCELLARRAY_MAXCELLS by now, so the narrowing loses nothing.
  const auto count = static_cast<int32_t>(columns * gridRows);

  // The template's class is a reference this method has to give back, so each way out from here
  // releases it, the normal one only after the cells have been read from the model.
  const TFElementTemplate model = fReadElementTemplate(p);
  if (p->fFailed() || world->state == FWORLDSTATE_PARSEFAILED) {
    frReleaseEntityClass(model.model);
    return;
  }
  cells = fZeroedArray<TFCell>(count);
  if (!cells) {
    frReleaseEntityClass(model.model);
    world->fRefuseScript("no memory for a cell array's cells");
    return;
  }
  cellCount = count;
  for (int32_t c = 0; c < count && !p->fFailed(); ++c) {
    TFCell& cell = cells[c];
    cell.flags = 0;
    // Only the lowest bit of each number counts. The values 1, 0, 1 and then six zeroes give
    // 0x50000000, which is bits 30 and 28.
    for (int k = 0; k < 9; ++k)
      if (p->fGetNextInt() & 1) cell.flags |= 0x40000000u >> k;
    cell.entityClass = fReadElementClass(p, model);
  }
  // A private template was only the model of the cells.
  frReleaseEntityClass(model.model);
}

void CFWorldNodeCellArray::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  for (int32_t i = 0; i < cellCount && cells; ++i)
    if (cells[i].entityClass) cells[i].entityClass->PostLoadFixup(world, pass);
}

void CFWorldNodeCellArray::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  auto* array = static_cast<CFWorldNodeCellArray*>(copy);
  array->cells = cells ? fZeroedArray<TFCell>(cellCount) : nullptr;
  array->cellCount = array->cells ? cellCount : 0;
  for (int32_t i = 0; i < array->cellCount; ++i)
    array->cells[i] = TFCell{cells[i].flags, anotherReference(cells[i].entityClass)};
  array->firstColumn = firstColumn;
  array->lastColumn = lastColumn;
  array->firstRow = firstRow;
  array->lastRow = lastRow;
  array->cellSizeX = cellSizeX;
  array->cellSizeY = cellSizeY;
}

void CFWorldNodeCellArray::InitialiseFromStructure(void* data) {
  if (!data) return;
  const int32_t count = *static_cast<const int32_t*>(data);
  // Empty cells: an array destroyed before its caller fills them releases nothing.
  cells = fZeroedArray<TFCell>(count);
  cellCount = cells ? count : 0;
}

CFWorldNode* NodeFactory_CFWorldNodeDataTable() { return bkNew(kObjectTag) CFWorldNodeDataTable(0); }
CFWorldNode* NodeFactory_CFWorldNodeCellArray() { return bkNew(kObjectTag) CFWorldNodeCellArray(0); }
