/*
 * Keeps a context's lights in two circular rings, enabled and disabled, and passes their changes
 * to the actor system through fLightingCalls. AddLight files a light in the disabled ring and
 * creates its actor light, and Enable moves it between the rings. fActivate passes the one
 * fCurrentLightingContext slot from context to context, switching the old one's enabled lights off
 * before the new one's go on. Each linked light stands for one reference, which the destructor
 * drops. fUpdate steps the ambient change, but the colour reaches the actor system only through
 * fActivate.
 */
#include "framework/CFLightingContext.h"

#include <initializer_list>

#include "display/light_handle.h"
#include "kernel/heap.h"

CFLightingContext* fCurrentLightingContext = nullptr;

TFLightingCalls fLightingCalls = {nullptr, nullptr, nullptr, nullptr};

// ---- lights ----

CFLightsource::CFLightsource() : _TBLightsource{}, refCount(1), next(this), previous(this), lightFlags(0) {}

CFLightsource::~CFLightsource() {
  bReleaseLightHandle(this);
  // The ring anchors never go through createLight, so their record link stays null and this call
  // is skipped for them.
  if (fActorLightCreated() && fLightingCalls.deleteLight) fLightingCalls.deleteLight(this);
  fUnlink();
}

void CFLightsource::Update(float) {}

unsigned int CFLightsource::Release() {
  if (refCount <= 1) {
    delete this;
    return 0;
  }
  return --refCount;
}

void CFLightsource::fUnlink() {
  previous->next = next;
  next->previous = previous;
  // Linking the light to itself makes a second fUnlink harmless and lets AddLight tell a free
  // light from a linked one by next != light.
  next = previous = this;
}

void CFLightsource::fLinkAfter(CFLightsource* anchor) {
  // The light's own links are set first because anchor->next is overwritten last. In an empty ring
  // anchor->next is the anchor itself, so both of the later writes land on it.
  next = anchor->next;
  previous = anchor;
  anchor->next->previous = this;
  anchor->next = this;
}

// ---- the context ----

CFLightingContext::CFLightingContext(const char* name)
    : CFFactoryClass(name), active(0), ambientTarget{0, 0, 0}, ambientStart{0, 0, 0}, ambientDuration(0),
      ambientElapsed(0), ambientState(FCHANGE_NONE), ambient{100, 100, 100} {}

CFLightingContext::~CFLightingContext() {
  // active is set only on the context that fCurrentLightingContext points to, so the global can be
  // cleared without comparing pointers.
  if (active) {
    fCurrentLightingContext = nullptr;
    active = 0;
    fSwitchEnabledLights(0);
  }
  // Each light leaves the ring before its reference goes, so that a light still held elsewhere is
  // not left linked to this context's anchors.
  for (CFLightsource* anchor : {&disabledLights, &enabledLights})
    while (anchor->next != anchor) {
      CFLightsource* light = anchor->next;
      light->fUnlink();
      light->Release();
    }
}

void CFLightingContext::fSwitchEnabledLights(int on) {
  for (CFLightsource* light = enabledLights.next; light != &enabledLights; light = light->next)
    if (fLightingCalls.enableLight) fLightingCalls.enableLight(light, on);
}

CFLightsource* CFLightingContext::AddLight(CFLightsource* light, unsigned int flags, int noEnable) {
  if (light) {
    // A light taken from another context's ring brings that ring's reference with it rather than
    // staying linked there.
    if (light->next != light)
      light->fUnlink();
    else
      ++light->refCount;
  } else {
    // The new light's initial count of 1 becomes the ring's reference, so nothing is added here.
    light = bkNew(BHEAPTAG_NEW_FECORE) CFLightsource();
    if (!light) return nullptr;
  }
  // The enabled bit must be cleared because the light enters the disabled ring. Left set, it would
  // make Enable below return early and the light would stay disabled.
  light->lightFlags = flags & ~FLIGHTFLAG_ENABLED;
  light->fLinkAfter(&disabledLights);
  // A light added again gets its actor-system light afresh: created twice, it would be filed twice among
  // the actor system's lights.
  if (light->fActorLightCreated() && fLightingCalls.deleteLight) fLightingCalls.deleteLight(light);
  if (fLightingCalls.createLight) fLightingCalls.createLight(light, (flags & FLIGHTFLAG_ACTORFLAGS4) ? 4 : 0);
  if ((flags & FLIGHTFLAG_ENABLED) && !noEnable) Enable(light, 1);
  return light;
}

void CFLightingContext::Enable(CFLightsource* light, int on) {
  on = on ? 1 : 0;
  // An enabled light keeps its place when enabled again. Disabling has no such shortcut: it moves
  // the light to the front of the disabled ring even if it was already there.
  if (on && (light->lightFlags & FLIGHTFLAG_ENABLED)) return;
  if (on)
    light->lightFlags |= FLIGHTFLAG_ENABLED;
  else
    light->lightFlags &= ~FLIGHTFLAG_ENABLED;
  light->fUnlink();
  light->fLinkAfter(on ? &enabledLights : &disabledLights);
  if (active && fLightingCalls.enableLight) fLightingCalls.enableLight(light, on);
}

void CFLightingContext::DisableAllLights() {
  while (enabledLights.next != &enabledLights) Enable(enabledLights.next, 0);
}

void CFLightingContext::SetAmbientColour(int r, int g, int b, EFChangeType type, float duration) {
  if (type == FCHANGE_NONE) return;
  const float target[3] = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
  if (type == FCHANGE_IMMEDIATE) {
    for (int i = 0; i < 3; ++i) ambient[i] = target[i];
    ambientState = FCHANGE_NONE;
    return;
  }
  for (int i = 0; i < 3; ++i) {
    // Starting from the current colour lets a change requested in the middle of another continue
    // without a jump.
    ambientStart[i] = ambient[i];
    ambientTarget[i] = target[i];
  }
  ambientDuration = duration;
  ambientElapsed = 0;
  ambientState = type;
}

void CFLightingContext::fUpdate(float dt) {
  for (CFLightsource* light = enabledLights.next; light != &enabledLights;) {
    // Read before Update, which may unlink or release the light.
    CFLightsource* next = light->next;
    light->Update(dt);
    light = next;
  }
  if (ambientState == FCHANGE_NONE) return;
  ambientElapsed += dt;
  const float w = fChangeWeight(static_cast<EFChangeType>(ambientState), ambientElapsed, ambientDuration);
  if (w < 1.0f) {
    // With start 100, target 20 and w = 0.25 the channel becomes 5 + 75 = 80.
    for (int i = 0; i < 3; ++i) ambient[i] = ambientTarget[i] * w + ambientStart[i] * (1.0f - w);
  } else {
    for (int i = 0; i < 3; ++i) ambient[i] = ambientTarget[i];
    ambientState = FCHANGE_NONE;
  }
}

void CFLightingContext::fActivate() {
  // Sent even when the context is already active, so that a running ambient change shows with each
  // call. The casts drop the fraction: 80.9 is sent as 80.
  if (fLightingCalls.setAmbientLight)
    fLightingCalls.setAmbientLight(static_cast<int>(ambient[0]), static_cast<int>(ambient[1]),
                                   static_cast<int>(ambient[2]));
  if (active) return;
  if (CFLightingContext* other = fCurrentLightingContext) {
    other->active = 0;
    fCurrentLightingContext = nullptr;
    other->fSwitchEnabledLights(0);
  }
  fCurrentLightingContext = this;
  active = 1;
  fSwitchEnabledLights(1);
}

CFFactoryClass* ClassFactory_CFLightingContext() { return bkNew(BHEAPTAG_NEW_FECORE) CFLightingContext("CFLightingContext"); }
