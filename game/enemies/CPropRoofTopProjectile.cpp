/*
 * Flies a thrown car through four states: held, rising, falling and landed. dropFlag, set from
 * outside, starts the rise; FindDestinationDropPoint then chooses where the car comes down, and a
 * ray finds the ground there for the shadow. The fall ends in land(), either by height or because
 * CollisionCallback has set struck, and after the fade the car goes back to the projectile
 * manager. The car drives its own shadow through the shadow's mode, and counts itself in and out
 * of the thrower's projectilesInFlight.
 */
#include "game/enemies/CPropRoofTopProjectile.h"

#include <algorithm>
#include <cstring>

#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/enemies/CPropRoofTopShadow.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/entityclasses/managers/CECManagerClasses.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/props/CFadePropMesh.h"
#include "game/props/CProjectileManager.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeGroup.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"

namespace {
// The ray starts 50 above the car and is 4050 long, so it reaches 4000 below it: for a car at
// height 1000 it runs from 1050 down to -3000.
constexpr float kRayLift = 50.0f;
constexpr float kRayLength = 4050.0f;
constexpr float kShadowLift = 10.0f;
constexpr float kSoundNear = 300.0f;
constexpr float kSoundFar = 3000.0f;

uint32_t crc(const char* name) { return bkStringCRC(name, 0); }
CFWorldNodeGroup* groupOf(CFWorldNode* n) {
  return n && n->type == FNODETYPE_GROUP ? static_cast<CFWorldNodeGroup*>(n) : nullptr;
}
void playAt(CFTransform* t, const char* name) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->m_pxSFXManager)
    w->m_pxSFXManager->PlayPositionalRangeSound(crc(name), 255, 0, kSoundNear, kSoundFar, t, nullptr, 0, 0, 0, 0,
                                                0.0f);
}
}  // namespace

CPropRoofTopProjectile* gRoofTopProjectileOf(CFWorldNode* node) {
  if (!node || fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CPropRoofTopProjectile) return nullptr;
  return static_cast<CPropRoofTopProjectile*>(node);
}

CPropRoofTopSnivvet* CPropRoofTopProjectile::Thrower() const {
  const CFEntityClass* c = owner ? owner->entityClass : nullptr;
  if (!c || (c->classId != FENTCLASS_ROOFTOPSNIVVET && !c->HasParentClass(FENTCLASS_ROOFTOPSNIVVET))) return nullptr;
  return gRoofTopSnivvetOf(owner);
}

void CPropRoofTopProjectile::PostLoadFixup(CFMode_World* world, int pass) {
  if (pass == fLastFixupPassNumber) {
    // The cast only changes the pointer's type: the fields may be read only after the class id
    // below has shown that the settings are of this kind.
    const TECRooftopProjectileParameters* s =
        reinterpret_cast<const TECRooftopProjectileParameters*>(ProjectileSettings());
    CFWorldNode* manager = s && CFWorldNode::entityClass && CFWorldNode::entityClass->classId == FENTCLASS_ROOFTOPPROJECTILE
                               ? s->DropTargetNode.node
                               : nullptr;
    managerClass = manager ? fRoofTopManagerSettings(manager->entityClass) : nullptr;
    CPropRoofTopShadow* first = managerClass ? gRoofTopShadowOf(managerClass->roofNodeC.node) : nullptr;
    // The first car to get here takes the manager's own shadow and each later one clones it, so
    // three cars under one manager share out one original and two copies.
    if (first && !first->taken) {
      first->taken = 1;
      shadow = first;
    } else if (first) {
      CGameMode_World* game = static_cast<CGameMode_World*>(world);
      shadow = game ? gRoofTopShadowOf(game->CloneNode(first, 0, first->sector, 0, nullptr, 0)) : nullptr;
      if (shadow) shadow->taken = 1;
    }
  }
  CPropProjectile::PostLoadFixup(world, pass);
}

void CPropRoofTopProjectile::ShowNode(int show) {
  CPropProjectile::ShowNode(show);
  if (show) return;
  TurnOffShadow();
  if (shadow) {
    shadow->mode = ROOFTOPSHADOW_IDLE;
    shadow->SetShown(false);
  }
  dropFlag = 0;
  dropState = ROOFTOPDROP_HELD;
  struck = 0;
}

void CPropRoofTopProjectile::sendAlpha(float target) {
  target = std::clamp(target, 0.0f, 1.0f);
  // An unchanged value sends nothing to the actor. alpha is kept even without a fade object, which
  // lets the landed state count down to zero and finish.
  if (target == alpha) return;
  alpha = target;
  if (fade) fade->FadeActorAlpha(alpha, 0.0f);
}

bool CPropRoofTopProjectile::FindDestinationDropPoint(float* out) {
  CPropRoofTopSnivvet* thrower = Thrower();
  if (!thrower || !managerClass) return false;
  CFWorldNode* node;
  // The side flips before the group is looked at, so a throw that finds no point still uses up its
  // turn. Side 1 takes roofNodeA, any other value roofNodeB.
  if (thrower->throwSide == 1) {
    node = managerClass->roofNodeA.node;
    thrower->throwSide = 0;
  } else {
    node = managerClass->roofNodeB.node;
    thrower->throwSide = 1;
  }
  CFWorldNodeGroup* g = groupOf(node);
  // A group without members leaves the car where it is.
  if (!g || !g->members || g->memberCount <= 0) return false;
  CFWorldNode* shown[64];
  int count = 0;
  // Only shown members with a placement are candidates, at most the first 64 of them. With none
  // shown, the draw is made among all the members instead.
  for (int i = 0; i < g->memberCount && count < 64; ++i)
    if (CFWorldNode* m = g->members[i]; m && (m->nodeFlags & FNODE_SHOWN) && m->currentTransform) shown[count++] = m;
  CFWorldNode* pick = nullptr;
  if (count > 0) {
    pick = shown[unsigned(bkRandomDraw()) % unsigned(count)];
  } else {
    pick = g->members[unsigned(bkRandomDraw()) % unsigned(g->memberCount)];
  }
  if (!pick || !pick->currentTransform) return false;
  std::memcpy(out, pick->currentTransform->position, 4 * sizeof(float));
  out[3] = 1.0f;
  return true;
}

void CPropRoofTopProjectile::placeAt(const float* at) {
  const CFTransform* t = nextTransform ? nextTransform : currentTransform;
  TeleportToPoint(at, t ? t->rotation : nullptr, nullptr);
  if (float* v = TransformVelocity()) v[0] = v[1] = v[2] = 0.0f;
}

void CPropRoofTopProjectile::land() {
  spent = 1;
  bkPrintf("CPropRoofTopProjectile: 0x%08X lands%s\n", nameCrc, struck ? ", struck" : "");
  playAt(currentTransform, "s_car_impact.wav");
  playAt(currentTransform, "s_car_impact.wav");
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->cameraContext) w->cameraContext->Wobble(20.0f, 1.0f, 3, 2.0f);
  if (float* v = TransformVelocity()) v[0] = v[1] = v[2] = 0.0f;
  dropState = ROOFTOPDROP_LANDED;
  // A drop flag left set would launch the car again as soon as it was back in the held state.
  dropFlag = 0;
  sendAlpha(1.0f);
  if (shadow) shadow->mode = ROOFTOPSHADOW_FADING;
  if (impactEffect && currentTransform)
    UtilSwitchOnEffectRecursive(impactEffect, currentTransform->position, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0,
                                0);
}

CPropProjectile* CPropRoofTopProjectile::UpdateProjectile() {
  CFTransform* t = nextTransform ? nextTransform : currentTransform;
  float* v = TransformVelocity();
  CPropRoofTopSnivvet* thrower = Thrower();
  const float height = t ? t->position[1] : 0.0f;
  switch (dropState) {
    case ROOFTOPDROP_RISING:
      // Contacts made on the way up are forgotten, so that they can't end the fall at its first
      // step.
      struck = 0;
      if (height > launchHeight + ROOFTOP_PROJECTILE_RISE) {
        float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (FindDestinationDropPoint(p)) {
          // Only x and z come from the drop point: the car keeps the height it has climbed to.
          // Without a point it falls straight down from where it is.
          p[1] = height;
          placeAt(p);
        } else if (t) {
          std::memcpy(p, t->position, sizeof p);
        }
        CGameMode_World* w = g_globalData.m_pxCurrentWorld;
        const float from[4] = {p[0], p[1] + kRayLift, p[2], 1.0f};
        const float sweep[4] = {0.0f, -kRayLength, 0.0f, 1.0f};
        CSweptVolumeCollisioninfo hit{};
        if (shadow && shadow->currentTransform && w && w->TraceRayIntoWorld(from, sweep, &hit, 1, body, 0, 0xFFFFFFFFu, 0u)) {
          const float* ground = hit.m_xCollision.point;
          // Into the next placement as well: a moving node's frame copies it over the current one.
          CFTransform* to = shadow->nextTransform ? shadow->nextTransform : shadow->currentTransform;
          to->position[0] = ground[0];
          to->position[1] = ground[1] + kShadowLift;
          to->position[2] = ground[2];
          to->flags |= FTRANSFORM_CHANGED;
          shadow->Teleport();
          shadow->alpha = shadow->halfSize = 0.0f;
          shadow->mode = ROOFTOPSHADOW_GROWING;
          shadow->SetShown(true);
        }
        if (v) v[0] = 0.0f, v[1] = g_globalData.m_fGravity, v[2] = 0.0f;
        ExcludeFromSimulation(0);
        playAt(currentTransform, "s_car_fall.wav");
        bkPrintf("CPropRoofTopProjectile: 0x%08X falls onto (%.1f, %.1f)\n", nameCrc, double(p[0]), double(p[2]));
        dropState = ROOFTOPDROP_FALLING;
      }
      break;
    case ROOFTOPDROP_FALLING: {
      // The fall starts at one gravity and gains 1.08 of it per 60th: after three updates of one
      // 60th each, the speed is 1 + 3 * 1.08 = 4.24 gravities.
      if (v) v[1] += ROOFTOP_PROJECTILE_DROP_SPEED_MUL * g_globalData.m_fGravity * CFSystem::deltaT60ths;
      const float radius = body && body->geometry ? body->geometry->radius : boundingRadius;
      // With the multiplier at -1 the car has to sink one radius below the shadow's height: over
      // ground at 0 the shadow lies at 10, and a car of radius 50 lands once it is under -40.
      // Without a shadow the floor is so low that only a contact ends the fall.
      const float floor = shadow && shadow->currentTransform ? shadow->currentTransform->position[1] : -1.0e30f;
      if (height - floor < ROOFTOP_PROJECTILE_RADIUS_MUL * radius || struck) {
        land();
      } else if (t) {
        float q[4], turned[4];
        bmVanillaEulerToQuatYXZ(q, spin[0], spin[1], spin[2]);
        bmVanillaQuatMultiply(turned, t->rotation, q);
        std::memcpy(t->rotation, turned, sizeof turned);
        t->flags |= FTRANSFORM_CHANGED;
      }
      break;
    }
    case ROOFTOPDROP_LANDED:
      if (v) v[0] = v[1] = v[2] = 0.0f;
      // At 10 per second a full fade takes about a tenth of a second.
      sendAlpha(alpha - ROOFTOP_PROJECTILE_FADE_SPEED * CFSystem::deltaTSeconds);
      if (alpha <= 0.0f) {
        ExcludeFromSimulation(0);
        if (shadow) {
          shadow->mode = ROOFTOPSHADOW_IDLE;
          shadow->SetShown(false);
        }
        if (thrower) thrower->projectilesInFlight -= 1;
        dropState = ROOFTOPDROP_HELD;
        // Read before DestroyProjectile, which may relink this entry. The caller is handed the
        // next projectile, or null at the end of the list, in place of this one.
        Util_CListEntry* after = Util_CListEntry::next;
        const bool last = !Util_CListEntry::list || after == Util_CListEntry::list->End();
        if (CProjectileManager* m = g_globalData.m_pxProjectileManager) m->DestroyProjectile(this);
        EnableNode(0);
        CPropProjectile::ShowNode(0);
        return last ? nullptr : static_cast<CPropProjectile*>(after);
      }
      break;
    default:
      sendAlpha(1.0f);
      struck = 0;
      ExcludeFromSimulation(1);
      // The launch action's drop flag says the car has left the hand.
      if (dropFlag) {
        launchHeight = height;
        dropFlag = 0;
        dropState = ROOFTOPDROP_RISING;
        if (thrower) thrower->projectilesInFlight += 1;
      }
      break;
  }
  if (body && v) {
    // Velocities here are in units per 60th while the body is given units per second: -10 becomes
    // -600.
    float perSecond[4] = {v[0] * 60.0f, v[1] * 60.0f, v[2] * 60.0f, 1.0f};
    bcBodySetVelocity(body, perSecond, BBODYAXES_WORLD);
  }
  return this;
}

int CPropRoofTopProjectile::CollisionCallback(_TBSimulation*, _TBBody* own, _TBBody* other, _TBSimulationCollision* c,
                                              int) {
  auto asProp = [](_TBBody* b) -> CPropBase* {
    auto* n = static_cast<CFWorldNode*>(b ? b->owner : nullptr);
    return n && n->type == FNODETYPE_SIMULATIONOBJECT ? static_cast<CPropBase*>(n) : nullptr;
  };
  // Either body may be the car's, so the pair is tried both ways round. If both are cars, own is
  // the one that strikes.
  CPropRoofTopProjectile* p = gRoofTopProjectileOf(asProp(own));
  CPropBase* hit = asProp(other);
  if (!p) {
    p = gRoofTopProjectileOf(hit);
    hit = asProp(own);
  }
  if (!p) return 1;
  // Set even when the other body belongs to no prop, so bare scenery ends a fall too. The landing
  // itself waits for the next UpdateProjectile.
  p->struck = 1;
  const TECProjectileParameters* s = p->ProjectileSettings();
  // Reflectable wins over thrown, and without settings the blow is plain.
  const int kind = s && (s->ProjectileFlags & PROJECTILEFLAG_REFLECTABLE) ? PROJECTILE_HIT_REFLECTABLE
                   : s && s->ProjectileType == PROJECTILE_TYPE_THROWN    ? PROJECTILE_HIT_THROWN
                                                                         : PROJECTILE_HIT_PLAIN;
  if (hit && hit != p) hit->Hit(EQMVHitType(kind), p, nullptr, c ? c->collision.point : nullptr, p->damage);
  return 1;
}

CFWorldNode* NodeFactory_CPropRoofTopProjectile() { return gNodeFactory<CPropRoofTopProjectile>(); }
