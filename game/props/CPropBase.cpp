/*
 * Gives world props their appearance and their teleports. Loading chooses costume, layers and
 * render modes from the entity class; after that Update advances the scroll, colour, outline and
 * alpha values, and render uses them in the midground and foreground passes. The slots chosen in
 * setUpRenderModes are the indices by which updates and draws later find their entry in the
 * actor's render parameters, so both sides must agree on them. Locks on render states taken for a
 * draw are released before that draw returns. The free functions at the end let code that holds
 * only a plain node reach the prop or its animation player.
 */
#include "game/props/CPropBase.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "actor/lights.h"
#include "actor/rendermodes.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "framework/CFCamera.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFRenderParms.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/MainCharacterLoaderInfo.h"
#include "game/core/SectorSettings.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CFadePropMesh.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeCamera.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

// True while some scrolling draw holds the lock on the texture wrap state. beginScroll sets it and
// only the draw that took the lock clears it in endScroll, so the lock is neither taken twice nor
// released early.
bool gs_boTextureScrollMatrixSet = false;

namespace {
constexpr float kPi = 3.14159265358979f;
// Props' bodies belong to the props' collision group and meet everything else.
constexpr uint32_t kPropCollisionGroup = 0x20000;
// A node whose transform keeps its velocity through a teleport.
constexpr uint32_t kKeepVelocityOnTeleport = 0x00100000;

// Maps the integer draw linearly: 0 gives 0 and 32767 gives 10.
float randomTen() { return float(bkRandomDraw()) / 32767.0f * 10.0f; }

float distanceBetween(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The world a prop's camera questions go to, when the level's mode is the game's.
CCameraManager* cameraManager() {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  return world ? world->m_pxCameraManager : nullptr;
}

// Whether the active camera's class stops props' camera fades.
bool activeCameraStopsFades() {
  CCameraManager* cameras = cameraManager();
  // Each link may be missing (no world, no manager, no active camera, a camera class without these
  // settings); then fades are not stopped.
  CFWorldNodeCamera* active = cameras ? cameras->GetActiveCamera() : nullptr;
  const TECCameraBaseParameters* c = active ? fCameraBaseSettings(active->entityClass) : nullptr;
  return c && c->noPropFade;
}

// The environment texture of the world's global sector class.
CFTextureResource* globalEnvironmentTexture(CFMode_World* world) {
  if (!world || !world->globalSector) return nullptr;
  const TECNormalSectorParameters* s = fNormalSectorSettings(world->globalSector->entityClass);
  return s ? static_cast<CFTextureResource*>(s->texture.client) : nullptr;
}

// Null when the actor has no animation slots or takes its clips from a tree. The cast to the
// animating type is made only after these tests, so every caller has to handle null.
CFAnimatingActorResource* animatingActor(CFActorResource* actor, int8_t animationSlots, uint32_t propFlags) {
  if (!actor || animationSlots == 0 || (propFlags & FPROP_USEANIMTREE)) return nullptr;
  return static_cast<CFBaseAnimActorResource*>(actor)->fAsAnimating();
}
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Nodes start on the heap's 32-byte boundaries: the frame's fields then lie in three lines.
static_assert(offsetof(CPropBase, fadeRecord) % 32 == 0 &&
                  offsetof(CPropBase, fade) + sizeof(CFadePropMesh*) == offsetof(CPropBase, fadeRecord) &&
                  offsetof(CPropBase, outlineLod) + sizeof(CLODRes) - offsetof(CPropBase, fadeRecord) <= 160,
              "the fade pointer just before the frame's fields, and those in five 32-byte blocks");
#pragma GCC diagnostic pop

// Random starting phases keep props created together from animating their environment map and
// pulsing their alpha edge in step.
CPropBase::CPropBase() : envAnimTime(randomTen()), alphaEdgePhase(randomTen()) {
  outlineLod.flags &= ~LODRES_NOFACTOR;
  outlineLod.exactDistance = 1;
}

CPropBase::~CPropBase() {
  bkHeapFree(keptQueue);
}

// The node's own class: the simulated object's `entityClass` is its body's.
TECPropBaseParameters* CPropBase::PropSettings() const { return fPropBaseSettings(CFWorldNode::entityClass); }

const TMainCharacterCostume* CPropBase::Costume() {
  if (!costumeResolved) {
    // Marked before the lookup, so a prop without a costume does not search again on each call.
    // The choice is also frozen: package priority, package name and actor name all use the same
    // costume even if the game progress changes in between.
    costumeResolved = 1;
    const TECPropBaseParameters* s = PropSettings();
    costume = s ? gSelectCostume(s->costume, g_globalData.m_pxGameProgress) : nullptr;
  }
  return costume;
}

void CPropBase::ParseNode(CFMode_World* w) {
  // The base parses first; the body tested below is the one present after that.
  CFWorldNodeSimulationObject::ParseNode(w);
  if (body) {
    collisionGroups = kPropCollisionGroup;
    if (body->collisionNode)
      bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(kPropCollisionGroup),
                                        int(0xFFFF0000u), 0, 1, 1);
  } else {
    collisionGroups = 0;
  }
  if (actorResource) actorResource->SetClientCRC(actorResource->meshNames[0]);
  // A prop seen from everywhere has no second room.
  if (pollingFlags & FPOLL_ALWAYSVISIBLE) secondRoomCrc = 0;
}

void CPropBase::PostLoadFixup(CFMode_World* w, int pass) {
  CFWorldNodeSimulationObject::PostLoadFixup(w, pass);
  TECPropBaseParameters* s = PropSettings();
  if (pass == fFirstFixupPassNumber) {
    world = w;
    if (s && actorResource) {
      // Current, start and target colour all begin as the class's ambient colour, so the prop has
      // a valid colour before any blend is started.
      std::memcpy(colour, s->ambientColour, sizeof colour);
      std::memcpy(colourFrom, s->ambientColour, sizeof colourFrom);
      std::memcpy(colourTo, s->ambientColour, sizeof colourTo);
      if (s->focusNode) focusNodeInstance = actorResource->GetNewNodeInstancePtr(s->focusNode);
    }
  }
  // What follows belongs to the last pass only; passes in between do no more than the base's work.
  if (pass != fLastFixupPassNumber) return;
  propFlags &= ~FPROP_CASTSSHADOW;
  if (s) {
    blockFadeEnabled = s->fadeWhenBlockingCamera != 0;
    distanceFadeEnabled = s->fadeByCameraDistance != 0;
  }
  const int32_t set = s ? s->renderLayerSet : -1;
  // Set 0 and set 1 put both passes on one layer of their own. Any other value, including the -1
  // used when there are no settings, keeps midground and foreground on separate layers.
  const int8_t middle = set == 0 ? PROP_BASE_LAYERS_SET0 : set == 1 ? PROP_BASE_LAYERS_SET1 : PROP_BASE_LAYER_MIDGROUND;
  const int8_t front = set == 0 ? PROP_BASE_LAYERS_SET0 : set == 1 ? PROP_BASE_LAYERS_SET1 : PROP_BASE_LAYER_FOREGROUND;
  drawLayers[FRENDERPASS_MIDGROUND] = middle;
  drawLayers[FRENDERPASS_FOREGROUND] = front;
  drawLayers[FRENDERPASS_EXTRA] = PROP_BASE_LAYER_EXTRA;
  if (s && actorResource) {
    if (s->opacity < 1.0f) {
      actorResource->alpha = s->opacity;
      // The passes a prop is drawn in depend on its alpha, so the flags are refreshed whenever
      // alpha is written, here and in updateAlpha.
      actorResource->RefreshRenderPassFlags();
    }
    if (fade) {
      // Must follow the opacity above: updateAlpha writes the alpha it derives from
      // fade->actorAlpha back to the actor, so a value copied earlier would undo the class's
      // opacity.
      fade->actorAlpha = actorResource->alpha;
      fade->actorFadeState = 0;
      fade->cameraFactor = 1.0f;
      fade->cameraFadeState = FADECAMERA_VISIBLE;
      fade->enabled = 1;
    }
  }
  if (const TMainCharacterCostume* c = Costume(); c && fePackageHandler) {
    // Asks for the costume's package at the wanted priority; PreShutdown gives the same package
    // the released priority, so the two calls form a pair.
    CFPackage* package = fePackageHandler->SetPackagePriority(
        c->packageName, EFPackagePriority(PROP_BASE_COSTUME_PRIORITY_WANTED), w, 1);
    if (package) package->flags |= FPACKAGE_TEMPORARY;
  }
}

void CPropBase::PreShutdown(int pass) {
  CFWorldNodeSimulationObject::PreShutdown(pass);
  // The release happens in the first pass because it passes world on, and world is cleared at the
  // end of whichever pass runs.
  if (pass == fFirstShutdownPassNumber) {
    if (const TMainCharacterCostume* c = Costume(); c && fePackageHandler)
      fePackageHandler->SetPackagePriority(c->packageName, EFPackagePriority(PROP_BASE_COSTUME_PRIORITY_RELEASED),
                                           world, 1);
  }
  world = nullptr;
}

void CPropBase::RegisterResourceClients(CFMode_World* w, unsigned int packageA, unsigned int packageB) {
  CFWorldNodeSimulationObject::RegisterResourceClients(w, packageA, packageB);
  TECPropBaseParameters* s = PropSettings();
  if (!s || !actorResource) return;
  // The costume's package name is set before the render modes are prepared, and only when there is
  // a costume; otherwise the actor keeps the package it has.
  if (const TMainCharacterCostume* c = Costume()) actorResource->SetPackageName(c->packageName);
  setUpRenderModes(s);
}

void CPropBase::setUpRenderModes(TECPropBaseParameters* s) {
  // A prop with no outline, environment map or alpha edge gets no render parameters at all. A
  // depth-only first pass by itself is not enough to create them.
  if (s->outlineThickness == 0.0f && !s->envMapEnabled && !s->alphaEdge) return;
  CFRenderParms* parms = GAME_NEW CFRenderParms();
  if (!parms) return;
  actorResource->SetRenderParms(parms);
  // Slots are handed out in order. With a depth-only pass, alpha edge, environment map and outline
  // they are 0, 1, 2 and 3; without the depth-only pass the alpha edge takes 0 and the others move
  // down to 1 and 2. With no alpha edge, slot 0 is left to the depth-only or the ordinary pass and
  // the next effect starts at 1.
  int next = 1;
  if (s->depthOnlyFirstPass) parms->SetRenderMode_ZOnly(0);
  if (s->alphaEdge) {
    alphaEdgeSlot = s->depthOnlyFirstPass ? 1 : 0;
    next = alphaEdgeSlot + 1;
    // A placeholder direction. During foreground draws, render overwrites these four values with
    // the real direction to the camera.
    const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    parms->SetRenderMode_AlphaEdge(alphaEdgeSlot, s->edgeAlpha, s->facingAlpha, 0, identity);
  }
  if (s->envMapEnabled) {
    CFTextureResource* texture = static_cast<CFTextureResource*>(s->envMapTexture.client);
    // The class's own texture wins, and the global sector's is the fallback. With neither, the
    // slot is not used up and the outline takes it instead; envTexture is set only when the mode
    // is really installed.
    if (!texture) texture = globalEnvironmentTexture(world);
    if (texture && next < CFRenderParms::kPasses) {
      parms->SetRenderMode_EnvironmentMap(next, texture, s->envMapBlend, s->envMapEnabled, 0, 0);
      envTexture = texture;
      ++next;
    }
  }
  if (s->outlineThickness != 0.0f) {
    outlineLod.interval = PROP_BASE_OUTLINE_INTERVAL;
    outlineLod.timer = 1.25f;  // past the interval: the first update measures
    outlineLod.factor = PROP_BASE_OUTLINE_THICKNESS_MAX_FACTOR;
    outlineLod.flags |= LODRES_RANDOMFIRSTTIMER | LODRES_CLAMP;
    outlineLod.valueAtSmallSize = PROP_BASE_OUTLINE_THICKNESS_MAX_FACTOR;
    outlineLod.valueAtLargeSize = 1.0f;
    outlineLod.lowerSize = PROP_BASE_OUTLINE_THICKNESS_MIN_SIZE;
    outlineLod.upperSize = PROP_BASE_OUTLINE_THICKNESS_MAX_SIZE;
    // The size used for measuring is the body's radius, then the node's bounding radius, then 50,
    // so it does not end up zero merely because bounds are missing.
    outlineLod.objectSize = body && body->geometry    ? body->geometry->radius
                            : boundingRadius > 0.0f ? boundingRadius
                                                    : 50.0f;
    outlineSlot = next;
    // Too many effects leave no slot for the outline. outlineSlot then stays out of range, which
    // updateOutline tests before it touches any parameters.
    if (actorResource->renderParms && outlineSlot < CFRenderParms::kPasses) {
      outlineOn = 1;
      parms->SetRenderMode_Outlined(outlineSlot, s->outlineThickness, 0, 0, 0, 127, g_outlineAlphaThresh);
    }
  }
  actorResource->PrepareRenderModes();
  // Drops the local reference. From here on the parameters are reached through
  // actorResource->renderParms.
  parms->Release();
}

// The outline, colour and alpha updates go into Update, their one caller: every prop runs them every frame.
[[gnu::always_inline]] inline void CPropBase::updateOutline(const TECPropBaseParameters& s, float dt) {
  CFRenderParms* parms = actorResource ? actorResource->renderParms : nullptr;
  if (!parms || outlineSlot >= CFRenderParms::kPasses) return;
  auto setWidth = [&](float width) {
    // Skips the call when the slot already shows an outline of exactly this width. The exact float
    // comparison works because an unchanged factor gives the same product again.
    if (outlineOn && parms->renderMode[outlineSlot] == FRENDERMODE_OUTLINED && parms->parms[outlineSlot][0].f == width)
      return;
    parms->SetRenderMode_Outlined(outlineSlot, width, 0, 0, 0, 127, g_outlineAlphaThresh);
    outlineOn = 1;
  };
  // Cutscenes use the full class thickness whatever the distance. Returning here also leaves
  // forceLodUpdate set, so a teleport made during a cutscene still forces a measurement
  // afterwards.
  if (inCutscene) {
    setWidth(s.outlineThickness * 1.0f);
    return;
  }
  const CCameraManager* cameras = cameraManager();
  const bool first = !outlineLod.measured;
  // Without a camera there is nothing to measure against: the outline waits for one.
  const bool camera = fCurrentCamera && fCurrentCamera->transform && currentTransform;
  // The record keeps its own time and measures once its interval has passed: only then is the distance taken.
  if (camera)
    outlineLod.UpdateForMeasuredDistance(
        [&] { return distanceBetween(fCurrentCamera->transform->position, currentTransform->position); },
        forceLodUpdate || (cameras && cameras->m_boChangedThisFrame));
  else
    outlineLod.timer += dt;
  forceLodUpdate = 0;
  const int32_t wasOn = outlineOn;
  // Below the threshold the slot is switched off rather than drawn very thin. setWidth switches it
  // on again once the apparent size is large enough.
  if (outlineLod.apparentSize < PROP_BASE_OUTLINE_OFF_THRESHOLD) {
    if (outlineOn) {
      parms->SetRenderMode_None(outlineSlot);
      outlineOn = 0;
    }
  } else {
    // Thickness 2 with a factor of 1.5 gives a width of 3.
    setWidth(s.outlineThickness * outlineLod.factor);
  }
  // The first measure and every change of on or off, not each measure: a level has many outlined props.
  if ((first && outlineLod.measured) || wasOn != outlineOn)
    bkPrintf("CPropBase: outline of node 0x%08X %s at factor %.3f (apparent size %.3f)\n", nameCrc,
             outlineOn ? "on" : "off", double(outlineLod.factor), double(outlineLod.apparentSize));
}

[[gnu::always_inline]] inline void CPropBase::updateColours(const TECPropBaseParameters& s, float dt) {
  // A rate of 0 means no blend is running. The rate is progress per second, so a rate of 2
  // finishes in half a second.
  if (colourBlendRate != 0.0f) {
    colourBlendProgress += colourBlendRate * dt;
    if (colourBlendProgress >= 1.0f) {
      colourBlendProgress = 0.0f;
      colourBlendRate = 0.0f;
      // Copies the target itself, so the final colour carries no rounding from the fixed-point mix
      // below.
      std::memcpy(colour, colourTo, sizeof colour);
    } else {
      // Eases in and out: progress 0 gives weight 0, 0.5 gives 0.5 and 1 gives 1. At progress 0.25
      // the weight is about 0.146 and k is 9597, so a channel going from 0 to 200 stands at 29.
      // The two integer weights sum to 65536, which keeps the result between the two colours.
      const float w = 0.5f + 0.5f * std::sin(kPi * (colourBlendProgress - 0.5f));
      const int32_t k = int32_t(65536.0f * w);
      for (int c = 0; c < 3; ++c) colour[c] = uint8_t((colourTo[c] * k + colourFrom[c] * (65536 - k)) >> 16);
    }
  }
  if (shimmerRate != 0.0f) {
    shimmerProgress += shimmerRate * dt;
    // The rate may be negative, so a shimmer ends on passing either 1 or -1, and both fields
    // return to 0.
    if (shimmerProgress > 1.0f || shimmerProgress < -1.0f) {
      shimmerProgress = 0.0f;
      shimmerRate = 0.0f;
    }
  }
  // Most props pulse no alpha edge: their render parameters are not read.
  if (!s.alphaEdge || s.alphaEdgePulseTime == 0.0f) return;
  CFRenderParms* parms = actorResource ? actorResource->renderParms : nullptr;
  if (parms && parms->renderMode[alphaEdgeSlot] == FRENDERMODE_ALPHAEDGE) {
    alphaEdgePhase += dt;
    // k swings between 0 and 1, and a full cycle takes twice alphaEdgePulseTime. With a pulse time
    // of 1 it is 0.5 at phase 0, 1 at phase 0.5 and 0 at phase 1.5. The zero test above also
    // protects this division.
    const float k = 0.5f * (1.0f + std::sin(kPi * alphaEdgePhase / s.alphaEdgePulseTime));
    const float low = s.edgeAlpha * (1.0f - k) + s.edgeAlphaPulse * k;
    float high = s.facingAlpha * (1.0f - k) + s.facingAlphaPulse * k;
    // Keeps the facing value from dropping below the edge value. Pulsing the edge from 20 to 60
    // and the facing from 40 to 30 gives 60 and 30 at k = 1, so high is raised to 60.
    if (high < low) high = low;
    parms->parms[alphaEdgeSlot][0].i = int32_t(low);
    parms->parms[alphaEdgeSlot][1].i = int32_t(high);
  }
}

[[gnu::always_inline]] inline void CPropBase::updateAlpha(const TECPropBaseParameters* s) {
  if (!fade || !fade->enabled) return;
  // Fading by distance applies only when fading for a blocked camera is off, so the two do not
  // both drive the camera fade.
  if (s && !blockFadeEnabled && distanceFadeEnabled) {
    // Compares squares to avoid a root. A fade distance of 10 gives a limit of 100; a squared
    // camera distance of 144 then fades the prop out if the class fades when far, and not if it
    // fades when near.
    const float limit = s->cameraFadeDistance * s->cameraFadeDistance;
    const bool out = s->fadeWhenCameraFar ? cameraDistanceSquared >= limit : cameraDistanceSquared <= limit;
    fade->FadeCameraAlpha(out ? 1 : 0, PROP_BASE_DISTANCE_FADE_TIME);
  }
  fade->UpdateCameraAlphaFade();
  fade->UpdateActorAlphaFade();
  if (!actorResource) return;
  const float a = fade->actorAlpha;
  float alpha = PropCameraFadedAlpha(a, fade->cameraFactor);
  // Snaps an almost opaque prop to exactly 1, since render treats anything below 1 as translucent
  // and turns off its depth writes.
  if (alpha > 0.999f) alpha = 1.0f;
  // The pass flags are refreshed only when the alpha really changed, not every frame.
  if (actorResource->alpha != alpha) {
    actorResource->alpha = alpha;
    actorResource->RefreshRenderPassFlags();
  }
}

void CPropBase::Update() {
  // The lines of what this update reads, asked for at once rather than one after another as it goes.
  const char* hot = reinterpret_cast<const char*>(&fadeRecord);
  __builtin_prefetch(&fade);
  __builtin_prefetch(hot);
  __builtin_prefetch(hot + 64);
  __builtin_prefetch(hot + 128);
  CFWorldNodeSimulationObject::Update();
  // Only a flag is cleared here. The direction is computed by the first foreground draw that needs
  // it, and later draws reuse it until the next update.
  cameraDirectionValid = 0;
  const float dt = CFSystem::deltaTSeconds;
  const TECPropBaseParameters* s = PropSettings();
  if (s) {
    scrollU += s->textureScrollSpeedU * dt;
    // A repeating texture looks the same after a whole unit, so the offset is wrapped to keep it
    // small: 0.98 plus a step of 0.05 becomes 0.03. One wrap is enough as long as a frame's step
    // stays below 1.
    if (scrollU > 1.0f) scrollU -= 1.0f;
    if (scrollU < -1.0f) scrollU += 1.0f;
    scrollV += s->textureScrollSpeedV * dt;
    if (scrollV > 1.0f) scrollV -= 1.0f;
    if (scrollV < -1.0f) scrollV += 1.0f;
    if (s->outlineThickness != 0.0f && s->outlineScalesWithDistance) updateOutline(*s, dt);
    if (s->envMapAnimSpeed != 0.0f) envAnimTime += s->envMapAnimSpeed * dt;
    updateColours(*s, dt);
  }
  updateAlpha(s);
}

void CPropBase::computeCameraDirection() {
  float centre[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Prefers the position of the class's focus node. If there is none or its lookup fails, the
  // middle of the bounds moved by the prop's position is used, without its rotation.
  if (!focusNodeInstance || !actorResource || !actorResource->GetNodeInfo(focusNodeInstance, centre, nullptr, nullptr)) {
    for (int k = 0; k < 3; ++k) centre[k] = 0.5f * (boundsMin[k] + boundsMax[k]);
    if (currentTransform)
      for (int k = 0; k < 3; ++k) centre[k] += currentTransform->position[k];
  }
  float d[3] = {};
  if (fCurrentCamera && fCurrentCamera->transform)
    for (int k = 0; k < 3; ++k) d[k] = fCurrentCamera->transform->position[k] - centre[k];
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // A difference of (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). With no camera, or a camera
  // exactly at the centre, the result is the zero vector instead of a division by zero.
  for (int k = 0; k < 3; ++k) cameraDirection[k] = length > 0.0f ? d[k] / length : 0.0f;
  cameraDirection[3] = 1.0f;
  cameraDirectionValid = 1;
}

namespace {
// A draw's texture scroll: stage 0's translation, and the wrap lock that all props share, taken by the outermost
// scrolling draw.
struct TDrawScroll {
  bool scrolled = false;
  bool ownsLock = false;  // a nested draw must not let the lock go
};

TDrawScroll beginScroll(float u, float v) {
  TDrawScroll d;
  // Nothing is touched for a prop that does not scroll, and the default result makes endScroll do
  // nothing.
  if (u == 0.0f && v == 0.0f) return d;
  bdEnableTextureScroll(0, u, v);
  d.scrolled = true;
  if (!gs_boTextureScrollMatrixSet) {
    // Setting the wrap to 3 again would change nothing: the draw set it, or a lock holds it.
    bdLockRenderState(BDRENDERSTATE_TEXTUREWRAP);
    gs_boTextureScrollMatrixSet = true;
    d.ownsLock = true;
  }
  return d;
}

void endScroll(const TDrawScroll& d) {
  if (!d.scrolled) return;
  bdDisableTextureMatrix(0);
  if (d.ownsLock) {
    // The flag is cleared together with the unlock, so the next scrolling draw takes the lock
    // again.
    bdUnlockRenderState(BDRENDERSTATE_TEXTUREWRAP);
    gs_boTextureScrollMatrixSet = false;
  }
}
}  // namespace

void CPropBase::render(TFRoomViewInfo* view, bool foreground) {
  // The scroll is read once the class is: its line comes in meanwhile.
  __builtin_prefetch(&scrollU);
  const TECPropBaseParameters* s = PropSettings();
  // Usually held already (or locked by a scrolling draw): the call's own test, inline.
  if (!bdRenderStateIsSetOrLocked(BDRENDERSTATE_TEXTUREWRAP, 3, 0)) bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 3, 0);
  // Most draws set up nothing but the scroll: they take the short way, which makes the same calls in the same
  // order as the full one below does for them.
  const bool special = s && (s->alphaOnly || s->envMapEnabled || (foreground && s->alphaEdge));
  // A translucent foreground draw also takes the full way, because it has to hold depth writes
  // off.
  if (!special && !(foreground && actorResource && actorResource->alpha < 1.0f)) {
    // A pass with none of the prop's parts in it draws nothing through the matrix.
    const TDrawScroll scroll = DrawsInPass(foreground) ? beginScroll(scrollU, scrollV) : TDrawScroll{};
    if (foreground)
      CFWorldNodeSimulationObject::Render_Foreground(view);
    else
      CFWorldNodeSimulationObject::Render_Midground(view);
    restoreEnvMapAmbient();
    endScroll(scroll);
    return;
  }
  if (s && s->alphaOnly) {
    // States are set before they are locked and unlocked before they are set back. The locks stop
    // the node's own drawing in between from changing them.
    bdSetRenderState(BDRENDERSTATE_COLOURWRITE, 16, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdLockRenderState(BDRENDERSTATE_COLOURWRITE);
    bdLockRenderState(BDRENDERSTATE_DEPTHWRITE);
  }
  const TDrawScroll scroll = beginScroll(scrollU, scrollV);
  const bool scrolled = scroll.scrolled;
  bool envMatrix = false;
  // A scrolling draw skips the whole environment setup: matrix, texture callback and ambient
  // light. The same condition guards the removal of the callback further down, so the two must be
  // changed together.
  if (s && s->envMapEnabled && !scrolled) {
    envMatrix = CalculateEnvMapMatrix() != 0;
    if (envTexture && envTexture->texture) {
      // Picks the texture's frame from this prop's own clock. The texture may be shared, so the
      // frame has to be chosen for each draw.
      envTexture->SetFrameByTime(envAnimTime);
      bdSetTexture(0, nullptr);
      bdSetTextureCallback(envTexture->texture, BTEXCALLBACK_BIND, EnvMapTextureSetCallback, this);
    }
    if (foreground && !(propFlags & FPROP_LIT)) baSetAmbientLight(127, 127, 127);
  }
  bool depthLocked = false;
  // A translucent prop must not write depth, or it would hide what is drawn behind it later. The
  // exception is a depth-only first pass, which needs those writes to do its work.
  if (foreground && actorResource && actorResource->alpha < 1.0f &&
      (!actorResource->renderParms || actorResource->renderParms->renderMode[0] != FRENDERMODE_ZONLY)) {
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdLockRenderState(BDRENDERSTATE_DEPTHWRITE);
    depthLocked = true;
  }
  if (foreground && s && s->alphaEdge && actorResource && actorResource->renderParms) {
    if (!cameraDirectionValid) computeCameraDirection();
    CFRenderParms* parms = actorResource->renderParms;
    if (parms->renderMode[alphaEdgeSlot] == FRENDERMODE_ALPHAEDGE)
      for (int k = 0; k < 4; ++k) parms->parms[alphaEdgeSlot][3 + k].f = cameraDirection[k];
  }
  if (foreground)
    CFWorldNodeSimulationObject::Render_Foreground(view);
  else
    CFWorldNodeSimulationObject::Render_Midground(view);
  restoreEnvMapAmbient();
  // The texture is shared: its callback must not outlive this draw.
  if (s && s->envMapEnabled && !scrolled && envTexture && envTexture->texture)
    bdSetTextureCallback(envTexture->texture, BTEXCALLBACK_BIND, nullptr, nullptr);
  // bEnvTextureMatrix is global, so the default is copied back; otherwise the next user would
  // inherit this prop's matrix.
  if (envMatrix) std::memcpy(bEnvTextureMatrix, bDefaultEnvTextureMatrix, sizeof bEnvTextureMatrix);
  endScroll(scroll);
  if (s && s->alphaOnly) {
    bdUnlockRenderState(BDRENDERSTATE_COLOURWRITE);
    bdSetRenderState(BDRENDERSTATE_COLOURWRITE, 1, 0);
    bdUnlockRenderState(BDRENDERSTATE_DEPTHWRITE);
  }
  if (depthLocked) bdUnlockRenderState(BDRENDERSTATE_DEPTHWRITE);
  if (s && s->envMapEnabled) bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, 1, 1);
}

void CPropBase::Render_Midground(TFRoomViewInfo* view) { render(view, false); }
void CPropBase::Render_Foreground(TFRoomViewInfo* view) { render(view, true); }

int CPropBase::CalculateBounds() {
  const int result = CFWorldNodeSimulationObject::CalculateBounds();
  if (result) {
    const float dx = boundsMax[0] - boundsMin[0], dz = boundsMax[2] - boundsMin[2];
    // The horizontal diagonal of the box, height ignored: 3 by 4 gives 5. Without bounds it is
    // estimated from the bounding radius, so 10 gives about 7.07, and with no radius either it is
    // 1, never zero.
    footprintSize = std::sqrt(dx * dx + dz * dz);
    return 1;
  }
  footprintSize = boundingRadius > 0.0f ? 0.7071f * boundingRadius : 1.0f;
  return 0;
}

CFActorResource* CPropBase::CreateActorResource(unsigned int packageCrc, char* name) {
  const TMainCharacterCostume* c = Costume();
  char costumeName[FPROP_MESHNAMESIZE] = {};
  if (c && c->actorName) {
    // The buffer starts zeroed and at most its size less one is copied, so the name is always
    // terminated, though a longer one is cut. name then points into this stack buffer, which lives
    // only until this method returns.
    std::strncpy(costumeName, c->actorName, sizeof costumeName - 1);
    name = costumeName;
  }
  CFActorResource* actor = CFWorldNodeSimulationObject::CreateActorResource(packageCrc, name);
  if (actor) actor->actorFlags |= 0x8000u;  // made by a prop
  return actor;
}

int CPropBase::Hit(EQMVHitType, CPropBase*, float*, float*, float) { return 0; }

CFAnimatingActorResource* CPropBase::AnimatingActor() const {
  return animatingActor(actorResource, animationSlots, propFlags);
}

int CPropBase::PlayAnimOfType(unsigned int animCrc, EFAnimLoopStyle loop, EFAnimIgnore ignore, unsigned int flags,
                              int priority, float blendTime, float speed, float startFrame) {
  CFAnimatingActorResource* actor = animatingActor(actorResource, animationSlots, propFlags);
  if (!actor) return 0;
  // A negative blend time is treated as 0, an immediate switch.
  return actor->PlayAnimOfType(animCrc, loop, ignore, flags, priority, blendTime < 0.0f ? 0.0f : blendTime, speed,
                               startFrame, nullptr);
}

int CPropBase::SetAnimFrame(unsigned int animCrc, float t) {
  // The position is held to 0 through 1. The method returns 1 even when there is no actor to set
  // it on, so the result does not tell whether anything changed.
  t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  if (CFAnimatingActorResource* actor = animatingActor(actorResource, animationSlots, propFlags))
    actor->SetAnimFrame(animCrc, t);
  return 1;
}

void CPropBase::SetAnimSpeed(int speed, float blendRate, float blendWeight, unsigned int flags) {
  _TBActorInstance* instance = actorResource ? actorResource->instance : nullptr;
  _TBActorAnimSegment* playing = nullptr;
  // The speed changes only while an animation is playing; otherwise the call has no effect and
  // nothing is remembered for later.
  if (!instance || !baIsActorAnimPlaying(instance, &playing)) return;
  baSetAnimSpeed(instance, speed, blendRate, blendWeight, flags);
}

void CPropBase::Teleport() {
  // Distances measured before the jump no longer hold, so the next outline update measures at once
  // instead of waiting for its interval.
  forceLodUpdate = 1;
  CFWorldNodeSimulationObject::Teleport();
}

void CPropBase::settleBodies() {
  stopBodies();
  // The moving flag is what makes the cast below valid, so it has to be tested first. Nodes marked
  // to keep their velocity skip this, but their bodies have still been stopped above.
  if (!(nodeFlags & kKeepVelocityOnTeleport) && currentTransform && (currentTransform->flags & FTRANSFORM_MOVING)) {
    float* v = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = 1.0f;
  }
}

void CPropBase::stopBodies() {
  if (*bodyHandle) {
    if (kind == 1) {
      Stop();
    } else {
      bBodyStop(body);
      // A character carries velocities of its own besides the body's; all three are cleared so
      // that none moves it on after the teleport.
      if (character) {
        const float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        Character_SetVelocity(zero, 0, 1);
        Character_SetInputVelocity(zero, 1);
        Character_SetExtraVelocity(zero, 1, 0.0f);
      }
    }
  }
}

void CPropBase::moveIntoRoom(CFWorldNodeRoom* newRoom) {
  ReattachNode(newRoom, nullptr);
  // What hangs on the prop goes with it.
  if (TFAttachment* first = incomingAttachments) {
    // Attachments may form a ring, so the walk ends at null or back at the first. Owners already
    // in the prop's room are not attached again.
    TFAttachment* a = first;
    do {
      if (a->owner && a->owner->room != room) a->owner->ReattachNode(newRoom, nullptr);
      a = a->next;
    } while (a && a != first);
  }
}

void CPropBase::TeleportToPoint(const float* position, const float* rotation, CFWorldNodeRoom* newRoom) {
  // Writes to the next transform when there is one, otherwise to the current. A null rotation or
  // position leaves that part as it was.
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  if (next && rotation) {
    std::memcpy(next->rotation, rotation, sizeof next->rotation);
    next->flags |= FTRANSFORM_CHANGED;
  }
  if (next && position) {
    std::memcpy(next->position, position, sizeof next->position);
    next->flags |= FTRANSFORM_CHANGED;
  }
  Teleport();
  if (newRoom) moveIntoRoom(newRoom);
  // The simulation is told only after the transform has been written and the room changed, so the
  // body lands at the new place.
  if (*bodyHandle) UpdatePositionInSimulation(1, 1, -1.0f);
  settleBodies();
}

void CPropBase::TeleportToNode(CFWorldNode* target, bool withRotation, bool withScale) {
  if (!target) return;
  forceLodUpdate = 1;
  CFWorldNodeSimulationObject::TeleportToNode(target, withRotation, withScale);
  if (currentTransform) currentTransform->flags |= FTRANSFORM_TELEPORTED;
  // Moves the prop only when the target has a room and it is a different one.
  if (target->room && target->room != room) moveIntoRoom(target->room);
  settleBodies();
  if (*bodyHandle) UpdatePositionInSimulation(1, 1, -1.0f);
}

_TBCollision g_axAltitudeCollInfo[4];

float PropCameraFadedAlpha(float a, float cameraFactor) {
  if (a <= PROP_BASE_CAMERA_FADE_FLOOR || activeCameraStopsFades()) return a;
  // Scales only the part above the floor: factor 1 returns a, 0 returns the floor and 0.5 lies
  // halfway between. An alpha already at or below the floor is returned unchanged, so the camera
  // fade cannot raise it.
  return PROP_BASE_CAMERA_FADE_FLOOR + (a - PROP_BASE_CAMERA_FADE_FLOOR) * cameraFactor;
}

CFWorldNode* NodeFactory_CPropBase() { return gNodeFactory<CPropBase>(); }

CPropBase* gPropBaseOf(CFWorldNode* node) {
  // These tests stand in for a runtime type check, since the static_cast at the end does none. The
  // node must be a simulation object with a prop class, its class name must match the one its
  // descriptor names, and a factory must be built for that name. The descriptor is read only once
  // the class is known to be a prop's.
  if (!node || node->type != FNODETYPE_SIMULATIONOBJECT || !fPropBaseSettings(node->entityClass)) return nullptr;
  const TFEntityClassDescriptor* d = static_cast<CECDescribedEntityClass*>(node->entityClass)->descriptor;
  if (!d->nodeClassName || node->classNameCrc != d->nodeClassCrc || !gBuiltNodeFactoryByCrc(d->nodeClassCrc))
    return nullptr;
  return static_cast<CPropBase*>(node);
}

int gPlayPropAnim(CFWorldNodeProp* prop, unsigned int animCrc, EFAnimLoopStyle loop, float blend, float speed,
                  float start) {
  // Game props go through their own method, which also clamps the blend time; the plain path below
  // clamps it itself, so both treat a negative blend alike.
  if (CPropBase* game = gPropBaseOf(prop))
    return game->PlayAnimOfType(animCrc, loop, FANIMIGNORE_NONE, 0u, -1, blend, speed, start);
  CFAnimatingActorResource* actor = gPropAnimatingActor(prop);
  if (!actor) return 0;
  return actor->PlayAnimOfType(animCrc, loop, FANIMIGNORE_NONE, 0u, -1, blend < 0.0f ? 0.0f : blend, speed, start,
                               nullptr);
}

CFAnimatingActorResource* gPropAnimatingActor(CFWorldNodeProp* prop) {
  if (CPropBase* game = gPropBaseOf(prop)) return game->AnimatingActor();
  // A plain prop: the player its slot count made, unless the clips come from a tree.
  CFActorResource* actor = prop ? prop->actorResource : nullptr;
  // The cast relies on these flags: the actor must have animation data and must not be driven by a
  // tree. A null prop ends here as well.
  if (!actor || !(actor->actorFlags & FACTOR_ANIM_DATA) || (actor->actorFlags & FACTOR_ANIM_TREE)) return nullptr;
  return static_cast<CFAnimatingActorResource*>(actor);
}
