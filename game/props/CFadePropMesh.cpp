/*
 * Moves two values over time, the actor's alpha and the camera factor, each from a start by a
 * share of a delta. FadeCameraAlpha and FadeActorAlpha only set a fade up; the step functions,
 * reached through the inline updates, advance it by the frame's seconds. The camera side goes from
 * fading out to faded, and once the hold there runs out it starts the fade back in by itself.
 */
#include "game/props/CFadePropMesh.h"

#include <cstring>

#include "framework/CFSystem.h"
#include "world/fSaveStream.h"

namespace {
// Where a linear fade stands after elapsed of duration seconds (at its end when the duration is 0).
float fadeShare(float elapsed, float duration) { return duration > 0.0f ? elapsed / duration : 1.0f; }
}  // namespace

void CFadePropMesh::FadeCameraAlpha(int fadeOut, float duration) {
  const float f = cameraFactor;
  if (fadeOut) {
    switch (cameraFadeState) {
      case FADECAMERA_FADED:
      // A repeated request only renews the hold; the fade under way keeps its own duration.
      case FADECAMERA_FADINGOUT: holdTime = FADECAMERA_HOLD_TIME; return;
      case FADECAMERA_VISIBLE:
        cameraFadeElapsed = 0.0f;
        // With start and delta equal, the factor reaches 0 when the share reaches 1.
        cameraFadeStart = cameraFadeDelta = f;
        break;
      case FADECAMERA_FADINGIN:
        // From 1 to 0 over the duration, already at f: what is left takes duration × f.
        cameraFadeStart = cameraFadeDelta = 1.0f;
        // With f = 0.25 and 2 s, elapsed starts at 1.5, where the factor is 1 - 0.75 = 0.25, and
        // 0.5 s remain.
        cameraFadeElapsed = duration * (1.0f - f);
        break;
      default: cameraFadeStart = cameraFadeDelta = f; break;
    }
    cameraFadeDuration = duration;
    cameraFadeState = FADECAMERA_FADINGOUT;
    cameraFadeRequested = 1;
    // One request holds the fade as every later one does.
    holdTime = FADECAMERA_HOLD_TIME;
    return;
  }
  switch (cameraFadeState) {
    case FADECAMERA_FADED:
      cameraFadeElapsed = 0.0f;
      cameraFadeStart = f;
      cameraFadeDelta = 1.0f - f;
      break;
    case FADECAMERA_FADINGOUT:
      // From 0 to 1, already at f: what is left takes duration × (1 − f).
      cameraFadeStart = 0.0f;
      cameraFadeDelta = 1.0f;
      // With f = 0.25 and 2 s, elapsed starts at 0.5 and 1.5 s remain.
      cameraFadeElapsed = duration * f;
      break;
    // A prop that is visible or already fading in has nothing to reverse.
    default: return;
  }
  cameraFadeDuration = duration;
  cameraFadeState = FADECAMERA_FADINGIN;
  cameraFadeRequested = 1;
}

void CFadePropMesh::stepCameraFade() {
  const float dt = CFSystem::deltaTSeconds;
  switch (cameraFadeState) {
    case FADECAMERA_FADED:
      // The hold runs down only in this state, not during the fade out, so its full time is still
      // left when the factor reaches 0. A request on every frame keeps resetting it.
      holdTime -= dt;
      if (holdTime <= 0.0f) {
        holdTime = 0.0f;
        // The way back reuses the duration of the last fade out and takes its first step on the
        // next update.
        FadeCameraAlpha(0, cameraFadeDuration);
      }
      return;
    case FADECAMERA_FADINGIN:
    case FADECAMERA_FADINGOUT: {
      cameraFadeElapsed += dt;
      // Without the clamp a long frame would carry the share past 1 and the factor past its end
      // value.
      if (cameraFadeElapsed > cameraFadeDuration) cameraFadeElapsed = cameraFadeDuration;
      const float share = fadeShare(cameraFadeElapsed, cameraFadeDuration);
      const bool in = cameraFadeState == FADECAMERA_FADINGIN;
      cameraFactor = in ? cameraFadeStart + cameraFadeDelta * share : cameraFadeStart - cameraFadeDelta * share;
      if (cameraFadeElapsed >= cameraFadeDuration) cameraFadeState = in ? FADECAMERA_VISIBLE : FADECAMERA_FADED;
      return;
    }
    default: return;
  }
}

void CFadePropMesh::FadeActorAlpha(float target, float duration) {
  // Starting from the current alpha avoids a jump when one fade replaces another: from 0.8 to 0.2
  // the delta is -0.6, and halfway the alpha is 0.5.
  actorFadeStart = actorAlpha;
  actorFadeDelta = target - actorAlpha;
  actorFadeElapsed = 0.0f;
  actorFadeDuration = duration > 0.0f ? duration : 0.0f;
  actorFadeState = 1;
  actorFadeStarted = 1;
}

void CFadePropMesh::stepActorFade() {
  actorFadeElapsed += CFSystem::deltaTSeconds;
  if (actorFadeElapsed > actorFadeDuration) actorFadeElapsed = actorFadeDuration;
  actorAlpha = actorFadeStart + actorFadeDelta * fadeShare(actorFadeElapsed, actorFadeDuration);
  // actorFadeStarted stays set here; the next UpdateActorAlphaFade clears it when it finds the
  // state at 0.
  if (actorFadeElapsed >= actorFadeDuration) actorFadeState = 0;
}

// The record's items in stream order: each is a float or an int, four bytes either way.
#define FADEPROPMESH_ITEMS(X)                                                                                  \
  X(actorAlpha, Float) X(actorFadeStart, Float) X(actorFadeDelta, Float) X(actorFadeElapsed, Float)           \
  X(actorFadeDuration, Float) X(actorFadeState, Int) X(actorFadeStarted, Int) X(cameraFactor, Float)          \
  X(cameraFadeStart, Float) X(cameraFadeDelta, Float) X(cameraFadeElapsed, Float) X(cameraFadeDuration, Float) \
  X(cameraFadeState, Int) X(cameraFadeRequested, Int) X(holdTime, Float) X(enabled, Int)

int CFadePropMesh::UserFunction1(void*) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
// Saving and loading expand the same item list, which keeps their order and types in step. Adding
// or moving an item changes the layout of the record for both.
#define FADEPROPMESH_PUT(field, kind) c->Put##kind(field);
  FADEPROPMESH_ITEMS(FADEPROPMESH_PUT)
#undef FADEPROPMESH_PUT
  return 0;
}

int CFadePropMesh::UserFunction2(void*) {
  *this = CFadePropMesh();
  // The record is already zeroed at this point, so without a cursor it stays with no fade running.
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
#define FADEPROPMESH_GET(field, kind) field = decltype(field)(c->Get##kind());
  FADEPROPMESH_ITEMS(FADEPROPMESH_GET)
#undef FADEPROPMESH_GET
  return 0;
}
