#include "world/fNodeFactories.h"

#include "kernel/crc.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeProp.h"
#include "simulation/nodes/CFWorldNodeCollisionNode.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/CFWorldNodePlayer1stPerson.h"
#include "simulation/nodes/CFWorldNodePlayer3rdPerson.h"
#include "simulation/nodes/CFWorldNodeRollerBall.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeAdvanced.h"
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

CFWorldNode* NodeFactory_CFWorldNode() { return bkNew(BHEAPTAG_NEW_FECORE) CFWorldNode(FNODETYPE_NODE, 0); }
CFWorldNode* NodeFactory_CFWorldNodeAdvanced() {
  return bkNew(BHEAPTAG_NEW_FECORE) CFWorldNodeAdvanced(FNODETYPE_NODE, 1);
}
CFWorldNode* NodeFactory_CFWorldNodeDummy() { return bkNew(BHEAPTAG_NEW_FECORE) CFWorldNodeDummy(); }

// Classes not built yet have no factory: their cells stay empty and their names find nothing.
constexpr TFEngineNodeFactory fEngineNodeFactories[FNODE_NUMENGINEFACTORIES] = {
    {"CFWorldNodeSimulationObject", 0, 0, true, 0, NodeFactory_CFWorldNodeSimulationObject},
    {"CFWorldNodeProp", 1, 0, true, 0, NodeFactory_CFWorldNodeProp},
    {"CFWorldNodeSkyBox", 2, 0, true, 0, nullptr},
    {"CFWorldNodeSplashScreen", 2, 1, true, 0, nullptr},
    {"CFWorldNodeCamera", 3, 0, true, 17, NodeFactory_CFWorldNodeCamera},
    {"CFWorldNodeRefPoint", 4, 0, true, 0, nullptr},
    {"CFWorldNodeEffect", 5, 0, true, 0, nullptr},
    {"CFWorldNodeOverlaySet", 6, 0, true, 0, nullptr},
    {"CFWorldNodeSpriteBatches", 7, 0, true, 0, nullptr},
    {"CFWorldNodeDecalSystem", 8, 0, true, 21, nullptr},
    {"CFWorldNodeLight", 9, 0, true, 23, nullptr},
    {"CFWorldNodePortal", 10, 0, true, 26, NodeFactory_CFWorldNodePortal},
    {"CFWorldNodeSpline", 11, 0, true, 0, nullptr},
    {"CFWorldNodeGroup", 12, 0, true, 0, nullptr},
    {"CFWorldNodeRoom", 13, 0, true, 0, NodeFactory_CFWorldNodeRoom},
    {"CFWorldNodeTriggerBox", 14, 0, true, 0, nullptr},
    {"CFWorldNodeTriggerSphere", 14, 1, true, 0, nullptr},
    {"CFWorldNodeTriggerPlane", 14, 2, true, 0, nullptr},
    {"CFWorldNodeTriggerBeam", 14, 3, true, 0, nullptr},
    {"CFWorldNodeCollisionNode", 15, 0, true, 19, NodeFactory_CFWorldNodeCollisionNode},
    {"CFWorldNodeSimulation", 16, 0, true, 0, NodeFactory_CFWorldNodeSimulation},
    {"CFWorldNodeCondition", 17, 0, true, 0, NodeFactory_CFWorldNodeCondition},
    {"CFWorldNodeLightMatrix", 18, 0, true, 24, nullptr},
    {"CFWorldNodeCellArray", 19, 0, true, 18, nullptr},
    {"CFWorldNodeSoundEmitter", 20, 0, true, 27, nullptr},
    {"CFWorldNodeOverlay", 21, 0, true, 0, nullptr},
    {"CFWorldNodeTextureOverlay", 21, 1, true, 28, nullptr},
    {"CFWorldNodeStringOverlay", 21, 2, true, 0, nullptr},
    {"CFWorldNodeMeshOverlay", 21, 3, true, 25, nullptr},
    {"CFWorldNodeTextureBoxOverlay", 21, 4, true, 0, nullptr},
    {"CFWorldNodeNavMesh", 22, 0, true, 0, NodeFactory_CFWorldNodeNavMesh},
    {"CFWorldNodeDummy", 23, 0, true, 0, NodeFactory_CFWorldNodeDummy},
    {"CFWorldNode", 24, 0, true, 0, NodeFactory_CFWorldNode},
    {"CFWorldNodeAdvanced", 24, 1, true, 0, NodeFactory_CFWorldNodeAdvanced},
    {"CFWorldNodeAudioStreamEmitter", 25, 0, true, 16, nullptr},
    {"CFWorldNodeJoint", 26, 0, true, 22, NodeFactory_CFWorldNodeJoint},
    {"CFWorldNodeDataTable", 27, 0, true, 20, nullptr},
    {"CFWorldNodeController", 28, 0, true, 0, NodeFactory_CFWorldNodeController},
    {"CFWorldNodeFollowCamera", 3, 0, false, 1, nullptr},
    {"CFWorldNodeTrackingCamera", 3, 0, false, 2, nullptr},
    {"CFWorldNodeSecurityCamera", 3, 0, false, 3, nullptr},
    {"CFWorldNodeParticleSystem", 5, 0, false, 4, nullptr},
    {"CFWorldNodeTrailParticleSystem", 5, 0, false, 5, nullptr},
    {"CFWorldNodeActorParticleSystem", 5, 0, false, 6, nullptr},
    {"CFWorldNodeSingleTrailEffect", 5, 0, false, 7, nullptr},
    {"CFWorldNodeElectricityEffect", 5, 0, false, 8, nullptr},
    {"CFWorldNodePlayer1stPerson", 0, 0, false, 9, NodeFactory_CFWorldNodePlayer1stPerson},
    {"CFWorldNodePlayer3rdPerson", 0, 0, false, 10, NodeFactory_CFWorldNodePlayer3rdPerson},
    {"CFWorldNodeSparkEffect", 5, 0, false, 11, nullptr},
    {"CFWorldNodeCircularStringOverlay", 21, 2, false, 12, nullptr},
    {"CFWorldNodeScrollingStringOverlay", 21, 2, false, 13, nullptr},
    {"CFWorldNodePieChartOverlay", 21, 1, false, 14, nullptr},
    {"CFWorldNodeRollerBall", 0, 0, false, 15, NodeFactory_CFWorldNodeRollerBall},
    {"CFWorldNodeTextHolderRefPoint", 4, 0, false, 29, nullptr},
    {"CFWorldNodeWaterPlane", 5, 0, false, 30, nullptr},
};

namespace {
struct FactoryTable {
  TFNodeFactory cells[FNODE_NUMTYPES][FNODE_NUMSUBTYPES];
};
constexpr FactoryTable buildTable() {
  FactoryTable t{};
  for (const TFEngineNodeFactory& f : fEngineNodeFactories)
    if (f.slot) t.cells[f.type][f.subType] = f.factory;
  return t;
}
constexpr FactoryTable kTable = buildTable();
}  // namespace

const TFNodeFactory (&fNodeFactories)[FNODE_NUMTYPES][FNODE_NUMSUBTYPES] = kTable.cells;

void frRegisterEngineNodeFactories() {
  for (int position = 1; position <= FNODE_NUMREGISTEREDENGINEFACTORIES; ++position)
    for (const TFEngineNodeFactory& f : fEngineNodeFactories)
      if (f.registered == position) frRegisterNodeFactory(f.className, f.factory);
}

TFRegisteredNodeFactory fRegisteredNodeFactories[FMAX_REGISTERED_NODE_FACTORIES];
int fNoofRegisteredNodeFactories = 0;

int frRegisterNodeFactory(const char* className, TFNodeFactory factory) {
  return frRegisterNodeFactoryCrc(bkStringCRC(className, 0), factory);
}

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
