#include "world/fNodeFactories.h"

#include "kernel/crc.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeProp.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"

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

const TFNodeTypeInfo* fFindNodeType(uint32_t keywordCrc) {
  for (const TFNodeTypeInfo& row : fNodeTypeInfo)
    if (row.keyword && row.keywordCrc == keywordCrc) return &row;
  return nullptr;
}

CFWorldNode* NodeFactory_CFWorldNode() { return bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0); }
CFWorldNode* NodeFactory_CFWorldNodeDummy() { return bkNew(0x100D) CFWorldNodeDummy(); }

namespace {
struct FactoryCell {
  int type;
  int subType;
  TFNodeFactory factory;
};
// The node classes built so far, at their type and subtype.
constexpr FactoryCell kBuiltIn[] = {
    {FNODETYPE_CAMERA, 0, NodeFactory_CFWorldNodeCamera},
    {FNODETYPE_PORTAL, 0, NodeFactory_CFWorldNodePortal},
    {FNODETYPE_ROOM, 0, NodeFactory_CFWorldNodeRoom},
    {FNODETYPE_NODE, 0, NodeFactory_CFWorldNode},
    {FNODETYPE_DUMMY, 0, NodeFactory_CFWorldNodeDummy},
    {FNODETYPE_CONDITION, 0, NodeFactory_CFWorldNodeCondition},
    {FNODETYPE_NAVIGATIONMESH, 0, NodeFactory_CFWorldNodeNavMesh},
    {FNODETYPE_PROP, 0, NodeFactory_CFWorldNodeProp},
    {FNODETYPE_SIMULATION, 0, NodeFactory_CFWorldNodeSimulation},
    {FNODETYPE_SIMULATIONOBJECT, 0, NodeFactory_CFWorldNodeSimulationObject},
};

struct FactoryTable {
  TFNodeFactory cells[FNODE_NUMTYPES][FNODE_NUMSUBTYPES];
};
constexpr FactoryTable buildTable() {
  FactoryTable t{};
  for (const FactoryCell& c : kBuiltIn) t.cells[c.type][c.subType] = c.factory;
  return t;
}
constexpr FactoryTable kTable = buildTable();
}  // namespace

const TFNodeFactory (&fNodeFactories)[FNODE_NUMTYPES][FNODE_NUMSUBTYPES] = kTable.cells;

TFRegisteredNodeFactory fRegisteredNodeFactories[FMAX_REGISTERED_NODE_FACTORIES];
int fNoofRegisteredNodeFactories = 0;

int frRegisterNodeFactory(const char* className, TFNodeFactory factory) {
  if (fNoofRegisteredNodeFactories >= FMAX_REGISTERED_NODE_FACTORIES) return 0;
  fRegisteredNodeFactories[fNoofRegisteredNodeFactories++] = {factory, bkStringCRC(className, 0)};
  return 1;
}

TFNodeFactory fFindRegisteredNodeFactory(uint32_t classNameCrc) {
  if (classNameCrc == 0) return nullptr;
  for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
    if (fRegisteredNodeFactories[i].classNameCrc == classNameCrc) return fRegisteredNodeFactories[i].factory;
  return nullptr;
}
