/*
 * Flies pooled projectiles: launches, steers and wobbles them, delivers their hits and hands them
 * back to the manager. The velocity lives in the moving transform in units per 60th of a second;
 * the flight code changes it there, then copies it to the body in units per second. After a launch
 * through SetProjectileMotion, UpdateProjectile knows the first frame by an age of 0 and captures
 * the launch velocity. The physics callback raises destroyRequest, which UpdateProjectile acts on.
 * A reflection in Hit fires the projectile again and sets age back to 0, so the flight starts
 * over.
 */
#include "game/props/CPropProjectile.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CSFXManager.h"
#include "game/core/CGlobalData.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/props/CProjectileManager.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "simulation/simulation.h"
#include "simulation/simulation_contact.h"
#include "game/core/gNodeFactories.h"

namespace {
constexpr float kHalfTurn = 3.14159265f;
constexpr float kDegrees = 3.14159265f / 180.0f;

// Null while no world is running; the launch then goes ahead without sounds.
CSFXManager* soundEffects() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

/// A draw of the game's generator mapped to [-1, 1].
float signedDraw() { return float(bkRandomDraw()) / 16383.5f - 1.0f; }

/// The half turn about the vertical that points a model's front along its flight.
void turnedHalf(float* out, const float* q) {
  float half[4];
  bmVanillaQuatYRotation(half, kHalfTurn);
  bmVanillaQuatMultiply(out, half, q);
}

/// v turned by q's inverse.
void toLocal(float* out, const float* q, const float* v) {
  const float inverse[4] = {-q[0], -q[1], -q[2], q[3]};
  bmVanillaQuatRotateVector2(out, inverse, v);
}

// Turns v in place, about x for axis 0 and about y for any other value; v[3] is left alone. With
// axis 1 and a quarter turn, (0, 0, 1) becomes (1, 0, 0).
void turnAbout(float* v, int axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  if (axis == 0) {
    // Both new components are worked out before either is stored, since each needs both old ones.
    const float y = v[1] * c - v[2] * s, z = v[1] * s + v[2] * c;
    v[1] = y, v[2] = z;
  } else {
    const float x = v[0] * c + v[2] * s, z = -v[0] * s + v[2] * c;
    v[0] = x, v[2] = z;
  }
}
}  // namespace

CFWorldNode* NodeFactory_CPropProjectile() { return gNodeFactory<CPropProjectile>(); }

TECProjectileParameters* CPropProjectile::ProjectileSettings() const {
  return fProjectileSettings(CFWorldNode::entityClass);  // the node's class, not its body's
}

// The flag is tested before the cast because a plain transform has no motion to point at. Callers
// must expect null and then leave the velocity out.
float* CPropProjectile::TransformVelocity() const {
  CFTransform* t = currentTransform;
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

void CPropProjectile::SetCollisionGroups(uint32_t member, uint32_t ignored) {
  if (!body || !body->collisionNode) return;
  bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(member), int(0xFFFF0000u),
                                    int(ignored), 1, 1);
}

// Only a placed node offers itself as a template, and only in the first pass; a runtime clone is
// turned away so that it does not register as a template of its own kind. The template leaves the
// simulation only once the manager has accepted it.
void CPropProjectile::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  if (pass != fFirstFixupPassNumber || (nodeFlags & FNODE_RUNTIMECLONE)) return;
  CProjectileManager* manager = g_globalData.m_pxProjectileManager;
  if (manager && ProjectileSettings() && manager->RegisterTemplate(this)) ExcludeFromSimulation(1);
}

// Converts from the transform's unit to the body's: 0.5 per 60th becomes 30 per second. Call it
// after the last change to the transform's velocity, or the body flies on with the old one.
void CPropProjectile::setBodyVelocityFromTransform() {
  const float* v = TransformVelocity();
  if (!body || !v) return;
  float perSecond[4] = {v[0] * 60.0f, v[1] * 60.0f, v[2] * 60.0f, 1.0f};
  bcBodySetVelocity(body, perSecond, BBODYAXES_WORLD);
}

// Without an orientation the class's velocity is used unturned. The flight direction comes from
// the given orientation, while body and transforms get it with the extra half turn, so the two
// must not be swapped.
void CPropProjectile::SetProjectileMotion(const float* position, const float* orientation) {
  const TECProjectileParameters* s = ProjectileSettings();
  if (!s) return;
  const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* q = orientation ? orientation : identity;
  float v[4];
  bmVanillaQuatRotateVector2(v, q, s->LaunchVelocity);
  if (float* tv = TransformVelocity()) tv[0] = v[0] / 60.0f, tv[1] = v[1] / 60.0f, tv[2] = v[2] / 60.0f, tv[3] = 1;
  float turned[4];
  turnedHalf(turned, q);
  if (body) {
    // The body is stopped and moved before it gets a velocity; the call at the end of the method
    // supplies that, since stopping here would wipe out one set earlier.
    bcBodyEnable(body, 0);
    bBodyStop(body);
    bBodySetPosition(body, position, BBODYPOS_CENTREOFMASS, 1);
    if (body->simulation) bSimUpdateBodyContacts(body->simulation, body);
    bcBodySetOrientation(body, turned, BBODYPOS_CENTREOFMASS);
  }
  // Both transforms take the new place, so that neither keeps the one from the projectile's
  // previous flight.
  for (CFTransform* t : {currentTransform, nextTransform}) {
    if (!t) continue;
    for (int k = 0; k < 3; ++k) t->position[k] = position[k];
    for (int k = 0; k < 4; ++k) t->rotation[k] = turned[k];
    t->flags |= FTRANSFORM_CHANGED;
  }
  CSFXManager* sfx = soundEffects();
  // The loop starts only when no handle is held; launching again would otherwise lose the handle
  // of a loop still playing.
  if (sfx && !loopSound && s->LoopSound)
    loopSound = sfx->PlayPositionalRangeSound(s->LoopSound, 255, 1, s->SoundNearRange, s->SoundFarRange,
                                              currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
  if (sfx && s->LaunchSound)
    sfx->PlayPositionalRangeSound(s->LaunchSound, 255, 0, s->SoundNearRange, s->SoundFarRange, currentTransform,
                                  nullptr, 0, 0, 0, 0, 0.0f);
  setBodyVelocityFromTransform();
}

// The start point is the body's position if there is a body, else the current transform's. The
// target gives the direction only; the speed is the length of the class's launch velocity.
void CPropProjectile::FireAtPosition(const float* point) {
  const TECProjectileParameters* s = ProjectileSettings();
  if (!s) return;
  const float* from = body ? body->position : currentTransform ? currentTransform->position : nullptr;
  if (!from) return;
  float d[4] = {point[0] - from[0], point[1] - from[1], point[2] - from[2], 1.0f};
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const float speed = std::sqrt(s->LaunchVelocity[0] * s->LaunchVelocity[0] +
                                s->LaunchVelocity[1] * s->LaunchVelocity[1] +
                                s->LaunchVelocity[2] * s->LaunchVelocity[2]);
  // A point where the projectile already is gives no direction: it keeps its flight.
  if (!(length > 0.0f)) return;
  // With a launch speed of 30 and a point 10 units away the factor is 3, so d becomes 30 units
  // long, stored as 0.5 per 60th.
  for (int k = 0; k < 3; ++k) d[k] *= speed / length;
  if (float* tv = TransformVelocity()) tv[0] = d[0] / 60.0f, tv[1] = d[1] / 60.0f, tv[2] = d[2] / 60.0f, tv[3] = 1;
  float q[4], turned[4];
  bmVanillaDirectionToQuat(q, d, 0.0f);
  turnedHalf(turned, q);
  if (body) bcBodySetOrientation(body, turned, BBODYPOS_CENTREOFMASS);
  // Only the next transform is turned here, unlike in SetProjectileMotion: the projectile is
  // already in flight and keeps its place.
  if (nextTransform) {
    for (int k = 0; k < 4; ++k) nextTransform->rotation[k] = turned[k];
    nextTransform->flags |= FTRANSFORM_CHANGED;
  }
  setBodyVelocityFromTransform();
}

// The next transform is preferred, so the aim is at where the target will be this frame. When it
// returns false, out has not been written. A node kind without a node and the drop kind both end
// there.
bool CPropProjectile::targetPoint(float* out) const {
  if (targetKind >= PROJECTILE_TARGET_PLAYER_LEFT && targetKind <= PROJECTILE_TARGET_PLAYER_BOTTOM) {
    const CFWorldNode* player = g_globalData.m_apxPlayers[0];
    const CFTransform* t = player ? (player->nextTransform ? player->nextTransform : player->currentTransform)
                                  : nullptr;
    if (!t) return false;
    // The spread of the side and height kinds is the flying profile's; on foot the player has none, so every
    // player kind aims at the player's place.
    for (int k = 0; k < 3; ++k) out[k] = t->position[k];
    out[3] = 1.0f;
    return true;
  }
  if (targetKind == PROJECTILE_TARGET_NODE && targetNode) {
    const CFTransform* t = targetNode->nextTransform ? targetNode->nextTransform : targetNode->currentTransform;
    if (!t) return false;
    for (int k = 0; k < 3; ++k) out[k] = t->position[k];
    out[3] = 1.0f;
    return true;
  }
  return false;
}

// Turns the launch velocity in the frame's own axes and writes the result over the transform's
// velocity. Starting from launchVelocity instead of last frame's result keeps the speed at the
// launch speed.
void CPropProjectile::wobble(const TECProjectileParameters& s) {
  // Linear fade from the start amplitude: with a decay time of 2 seconds, 75% is left at age 0.5
  // and nothing from age 2 on. A decay time of 0 keeps the amplitude constant.
  if (s.WobbleDecayTime != 0.0f)
    wobbleAmplitude = age >= s.WobbleDecayTime ? 0.0f : wobbleStartAmplitude * (1.0f - age / s.WobbleDecayTime);
  float* v = TransformVelocity();
  CFTransform* frame = nextTransform ? nextTransform : currentTransform;
  if (!v || !frame) return;
  const float yaw = wobbleAmplitude * std::sin(wobbleFrequency * age);
  float local[4];
  toLocal(local, frame->rotation, launchVelocity);
  // The cosine runs a quarter cycle ahead of the sine used for the yaw, so with both turns the
  // heading circles instead of swinging along a line.
  if (s.WobbleVertical) turnAbout(local, 0, wobbleAmplitude * std::cos(wobbleFrequency * age));
  turnAbout(local, 1, yaw);
  float world[4];
  bmVanillaQuatRotateVector2(world, frame->rotation, local);
  for (int k = 0; k < 3; ++k) v[k] = world[k];
  // A zero velocity has no direction, so the rotation is then left as it was.
  if (nextTransform && (v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f)) {
    bmVanillaDirectionToQuat(nextTransform->rotation, v, 0.0f);
    nextTransform->flags |= FTRANSFORM_CHANGED;
  }
}

// The caller walks the active list with the returned pointer, so it must go on from the result and
// not from the projectile it called.
CPropProjectile* CPropProjectile::UpdateProjectile() {
  if (!(nodeFlags & FNODE_ENABLED)) return this;
  const TECProjectileParameters* s = ProjectileSettings();
  if (!s) return this;
  float* v = TransformVelocity();
  // An age of 0 marks the first frame after a launch or a reflection. The velocity is captured
  // before steering changes it, because wobble works from this copy.
  if (age == 0.0f) {
    if (v)
      for (int k = 0; k < 4; ++k) launchVelocity[k] = v[k];
    const float r1 = signedDraw();
    const float r2 = signedDraw();
    // The class gives cycles per second: a frequency of 2, a variation of 0.5 and a draw of 1 make
    // 2.5 cycles, about 15.7 radians per second.
    wobbleFrequency = 2.0f * kHalfTurn * (s->WobbleFrequency + s->WobbleFrequencyVariation * r1);
    wobbleStartAmplitude = wobbleAmplitude = (s->WobbleAmplitude + s->WobbleAmplitudeVariation * r2) * kDegrees;
  }
  age += CFSystem::deltaTSeconds;
  float target[4];
  // targetPoint comes last so that target is read only when filled. A non-null v also means that
  // there is a current transform, so at cannot be null below.
  if (targetKind != PROJECTILE_TARGET_NONE && v && targetPoint(target)) {
    const CFTransform* at = nextTransform ? nextTransform : currentTransform;
    float d[4] = {target[0] - at->position[0], target[1] - at->position[1], target[2] - at->position[2], 1.0f};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The homing ends within three 60ths of a second of flight. With a forward launch speed of 60
    // that is 3 units; farther out the velocity is blended 30% towards 1 unit per 60th at the
    // target.
    if (length > s->LaunchVelocity[2] / 20.0f) {
      const float scale = (s->LaunchVelocity[2] / 60.0f) / length;
      for (int k = 0; k < 3; ++k) d[k] *= scale;
      bmVanillaVectorLerp(v, v, d, 0.3f);
    } else {
      // From here on the projectile keeps its last heading instead of circling the target.
      targetKind = PROJECTILE_TARGET_NONE;
    }
  }
  CPropProjectile* result = this;
  // A lifetime of 0 sets no age limit; a hit can still end the flight through destroyRequest.
  if ((s->Lifetime != 0.0f && age >= s->Lifetime) || destroyRequest) {
    // The successor is read before DestroyProjectile, because going back to the pool changes the
    // list links. The list's end is reported as null.
    Util_CListEntry* after = Util_CListEntry::next;
    const bool last = !Util_CListEntry::list || after == Util_CListEntry::list->End();
    if (CProjectileManager* manager = g_globalData.m_pxProjectileManager) manager->DestroyProjectile(this);
    result = last ? nullptr : static_cast<CPropProjectile*>(after);
  }
  if (s->Wobble && wobbleAmplitude != 0.0f) wobble(*s);
  // Comes after steering and wobble, so the body gets the frame's final velocity.
  setBodyVelocityFromTransform();
  if (v) {
    // Attached nodes with a moving transform are given the same velocity, so that they travel
    // along. Up to 16 fit in the array, and count goes in as that room.
    CFWorldNode* attached[16];
    int count = 16;
    GetNodeAttachments(&count, attached);
    for (int i = 0; i < count; ++i) {
      CFTransform* t = attached[i]->currentTransform;
      if (t && (t->flags & FTRANSFORM_MOVING))
        for (int k = 0; k < 4; ++k) static_cast<CFMovingTransform*>(t)->motion[0][k] = v[k];
    }
  }
  return result;
}

// Either body may be the projectile. When both are, the first takes the role of the projectile and
// the second is treated as what it hit.
int CPropProjectile::CollisionCallback(_TBSimulation*, _TBBody* a, _TBBody* b, _TBSimulationCollision* c, int) {
  auto* nodeA = static_cast<CFWorldNode*>(a ? a->owner : nullptr);
  auto* nodeB = static_cast<CFWorldNode*>(b ? b->owner : nullptr);
  // The node type is tested before the cast, since GetType may only be called on a prop.
  auto asProp = [](CFWorldNode* n) -> CPropBase* {
    return n && n->type == FNODETYPE_SIMULATIONOBJECT ? static_cast<CPropBase*>(n) : nullptr;
  };
  CPropBase* propA = asProp(nodeA);
  CPropBase* propB = asProp(nodeB);
  CPropProjectile* p = nullptr;
  CFWorldNode* other = nullptr;
  if (propA && propA->GetType() == QMVPROPTYPE_PROJECTILE) {
    p = static_cast<CPropProjectile*>(propA);
    other = nodeB;
  } else if (propB && propB->GetType() == QMVPROPTYPE_PROJECTILE) {
    p = static_cast<CPropProjectile*>(propB);
    other = nodeA;
  }
  // A projectile already due for destruction ignores further contacts, so it does not deliver its
  // damage again before UpdateProjectile removes it.
  if (!p || p->destroyRequest) return 0;
  if (p->owner && other == p->owner) return 0;
  const TECProjectileParameters* s = p->ProjectileSettings();
  if (!s) return 1;
  float* point = c ? c->collision.point : nullptr;
  if (CPropBase* hit = asProp(other)) {
    // The direction stays zero when a transform is missing or both stand at the same place, which
    // also avoids dividing by a length of 0.
    float dir[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const CFTransform* from = p->currentTransform;
    const CFTransform* to = hit->currentTransform;
    if (from && to) {
      for (int k = 0; k < 3; ++k) dir[k] = to->position[k] - from->position[k];
      const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
      if (length > 0.0f)
        for (int k = 0; k < 3; ++k) dir[k] /= length;
    }
    // Reflectable is tested first, so a thrown projectile with that flag delivers kind 12 and not
    // 7.
    const int kind = (s->ProjectileFlags & PROJECTILEFLAG_REFLECTABLE) ? PROJECTILE_HIT_REFLECTABLE
                     : s->ProjectileType == PROJECTILE_TYPE_THROWN   ? PROJECTILE_HIT_THROWN
                                                                     : PROJECTILE_HIT_PLAIN;
    hit->Hit(EQMVHitType(kind), p, dir, point, p->damage);
    const CProjectileManager* m = gProjectileManager();
    if (m && m->m_nLogHits)
      bkPrintf("CPropProjectile: 0x%08X hits 0x%08X with kind %d for %.2f\n", unsigned(p->nameCrc),
               unsigned(other->nameCrc), kind, double(p->damage));
  }
  // Without this flag the projectile survives the hit and the physics resolves the contact, so
  // later contacts can deliver damage again.
  if (!(s->ProjectileFlags & PROJECTILEFLAG_DESTROYONHIT)) return 1;
  p->destroyRequest = 1;
  const TECPropBaseParameters* hitClass = other ? fPropBaseSettings(other->entityClass) : nullptr;
  // The alternative effect needs both sides: the projectile must have one and the class of what
  // was hit must ask for it.
  CFWorldNode* effect =
      p->altImpactEffect && hitClass && hitClass->secondaryImpactEffect ? p->altImpactEffect : p->impactEffect;
  if (effect && c) {
    float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Moves the effect off the surface along the normal: an offset of 0.5 over a floor at height 2
    // places it at 2.5.
    for (int k = 0; k < 3; ++k) at[k] = c->collision.point[k] + c->collision.normal[k] * s->ImpactOffset;
    UtilSwitchOnEffectRecursive(effect, at, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
  }
  return 0;
}

// Reflects the projectile to its owner. This needs the class's flag, hit kind 0 and an owner;
// anything else is ignored. The groups change to the player's, as the projectile now flies for
// that side.
int CPropProjectile::Hit(EQMVHitType kind, CPropBase*, float*, float*, float) {
  const TECProjectileParameters* s = ProjectileSettings();
  if (!s || !(s->ProjectileFlags & PROJECTILEFLAG_REFLECTABLE) || kind != 0 || !owner) return 0;
  SetCollisionGroups(PROJECTILE_PLAYER_GROUPS, PROJECTILE_PLAYER_IGNORED);
  const CFTransform* t = owner->currentTransform;
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (owner->type == FNODETYPE_SIMULATIONOBJECT && static_cast<CFWorldNodeSimulationObject*>(owner)->body) {
    const float* b = static_cast<CFWorldNodeSimulationObject*>(owner)->body->position;
    for (int k = 0; k < 3; ++k) at[k] = b[k];
  } else if (t) {
    for (int k = 0; k < 3; ++k) at[k] = t->position[k];
  }
  FireAtPosition(at);
  // Clearing the owner lets the projectile strike it, as CollisionCallback ignores contacts with
  // the owner. It also refuses a second reflection.
  owner = nullptr;
  // Makes UpdateProjectile capture the new velocity and draw a new wobble, and gives the
  // projectile its full lifetime again.
  age = 0.0f;
  return 0;
}
