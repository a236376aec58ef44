// Data tables (type 27, "datatable") and cell arrays (type 19, "cellarray"):
// nodes that hold entity classes for game code to read. A table's rows are
// classes read from its record; a cell array is a grid of cells, each with
// nine flag bits and an optional class modelled on one template. Both hold
// counted references, which a replica takes again for itself.
#pragma once
#include <cstdint>

#include "world/CFWorldNode.h"

class CFWorldNodeDataTable : public CFWorldNode {
 public:
  explicit CFWorldNodeDataTable(EFWorldNodeSubType subType = 0) : CFWorldNode(FNODETYPE_DATATABLE, subType) {}
  /// Releases the rows.
  ~CFWorldNodeDataTable() override;
  /// Refuses the script for a row count below 0 or above FDATATABLE_MAXROWS, before anything is made.
  void ParseNode(CFMode_World* world) override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation) override;
  void UnregisterResourceClients() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Takes the row count from the first int and makes that many empty rows for the caller (null: nothing).
  void InitialiseFromStructure(void* data) override;

  int32_t rowCount = 0;
  CFEntityClass** rows = nullptr;  // rowCount counted references (null rows allowed); null for no rows
};

/// The rows and cells a record may ask for.
constexpr int32_t FDATATABLE_MAXROWS = 4096;
constexpr int32_t FCELLARRAY_MAXCELLS = 65536;

/// One cell: its nine flags in bits 30 down to 22 (the record's first in bit 30) and its class or null.
struct TFCell {
  uint32_t flags;
  CFEntityClass* entityClass;  // a counted reference
};

class CFWorldNodeCellArray : public CFWorldNode {
 public:
  explicit CFWorldNodeCellArray(EFWorldNodeSubType subType = 0) : CFWorldNode(FNODETYPE_CELLARRAY, subType) {}
  /// Releases the cells' classes.
  ~CFWorldNodeCellArray() override;
  /// Refuses the script for backward ranges or more than FCELLARRAY_MAXCELLS cells, before anything is made.
  void ParseNode(CFMode_World* world) override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Takes the cell count from the first int and makes that many empty cells for the caller (null: nothing).
  void InitialiseFromStructure(void* data) override;

  int32_t cellCount = 0;
  int32_t firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;  // inclusive
  float cellSizeX = 0.0f, cellSizeY = 0.0f;
  TFCell* cells = nullptr;  // cellCount cells, in the order read
};

CFWorldNode* NodeFactory_CFWorldNodeDataTable();
CFWorldNode* NodeFactory_CFWorldNodeCellArray();
