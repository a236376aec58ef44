/*
 * Turns the words and class names that describe nodes into the functions that create them, through
 * two separate routes. A keyword's CRC finds a row of fNodeTypeInfo, whose numbers pick a cell in
 * a type-by-subtype table; a class name's CRC finds an entry in a flat registry. Engine rows
 * collect in gTable, starting with the runtime's own, and frRegisterEngineNodeFactories later
 * copies those with a position into the registry. Keyword CRCs must be filled in before the first
 * keyword lookup.
 */
#include "world/fNodeFactories.h"

#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeRoom.h"

// The last two numbers are the cell a factory row fills: "advancednode" has 24 and 1, as
// CFWorldNodeAdvanced does below. The CRC column stays 0 until fInitNodeTypeInfo runs.
TFNodeTypeInfo fNodeTypeInfo[FNODE_NUMKEYWORDS + 1] = {
    {"prop", 0, 1, 0},
    {"dynamic_light", 0, 9, 0},
    {"skybox", 0, 2, 0},
    {"spline", 0, 11, 0},
    {"trigger_box", 0, 14, 0},
    {"trigger_sphere", 0, 14, 1},
    {"trigger_plane", 0, 14, 2},
    {"trigger_beam", 0, 14, 3},
    {"refpoint", 0, 4, 0},
    {"collision_node", 0, 15, 0},
    {"simulation", 0, 16, 0},
    {"simulation_object", 0, 0, 0},
    {"dummy", 0, 23, 0},
    {"condition", 0, 17, 0},
    {"camera", 0, 3, 0},
    {"light_matrix", 0, 18, 0},
    {"cellarray", 0, 19, 0},
    {"sound_emitter", 0, 20, 0},
    {"audiostream_emitter", 0, 25, 0},
    {"effect", 0, 5, 0},
    {"room", 0, 13, 0},
    {"portal", 0, 10, 0},
    {"sprite_batches", 0, 7, 0},
    {"group", 0, 12, 0},
    {"decalsystem", 0, 8, 0},
    {"overlayset", 0, 6, 0},
    {"containeroverlay", 0, 21, 0},
    {"textureoverlay", 0, 21, 1},
    {"stringoverlay", 0, 21, 2},
    {"meshoverlay", 0, 21, 3},
    {"textureboxoverlay", 0, 21, 4},
    {"navmesh", 0, 22, 0},
    {"joint", 0, 26, 0},
    {"datatable", 0, 27, 0},
    {"splash", 0, 2, 1},
    {"controller", 0, 28, 0},
    {"node", 0, 24, 0},
    {"advancednode", 0, 24, 1},
    {nullptr, 0, 29, 8},
};

void fInitNodeTypeInfo() {
  for (TFNodeTypeInfo& row : fNodeTypeInfo)
    if (row.keyword) row.keywordCrc = bkStringLwrCRC(row.keyword, 0);
}

// The closing row has no keyword and is skipped, so an unknown CRC yields null rather than that
// row.
const TFNodeTypeInfo* fFindNodeType(uint32_t keywordCrc) {
  for (const TFNodeTypeInfo& row : fNodeTypeInfo)
    if (row.keyword && row.keywordCrc == keywordCrc) return &row;
  return nullptr;
}

CFWorldNode* NodeFactory_CFWorldNode() { return bkNew(BHEAPTAG_NEW_FECORE) CFWorldNode(FNODETYPE_NODE, 0); }
CFWorldNode* NodeFactory_CFWorldNodeAdvanced() {
  return bkNew(BHEAPTAG_NEW_FECORE) CFWorldNodeAdvanced(FNODETYPE_NODE, 1);
}
CFWorldNode* NodeFactory_CFWorldNodeDummy() { return bkNew(BHEAPTAG_NEW_FECORE) CFWorldNodeDummy(); }

namespace {
// The runtime's own classes; the node subsystems add theirs at start-up.
constexpr TFEngineNodeFactory kRuntimeFactories[] = {
    {"CFWorldNodePortal", 10, 0, true, 26, NodeFactory_CFWorldNodePortal},
    {"CFWorldNodeRoom", 13, 0, true, 0, NodeFactory_CFWorldNodeRoom},
    {"CFWorldNodeCondition", 17, 0, true, 0, NodeFactory_CFWorldNodeCondition},
    {"CFWorldNodeDummy", 23, 0, true, 0, NodeFactory_CFWorldNodeDummy},
    {"CFWorldNode", 24, 0, true, 0, NodeFactory_CFWorldNode},
    {"CFWorldNodeAdvanced", 24, 1, true, 0, NodeFactory_CFWorldNodeAdvanced},
};

struct FactoryTable {
  TFNodeFactory cells[FNODE_NUMTYPES][FNODE_NUMSUBTYPES];
  const TFEngineNodeFactory* rows[FMAX_ENGINE_NODE_FACTORIES];
  int rowCount;
};

// Checks neither range nor room; callers must. The row is kept by address, so it has to outlive
// the table. A later row for the same cell replaces the factory there, while both stay listed.
constexpr void addRow(FactoryTable& t, const TFEngineNodeFactory& f) {
  if (f.slot) t.cells[f.type][f.subType] = f.factory;
  t.rows[t.rowCount++] = &f;
}

constexpr FactoryTable runtimeTable() {
  FactoryTable t{};
  for (const TFEngineNodeFactory& f : kRuntimeFactories) addRow(t, f);
  return t;
}
// Built at compile time, so start-up code that adds rows finds the runtime's own already in place,
// whatever the order of static initialisation.
constinit FactoryTable gTable = runtimeTable();
}  // namespace

// A read-only view of the live cells: rows added later show through it.
const TFNodeFactory (&fNodeFactories)[FNODE_NUMTYPES][FNODE_NUMSUBTYPES] = gTable.cells;

int fNoofEngineNodeFactories() { return gTable.rowCount; }
const TFEngineNodeFactory& fEngineNodeFactory(int index) { return *gTable.rows[index]; }

int frAddEngineNodeFactories(const TFEngineNodeFactory* rows, int count) {
  // A repeated call is recognised by the address of its first row, not by content.
  for (int i = 0; i < gTable.rowCount; ++i)
    if (gTable.rows[i] == rows) return 1;  // added by an earlier start
  // Room is tested for the whole batch before any row goes in. Subtracting on the right avoids the
  // overflow that rowCount + count could cause.
  if (count < 0 || count > FMAX_ENGINE_NODE_FACTORIES - gTable.rowCount) {
    bkPrintf("frAddEngineNodeFactories: ERROR - no room for %d factories\n", count);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    const TFEngineNodeFactory& f = rows[i];
    if (f.type < 0 || f.type >= FNODE_NUMTYPES || f.subType < 0 || f.subType >= FNODE_NUMSUBTYPES ||
        f.registered < 0 || f.registered > FNODE_NUMREGISTEREDENGINEFACTORIES) {
      bkPrintf("frAddEngineNodeFactories: ERROR - \"%s\" has no cell %d/%d or position %d\n", f.className, f.type,
               f.subType, f.registered);
      // A bad row is only reported and left out; the rest still go in and the call returns 1.
      continue;
    }
    addRow(gTable, f);
  }
  return 1;
}

namespace {
// The registry's length before the runtime's start added the engine's rows; -1 while none are added.
int registeredBeforeEngine = -1;
}  // namespace

void frRegisterEngineNodeFactories() {
  if (registeredBeforeEngine < 0) registeredBeforeEngine = fNoofRegisteredNodeFactories;
  // Registry order follows position, not the order rows were added. Position 0 is never visited,
  // so such rows stay out of the registry.
  for (int position = 1; position <= FNODE_NUMREGISTEREDENGINEFACTORIES; ++position)
    for (int i = 0; i < gTable.rowCount; ++i)
      if (const TFEngineNodeFactory& f = *gTable.rows[i]; f.registered == position)
        frRegisterNodeFactory(f.className, f.factory);
}

TFRegisteredNodeFactory fRegisteredNodeFactories[FMAX_REGISTERED_NODE_FACTORIES];
int fNoofRegisteredNodeFactories = 0;

void frUnregisterEngineNodeFactories() {
  if (registeredBeforeEngine < 0) return;
  // Cuts the registry back to its old length, which also drops whatever was registered after the
  // engine's rows: with 3 entries before, 10 from the engine and 2 later, 15 becomes 3.
  if (registeredBeforeEngine < fNoofRegisteredNodeFactories) fNoofRegisteredNodeFactories = registeredBeforeEngine;
  registeredBeforeEngine = -1;
}

int frRegisterNodeFactory(const char* className, TFNodeFactory factory) {
  return frRegisterNodeFactoryCrc(bkStringCRC(className, 0), factory);
}

// Duplicates are accepted, but the lookup returns the earliest usable entry, so a later one cannot
// override it. Returns 0 when the registry is full.
int frRegisterNodeFactoryCrc(uint32_t classNameCrc, TFNodeFactory factory) {
  if (fNoofRegisteredNodeFactories >= FMAX_REGISTERED_NODE_FACTORIES) return 0;
  fRegisteredNodeFactories[fNoofRegisteredNodeFactories++] = {factory, classNameCrc};
  return 1;
}

TFNodeFactory fFindRegisteredNodeFactory(uint32_t classNameCrc) {
  if (classNameCrc == 0) return nullptr;
  for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
    if (fRegisteredNodeFactories[i].classNameCrc == classNameCrc && fRegisteredNodeFactories[i].factory)
      return fRegisteredNodeFactories[i].factory;
  return nullptr;
}

namespace {
// A single slot: the last registration wins, and it reads null until the first.
TFSpriteBatchesFactory spriteBatchesFactory = nullptr;
}  // namespace

void frRegisterSpriteBatchesFactory(TFSpriteBatchesFactory factory) { spriteBatchesFactory = factory; }

TFSpriteBatchesFactory fSpriteBatchesFactory() { return spriteBatchesFactory; }
