/*
 * Runs projectiles through a fixed cycle of pooled clones. Templates must be registered before
 * PostScriptParse, which clones them into the free lists. Create then takes a clone through
 * GetProjectile, places it and restarts its effects; Update steps the active ones, and
 * DestroyProjectile puts one back on its free list. The kind index ties everything together: it
 * selects the template, pool size, type, flags and both lists, and each clone carries it so that
 * it returns to the right pool.
 */
#include "game/props/CProjectileManager.h"

#include "framework/CFEnvVars.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CSFXManager.h"
#include "game/core/CGlobalData.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/props/UtilAttachedNodes.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "simulation/body.h"
#include "world/CFWorldNodeRoom.h"

namespace {
bool isEffect(const CFWorldNode* n) { return n && n->type == FNODETYPE_EFFECT; }

bool isParticleSystem(const CFWorldNode* n) {
  const CFEntityClass* c = n ? n->entityClass : nullptr;
  // The class itself and classes derived from it both count; a node without an entity class does
  // not.
  return isEffect(n) && c &&
         (c->classId == FENTCLASS_DEFAULTPARTICLESYSTEM || c->HasParentClass(FENTCLASS_DEFAULTPARTICLESYSTEM));
}

void unlinkAll(Util_CList& list) {
  while (list.First() != list.End()) list.First()->RemoveEntry();
}

// Writes x, y and z only and leaves the fourth component alone. The changed flag marks the
// transform as modified.
void placeAt(CFTransform* t, const float* position) {
  if (!t) return;
  for (int k = 0; k < 3; ++k) t->position[k] = position[k];
  t->flags |= FTRANSFORM_CHANGED;
}
}  // namespace

CProjectileManager* gProjectileManager() { return g_globalData.m_pxProjectileManager; }

CProjectileManager::~CProjectileManager() {
  for (int k = 0; k < kKindCount; ++k) {
    unlinkAll(m_axActive[k]);
    unlinkAll(m_axFree[k]);
  }
  if (g_globalData.m_pxProjectileManager == this) g_globalData.m_pxProjectileManager = nullptr;
}

int CProjectileManager::KindOfType(EQMVProjectileType type) const {
  for (int k = 0; k < m_nTemplateCount; ++k)
    if (m_anTypes[k] == type) return k;
  return -1;
}

int CProjectileManager::RegisterTemplate(CPropProjectile* p) {
  const TECProjectileParameters* s = p ? p->ProjectileSettings() : nullptr;
  // The first template of a type wins: a second one with the same type is refused, as is a
  // template without settings.
  if (!s || m_nTemplateCount >= kKindCount || KindOfType(s->ProjectileType) >= 0) return 0;
  m_anPoolSize[m_nTemplateCount] = s->PoolSize;
  m_anTypes[m_nTemplateCount] = s->ProjectileType;
  m_anFlags[m_nTemplateCount] = s->ProjectileFlags;
  // The count goes up only here, after the other arrays are written, so that one index serves all
  // four.
  m_apxTemplates[m_nTemplateCount++] = p;
  return 1;
}

void CProjectileManager::buildPool(int k) {
  CPropProjectile* t = m_apxTemplates[k];
  const TECProjectileParameters* s = t->ProjectileSettings();
  CFWorldNode* attached[UTIL_MOST_ATTACHED];
  // The template's own attached nodes are switched off first, even when there is no world to clone
  // into.
  const int attachedCount = UtilAttachedNodes(t, attached);
  for (int i = 0; i < attachedCount; ++i) {
    attached[i]->EnableNode(0);
    attached[i]->ShowNode(0);
  }
  if (!m_pxWorld || !s) return;
  const TFNodeValue* effects[3] = {&s->ImpactEffect, &s->AltImpactEffect, &s->TrailEffect};
  // A negative pool size makes no clones.
  for (int n = 0; n < m_anPoolSize[k] && m_nCloneCount < kCloneCount; ++n) {
    // The type is checked before the cast below. A failed copy ends this kind's pool, and the
    // clones already made stay usable. The cap is shared by all kinds in registration order: with
    // pool sizes 50, 50 and 40, the third kind gets only 20.
    CFWorldNode* copy = m_pxWorld->CloneNode(t, 0, t->sector, 0, nullptr, 0);
    if (!copy || copy->type != FNODETYPE_SIMULATIONOBJECT) break;
    auto* clone = static_cast<CPropProjectile*>(copy);
    m_apxClones[m_nCloneCount++] = clone;
    clone->kind = k;
    UtilCloneAttachedNodes(m_pxWorld, t, clone);
    CFWorldNode** slots[3] = {&clone->impactEffect, &clone->altImpactEffect, &clone->trailEffect};
    for (int e = 0; e < 3; ++e) {
      // A zero crc means the class names no effect, and the slot is left as it was cloned.
      if (!effects[e]->crc) continue;
      CFWorldNode* named = m_pxWorld->FindNodeByCrc(effects[e]->crc, nullptr, 0);
      // Every clone gets its own copy of the named effect, so that projectiles in flight at once
      // do not share one. It starts switched off until Create turns it on.
      CFWorldNode* effect = named ? m_pxWorld->CloneNode(named, 0, nullptr, 0, nullptr, 1) : nullptr;
      *slots[e] = effect;
      if (effect) UtilSwitchOffEffectRecursive(effect, 0, 0, 0);
    }
    m_axFree[k].AddEntry(clone, 1);
    clone->ShowNode(0);
    clone->EnableNode(0);
    clone->ExcludeFromSimulation(1);
    if (clone->body) {
      clone->body->collisionCallback = clone->BodyCollisionCallback();
      // The second argument selects the bit and the third gives its value: a kind with the gravity
      // flag has NOGRAVITY cleared, any other has it set.
      bcBodySetFlags(clone->body, BBODYFLAG_NOGRAVITY,
                     (s->ProjectileFlags & PROJECTILEFLAG_GRAVITY) ? 0u : BBODYFLAG_NOGRAVITY);
    }
  }
}

void CProjectileManager::PostScriptParse() {
  // Only the lowest bit of the key counts: 1 or 3 turns the log on, 0 or 2 leaves it off.
  m_nLogHits = feEnvGetInt("projectilelog", nullptr, 0) & 1;
  for (int k = 0; k < m_nTemplateCount; ++k)
    if (m_apxTemplates[k]) buildPool(k);
}

void CProjectileManager::Update() {
  for (int k = 0; k < kKindCount; ++k) {
    Util_CList& active = m_axActive[k];
    for (Util_CListEntry* e = active.First(); e && e != active.End();) {
      auto* p = static_cast<CPropProjectile*>(e);
      p->Update();
      CPropProjectile* r = p->UpdateProjectile();
      // When UpdateProjectile returns p itself, the walk goes on by p's link. Any other result is
      // taken as the entry to visit next, since p may have moved to another list and its link
      // would lead there. Null ends this kind's walk.
      e = r == p ? p->Util_CListEntry::next : r;
    }
  }
}

CPropProjectile* CProjectileManager::GetProjectile(EQMVProjectileType type, int recycle) {
  const int k = KindOfType(type);
  if (k < 0) return nullptr;
  CPropProjectile* p = nullptr;
  // A free clone is used while fewer are active than the pool size. Once all are out, recycle
  // takes the head of the active list, the one handed out longest ago.
  if (m_axActive[k].count < m_anPoolSize[k]) {
    if (m_axFree[k].First() != m_axFree[k].End()) p = static_cast<CPropProjectile*>(m_axFree[k].First());
  } else if (recycle && m_axActive[k].First() != m_axActive[k].End()) {
    p = static_cast<CPropProjectile*>(m_axActive[k].First());
  }
  if (!p) return nullptr;
  p->ExcludeFromSimulation(0);
  // Adding at the tail keeps the list in order of age. With A, B and C active, recycling A leaves
  // B, C, A.
  m_axActive[k].AddEntry(p, 1);
  p->EnableNode(1);
  if (!(m_anFlags[k] & PROJECTILEFLAG_HIDDEN)) p->ShowNode(1);
  if (p->actorResource) {
    // A reused projectile may have been left faded, so full opacity is restored and the render
    // pass flags are brought in line with it.
    p->actorResource->alpha = 1.0f;
    p->actorResource->RefreshRenderPassFlags();
  }
  p->age = 0.0f;
  p->destroyRequest = 0;
  return p;
}

CPropProjectile* CProjectileManager::Create(EQMVProjectileType type, CFWorldNodeRoom* room, const float* position,
                                            float* orientation, int recycle, int fromPlayer,
                                            EQMVProjectileTarget target, CFWorldNode* owner) {
  if (m_nCreationBlocked || !position) return nullptr;
  CPropProjectile* p = GetProjectile(type, recycle);
  if (!p) return nullptr;
  CFWorldNode* attached[UTIL_MOST_ATTACHED];
  const int attachedCount = UtilAttachedNodes(p, attached);
  if (room) {
    // The attached nodes move to the room along with the projectile, as each has its own place in
    // the world.
    p->ReattachNode(room, nullptr);
    for (int i = 0; i < attachedCount; ++i) attached[i]->ReattachNode(room, nullptr);
  }
  p->SetProjectileMotion(position, orientation);
  p->owner = owner;
  // Read after SetProjectileMotion, so that attached nodes and the trail take the new launch
  // rotation, not the one from the previous flight.
  const float* turned = p->nextTransform ? p->nextTransform->rotation : nullptr;
  for (int i = 0; i < attachedCount; ++i) {
    CFWorldNode* a = attached[i];
    if (turned && a->nextTransform) {
      for (int k = 0; k < 4; ++k) a->nextTransform->rotation[k] = turned[k];
      a->nextTransform->flags |= FTRANSFORM_CHANGED;
    }
    if (isParticleSystem(a)) {
      auto* system = static_cast<CFWorldNodeParticleSystem*>(a);
      // Reset and switched off before the move, so that nothing from the last flight goes on at
      // the new place.
      system->Reset();
      system->SwitchOff();
      system->UpdateAttachment();
      placeAt(system->nextTransform, position);
      if (system->nextTransform) {
        // The previous emitter position is set to the new one, so that the first step sees no jump
        // from where the last flight ended. The current transform is matched for the same reason.
        for (int k = 0; k < 4; ++k) system->previousEmitterPosition[k] = system->nextTransform->position[k];
        if (system->currentTransform) system->currentTransform->CopyValuesFrom(system->nextTransform);
      }
      system->effectFlags &= ~FEFFECT_REPEAT;
      system->SwitchOn();
    } else {
      placeAt(a->nextTransform, position);
      placeAt(a->currentTransform, position);
      a->Reset();
      if (isEffect(a)) static_cast<CFWorldNodeEffect*>(a)->SwitchOn();
    }
  }
  if (p->trailEffect)
    UtilSwitchOnEffectRecursive(p->trailEffect, position, turned, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
  // The player's shots get their own collision groups whatever their type; among the others, types
  // 5 and 6 differ only in what they ignore.
  if (fromPlayer)
    p->SetCollisionGroups(PROJECTILE_PLAYER_GROUPS, PROJECTILE_PLAYER_IGNORED);
  else if (type == 5 || type == 6)
    p->SetCollisionGroups(PROJECTILE_ENEMY_GROUPS, PROJECTILE_ENEMY_IGNORED_5_6);
  else
    p->SetCollisionGroups(PROJECTILE_ENEMY_GROUPS, PROJECTILE_ENEMY_IGNORED);
  p->targetKind = target;
  const TECProjectileParameters* s = p->ProjectileSettings();
  p->damage = s ? s->Damage : 0.0f;
  return p;
}

void CProjectileManager::DestroyProjectile(CPropProjectile* p) {
  // A pooled projectile is disabled, so a second destroy of the same one stops here. The kind
  // check keeps the list index in range.
  if (!p || !(p->nodeFlags & FNODE_ENABLED) || p->kind < 0 || p->kind >= kKindCount) return;
  if (p->attachment) p->BreakAttachment();
  m_axFree[p->kind].AddEntry(p, 1);
  p->ShowNode(0);
  p->EnableNode(0);
  p->ExcludeFromSimulation(1);
  p->destroyRequest = 0;
  if (p->loopSound) {
    CGameMode_World* w = g_globalData.m_pxCurrentWorld;
    if (w && w->m_pxSFXManager) w->m_pxSFXManager->StopSound(p->loopSound);
    p->loopSound = 0;
  }
  if (!p->incomingAttachments) return;
  const TECProjectileParameters* s = p->ProjectileSettings();
  const bool finish = s && (s->ProjectileFlags & PROJECTILEFLAG_FINISHEFFECTS);
  CFWorldNode* attached[UTIL_MOST_ATTACHED];
  const int attachedCount = UtilAttachedNodes(p, attached);
  for (int i = 0; i < attachedCount; ++i) {
    if (!isEffect(attached[i])) continue;
    auto* effect = static_cast<CFWorldNodeEffect*>(attached[i]);
    // With the finish flag the effect is only marked as finished; otherwise it is switched off at
    // once.
    if (finish)
      effect->effectFlags |= FEFFECT_FINISHED;
    else
      effect->SwitchOff();
  }
}

CPropProjectile* CProjectileManager::FirstActive(int kind) {
  if (kind < 0 || kind >= kKindCount) return nullptr;
  Util_CList& active = m_axActive[kind];
  return active.First() == active.End() ? nullptr : static_cast<CPropProjectile*>(active.First());
}

void CProjectileManager::DestroyAllActive() {
  for (int kind = 0; kind < kKindCount; ++kind) {
    // A projectile that stays first after being destroyed would hold the loop for ever.
    CPropProjectile* last = nullptr;
    // Each destroy normally takes the head off the list, so the next FirstActive gives a new one.
    // One that is refused comes back as `last` and ends its kind.
    for (CPropProjectile* first; (first = FirstActive(kind)) && first != last; last = first) DestroyProjectile(first);
  }
}
