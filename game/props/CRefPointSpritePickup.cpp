/*
 * Adds motion, sounds, a lifetime and saving to what the pickup base and the sprite node do. The
 * first fix-up pass gives a spawnable pickup a transform that can carry a velocity, and the last
 * pass registers it; Launch later places it and sets its velocity. UpdatePickup then drives each
 * frame: a pickup being collected flies, while a moving one falls and has its step swept against
 * the world, where UpdateCollision turns a hit into a bounce or a stop. The lifetime runs down in
 * the same call, ahead of the base's common update.
 */
#include "game/props/CRefPointSpritePickup.h"

#include <cmath>

#include "collision/collision.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECSpritePickup.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickupManager.h"
#include "game/props/UtilAttachedNodes.h"
#include "kernel/debug.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kSoundNear = 300.0f, kSoundFar = 3000.0f;
constexpr float kFarSoundNear = 20000.0f, kFarSoundFar = 40000.0f;  // the collect sound in level group 5

const TECPickupValues* pickupValuesOf(CFEntityClass* c) {
  const TECSpritePickupParameters* s = fSpritePickupSettings(c);
  return s ? &s->pickup : nullptr;
}

// Does nothing for a zero sound, a null position, or when there is no world or sound manager, so
// callers pass what they have without checking.
void playAt(uint32_t sound, const float* at, float nearRange, float farRange) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!sound || !w || !w->m_pxSFXManager || !at) return;
  w->m_pxSFXManager->PlayPositionalRangeSound(sound, 255, 0, nearRange, farRange, nullptr, at, 0, 0, 0, 0, 0.0f);
}

// While this holds, UpdatePickup stops the lifetime countdown, so a pickup does not run out behind
// the bars.
bool barsShowing() {
  const CGameMode_ResidentData* r = g_globalData.m_pxResidentData;
  return r && r->m_fBarLevel > 0.0f;
}
}  // namespace

CFWorldNode* NodeFactory_CRefPointSprite() { return GAME_NEW CRefPointSprite(); }
CFWorldNode* NodeFactory_CRefPointSpritePickup() { return GAME_NEW CRefPointSpritePickup(); }

void CRefPointSpritePickup::PostLoadFixup(CFMode_World* w, int pass) {
  CRefPointSprite::PostLoadFixup(w, pass);
  const TECPickupValues* v = pickupValuesOf(entityClass);
  if (pass == fFirstFixupPassNumber) {
    SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
    // Named with its class, so this class's own ShowNode, with its EnableNode call, attached
    // effects and shadow, is passed over.
    CRefPointSprite::ShowNode((nodeFlags & FNODE_ENABLED) ? 1 : 0);
    // A pickup that is thrown needs a transform with a velocity; a static point has none.
    if (v && v->spawnable && currentTransform && !(currentTransform->flags & FTRANSFORM_MOVING)) {
      auto* moving = GAME_NEW CFMovingTransform(currentTransform->flags | FTRANSFORM_MOVING);
      if (moving) {
        // The values are copied before the old transform is released, since that release may drop
        // its last reference.
        moving->CopyValuesFrom(currentTransform);
        moving->AddRef(FREF_STRONG);
        currentTransform->Release(FREF_STRONG);
        // Each of the two pointers holds its own strong reference. The comparison needs
        // currentTransform to hold the old address still; assigning it first would leave
        // nextTransform on the old transform.
        if (nextTransform == currentTransform) {
          nextTransform->Release(FREF_STRONG);
          nextTransform = moving;
          moving->AddRef(FREF_STRONG);
        }
        currentTransform = moving;
        nodeFlags = (nodeFlags & ~FNODE_STATIC) | FNODE_MOVABLE;
      }
    }
    return;
  }
  if (pass != fLastFixupPassNumber || !v) return;
  world = w;
  previousPosition[0] = previousPosition[1] = previousPosition[2] = 0.0f;
  previousPosition[3] = 1.0f;
  if (!v->spawnable) {
    // If this stays 0 the node is neither saved nor restored, and PickupOfClone does not accept
    // it.
    registered = RegisterPickup(this, v, 1);
  } else if (RegisterPickup(this, v, 0)) {
    registered = 1;
    // A clone is a pool's member; only the original can be its type's template.
    if (!(nodeFlags & FNODE_COPYUNDERCONSTRUCTION))
      if (CPickupManager* manager = gPickupManager()) manager->RegisterSpawnTemplate(this);
  }
}

void CRefPointSpritePickup::ShowNode(int show) {
  CRefPointSprite::ShowNode(show);
  CRefPointSprite::EnableNode(show);
  // The effects follow the flag as the two calls above left it, not the argument.
  UtilSwitchAttachedEffects(this, (nodeFlags & FNODE_SHOWN) != 0);
  if (!show) DropShadow();
}

void CRefPointSpritePickup::PostUpdate() {
  if (currentTransform) currentTransform->flags |= FTRANSFORM_CHANGED;
}

// Points into the transform itself, so writing through it changes the motion. The flag test is
// what makes the cast valid; a plain transform has no motion rows. Row 0 is the velocity, and
// UpdatePickup uses row 1 as acceleration and row 2 as a per-frame offset.
float* CRefPointSpritePickup::Velocity() {
  CFTransform* t = currentTransform;
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

float CRefPointSpritePickup::ShadowScale() const {
  // A size of 16 gives 0.5 and a size of 32 gives 1, which is also the result without settings.
  const TECRefPointSpriteParameters* s = SpriteSettings();
  return s ? s->size / 32.0f : 1.0f;
}

CPickup* CRefPointSpritePickup::UpdatePickup() {
  // Tested before moving, so a pickup being collected neither falls nor collides.
  if (collecting) {
    CollectionFlight(static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]));
  } else if (moving && currentTransform) {
    CFTransform* t = currentTransform;
    if (float* velocity = Velocity()) {
      CPickupManager* manager = gPickupManager();
      const float gravity = manager ? manager->m_fSpawnGravity : PICKUP_SPAWN_GRAVITY;
      // Velocity is in units per sixtieth of a second, hence the extra division by 60. A gravity
      // of -600 over a frame of 1/60 s adds -600 / 60 / 60, about -0.167.
      velocity[1] += gravity * CFSystem::deltaTSeconds / 60.0f;
      // A driven transform skips only the position step: its velocity has already taken gravity,
      // and the sweep below still runs.
      if (!(t->flags & FTRANSFORM_DRIVEN)) {
        auto* moving = static_cast<CFMovingTransform*>(t);
        const float* acceleration = moving->motion[1];
        const float dt = CFSystem::deltaT60ths;
        // Position takes the old velocity before the velocity takes the acceleration. With
        // velocity 2, acceleration 1 and dt 1 the step is 2.5; the other order would count the
        // acceleration twice over and give 3.5.
        for (int k = 0; k < 3; ++k) {
          t->position[k] += velocity[k] * dt + 0.5f * acceleration[k] * dt * dt;
          velocity[k] += acceleration[k] * dt;
        }
        if (t->flags & FTRANSFORM_PERFRAMEMOTION)
          for (int k = 0; k < 3; ++k) t->position[k] += moving->motion[2][k];
        t->flags |= FTRANSFORM_CHANGED;
      }
    }
    // PostUpdate commits nothing, so the two transforms are kept at one position by hand.
    if (nextTransform && nextTransform != t)
      for (int k = 0; k < 4; ++k) nextTransform->position[k] = t->position[k];
    UpdateCollision(CFSystem::deltaT60ths);
    // Must follow the sweep, which starts from last frame's position. Copied any earlier, the move
    // would be zero and no hit would be found.
    for (int k = 0; k < 4; ++k) previousPosition[k] = t->position[k];
  }
  // A lifetime that starts at zero or below does not run out.
  if (lifetime > 0.0f && !barsShowing()) {
    lifetime -= CFSystem::deltaTSeconds;
    if (lifetime <= 0.0f) collected = 1;  // gone without an effect, counted by nobody
  }
  if (g_boPickupsHaveShadows && currentTransform) cameraDistanceSquared = currentTransform->GetCameraSquaredDist();
  return commonUpdate();
}

// Sweeps from previousPosition to where the step has just put the transform. The resolved end
// stays local: a hit changes the velocity and moving, not the transform's position.
void CRefPointSpritePickup::UpdateCollision(float) {
  float* velocity = Velocity();
  if (!velocity) return;
  const float* at = currentTransform->position;
  float end[4] = {at[0], at[1], at[2], 1.0f};
  float move[4] = {end[0] - previousPosition[0], end[1] - previousPosition[1], end[2] - previousPosition[2], 0.0f};
  float normal[4] = {0.0f, 1.0f, 0.0f, 0.0f}, contact[4], surface[4];
  hitThisFrame = 0;
  // Each hit shortens the move to the resolved end and sweeps again from the same start. A miss
  // leaves normal untouched, so the bounce uses the last surface hit.
  for (int sweep = 0; sweep < SPRITEPICKUP_MAX_SWEEPS; ++sweep) {
    if (!CheckForAndResolveCollisions(previousPosition, move, end, normal, contact, surface)) break;
    hitThisFrame = 1;
    for (int k = 0; k < 3; ++k) move[k] = end[k] - previousPosition[k];
  }
  if (!hitThisFrame) return;
  // A pickup that already leaves the surface it touches (it is not moved out by the hit) has nothing to bounce
  // off.
  const float into = velocity[0] * normal[0] + velocity[1] * normal[1] + velocity[2] * normal[2];
  if (into > 0.0f) return;
  CPickupManager* manager = gPickupManager();
  const float rest = manager ? manager->m_fSpawnRestSpeed : PICKUP_SPAWN_REST_SPEED;
  const float bounce = manager ? manager->m_fSpawnBounce : PICKUP_SPAWN_BOUNCE;
  const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
  if (speed <= rest) {
    velocity[0] = velocity[1] = velocity[2] = 0.0f;
    velocity[3] = 1.0f;
    // Without moving, UpdatePickup applies no more gravity and makes no more sweeps, so the pickup
    // stays put.
    moving = 0;
    return;
  }
  // Reflected off the surface, then at the kept share of the speed: adding the normal at the kept speed alone
  // would leave a pickup that falls straight down still falling, through the floor.
  const float kept = speed * bounce;
  float turned[3];
  // For velocity (3, -4, 0) on a floor with normal (0, 1, 0), into is -4 and turned is (3, 4, 0).
  // The speed is 5, so a bounce of 0.5 leaves (1.5, 2, 0).
  for (int k = 0; k < 3; ++k) turned[k] = velocity[k] - 2.0f * into * normal[k];
  const float length = std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
  for (int k = 0; k < 3; ++k) velocity[k] = length > 0.0f ? turned[k] * kept / length : 0.0f;
}

int CRefPointSpritePickup::CheckForAndResolveCollisions(const float* start, const float* move, float* end,
                                                        float* normal, float* contact, float* surfacePoint) {
  const TECRefPointSpriteParameters* s = SpriteSettings();
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!s || !w) return 0;
  // Also ends the caller's loop when a resolved end lies practically on the start.
  if (std::fabs(move[0]) < bcMinimumMotionInternal && std::fabs(move[1]) < bcMinimumMotionInternal &&
      std::fabs(move[2]) < bcMinimumMotionInternal)
    return 0;
  const float radius = s->size;
  _TBCollisionSphere sphere = {{start[0], start[1], start[2], 1.0f}, radius};
  _UBGeometryType shape;
  shape.sphere = &sphere;
  const float sweep[4] = {move[0], move[1], move[2], 0.0f};
  CSweptVolumeCollisioninfo hit;
  if (!w->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, sweep, &hit, 1, 1, ignoredBody, 0, 0, 0)) return 0;
  ignoredBody = nullptr;  // the spawner counts from the first hit on
  const float* n = hit.m_xCollision.normal;
  for (int k = 0; k < 3; ++k) normal[k] = n[k];
  normal[3] = 0.0f;
  const float t = hit.m_xCollision.time;
  float c[3], target[3];
  for (int k = 0; k < 3; ++k) {
    // The hit time is a fraction of the move, so c is the sphere's centre at contact and target is
    // where it would have gone.
    c[k] = start[k] + move[k] * t;
    target[k] = start[k] + move[k];
  }
  // How far target lies behind the contact plane through c. Adding it along the normal keeps the
  // sideways part of the move. Falling from height 20 to 0 with radius 10 onto a floor at 0, c is
  // at 10, along is 10 and the end is at 0 + 10 + 5 = 15.
  const float along = (c[0] - target[0]) * n[0] + (c[1] - target[1]) * n[1] + (c[2] - target[2]) * n[2];
  for (int k = 0; k < 3; ++k) {
    end[k] = target[k] + n[k] * (along + radius * 0.5f);
    contact[k] = c[k] + n[k] * radius * 0.5f;
    surfacePoint[k] = hit.m_xCollision.point[k];
  }
  end[3] = contact[3] = surfacePoint[3] = 1.0f;
  return 1;
}

CPickup* CRefPointSpritePickup::PickupOfClone(CFWorldNode* copy) {
  // The cast below relies on these tests: the copy must share this node's type and class name.
  // CFWorldNode::type is spelled out because CPickup has a type as well.
  if (!copy || copy->type != CFWorldNode::type || copy->classNameCrc != classNameCrc || copy->entityClass == nullptr) return nullptr;
  auto* clone = static_cast<CRefPointSpritePickup*>(copy);
  return clone->registered ? clone : nullptr;
}

void CRefPointSpritePickup::Launch(const float* position, const float* velocity, _TBBody* spawner) {
  CPickup::Launch(position, velocity, spawner);
  // Starts the first sweep at the launch point; otherwise it would run from wherever the clone was
  // before.
  for (int k = 0; k < 3; ++k) previousPosition[k] = position[k];
  previousPosition[3] = 1.0f;
  // The velocity arrives in units per second: 300 becomes 5 per sixtieth.
  if (float* v = Velocity())
    for (int k = 0; k < 3; ++k) v[k] = velocity[k] * (1.0f / 60.0f);
  // Stays ignored until the first hit, where CheckForAndResolveCollisions clears it.
  ignoredBody = spawner;
}

int CRefPointSpritePickup::StartCollection() {
  moving = 0;
  return CPickup::StartCollection();
}

void CRefPointSpritePickup::CollectPickup() {
  CPickup::CollectPickup();
  if (!values) return;
  const bool far = g_globalData.m_eMajorLevel == 5;
  playAt(values->collectSound, currentTransform ? currentTransform->position : nullptr,
         far ? kFarSoundNear : kSoundNear, far ? kFarSoundFar : kSoundFar);
}

void CRefPointSpritePickup::Appear() {
  CPickup::Appear();
  StartFade(1, 0.0f, SPRITEPICKUP_FADE_IN_TIME);
  if (values) playAt(values->appearSound, currentTransform ? currentTransform->position : nullptr, kSoundNear,
                     kSoundFar);
}

int CRefPointSpritePickup::UserFunction1(void*) {
  // Keep this test the same as the one in UserFunction2, so that a record is read only where one
  // was written.
  if (registered) WriteSaveRecord();
  return 0;
}

int CRefPointSpritePickup::UserFunction2(void*) {
  if (registered) ReadSaveRecord("CRefPointSpritePickup");
  return 0;
}
