/*
 * Measures the ground below the object and drives a shadow decal and a scale spring from it each
 * frame. PreRender() casts the ray and places the shadow; Update() reuses that result for
 * HeightCalculated() and casts its own ray only when no PreRender() came since the last update.
 * The fixup sets the shadow flag that enables both, and the scale spring runs while its own flag
 * is set.
 */
#include "game/props/CPropGameObject.h"

#include <cfloat>
#include <cmath>

#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CDecalSystemBase.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "simulation/body.h"

namespace {
constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};
constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};
constexpr uint32_t kPersistentShadowFlags = FDECAL_INUSE | FDECAL_PERMANENT;
constexpr uint32_t kShadowFlags = FDECAL_INUSE | FDECAL_PERMANENT | FDECAL_FRESH;
// A freed shadow's last moment on screen.
constexpr float kFreedShadowLife = 1.0f / 120.0f;
}  // namespace

TECGameObjectParameters* CPropGameObject::GameObjectSettings() const {
  return fGameObjectSettings(CFWorldNode::entityClass);
}

CFWorldNodeDecalSystem* CPropGameObject::decalSystem(const TECGameObjectParameters* g) const {
  // The class's node is used only if it really is a decal system; otherwise the level's shadow
  // system serves, and the result is null when no level runs.
  if (g && g->useOwnDecalSystem && g->decalSystemNode.node && g->decalSystemNode.node->type == FNODETYPE_DECALSYSTEM)
    return static_cast<CFWorldNodeDecalSystem*>(g->decalSystemNode.node);
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxShadowDecalSystem : nullptr;
}

void CPropGameObject::PostLoadFixup(CFMode_World* w, int pass) {
  CPropBase::PostLoadFixup(w, pass);
  const TECGameObjectParameters* g = GameObjectSettings();
  if (pass != fLastFixupPassNumber || !g || g->shadowKind == 0) return;
  gameObjectFlags |= GAMEOBJECT_SHADOW;
  // Asks for the pre-render poll, on which the ray and the shadow placement depend.
  SetPollingFlags(FPOLL_PRERENDER, FPOLL_PRERENDER);
  if (g->shadowKind != GAMEOBJECT_SHADOW_PERSISTENT || !*bodyHandle || shadowDecal || !currentTransform) return;
  if (CFWorldNodeDecalSystem* system = decalSystem(g)) {
    // The decal is reserved at size 0, so nothing shows until CalculateDecals() sizes it.
    shadowDecal = system->AddSimpleDecal(currentTransform->position, kUp, 0.0f, 127, 127, 127, 127, FLT_MAX, 0.0f,
                                         0.0f, 1.0f, 1.0f, nullptr);
    if (shadowDecal) {
      shadowDecal->flags = kPersistentShadowFlags;
      // CalculateDecals() writes the same life again each time it places the shadow.
      shadowDecal->life = -1.0f;
    }
  }
}

void CPropGameObject::findGround(const TECGameObjectParameters* g) {
  // Set before the early exits, so a failed or impossible ray reads as no ground and not as last
  // frame's height.
  groundAltitude = GAMEOBJECT_NO_GROUND;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!g || !w || !currentTransform) return;
  const float* at = currentTransform->position;
  const float start[4] = {at[0], at[1] + GAMEOBJECT_RAY_RAISE, at[2], 1.0f};
  // The raise is added to the length, so the ray still reaches shadowRayLength below the origin.
  // An object at height 10 with length 200 casts from 60 down to -190; ground at 0 gives altitude
  // 10 and fraction 60 / 250 = 0.24.
  const float sweep[4] = {0.0f, -(GAMEOBJECT_RAY_RAISE + g->shadowRayLength), 0.0f, 0.0f};
  CSweptVolumeCollisioninfo hit;
  if (!w->TraceRayIntoWorld(start, sweep, &hit, 1, body, 0, 0, 0)) return;
  groundAltitude = at[1] - hit.m_xCollision.point[1];
  groundFraction = hit.m_xCollision.time;
  for (int k = 0; k < 4; ++k) {
    groundPoint[k] = hit.m_xCollision.point[k];
    groundNormal[k] = hit.m_xCollision.normal[k];
  }
}

void CPropGameObject::PreRender() {
  CPropBase::PreRender();
  if (!(gameObjectFlags & GAMEOBJECT_SHADOW)) return;
  findGround(GameObjectSettings());
  groundKnown = 1;
  CalculateDecals(groundAltitude, groundFraction, groundPoint, groundNormal);
}

void CPropGameObject::Update() {
  CPropBase::Update();
  if (gameObjectFlags & GAMEOBJECT_SHADOW) {
    if (!groundKnown) findGround(GameObjectSettings());
    // Cleared after use, so a result serves one update and an object that is not rendered gets a
    // fresh ray.
    groundKnown = 0;
    HeightCalculated(groundAltitude, groundFraction, groundPoint, groundNormal);
  }
  if (gameObjectFlags & GAMEOBJECT_SCALESPRING) updateScaleSpring();
  // Back to zero once a frame, so a velocity written here does not carry into the next one.
  frameVelocity[0] = frameVelocity[1] = frameVelocity[2] = 0.0f;
  frameVelocity[3] = 1.0f;
}

// An axis with zero tolerance takes no part: its spring is not stepped and its scale is not
// written. X and Z share one spring. The bounds are recalculated at the end because the scale has
// changed.
void CPropGameObject::updateScaleSpring() {
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  bool settled = true;
  if (bounceYTolerance != 0.0f) {
    bounceY.Update(CFSystem::deltaT60ths);
    if (next) next->scale[1] = bounceY.value;
    settled = settled && std::fabs(bounceY.value - bounceY.target) <= bounceYTolerance;
  }
  if (bounceXZTolerance != 0.0f) {
    bounceXZ.Update(CFSystem::deltaT60ths);
    if (next) next->scale[0] = next->scale[2] = bounceXZ.value;
    settled = settled && std::fabs(bounceXZ.value - bounceXZ.target) <= bounceXZTolerance;
  }
  if (next) next->flags |= FTRANSFORM_CHANGED;
  if (!settled) {
    settledFrames = 0;
  } else {
    // Tested before the increment, so the spring ends on the seventh settled frame in a row, with
    // the count at 6. One unsettled frame starts the count again, which keeps a spring that is
    // just passing its target from being cut off.
    if (settledFrames > GAMEOBJECT_SETTLED_FRAMES) {
      // Snaps to the exact target, as the spring may stop anywhere within the tolerance.
      if (next && bounceYTolerance != 0.0f) next->scale[1] = bounceY.target;
      if (next && bounceXZTolerance != 0.0f) next->scale[0] = next->scale[2] = bounceXZ.target;
      gameObjectFlags &= ~GAMEOBJECT_SCALESPRING;
    }
    ++settledFrames;
  }
  CalculateBounds();
}

void CPropGameObject::CalculateDecals(float altitude, float hitFraction, float* hitPosition, float* hitNormal) {
  const TECGameObjectParameters* g = GameObjectSettings();
  if (!g || g->shadowKind == 0) return;
  CFWorldNodeDecalSystem* system = decalSystem(g);
  if (!system) return;
  if (altitude <= GAMEOBJECT_NO_GROUND) {
    TurnOffShadow();
    return;
  }
  // With body geometry the shadow shrinks as the ground gets farther: radius 50, fraction 0.24 and
  // scale 1 give 2 * 50 * 0.76 = 76. Without geometry the bounding radius sets a size that does
  // not depend on height.
  const float size = body && body->geometry ? 2.0f * body->geometry->radius * (1.0f - hitFraction) * g->shadowScale
                                            : boundingRadius * g->shadowScale;
  if (!shadowDecal && currentTransform)
    shadowDecal = system->AddSimpleDecal(currentTransform->position, kUp, size, 127, 127, 127, 127, FLT_MAX, 0.0f,
                                         0.0f, 1.0f, 1.0f, nullptr);
  if (!shadowDecal) return;
  shadowDecal->flags = g->shadowKind == GAMEOBJECT_SHADOW_PERSISTENT ? kPersistentShadowFlags : kShadowFlags;
  shadowDecal->life = -1.0f;
  gMoveShadowDecal(system, shadowDecal, hitPosition, hitNormal, size);
}

// Can be called again at no cost: a freed shadow leaves a null pointer, and a persistent one is
// just moved to size 0 once more.
void CPropGameObject::TurnOffShadow() {
  if (!shadowDecal) return;
  const TECGameObjectParameters* g = GameObjectSettings();
  CFWorldNodeDecalSystem* system = decalSystem(g);
  if (g && g->shadowKind == GAMEOBJECT_SHADOW_PERSISTENT) {
    gMoveShadowDecal(system, shadowDecal, kOrigin, kUp, 0.0f);
    return;
  }
  shadowDecal->flags &= ~FDECAL_INUSE;
  shadowDecal->life = kFreedShadowLife;
  if (system) system->FreeVertices(shadowDecal->firstVertex, 0);
  // Dropped because the slot now belongs to the decal system again; CalculateDecals() asks for a
  // new decal when the pointer is null.
  shadowDecal = nullptr;
}

void CPropGameObject::ShowNode(int show) {
  CPropBase::ShowNode(show);
  // The decal belongs to another node, so hiding this one would leave its shadow on the ground.
  if (!show) TurnOffShadow();
}

void CPropGameObject::PrepareForHoldState(unsigned int mask) {
  if (!(mask & GAMEOBJECT_HOLD_STOPBODIES)) return;
  if (*bodyHandle && currentTransform) {
    const float* at = currentTransform->position;
    bkPrintf("CPropGameObject: 0x%08X stops its bodies at (%.2f, %.2f, %.2f)\n", unsigned(nameCrc), double(at[0]),
             double(at[1]), double(at[2]));
  }
  settleBodies();
}

CFWorldNode* NodeFactory_CPropGameObject() { return gNodeFactory<CPropGameObject>(); }
