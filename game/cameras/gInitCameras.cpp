/*
 * Connects the cameras to the rest of the game. gInitCameras registers a factory under a class
 * name for each camera and spline node type, then fills g_cameraManagerHooks with the small
 * functions above it. Those functions create, delete and step a camera manager, cut to a camera,
 * and pass on teleports and portal crossings.
 */
#include "game/cameras/CCamera2_5D.h"
#include "game/cameras/CCameraBaseNode.h"
#include "game/cameras/CChaseCamera.h"
#include "game/cameras/CDrivingCamera.h"
#include "game/cameras/CLANCamera.h"
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CRailCamera.h"
#include "game/cameras/CRefPointSplineTrigger.h"
#include "game/cameras/CSplineCamera.h"
#include "game/cameras/CSplineManager.h"
#include "game/cameras/CTransitionCamera.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "nodes/CFWorldNodeCamera.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeRoom.h"

namespace {
CCameraManager* createManager(CGameMode_WorldBase* world) { return GAME_NEW CCameraManager(world); }
void destroyManager(CCameraManager* manager) { delete manager; }
void oneShotStep(CCameraManager* manager) { manager->UpdateOneShotCamera(); }
void frameEnded(CCameraManager* manager) { manager->m_boChangedThisFrame = 0; }
void cutTo(CCameraManager* manager, CFWorldNode* camera) {
  // The type is checked before the downcast; null or a node of another kind is ignored.
  if (camera && camera->type == FNODETYPE_CAMERA)
    manager->SwitchToCamera(static_cast<CFWorldNodeCamera*>(camera), SWITCHCAM_CUT, 0, 1.0f, 0, 0, 0, 0, 0);
}
void targetTeleportStep(CCameraManager* manager) {
  CCameraBase* camera = CCameraBase::OfNode(manager->m_pxActiveNode);
  // The target is used as a node only while the flag says it is one.
  if (!camera || !(camera->m_unCameraFlags & CAMERABASE_TARGETISNODE) || !camera->m_pxTarget) return;
  // The flag stays: the target's own frame clears it.
  const CFTransform* t = camera->m_pxTarget->currentTransform;
  if (t && (t->flags & FTRANSFORM_TELEPORTED)) camera->TargetTeleported();
}
void movedThroughPortal(CCameraManager* manager, CFCamera* camera, CFWorldNodeRoom* room) {
  CFWorldNodeCamera* current = manager->m_pxActiveNode;
  CFWorldNodeCamera* transition = manager->m_pxTransitionNode;
  if (!current || !camera || !room) return;
  // Matches the moved camera to the active node first, then to the transition node; a camera
  // belonging to neither changes nothing.
  CFWorldNodeCamera* node = current->camera == camera ? current
                            : transition && transition->camera == camera ? transition : nullptr;
  if (!node) return;
  if (CCameraBase* game = CCameraBase::OfNode(node)) {
    game->SetRoom(room, nullptr, 0);
  } else {
    // A camera that is not a CCameraBase has no SetRoom to call, so room and sector are written
    // together to keep them in step.
    node->room = room;
    node->sector = room->sector;
  }
  // When the active camera crosses, the transition camera follows it into the room. When the
  // transition camera itself was matched, the active node keeps its room.
  if (transition && transition != node)
    if (CCameraBase* other = CCameraBase::OfNode(transition)) other->SetRoom(room, nullptr, 0);
}
}  // namespace

void gInitCameras() {
  gSetNodeFactory("CCameraBaseNode", NodeFactory_CCameraBaseNode);
  gSetNodeFactory("CChaseCameraNode", NodeFactory_CChaseCameraNode);
  gSetNodeFactory("CDrivingCameraNode", NodeFactory_CDrivingCameraNode);
  gSetNodeFactory("CTransitionCameraNode", NodeFactory_CTransitionCameraNode);
  gSetNodeFactory("CCamera2_5DNode", NodeFactory_CCamera2_5DNode);
  gSetNodeFactory("CLANCameraNode", NodeFactory_CLANCameraNode);
  gSetNodeFactory("CSplineCamera", NodeFactory_CSplineCamera);
  gSetNodeFactory("CRailCameraNode", NodeFactory_CRailCameraNode);
  gSetNodeFactory("CSplineManager", NodeFactory_CSplineManager);
  gSetNodeFactory("CRefPointSplineTrigger", NodeFactory_CRefPointSplineTrigger);
  // The entries are matched by position, so their order must follow the fields of
  // TCameraManagerHooks. Four of them share one signature, and the compiler would accept them
  // swapped.
  g_cameraManagerHooks = TCameraManagerHooks{createManager,      destroyManager,    oneShotStep, frameEnded, cutTo,
                                             targetTeleportStep, movedThroughPortal};
}
