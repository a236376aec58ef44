/*
 * Turns one call into a complete shot. PostLoadFixup caches the elevation in radians and the flash
 * node from the class settings; FireCannonball combines that elevation with the prop's transform
 * into m_qAim and m_vLaunchPosition. Those two members are the shared result: the turret takes the
 * aim, the flash takes the position and the projectile takes both, so they must be filled before
 * the later steps run.
 */
#include "game/props/CPropCannon.h"

#include "actor/actorinstance.h"
#include "framework/CFCameraContext.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/props/CProjectileManager.h"
#include "kernel/crc.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeEffect.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/CFMode_World.h"

namespace {
constexpr float kDegreesToRadians = 0.01745329f;
constexpr float kHalfTurn = 3.14159265f;
constexpr int kFireRow = 107;  // "fire" in the fixed-name table
}  // namespace

CFWorldNode* NodeFactory_CPropCannon() { return gNodeFactory<CPropCannon>(); }

CPropCannon* gCannonOf(CFWorldNode* node) {
  CPropBase* prop = gPropBaseOf(node);
  return prop && fCannonSettings(node->entityClass) ? static_cast<CPropCannon*>(prop) : nullptr;
}

void CPropCannon::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  const TECCannonParameters* s = fCannonSettings(CFWorldNode::entityClass);
  if (pass == fFirstFixupPassNumber && s) {
    // An elevation of 45 degrees is stored as about 0.785. Without settings it stays 0 and there
    // is no flash.
    m_fElevationRadians = s->m_fElevation * kDegreesToRadians;
    m_pMuzzleFlash = s->m_pMuzzleFlashEffect.node;
  }
  if (pass == fLastFixupPassNumber && body && body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(0x08000000u), int(0xFFFF0000u), 0,
                                      1, 1);
}

void CPropCannon::FireCannonball() {
  _TBActorInstance* instance = actorResource ? actorResource->instance : nullptr;
  // A bone that is not found clears its flag, so a cannon without a turret does not search the
  // names again at the next shot.
  if (!m_pTurretNode && m_bHasTurret) {
    m_pTurretNode = instance ? baFindNodeByCRC(instance->nodes, bkStringCRC("turret", 0)) : nullptr;
    m_pMuzzleNode = instance ? baFindNodeByCRC(instance->nodes, bkStringCRC("muzzle", 0)) : nullptr;
    if (!m_pTurretNode) m_bHasTurret = 0;
    if (!m_pMuzzleNode) m_bHasMuzzle = 0;
  }
  const CFTransform* t = nextTransform ? nextTransform : currentTransform;
  // Without a transform there is nothing to aim from, so the call ends before the clip, the shake
  // or the projectile.
  if (!t) return;
  float half[4], down[4], turned[4];
  bmVanillaQuatYRotation(half, kHalfTurn);
  bmVanillaQuatXRotation(down, -m_fElevationRadians);
  bmVanillaQuatMultiply(turned, t->rotation, half);
  // Quaternion products do not commute: the half turn must come between the prop's rotation and
  // the elevation.
  bmVanillaQuatMultiply(m_qAim, turned, down);
  if (m_bHasTurret && m_bHasMuzzle && m_pTurretNode && m_pMuzzleNode && instance) {
    bmVanillaMatMultiplyVector2(m_vLaunchPosition, instance->worldMatrix, m_pMuzzleNode->objectMatrix[3]);
    baSetAdditionalNodeOrientation(m_pTurretNode, m_qAim, instance);
  } else {
    for (int k = 0; k < 3; ++k) m_vLaunchPosition[k] = t->position[k];
  }
  // The fallback above copies three components, so w is set here for both branches to make the
  // vector a point.
  m_vLaunchPosition[3] = 1.0f;
  PlayAnimOfType(g_globalData.m_aunFixedNameCRCs[kFireRow], EFAnimLoopStyle(0), EFAnimIgnore(0), 0, -1, 0.5f, 1.0f,
                 0.0f);
  CFMode_World* w = world ? world : World();
  if (w && w->cameraContext)
    w->cameraContext->Wobble(CANNON_WOBBLE_AMPLITUDE, CANNON_WOBBLE_DURATION, CANNON_WOBBLE_MODE,
                             CANNON_WOBBLE_FREQUENCY);
  if (m_pMuzzleFlash && m_pMuzzleFlash->type == FNODETYPE_EFFECT) {
    auto* flash = static_cast<CFWorldNodeEffect*>(m_pMuzzleFlash);
    // Off, move, then on: the effect restarts at the new muzzle position, and with the repeat flag
    // cleared it plays once per shot.
    flash->SwitchOff();
    for (CFTransform* f : {flash->currentTransform, flash->nextTransform}) {
      if (!f) continue;
      for (int k = 0; k < 3; ++k) f->position[k] = m_vLaunchPosition[k];
      f->flags |= FTRANSFORM_CHANGED;
    }
    flash->effectFlags &= ~FEFFECT_REPEAT;
    flash->SwitchOn();
  }
  CProjectileManager* projectiles = g_globalData.m_pxProjectileManager;
  // The cannonball is created in the first player's room, not the cannon's, or with a null room
  // when there is no player.
  CFWorldNode* player = g_globalData.m_apxPlayers[0];
  if (projectiles)
    projectiles->Create(PROJECTILE_TYPE_CANNONBALL, player ? player->room : nullptr, m_vLaunchPosition, m_qAim, 1, 1,
                        PROJECTILE_TARGET_NONE, nullptr);
}
