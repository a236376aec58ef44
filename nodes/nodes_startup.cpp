/*
 * Registers the standard node classes with the world runtime through one constant table and a
 * single start-up call. A row holds the class name, its type and subtype numbers, a flag, a
 * further number and the function that makes the node. Rows flagged true each have a type and
 * subtype pair of their own, while rows flagged false repeat the pair of a true row:
 * CFWorldNodeFollowCamera has 3, 0 just like CFWorldNodeCamera. Where the further number is not 0,
 * no other row has it. A new class has to keep to both rules.
 */
#include "nodes/nodes_startup.h"

#include "nodes/CFWorldNodeActorParticleSystem.h"
#include "nodes/CFWorldNodeAudioStreamEmitter.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeDataTable.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeElectricityEffect.h"
#include "nodes/CFWorldNodeFollowCamera.h"
#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeLight.h"
#include "nodes/CFWorldNodeMeshOverlay.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "nodes/CFWorldNodeProp.h"
#include "nodes/CFWorldNodeRefPoint.h"
#include "nodes/CFWorldNodeSecurityCamera.h"
#include "nodes/CFWorldNodeSingleTrailEffect.h"
#include "nodes/CFWorldNodeSkyBox.h"
#include "nodes/CFWorldNodeSoundEmitter.h"
#include "nodes/CFWorldNodeSparkEffect.h"
#include "nodes/CFWorldNodeSplashScreen.h"
#include "nodes/CFWorldNodeSpline.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureBoxOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "nodes/CFWorldNodeTrackingCamera.h"
#include "nodes/CFWorldNodeTrailParticleSystem.h"
#include "nodes/CFWorldNodeSpriteBatches.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "nodes/CFWorldNodeWaterPlane.h"
#include "world/fNodeFactories.h"

namespace {
// Classes not built yet have no factory: their cells stay empty and their names find nothing, but they keep
// their places among the registrations by name.
constexpr TFEngineNodeFactory kFactories[] = {
    {"CFWorldNodeProp", 1, 0, true, 0, NodeFactory_CFWorldNodeProp},
    {"CFWorldNodeSkyBox", 2, 0, true, 0, NodeFactory_CFWorldNodeSkyBox},
    {"CFWorldNodeSplashScreen", 2, 1, true, 0, NodeFactory_CFWorldNodeSplashScreen},
    {"CFWorldNodeCamera", 3, 0, true, 17, NodeFactory_CFWorldNodeCamera},
    {"CFWorldNodeRefPoint", 4, 0, true, 0, NodeFactory_CFWorldNodeRefPoint},
    {"CFWorldNodeEffect", 5, 0, true, 0, NodeFactory_CFWorldNodeEffect},
    {"CFWorldNodeOverlaySet", 6, 0, true, 0, NodeFactory_CFWorldNodeOverlaySet},
    {"CFWorldNodeSpriteBatches", 7, 0, true, 0, NodeFactory_CFWorldNodeSpriteBatches},
    {"CFWorldNodeDecalSystem", 8, 0, true, 21, NodeFactory_CFWorldNodeDecalSystem},
    {"CFWorldNodeLight", 9, 0, true, 23, NodeFactory_CFWorldNodeLight},
    {"CFWorldNodeSpline", 11, 0, true, 0, NodeFactory_CFWorldNodeSpline},
    {"CFWorldNodeGroup", 12, 0, true, 0, NodeFactory_CFWorldNodeGroup},
    {"CFWorldNodeTriggerBox", 14, 0, true, 0, NodeFactory_CFWorldNodeTriggerBox},
    {"CFWorldNodeTriggerSphere", 14, 1, true, 0, NodeFactory_CFWorldNodeTriggerSphere},
    {"CFWorldNodeTriggerPlane", 14, 2, true, 0, NodeFactory_CFWorldNodeTriggerPlane},
    {"CFWorldNodeTriggerBeam", 14, 3, true, 0, NodeFactory_CFWorldNodeTriggerBeam},
    {"CFWorldNodeLightMatrix", 18, 0, true, 24, NodeFactory_CFWorldNodeLightMatrix},
    {"CFWorldNodeCellArray", 19, 0, true, 18, NodeFactory_CFWorldNodeCellArray},
    {"CFWorldNodeSoundEmitter", 20, 0, true, 27, NodeFactory_CFWorldNodeSoundEmitter},
    {"CFWorldNodeOverlay", 21, 0, true, 0, NodeFactory_CFWorldNodeOverlay},
    {"CFWorldNodeTextureOverlay", 21, 1, true, 28, NodeFactory_CFWorldNodeTextureOverlay},
    {"CFWorldNodeStringOverlay", 21, 2, true, 0, NodeFactory_CFWorldNodeStringOverlay},
    {"CFWorldNodeMeshOverlay", 21, 3, true, 25, NodeFactory_CFWorldNodeMeshOverlay},
    {"CFWorldNodeTextureBoxOverlay", 21, 4, true, 0, NodeFactory_CFWorldNodeTextureBoxOverlay},
    {"CFWorldNodeAudioStreamEmitter", 25, 0, true, 16, NodeFactory_CFWorldNodeAudioStreamEmitter},
    {"CFWorldNodeDataTable", 27, 0, true, 20, NodeFactory_CFWorldNodeDataTable},
    {"CFWorldNodeController", 28, 0, true, 0, NodeFactory_CFWorldNodeController},
    {"CFWorldNodeFollowCamera", 3, 0, false, 1, NodeFactory_CFWorldNodeFollowCamera},
    {"CFWorldNodeTrackingCamera", 3, 0, false, 2, NodeFactory_CFWorldNodeTrackingCamera},
    {"CFWorldNodeSecurityCamera", 3, 0, false, 3, NodeFactory_CFWorldNodeSecurityCamera},
    {"CFWorldNodeParticleSystem", 5, 0, false, 4, NodeFactory_CFWorldNodeParticleSystem},
    {"CFWorldNodeTrailParticleSystem", 5, 0, false, 5, NodeFactory_CFWorldNodeTrailParticleSystem},
    {"CFWorldNodeActorParticleSystem", 5, 0, false, 6, NodeFactory_CFWorldNodeActorParticleSystem},
    {"CFWorldNodeSingleTrailEffect", 5, 0, false, 7, NodeFactory_CFWorldNodeSingleTrailEffect},
    {"CFWorldNodeElectricityEffect", 5, 0, false, 8, NodeFactory_CFWorldNodeElectricityEffect},
    {"CFWorldNodeSparkEffect", 5, 0, false, 11, NodeFactory_CFWorldNodeSparkEffect},
    {"CFWorldNodeCircularStringOverlay", 21, 2, false, 12, NodeFactory_CFWorldNodeCircularStringOverlay},
    {"CFWorldNodeScrollingStringOverlay", 21, 2, false, 13, NodeFactory_CFWorldNodeScrollingStringOverlay},
    {"CFWorldNodePieChartOverlay", 21, 1, false, 14, NodeFactory_CFWorldNodePieChartOverlay},
    {"CFWorldNodeTextHolderRefPoint", 4, 0, false, 29, NodeFactory_CFWorldNodeTextHolderRefPoint},
    {"CFWorldNodeWaterPlane", 5, 0, false, 30, NodeFactory_CFWorldNodeWaterPlane},
};
}  // namespace

// Three separate registrations that make the runtime aware of code it does not itself refer to:
// node classes, prop hooks and sprite batches. It has no guard against a second call and returns
// nothing, so start-up code calls it once and gets no report of failure.
void frInitStandardNodes() {
  // The count is worked out from the array, so adding a row needs no other change here. The table
  // is a constant with static lifetime, so its address stays valid for the whole run. The rows are
  // handed over in the order written, which the note above the table asks to keep.
  frAddEngineNodeFactories(kFactories, sizeof kFactories / sizeof kFactories[0]);
  // Props come from this layer, above the actor resources, so their part in the resources' work is
  // installed as hooks instead of being called by name from below.
  fInstallPropOwnerHooks();
  // Sprite batches get a second registration besides their row in the table: the row serves
  // creation as a world node, while this hands the runtime a maker function for direct use.
  frRegisterSpriteBatchesFactory(fMakeSpriteBatches);
}
