// Projectiles a character's animation events hang at a bone and later throw
// or drop back into their pool, and the character's current projectile that
// the level script picks for them.
#include <cstring>

#include "actor/actorinstance.h"
#include "framework/CFCamera.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/props/CPropCharacter.h"
#include "game/props/CProjectileManager.h"
#include "game/script/actions/fEnemyAttackVerbs.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "world/fAnimationEvents.h"
#include "world/fVerbFactories.h"

namespace {

// Radians, about 90 degrees: the turn about Z that LaunchActorAttachedProjectile puts on a throw
// at one of the player-side target kinds.
constexpr float kQuarterTurn = 1.5707963f;
// The two flag sets differ in one bit, 0x20000000, which is set only when the action itself names
// the projectile type.
constexpr uint32_t kCurrentAttachFlags = 0xC0000000u;
constexpr uint32_t kTypedAttachFlags = 0xE0000000u;

/// The node as a character (its class 56 or derived, made by a prop factory), else null.
CPropCharacter* characterOf(CFWorldNode* node) {
  // The class must be tested before the cast below, because static_cast checks nothing at run
  // time. A null node or a node without a class ends here as null.
  const CFEntityClass* c = node ? node->entityClass : nullptr;
  if (!c || (c->classId != FENTCLASS_CHARACTER && !c->HasParentClass(FENTCLASS_CHARACTER))) return nullptr;
  return static_cast<CPropCharacter*>(gPropBaseOf(node));
}

/// The name CRC of the event bone, 0 outside an animation event.
uint32_t eventBoneCrc() { return fAnimEventParms.nodeInstance ? fAnimEventParms.nodeInstance->nameCRC : 0u; }

/// The projectile hanging at the bone of the acting node: the first attachment of its ring at that bone.
CPropProjectile* attachedProjectile(CFWorldNode* acting, uint32_t bone) {
  // The attachments form a ring, so the walk ends when the next one is the first again. A ring of
  // one is visited once, and an acting node without attachments skips the loop.
  TFAttachment* first = acting ? acting->incomingAttachments : nullptr;
  for (TFAttachment* a = first; a; a = a->next == first ? nullptr : a->next)
    if (a->subNodeCrc == bone && a->owner) {
      CPropBase* prop = gPropBaseOf(a->owner);
      // The first owned attachment at the bone decides: if it is some other prop the answer is
      // null, and the ring is not searched further.
      return prop && prop->GetType() == QMVPROPTYPE_PROJECTILE ? static_cast<CPropProjectile*>(prop) : nullptr;
    }
  return nullptr;
}

/// A projectile of the type hung at the event bone of the acting character, with an offset of its class's.
CPropProjectile* createAttached(CPropCharacter* acting, EQMVProjectileType type, int8_t unsimulated, uint32_t flags) {
  CProjectileManager* m = g_globalData.m_pxProjectileManager;
  const uint32_t bone = eventBoneCrc();
  if (!m || !bone) return nullptr;
  // The projectile starts at the origin, unrotated; its place at the bone comes from the
  // attachment made below.
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPropProjectile* p = m->Create(type, acting->room, origin, identity, 1, 0, PROJECTILE_TARGET_NONE, nullptr);
  if (!p) return nullptr;
  // A projectile taken out of the simulation here is put back by LaunchActorAttachedProjectile,
  // except when it is dropped.
  if (unsimulated) p->ExcludeFromSimulation(1);
  p->MakeAttachment(acting, bone, flags, nullptr);
  // MakeAttachment can leave the projectile without an attachment. The offset is skipped then, but
  // the projectile is still returned to the caller.
  if (p->attachment) {
    CFTransform* offset = GAME_NEW CFTransform(FTRANSFORM_HAS_ROTATION);
    if (offset) {
      if (const TECProjectileParameters* s = p->ProjectileSettings())
        std::memcpy(offset->position, s->AttachOffset, sizeof offset->position);
      offset->position[3] = 1.0f;
      p->SetAttachmentOffset(offset);
      offset->Release(FREF_STRONG);  // the attachment keeps the only reference
    }
  }
  return p;
}

}  // namespace

// Creates nothing, only records the choice on the character. CreateAndActorAttachCurrentProjectile
// reads type, target node and target kind from it, and LaunchActorAttachedProjectile reads target
// kind and spin again. A change made between the two therefore alters the spin and target kind of
// a projectile already hanging, but not its type or target node.
int SetCurrentProjectile(CFFunctionActionParms* parms) {
  const TFVerbSetCurrentProjectile& p = static_cast<CFSetCurrentProjectile*>(parms)->parameters;
  CPropCharacter* c = characterOf(p.character.node);
  if (!c) return 1;
  TCharacterCurrentProjectile& r = c->currentProjectile;
  r.type = p.projectileType;
  r.targetKind = p.launchMode;
  std::memcpy(r.spin, p.spin, sizeof r.spin);
  // The script's fourth component is replaced, so w is 1 whatever the action carried.
  r.spin[3] = 1.0f;
  r.targetNode = p.target.node;
  return 1;
}
FVERB_FACTORY(SetCurrentProjectile)

int CreateAndActorAttachCurrentProjectile(CFFunctionActionParms* parms) {
  const int8_t unsimulated = static_cast<CFCreateAndActorAttachCurrentProjectile*>(parms)->parameters.value;
  CPropCharacter* acting = characterOf(fCurrentActionNode);
  if (!acting) return 1;
  const TCharacterCurrentProjectile& r = acting->currentProjectile;
  CPropProjectile* p = createAttached(acting, r.type, unsimulated, kCurrentAttachFlags);
  if (!p) return 1;
  // With no target node recorded, the projectile keeps the one it got from Create; the target kind
  // below is set either way.
  if (r.targetNode) p->targetNode = r.targetNode;
  p->targetKind = EQMVProjectileTarget(r.targetKind);
  return 1;
}
FVERB_FACTORY(CreateAndActorAttachCurrentProjectile)

int CreateAndActorAttachProjectile(CFFunctionActionParms* parms) {
  // The type comes from the action, and neither target node nor target kind is set on the
  // projectile. A later launch still takes spin and target kind from the character's current
  // projectile.
  const TFVerbCreateAndActorAttachProjectile& v = static_cast<CFCreateAndActorAttachProjectile*>(parms)->parameters;
  CPropCharacter* acting = characterOf(fCurrentActionNode);
  if (acting) createAttached(acting, v.projectileType, v.unsimulated, kTypedAttachFlags);
  return 1;
}
FVERB_FACTORY(CreateAndActorAttachProjectile)

int LaunchActorAttachedProjectile(CFFunctionActionParms*) {
  CPropCharacter* acting = characterOf(fCurrentActionNode);
  CPropProjectile* p = acting ? attachedProjectile(acting, eventBoneCrc()) : nullptr;
  if (!p) return 1;
  p->owner = acting;
  // The pending transform is preferred to the current one. Position and rotation are copied to
  // locals before BreakAttachment, so the throw starts from the pose the projectile had while it
  // hung.
  CFTransform* next = p->nextTransform ? p->nextTransform : p->currentTransform;
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (next) {
    std::memcpy(at, next->position, sizeof at);
    std::memcpy(q, next->rotation, sizeof q);
  }
  p->BreakAttachment();
  const TCharacterCurrentProjectile& r = acting->currentProjectile;
  // Thrown the way the camera looks; without a camera, the way it hung.
  if (fCurrentCamera && fCurrentCamera->transform) std::memcpy(q, fCurrentCamera->transform->rotation, sizeof q);
  // A range test: it relies on the player-side kinds being consecutive in the enum, and a kind
  // inserted between them would get the quarter turn too.
  if (r.targetKind >= PROJECTILE_TARGET_PLAYER_LEFT && r.targetKind <= PROJECTILE_TARGET_PLAYER_RIGHT) {
    float turn[4], turned[4];
    bmVanillaQuatZRotation(turn, kQuarterTurn);
    // The product goes to a separate buffer and is copied back afterwards, so the multiply never
    // writes over the q it is reading.
    bmVanillaQuatMultiply(turned, turn, q);
    std::memcpy(q, turned, sizeof q);
  }
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  // The room is the world's current one, not the acting character's, and null when there is no
  // world.
  p->TeleportToPoint(at, q, w ? w->currentRoom : nullptr);
  p->targetKind = EQMVProjectileTarget(r.targetKind);
  std::memcpy(p->spin, r.spin, sizeof p->spin);
  if (p->body) bcBodySetAngularVelocity(p->body, p->spin, BBODYAXES_LOCAL);
  // A drop keeps its position but loses the camera's rotation, has its body disabled and is not
  // put back into the simulation. Every other kind rejoins the simulation in the else branch.
  if (r.targetKind == PROJECTILE_TARGET_DROP) {
    const CFEntityClass* c = p->CFWorldNode::entityClass;
    if (c && c->classId == FENTCLASS_ROOFTOPPROJECTILE) p->dropFlag = 1;
    const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    p->SetProjectileMotion(at, identity);
    if (p->body) bcBodyEnable(p->body, 0);
  } else {
    p->ExcludeFromSimulation(0);
  }
  return 1;
}
FVERB_FACTORY(LaunchActorAttachedProjectile)

int DestroyActorAttachedProjectile(CFFunctionActionParms*) {
  // Any acting node will do here, not only a character. The projectile is detached first and then
  // only flagged; nothing is freed in this function.
  CPropProjectile* p = attachedProjectile(fCurrentActionNode, eventBoneCrc());
  if (!p) return 1;
  p->BreakAttachment();
  p->destroyRequest = 1;
  return 1;
}
FVERB_FACTORY(DestroyActorAttachedProjectile)
