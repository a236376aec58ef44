/*
 * Decides which camera node is on screen and carries out cuts, blends and timed returns.
 * SwitchToCamera chooses between a cut, which activates the node directly, and a blend, which
 * activates the transition camera with the destination noted. Both go through ActivateCamera,
 * which retires the old node, runs the exit and entry actions and applies the new camera's holds
 * to the world. UpdateOneShotCamera counts down one-shot cameras and switches back when their time
 * is up. Because actions and returns can switch again from inside a switch, nesting is limited and
 * a switch past the limit is queued for a later update.
 */
#include "game/cameras/CCameraManager.h"

#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraBaseNode.h"
#include "game/cameras/CTransitionCamera.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/props/CProjectileManager.h"
#include "game/props/CPropBase.h"
#include "game/props/gSectorProps.h"
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldSector.h"

namespace {
// The one-shot and return values of a node's class; a node without a camera class reads zeros, a return blend
// time of 1.0 and no return node.
struct TReturnValues {
  int oneShot = 0;
  float oneShotTime = 0.0f;
  int switchType = 0;
  int blendMethod = 0;
  float blendTime = 1.0f;
  CFWorldNodeCamera* node = nullptr;  // the return node when return-to-node is set
  int holds[5] = {};
};

TReturnValues returnValuesOf(CFWorldNodeCamera* node) {
  TReturnValues r;
  const TECCameraBaseParameters* s = node ? fCameraBaseSettings(node->entityClass) : nullptr;
  if (!s) return r;
  r.oneShot = s->oneShot & 1;
  r.oneShotTime = s->oneShotTime;
  r.switchType = s->returnSwitchType;
  r.blendMethod = s->returnBlendMethod;
  r.blendTime = s->returnBlendTime;
  CFWorldNode* target = s->returnNode.node;
  // The type is checked because the cast is valid for camera nodes only; with another kind the
  // one-shot falls back to the previous camera.
  if ((s->returnToNode & 1) && target && target->type == FNODETYPE_CAMERA)
    r.node = static_cast<CFWorldNodeCamera*>(target);
  // The order matches the hold arguments of SwitchToCamera, which receives them by index.
  const uint8_t holds[5] = {s->returnHoldWorld, s->returnHoldObjects, s->returnHoldPlayer, s->returnHoldEnemies,
                            s->returnHoldSplineMovers};
  for (int k = 0; k < 5; ++k) r.holds[k] = holds[k] & 1;
  return r;
}

CFActionListEntry* actionsOf(CFWorldNodeCamera* node, bool entry) {
  const TECCameraBaseParameters* s = fCameraBaseSettings(node->entityClass);
  if (!s) return nullptr;
  return entry ? s->activateActions : s->deactivateActions;
}

// The hold mask a camera asks for: all ones unless it applies holds, else the kinds it does not hold.
uint32_t holdMaskOf(const CCameraBase& camera) {
  const uint32_t h = camera.m_unHoldFlags;
  // Without the apply bit the other hold bits have no effect. With apply and player set, the mask
  // holds the bits for objects, enemies and spline movers but not the player's.
  if (!(h & CAMERAHOLD_APPLY)) return 0xFFFFFFFFu;
  uint32_t mask = 0;
  if (!(h & CAMERAHOLD_SIMULATION)) mask |= CAMERA_RUN_OBJECTS;
  if (!(h & CAMERAHOLD_PLAYER)) mask |= CAMERA_RUN_PLAYER;
  if (!(h & CAMERAHOLD_CHARACTERS)) mask |= CAMERA_RUN_ENEMIES;
  if (!(h & CAMERAHOLD_SPLINES)) mask |= CAMERA_RUN_SPLINEMOVERS;
  return mask;
}

void setPolled(CFWorldNodeCamera* node, bool on) {
  node->EnableNode(on);
  node->ShowNode(on);
  node->SetPollingFlags(on ? FPOLL_UPDATE : 0u, FPOLL_UPDATE);
}
}  // namespace

CFWorldNodeCamera* CCameraManager::ActivateCamera(CFWorldNodeCamera* node) {
  if (!node) return m_pxActiveNode;
  m_boChangedThisFrame = 1;
  CCameraBase* camera = CCameraBase::OfNode(node);
  if (camera) camera->SetWorld(m_pxWorld);
  if (CFWorldNodeCamera* old = m_pxActiveNode) {
    setPolled(old, false);
    if (CCameraBase* oldCamera = CCameraBase::OfNode(old)) {
      oldCamera->m_unCameraFlags &= ~CAMERABASE_CURRENT;
      if (oldCamera->m_pxOwnerNode) oldCamera->m_pxOwnerNode->EnableNode(0);
    }
    // Runs while the old node is still the active one, so the exit actions come before the change
    // and the entry actions after the new view is set up.
    frExecCompleteActionList(actionsOf(old, false));
  }
  m_pxActiveNode = node;
  setPolled(node, true);
  if (camera) {
    camera->m_unCameraFlags |= CAMERABASE_CURRENT;
    if (camera->m_pxOwnerNode) camera->m_pxOwnerNode->EnableNode(1);
  }
  // Written on each activation, so the setting of one camera does not linger under the next.
  g_globalData.m_boSkipRequiredSectors = camera && (camera->m_unCameraFlags & CAMERABASE_KEEPROOMSECTORS) ? 1 : 0;
  if (m_pxWorld) {
    m_pxWorld->SetViewportCamera(node, 0);
    if (m_pxWorld->cameraContext) m_pxWorld->cameraContext->SetupView();
  }
  frExecCompleteActionList(actionsOf(node, true));
  applyHolds(node);
  // Entry actions may have switched again, so this need not be the node passed in.
  return m_pxActiveNode;
}

void CCameraManager::applyHolds(CFWorldNodeCamera* node) {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  // While the world's holds are locked, the mask stays as it is whichever camera comes on.
  if (!world || world->m_boHoldLocked) return;
  const CCameraBase* camera = CCameraBase::OfNode(node);
  if (!camera) {
    // Taken before the mask is reset: its inverse is the set of kinds held until now, which the
    // props are told to leave.
    const uint32_t released = ~world->m_unActiveMask;
    gForEachSectorProp(world, FSECTOR_ENABLED, [&](CPropBase* prop) { prop->ReturnFromHoldState(released); });
    world->m_unActiveMask = 0xFFFFFFFFu;
    return;
  }
  const uint32_t mask = holdMaskOf(*camera);
  world->m_unActiveMask = mask;
  gForEachSectorProp(world, FSECTOR_ENABLED, [&](CPropBase* prop) { prop->PrepareForHoldState(~mask); });
  // Projectiles are destroyed when the new mask holds the player.
  if (CProjectileManager* projectiles = g_globalData.m_pxProjectileManager; projectiles && !(mask & CAMERA_RUN_PLAYER))
    projectiles->DestroyAllActive();
}

CFWorldNodeCamera* CCameraManager::SwitchToCamera(CFWorldNodeCamera* node, int type, int method, float time,
                                                  int holdApply, int holdSimulation, int holdPlayer,
                                                  int holdCharacters, int holdSplines) {
  if (!node) return m_pxActiveNode;
  if (m_nSwitchDepth >= CAMERA_MAX_SWITCH_DEPTH) {
    // One-shot returns and entry lists may switch back and forth without end: the switch waits a frame.
    if (!m_boDepthLogged) bkPrintf("CCameraManager::SwitchToCamera: switches nested too deep, one waits a frame\n");
    m_boDepthLogged = 1;
    // There is one slot, so a second switch past the limit replaces the first.
    m_xPending = TPendingSwitch{node, type, method, time, {holdApply, holdSimulation, holdPlayer, holdCharacters,
                                                           holdSplines}};
    m_boPending = 1;
    return m_pxActiveNode;
  }
  ++m_nSwitchDepth;
  CFWorldNodeCamera* previous = m_pxActiveNode;
  // Remembered as the place a one-shot camera returns to when its class names no return node.
  m_pxPreviousNode = previous;
  const TReturnValues target = returnValuesOf(node);
  if (target.oneShot) m_fOneShotTimeLeft = target.oneShotTime;
  CTransitionCamera* blender = m_pxTransitionNode ? m_pxTransitionNode->TransitionCamera() : nullptr;
  // A blend needs both views: from nothing, or to or from a node without a game camera, it would never run and
  // leave the transition camera on screen, so it cuts as a world without a transition camera does.
  const bool blends = type == SWITCHCAM_BLEND && blender && node != m_pxTransitionNode &&
                      CCameraBase::OfNode(previous) && CCameraBase::OfNode(node);
  if (blends) {
    if (target.oneShot) m_boOneShotRunning = 0;  // counted from the blend's end
    m_pxBlendDestination = node;
    CCameraBase::OfNode(node)->SetWorld(m_pxWorld);
    // Prepared before the transition node is activated, so the blend has its two ends by the time
    // that camera comes on.
    blender->PrepareTransition(this, previous, node, method, time, holdApply, holdSimulation, holdPlayer,
                               holdCharacters, holdSplines);
    bkPrintf("CCameraManager: blend from 0x%08X to 0x%08X over %.2f s, method %d\n", previous->nameCrc, node->nameCrc,
             double(time), method);
    // A blend that cannot run lands in the branch below and cuts. A type that is neither blend nor
    // cut activates nothing.
    ActivateCamera(m_pxTransitionNode);
  } else if (type == SWITCHCAM_CUT || type == SWITCHCAM_BLEND) {
    CCameraBase* camera = CCameraBase::OfNode(node);
    // Set up once before activation, so the view starts from a placed camera, and again after it.
    // Activation is what gives the camera its world, and without one the ground under the target
    // cannot be found.
    if (camera) camera->SetupCamera(0, 1);
    ActivateCamera(node);
    if (camera) camera->SetupCamera(0, 1);
    StartOneShotOf(node);
  }
  --m_nSwitchDepth;
  return previous;
}

void CCameraManager::StartOneShotOf(CFWorldNodeCamera* node) {
  m_boOneShotRunning = returnValuesOf(node).oneShot;
  // Counts at once, so a one-shot with a time of zero returns from inside the switch that started
  // it; this is one way switches nest.
  if (m_boOneShotRunning) UpdateOneShotCamera();
}

void CCameraManager::UpdateOneShotCamera() {
  if (m_boPending && m_nSwitchDepth == 0) {
    m_boPending = 0;
    // Copied and its flag cleared first, because the switch below may itself queue another one in
    // the same slot.
    const TPendingSwitch p = m_xPending;
    SwitchToCamera(p.node, p.type, p.method, p.time, p.holds[0], p.holds[1], p.holds[2], p.holds[3], p.holds[4]);
    return;
  }
  if (!m_boOneShotRunning) return;
  m_fOneShotTimeLeft -= CFSystem::deltaTSeconds;
  // With 0.02 seconds left and a frame of 0.03 the difference is -0.01; it is clamped to 0 so that
  // the exact comparison below holds.
  if (m_fOneShotTimeLeft < 0.0f) m_fOneShotTimeLeft = 0.0f;
  if (m_fOneShotTimeLeft != 0.0f) return;
  // Cleared before the switch, which may start the next camera's own one-shot; clearing it
  // afterwards would cancel that one.
  m_boOneShotRunning = 0;
  const TReturnValues r = returnValuesOf(m_pxActiveNode);
  // If there is neither a return node nor a previous one, SwitchToCamera gets null and the active
  // camera stays.
  SwitchToCamera(r.node ? r.node : m_pxPreviousNode, r.switchType, r.blendMethod, r.blendTime, r.holds[0],
                 r.holds[1], r.holds[2], r.holds[3], r.holds[4]);
}
