/*
 * Eases the display values of a context and hands them to the renderer. A setter either takes its
 * target at once or records start, target and duration; fUpdate then advances the running changes
 * and writes the results to the applied fields, and fSetupDisplay sends those fields to the
 * display as the flags ask. The colours and the viewport share the templates startChange and
 * advance, while the fog range, which has no separate current values, is handled by hand.
 * fSetupDisplay advances nothing, so a timed change moves only as fUpdate is called.
 */
#include "framework/CFDisplayContext.h"

#include <cmath>

#include "display/fog.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "display/actor_hooks.h"
#include "framework/CFSystem.h"
#include "kernel/heap.h"

CFDisplayContext* feCurrentDisplayContext = nullptr;
CFDisplayContext* feGlobalDisplayContext = nullptr;

namespace {

// While feSystem is null the display's own size is used, so a context can get its viewport before
// the system exists.
int systemWidth() { return feSystem ? feSystem->width : bDisplayInfo.width; }
int systemHeight() { return feSystem ? feSystem->height : bDisplayInfo.height; }

// Starts a change of n integer channels; true when the target was taken at once
// (an immediate code or no duration), so that the applied fields need refreshing.
template <int N>
bool startChange(float (&current)[N], int32_t (&target)[N], int32_t (&start)[N], const int32_t (&applied)[N],
                 const int (&to)[N], float& duration, float& elapsed, int32_t& state, EFChangeType type,
                 float time) {
  // A setter called with FCHANGE_NONE leaves a change that is already running untouched.
  if (type == FCHANGE_NONE) return false;
  if (type == FCHANGE_IMMEDIATE || time == 0.0f) {
    for (int i = 0; i < N; ++i) current[i] = static_cast<float>(to[i]);
    // Ending the state here also cancels a change still running; otherwise the next advance would
    // overwrite the values just set.
    state = FCHANGE_NONE;
    return true;
  }
  for (int i = 0; i < N; ++i) {
    // A timed change starts from the applied values, not from the last target, so one that
    // interrupts another goes on from the point reached instead of jumping.
    start[i] = applied[i];
    target[i] = to[i];
  }
  duration = time;
  elapsed = 0.0f;
  state = type;
  return false;
}

// Advances a change of n integer channels.
template <int N>
void advance(float (&current)[N], const int32_t (&target)[N], const int32_t (&start)[N], float duration,
             float& elapsed, int32_t& state, float dt) {
  if (state == FCHANGE_NONE) return;
  elapsed += dt;
  const float w = fChangeWeight(static_cast<EFChangeType>(state), elapsed, duration);
  // Going from 0 to 127 over 60 with FCHANGE_LINEAR, 30 elapsed gives w = 0.5 and 63.5, which
  // fUpdate truncates to 63. Once w reaches 1 the exact target is stored, and the ended state
  // makes later calls return early.
  if (w < 1.0f) {
    for (int i = 0; i < N; ++i)
      current[i] = static_cast<float>(target[i]) * w + static_cast<float>(start[i]) * (1.0f - w);
  } else {
    for (int i = 0; i < N; ++i) current[i] = static_cast<float>(target[i]);
    state = FCHANGE_NONE;
  }
}

}  // namespace

float fChangeWeight(EFChangeType type, float elapsed, float duration) {
  // A zero duration would divide 0 by 0 on an update of 0.
  if (!(duration > 0.0f)) return 1.0f;
  const float progress = elapsed / duration;
  if (progress > 1.0f) return 1.0f;
  constexpr float kPi = 3.14159265358979f;
  // Halfway through, ease-in gives about 0.29, ease-out about 0.71, and linear and ease-in-out
  // both give 0.5.
  switch (type) {
    case FCHANGE_LINEAR:
      return progress;
    case FCHANGE_EASEIN:
      return 1.0f - std::cos(progress * kPi * 0.5f);
    case FCHANGE_EASEOUT:
      return std::sin(progress * kPi * 0.5f);
    case FCHANGE_EASEINOUT:
      return (1.0f - std::cos(progress * kPi)) * 0.5f;
    default:
      return 1.0f;
  }
}

CFDisplayContext::CFDisplayContext(const char* name)
    : CFFactoryClass(name),
      fogRangeChange{0, 0, 0, 0, 0, 0, FCHANGE_NONE},
      fogColourChange{{127, 127, 127}, {0, 0, 0}, {0, 0, 0}, 0, 0, FCHANGE_NONE},
      flipColourChange{{0, 0, 0, 127}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, FCHANGE_NONE},
      viewportChange{{0, 0, -1, -1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, FCHANGE_NONE},
      flipColour{0, 0, 0, 127},
      fogColour{127, 127, 127},
      fogNear(10.0f),
      fogFar(10000.0f),
      viewport{0, 0, 0, 0},
      flags(0) {
  // No change is running yet, so the time passed in moves nothing. The call copies the initial
  // values to the applied fields and turns the viewport's -1 width and height into the system's
  // size.
  fUpdate(1.0f);
}

CFDisplayContext::~CFDisplayContext() {
  if (feCurrentDisplayContext == this) feCurrentDisplayContext = nullptr;
}

void CFDisplayContext::SetFlipColour(int r, int g, int b, int a, EFChangeType type, float duration) {
  FlipColourChange& c = flipColourChange;
  const int to[4] = {r, g, b, a};
  if (startChange(c.current, c.target, c.start, flipColour, to, c.duration, c.elapsed, c.state, type, duration))
    fUpdate(0.0f);
}

void CFDisplayContext::SetFogColour(int r, int g, int b, EFChangeType type, float duration) {
  FogColourChange& c = fogColourChange;
  const int to[3] = {r, g, b};
  if (startChange(c.current, c.target, c.start, fogColour, to, c.duration, c.elapsed, c.state, type, duration))
    fUpdate(0.0f);
}

void CFDisplayContext::SetViewport(int x, int y, int width, int height, EFChangeType type, float duration) {
  ViewportChange& c = viewportChange;
  const int to[4] = {x, y, width, height};
  if (startChange(c.current, c.target, c.start, viewport, to, c.duration, c.elapsed, c.state, type, duration))
    fUpdate(0.0f);
}

void CFDisplayContext::SetFogDistance(float fogNearTo, float fogFarTo, EFChangeType type, float duration) {
  FogRangeChange& c = fogRangeChange;
  if (type == FCHANGE_NONE) return;
  c.targetNear = fogNearTo;
  c.targetFar = fogFarTo;
  if (type == FCHANGE_IMMEDIATE || duration == 0.0f) {
    // The fog range eases directly in the applied fields, so an immediate change is complete here
    // and needs no fUpdate(0.0f).
    fogNear = fogNearTo;
    fogFar = fogFarTo;
    c.state = FCHANGE_NONE;
    return;
  }
  c.startNear = fogNear;
  c.startFar = fogFar;
  c.duration = duration;
  c.elapsed = 0.0f;
  c.state = type;
}

void CFDisplayContext::fUpdate(float dt) {
  FogColourChange& fc = fogColourChange;
  advance(fc.current, fc.target, fc.start, fc.duration, fc.elapsed, fc.state, dt);
  FlipColourChange& pc = flipColourChange;
  advance(pc.current, pc.target, pc.start, pc.duration, pc.elapsed, pc.state, dt);
  FogRangeChange& rc = fogRangeChange;
  float currentNear = fogNear, currentFar = fogFar;
  if (rc.state != FCHANGE_NONE) {
    rc.elapsed += dt;
    const float w = fChangeWeight(static_cast<EFChangeType>(rc.state), rc.elapsed, rc.duration);
    if (w < 1.0f) {
      currentNear = rc.targetNear * w + rc.startNear * (1.0f - w);
      currentFar = rc.targetFar * w + rc.startFar * (1.0f - w);
    } else {
      currentNear = rc.targetNear;
      currentFar = rc.targetFar;
      rc.state = FCHANGE_NONE;
    }
  }
  ViewportChange& vc = viewportChange;
  advance(vc.current, vc.target, vc.start, vc.duration, vc.elapsed, vc.state, dt);

  for (int i = 0; i < 3; ++i) fogColour[i] = static_cast<int32_t>(fc.current[i]);
  for (int i = 0; i < 4; ++i) flipColour[i] = static_cast<int32_t>(pc.current[i]);
  fogNear = currentNear;
  fogFar = currentFar;
  viewport[0] = static_cast<int32_t>(vc.current[0]);
  viewport[1] = static_cast<int32_t>(vc.current[1]);
  // The stored width stays negative and the size is looked up again on every update, so the
  // viewport follows a changed system size.
  viewport[2] = vc.current[2] < 0.0f ? systemWidth() : static_cast<int32_t>(vc.current[2]);
  viewport[3] = vc.current[3] < 0.0f ? systemHeight() : static_cast<int32_t>(vc.current[3]);
}

void CFDisplayContext::fSetupDisplay() {
  feCurrentDisplayContext = this;
  if (flags & FDISPLAY_VIEWPORT) bdSetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (flags & FDISPLAY_FOG) {
    bdSetFogRange(fogNear, fogFar);
    bdSetFogColour(fogColour[0], fogColour[1], fogColour[2]);
    bdSetRenderState(BDRENDERSTATE_FOG, 1, 0);
  } else {
    bdSetFogRange(1000000.0f, 1100000.0f);
    bdSetRenderState(BDRENDERSTATE_FOG, 0, 0);
  }
  if (flags & FDISPLAY_CLEARDEPTH) bdClear(0, 0, 0, 0, 1.0f, 0, 16);
  // FDISPLAY_OVERLAY has no effect without FDISPLAY_CLEARCOLOUR, since it is tested only past this
  // point.
  if (!(flags & FDISPLAY_CLEARCOLOUR)) return;
  const int32_t* c = flipColour;
  if (!(flags & FDISPLAY_OVERLAY)) {
    bdClear(c[0], c[1], c[2], c[3], 0.0f, 0, 15);
    return;
  }
  // An opaque colour would hide everything under it, so a plain clear does the quad's job; at
  // alpha 126 the quad is drawn.
  if (c[3] >= 127) {
    bdClear(c[0], c[1], c[2], 127, 0.0f, 0, 15);
    return;
  }
  // A translucent flip colour is laid over the frame as one screen-covering quad.
  bdPushProjectionMode(BDPROJECTION_ORTHO);
  bdSetIdentityObjectMatrix();
  if (bRenderState.stageEnable[0]) bSetTexture(0, nullptr, bdMainColourChannel(), 0);
  bdPushRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdPushRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  // Depth writes are off so that the quad leaves the depth buffer as it is, possibly just cleared
  // above for the scene.
  bdPushRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  // The quad is centred on the origin: a system of 640 by 448 gives corners at 320 and 224 either
  // side of it. It spans the system's size, not the viewport's.
  const float hw = static_cast<float>(systemWidth() / 2), hh = static_cast<float>(systemHeight() / 2);
  const uint8_t r = static_cast<uint8_t>(c[0]), g = static_cast<uint8_t>(c[1]), b = static_cast<uint8_t>(c[2]),
                a = static_cast<uint8_t>(c[3]);
  _TBPrimVertex quad[4] = {
      {-hw, -hh, 0, 0, 0, 0, r, g, b, a, 0, 0},
      {-hw, hh, 0, 0, 0, 0, r, g, b, a, 0, 0},
      {hw, -hh, 0, 0, 0, 0, r, g, b, a, 0, 0},
      {hw, hh, 0, 0, 0, 0, r, g, b, a, 0, 0},
  };
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
  // The states come off in the reverse order of their pushes, the projection mode last.
  bdPopRenderState(BDRENDERSTATE_DEPTHWRITE);
  bdPopRenderState(BDRENDERSTATE_BLENDMODE);
  bdPopRenderState(BDRENDERSTATE_BLENDING);
  bdPopProjectionMode();
}

CFFactoryClass* ClassFactory_CFDisplayContext() { return bkNew(BHEAPTAG_NEW_FECORE) CFDisplayContext("CFDisplayContext"); }
