/*
 * Blends the view between two camera nodes over a set time. PrepareTransition stores the blend and
 * copies the source's view, Activate lets it run, and Update then takes one step a frame. A step
 * mixes position, rotation and field of view into the working values; the step after the factor
 * reaches 1 passes control to the manager's blend destination instead. The node half registers
 * itself with the world's camera manager during fix-up and withdraws at shutdown.
 */
#include "game/cameras/CTransitionCamera.h"

#include <cmath>

#include "framework/CFDisplayContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "world/CFWorldNodeRoom.h"

namespace {
constexpr float kPi = 3.1415927f;

// 1 when a camera blended in or out of `node` is to take its view over: the node's class does not keep its own.
int takesOverFrom(CFWorldNodeCamera* node) {
  // A null node, or one whose class has no settings, counts as not keeping its view, so the result
  // is 1.
  const TECCameraBaseParameters* s = node ? fCameraBaseSettings(node->entityClass) : nullptr;
  return !s || !s->noViewHandover ? 1 : 0;
}
}  // namespace

// For curve 4, u = 0.25 gives 0.5 * sin(45°), about 0.354, and u = 0.75 gives about 0.646; the
// halves meet at 0.5. The 1 of an unknown curve ends the blend in its first step, because
// UpdateTransition takes exactly 1 as complete.
float gBlendFactor(int method, float u) {
  switch (method) {
    case 0:
    case 3: return fChangeWeight(FCHANGE_EASEINOUT, u, 1.0f);
    case 1: return fChangeWeight(FCHANGE_EASEIN, u, 1.0f);
    case 2: return fChangeWeight(FCHANGE_EASEOUT, u, 1.0f);
    // Ease out to the middle, then in: no framework change curve has this one.
    case 4: return u <= 0.5f ? 0.5f * std::sin(kPi * u) : 1.0f - 0.5f * std::sin(kPi * u);
    default: return 1.0f;
  }
}

void CTransitionCamera::PrepareTransition(CCameraManager* manager, CFWorldNodeCamera* from, CFWorldNodeCamera* to,
                                          int method, float time, int holdApply, int holdSimulation, int holdPlayer,
                                          int holdCharacters, int holdSplines) {
  m_pxManager = manager;
  m_pxFromNode = from;
  m_pxToNode = to;
  m_nBlendMethod = method;
  m_fDuration = time;
  m_fElapsed = 0.0f;
  m_boFinished = 0;
  // Stays 0 until Activate, so an Update before that does not use up blend time.
  m_boRunning = 0;
  CCameraBase* fromCamera = OfNode(from);
  CCameraBase* toCamera = OfNode(to);
  // Nodes, method and duration are stored by now, and Activate checks only for the cameras. With a
  // source that lacks just its transform, the blend still counts its time and hands over, without
  // moving the view.
  if (!fromCamera || !toCamera || !fromCamera->transform) return;
  toCamera->SetupCamera(takesOverFrom(from), 1);
  // The working view starts as the source's, so the switch begins without a jump.
  for (int k = 0; k < 4; ++k) {
    m_afWorkingPosition[k] = fromCamera->transform->position[k];
    m_afWorkingRotation[k] = fromCamera->transform->rotation[k];
  }
  if (transform) transform->position[3] = 1.0f;
  if (m_unCameraFlags & CAMERABASE_TRACKING) TrackTarget(1.0f, 0);
  if (!(m_unCameraFlags & CAMERABASE_TRANSFORMLOCKED)) ApplyToTransform();
  // The transition camera follows the destination's target, or none; SetTarget ignores null, so it is cleared.
  m_pxTarget = nullptr;
  m_pfTargetPosition = nullptr;
  if (toCamera->m_pxTarget && (toCamera->m_unCameraFlags & CAMERABASE_TARGETISNODE)) SetTarget(toCamera->m_pxTarget);
  SetFov(fromCamera->m_fLastAppliedFov, -1.0f, FCHANGE_IMMEDIATE, 1.0f);
  // Both values are written directly, so the blend starts from the field of view last applied to
  // the source.
  m_fWorkingFov = m_fLastAppliedFov = fromCamera->m_fLastAppliedFov;
  SetClipPlanes(fromCamera->nearClip, fromCamera->farClip);
  const int holds[5] = {holdApply, holdSimulation, holdPlayer, holdCharacters, holdSplines};
  const uint32_t bits[5] = {CAMERAHOLD_APPLY, CAMERAHOLD_SIMULATION, CAMERAHOLD_PLAYER, CAMERAHOLD_CHARACTERS,
                            CAMERAHOLD_SPLINES};
  // Only the lowest bit of each switch counts: 1 or 3 sets the flag, 0 or 2 clears it. Other bits
  // of m_unHoldFlags are kept.
  for (int k = 0; k < 5; ++k) m_unHoldFlags = (m_unHoldFlags & ~bits[k]) | (holds[k] & 1 ? bits[k] : 0u);
  // The node moves to the source's room for the blend; the hand-over puts it back in its parsed
  // room.
  if (m_pxOwnerNode && from->room) m_pxOwnerNode->ReattachNode(from->room, nullptr);
}

void CTransitionCamera::Activate() {
  CCameraBase::Activate();
  m_boRunning = OfNode(m_pxFromNode) && OfNode(m_pxToNode) ? 1 : 0;
}

void CTransitionCamera::Update(float weight) {
  if (m_boRunning) UpdateTransition(weight);
  // Runs after the step, so it finds this frame's working view, and also on the hand-over step,
  // when the manager has already been asked to activate the destination.
  CCameraBase::Update(weight);
}

float CTransitionCamera::UpdateBlend() {
  // Written as a negation so that a zero, negative or NaN duration completes at once and the
  // division below is never reached.
  if (!(m_fDuration > 0.0f)) return 1.0f;
  m_fElapsed += CFSystem::deltaTSeconds;
  // Returning exactly 1 here ends the blend whatever the curve. With a duration of 0.5 and frames
  // of 0.2, u is 0.4, then 0.8, then the time is capped at 0.5; the fourth step hands over.
  if (m_fElapsed >= m_fDuration) {
    m_fElapsed = m_fDuration;
    return 1.0f;
  }
  return gBlendFactor(m_nBlendMethod, m_fElapsed / m_fDuration);
}

void CTransitionCamera::UpdateTransition(float) {
  // The flag was set by the previous step, so the complete destination view gets a frame of its
  // own before the switch.
  if (m_boFinished) {
    m_pxTarget = nullptr;
    m_pfTargetPosition = nullptr;
    const auto* owner = static_cast<CTransitionCameraNode*>(m_pxOwnerNode);
    if (owner && owner->m_pxParsedRoom) m_pxOwnerNode->ReattachNode(owner->m_pxParsedRoom, nullptr);
    m_boRunning = 0;
    m_pxFromNode = m_pxToNode = nullptr;
    CCameraManager* manager = m_pxManager;
    if (!manager) return;
    // The manager's destination is used, not m_pxToNode, which is already cleared. It is read
    // before ActivateCamera, so StartOneShotOf gets the same node whatever the switch changes in
    // the manager.
    CFWorldNodeCamera* destination = manager->m_pxBlendDestination;
    if (CCameraBase* camera = OfNode(destination); camera && manager->m_pxPreviousNode)
      camera->SetupCamera(takesOverFrom(manager->m_pxPreviousNode), 0);
    if (destination) bkPrintf("CTransitionCamera: blend to 0x%08X done\n", destination->nameCrc);
    // The destination takes over: this camera is no longer current after the call.
    manager->ActivateCamera(destination);
    manager->StartOneShotOf(destination);
    return;
  }
  const float b = UpdateBlend();
  m_boFinished = b == 1.0f ? 1 : 0;
  CCameraBase* from = OfNode(m_pxFromNode);
  CCameraBase* to = OfNode(m_pxToNode);
  if (from && to && from->transform && to->transform) {
    // The destination is set up before its transform and field of view are read, so that the blend
    // aims at its current view.
    to->SetupCamera(takesOverFrom(m_pxFromNode), 0);
    bmVanillaQuatSlerp(m_afWorkingRotation, from->transform->rotation, to->transform->rotation, b);
    bmVanillaVectorLerp(m_afWorkingPosition, from->transform->position, to->transform->position, b);
    m_afWorkingPosition[3] = 1.0f;
    if (transform) transform->position[3] = 1.0f;
    // From 60 to 40 with b = 0.25 this gives 45 + 10 = 55.
    m_fWorkingFov = from->m_fLastAppliedFov * (1.0f - b) + to->m_fLastAppliedFov * b;
    ApplyFov(m_fWorkingFov);
  }
}

void CTransitionCameraNode::ParseNode(CFMode_World* world) {
  CCameraBaseNode::ParseNode(world);
  // Kept because blends attach the node to other rooms; UpdateTransition returns it here.
  m_pxParsedRoom = room;
  m_pxParsedSector = sector;
}

CFCamera* CTransitionCameraNode::CreateCamera() { return GAME_NEW CTransitionCamera(); }

void CTransitionCameraNode::PostLoadFixup(CFMode_World* world, int pass) {
  CCameraBaseNode::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  CCameraManager* manager = level ? level->m_pxCameraManager : nullptr;
  // The first node with a camera wins; later ones leave the entry alone.
  if (manager && !manager->m_pxTransitionNode && m_pxCamera) manager->m_pxTransitionNode = this;
}

void CTransitionCameraNode::PreShutdown(int pass) {
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  CCameraManager* manager = level ? level->m_pxCameraManager : nullptr;
  // Only the registered node clears the entry, so a spare one can shut down without taking the
  // manager's transition camera away.
  if (manager && manager->m_pxTransitionNode == this) manager->m_pxTransitionNode = nullptr;
  CCameraBaseNode::PreShutdown(pass);
}

CFWorldNode* NodeFactory_CTransitionCameraNode() { return gNodeFactory<CTransitionCameraNode>(); }
