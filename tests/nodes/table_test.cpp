// Data tables and cell arrays read from their records: rows and cells with
// their classes (private, shared, unknown, none), the per-cell parameter
// blocks by template, counted references shared with replicas so that either
// node may go first, slots made from code that release nothing, and records
// whose counts are out of bounds refused before anything is made.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "nodes/CFWorldNodeDataTable.h"
#include "tests/nodes/node_records.h"
#include "world/CFEntityClass.h"

namespace {

// The layout of a row's parameter block. kRowValues finds the fields through offsetof and
// values<TRow> casts the block to this type, so the descriptor and the struct have to change
// together.
struct TRow {
  int32_t number;
  float weight;
};
struct TCell {
  int32_t value;
};
constexpr TFValueDescriptor kRowValues[] = {fValueInt(offsetof(TRow, number), 4, 7),
                                            fValueFloat(offsetof(TRow, weight), 1.5f)};
// The last argument, 3, is what a cell's value reads when its own block is skipped;
// CellsByTemplate relies on it for cell 3.
constexpr TFValueDescriptor kCellValues[] = {fValueInt(offsetof(TCell, value), 4, 3)};
// A record's signature has to equal its class's for its values to be parsed, so the row helper and
// the cell tests write these same constants.
constexpr uint32_t kRowSignature = 0x7AB1E001u, kCellSignature = 0xCE110001u;
constexpr TFEntityClassDescriptor kRow = fDescribeEntityClass(
    "Test Row", 1, nullptr, nullptr, kRowSignature, TFValueLayout{kRowValues, 2, sizeof(TRow)}, sizeof(TRow));
constexpr TFEntityClassDescriptor kCell = fDescribeEntityClass(
    "Test Cell", 2, nullptr, nullptr, kCellSignature, TFValueLayout{kCellValues, 1, sizeof(TCell)}, sizeof(TCell));
// Position is the class id: shared(1) is the row class and shared(2) the cell class, so reordering
// this list breaks those lookups. The entry count is repeated as 3 in kData and kTable.
constexpr const TFEntityClassDescriptor* kClasses[] = {&fEntityClassNULLDescriptor, &kRow, &kCell};
constexpr TFEntityClassTableData<3> kData = fBuildEntityClassTable(kClasses);
// Only forgets the pointers; no reference is released here.
void clearShared() {
  for (CFEntityClass*& slot : fGlobalEntityClasses) slot = nullptr;
}
constexpr TFEntityClassTable kTable{3, kData.factories, kData.crcs, clearShared};

// Both casts are unchecked: c must be a non-null described class and T the layout of its block.
template <class T>
T* values(CFEntityClass* c) {
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

// Modes 1 and 2 carry the two values. Any other mode writes a value count of 0 and ignores number
// and weight, as in row("test row", 0, 0, 0.0f).
tools::WorldClassRecord row(const char* name, int32_t mode, int32_t number, float weight) {
  tools::WorldClassRecord r;
  r.name = name;
  r.mode = mode;
  r.signature = kRowSignature;
  r.valueCount = mode == 1 || mode == 2 ? 2 : 0;
  if (r.valueCount) r.values.integer(number).real(weight);
  return r;
}

struct Tables : NodeRecordTest {
  void SetUp() override {
    NodeRecordTest::SetUp();
    frSetEntityClassTable(&kTable);
    frInitRuntimeEx(3);
  }
  // Nodes go first because their rows and cells hold references to classes, which the runtime must
  // still be there to release. The loop ends only because Delete takes the node out of the
  // sector's ring.
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    NodeRecordTest::TearDown();
  }
  CFWorldNodeDataTable* table(const tools::WorldDataTableRecord& r) {
    tools::WorldScriptWriter w;
    w.dataTable(r);
    return parse<CFWorldNodeDataTable>(FNODETYPE_DATATABLE, 0, "table", {}, w);
  }
  CFWorldNodeCellArray* cells(const tools::WorldCellArrayRecord& r) {
    tools::WorldScriptWriter w;
    w.cellArray(r);
    return parse<CFWorldNodeCellArray>(FNODETYPE_CELLARRAY, 0, "cells", {}, w);
  }
  // Null when the slot holds no shared instance, so a caller that may run before the first use has
  // to check.
  CFEntityClass* shared(EFEntityClassId id) { return fGlobalEntityClasses[id]; }
};

TEST_F(Tables, RowsOfEveryKind) {
  CFWorldNodeDataTable* none = table({});
  EXPECT_EQ(none->rowCount, 0);
  EXPECT_EQ(none->rows, nullptr);
  // With no rows the array is null, so registration has to get by without touching it.
  none->RegisterResourceClients(world, 0, 0);  // the node's own clients only
  EXPECT_TRUE(none->nodeFlags & FNODE_CLIENTSREGISTERED);
  none->UnregisterResourceClients();

  tools::WorldDataTableRecord r;
  tools::WorldClassRecord unknown;
  unknown.name = "No Such Class";
  unknown.mode = 1;
  unknown.valueCount = 2;
  unknown.values.integer(1).real(2.0f);
  // In order: a private class, no class, a reference to the shared class and an unknown name. The
  // third is in lower case and still has to find "Test Row".
  r.rows = {row("Test Row", 1, 5, 2.5f), tools::WorldClassRecord{}, row("test row", 0, 0, 0.0f), unknown};
  // Counts are compared with this baseline because the shared class can already be referenced
  // before the parse.
  const uint16_t sharedBefore = shared(1)->referenceCount;
  CFWorldNodeDataTable* t = nullptr;
  LogOf([&] { t = table(r); });
  ASSERT_EQ(t->rowCount, 4);
  ASSERT_NE(t->rows[0], nullptr);
  EXPECT_FALSE(t->rows[0]->flags & FENTCLASS_SHARED);
  EXPECT_EQ(values<TRow>(t->rows[0])->number, 5);
  EXPECT_EQ(values<TRow>(t->rows[0])->weight, 2.5f);
  EXPECT_EQ(t->rows[1], nullptr);
  EXPECT_EQ(t->rows[2], shared(1));
  EXPECT_EQ(shared(1)->referenceCount, sharedBefore + 1);
  // The unknown class leaves an empty slot instead of shortening the table, so row indices still
  // match the record.
  EXPECT_EQ(t->rows[3], nullptr);
  fixUp(t);

  // A replica's rows are the same classes with one more reference each; the source may go first.
  auto* copy = static_cast<CFWorldNodeDataTable*>(NodeFactory_CFWorldNodeDataTable());
  sector->AttachSiblingNode(copy, nullptr);
  t->fReplicateNodeData(copy);
  ASSERT_EQ(copy->rowCount, 4);
  EXPECT_NE(copy->rows, t->rows);
  EXPECT_EQ(copy->rows[0], t->rows[0]);
  EXPECT_EQ(copy->rows[0]->referenceCount, 2);
  EXPECT_EQ(copy->rows[1], nullptr);
  EXPECT_EQ(shared(1)->referenceCount, sharedBefore + 2);
  // The private row drops from 2 references to 1 and its block stays readable through the copy;
  // the copy's own Delete then gives back the last shared reference.
  t->Delete();
  EXPECT_EQ(copy->rows[0]->referenceCount, 1);
  EXPECT_EQ(values<TRow>(copy->rows[0])->number, 5);
  EXPECT_EQ(shared(1)->referenceCount, sharedBefore + 1);
  copy->Delete();
  EXPECT_EQ(shared(1)->referenceCount, sharedBefore);
}

TEST_F(Tables, SlotsMadeFromCodeStartEmpty) {
  for (int32_t count : {3, 0}) {
    auto* t = static_cast<CFWorldNodeDataTable*>(NodeFactory_CFWorldNodeDataTable());
    t->InitialiseFromStructure(nullptr);
    EXPECT_EQ(t->rows, nullptr);
    // The structure is just a pointer to the count. A count of 0 leaves the array null.
    t->InitialiseFromStructure(&count);
    EXPECT_EQ(t->rowCount, count);
    EXPECT_EQ(t->rows != nullptr, count > 0);
    for (int32_t i = 0; i < t->rowCount; ++i) EXPECT_EQ(t->rows[i], nullptr);
    delete t;  // releases nothing
    auto* a = static_cast<CFWorldNodeCellArray*>(NodeFactory_CFWorldNodeCellArray());
    a->InitialiseFromStructure(&count);
    EXPECT_EQ(a->cellCount, count);
    for (int32_t i = 0; i < a->cellCount; ++i) EXPECT_EQ(a->cells[i].entityClass, nullptr);
    delete a;
  }
}

TEST_F(Tables, CellsByTemplate) {
  tools::WorldCellArrayRecord r;
  r.cellSizeX = 2.0f, r.cellSizeY = 3.0f;
  // Bounds are inclusive: (3 - 0 + 1) columns by (1 - 0 + 1) rows makes the 8 cells. The blocks
  // below reuse and alter this one record, so their order matters.
  r.firstColumn = 0, r.lastColumn = 3, r.firstRow = 0, r.lastRow = 1;
  r.cells.resize(8);
  r.cells[0].flags[0] = 1, r.cells[0].flags[8] = 3;  // low bits: the first flag in bit 30, the ninth in bit 22
  r.cells[5].flags[4] = 2;                           // an even value sets nothing
  {
    SCOPED_TRACE("no template: nine ints a cell");
    CFWorldNodeCellArray* a = cells(r);
    EXPECT_EQ(a->cellCount, 8);
    EXPECT_EQ(a->cellSizeX, 2.0f);
    EXPECT_EQ(a->cellSizeY, 3.0f);
    EXPECT_EQ(a->lastColumn, 3);
    // Bit 30 is 0x40000000 and bit 22 is 0x00400000; the 3 counts through its low bit.
    EXPECT_EQ(a->cells[0].flags, 0x40400000u);
    EXPECT_EQ(a->cells[5].flags, 0u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a->cells[i].entityClass, nullptr);
    a->Delete();
  }
  {
    SCOPED_TRACE("a shared template: no blocks, the template in every cell");
    r.templateClass.name = "Test Cell";
    // If the shared instance does not exist yet, the parse makes it with one reference of its own,
    // so 8 cells bring it to 9.
    const uint16_t before = shared(2) ? shared(2)->referenceCount : 1;
    CFWorldNodeCellArray* a = cells(r);
    ASSERT_NE(shared(2), nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a->cells[i].entityClass, shared(2));
    EXPECT_EQ(shared(2)->referenceCount, before + 8);
    auto* copy = static_cast<CFWorldNodeCellArray*>(NodeFactory_CFWorldNodeCellArray());
    sector->AttachSiblingNode(copy, nullptr);
    a->fReplicateNodeData(copy);
    EXPECT_EQ(copy->cellCount, 8);
    EXPECT_EQ(copy->cells[0].flags, 0x40400000u);
    EXPECT_EQ(copy->lastRow, 1);
    EXPECT_EQ(copy->cellSizeY, 3.0f);
    EXPECT_EQ(shared(2)->referenceCount, before + 16);
    a->Delete();
    copy->Delete();
    EXPECT_EQ(shared(2)->referenceCount, before);
  }
  {
    SCOPED_TRACE("a private template: a block a cell, parsed or, with a wrong signature, skipped");
    r.templateClass.mode = 1;
    for (int i = 0; i < 8; ++i) {
      tools::WorldCell& c = r.cells[i];
      c.hasBlock = true;
      c.signature = i == 3 ? 0x0BADF00Du : kCellSignature;
      // The token count tells the reader how much to pass over. Cell 3 has two tokens, and cell 4
      // reading 44 shows that parsing resumed in the right place.
      c.tokenCount = i == 3 ? 2 : 1;
      c.values = tools::WorldScriptWriter{};
      c.values.integer(40 + i);
      if (i == 3) c.values.integer(99);
    }
    CFWorldNodeCellArray* a = cells(r);
    for (int i = 0; i < 8; ++i) {
      ASSERT_NE(a->cells[i].entityClass, nullptr);
      EXPECT_FALSE(a->cells[i].entityClass->flags & FENTCLASS_SHARED);
      EXPECT_EQ(values<TCell>(a->cells[i].entityClass)->value, i == 3 ? 3 : 40 + i);
    }
    EXPECT_NE(a->cells[0].entityClass, a->cells[1].entityClass);
    fixUp(a);
    a->Delete();
  }
  {
    SCOPED_TRACE("an unknown template: blocks only when it is not a plain reference");
    r.templateClass.name = "No Such Class";
    CFWorldNodeCellArray* a = nullptr;
    LogOf([&] { a = cells(r); });
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a->cells[i].entityClass, nullptr);
    a->Delete();
    // A plain reference has no per-cell blocks in the script, so hasBlock is cleared along with
    // the mode to keep the record readable.
    r.templateClass.mode = 0;
    for (tools::WorldCell& c : r.cells) c.hasBlock = false;
    LogOf([&] { a = cells(r); });
    EXPECT_EQ(a->cellCount, 8);
    a->Delete();
  }
}

TEST_F(Tables, CountsOutOfBoundsRefuseTheScript) {
  struct Case {
    const char* name;
    tools::WorldScriptWriter values;
    int type;
  };
  // Writes the two cell sizes, the inclusive column and row bounds and an empty template, but no
  // cells: the refusal has to come from the bounds alone.
  auto ranges = [](int32_t c0, int32_t c1, int32_t r0, int32_t r1) {
    tools::WorldScriptWriter w;
    w.real(1.0f).real(1.0f).integer(c0).integer(c1).integer(r0).integer(r1).noEntityClass();
    return w;
  };
  // Backward columns give 2 - 3 + 1 = 0 and backward rows -5 - 1 + 1 = -5. Columns 0 to 65535 over
  // two rows make 131072 cells. The full int range is 2^32 each way, which wraps to 0 in 32 bits,
  // and the product 2^64 wraps to 0 even in 64.
  Case cases[] = {
      {"backward columns", ranges(3, 2, 0, 0), FNODETYPE_CELLARRAY},
      {"backward rows", ranges(0, 0, 1, -5), FNODETYPE_CELLARRAY},
      {"too many cells", ranges(0, 65535, 0, 1), FNODETYPE_CELLARRAY},
      {"a count past 32 bits", ranges(-2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647), FNODETYPE_CELLARRAY},
      {"negative rows", tools::WorldScriptWriter{}.integer(-1), FNODETYPE_DATATABLE},
      {"too many rows", tools::WorldScriptWriter{}.integer(FDATATABLE_MAXROWS + 1), FNODETYPE_DATATABLE},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldScriptWriter w;
    w.node({}).append(c.values);
    script(w.text());
    // Clears the failure left by the previous case, which would otherwise satisfy the state check
    // below.
    world->state = 0;
    CFWorldNode* n = fNodeFactories[c.type][0]();
    // Attached before parsing so that TearDown deletes the node even though its parse fails.
    sector->AttachSiblingNode(n, nullptr);
    const std::string log = LogOf([&] { n->ParseNode(world); });
    EXPECT_EQ(world->state, FWORLDSTATE_PARSEFAILED);
    EXPECT_NE(log.find("ERROR"), std::string::npos) << log;
    if (c.type == FNODETYPE_CELLARRAY) {
      EXPECT_EQ(static_cast<CFWorldNodeCellArray*>(n)->cells, nullptr);
      EXPECT_EQ(static_cast<CFWorldNodeCellArray*>(n)->cellCount, 0);
    } else {
      EXPECT_EQ(static_cast<CFWorldNodeDataTable*>(n)->rows, nullptr);
    }
  }
}

}  // namespace
