/*
 * Drives an overlay's alpha through a V-shaped cycle just before it is drawn. Fixup gathers the
 * settings and the resting alpha during loading, and Step, called from Render, advances the timer
 * and sets the alpha. Both overlay kinds own one TOverlayPulse and forward the same two calls to
 * it.
 */
#include "game/hud/overlays/CPulsingOverlay.h"

#include "framework/CFSystem.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"

CFWorldNode* NodeFactory_CPulsingOverlay() { return gNodeFactory<CPulsingOverlay>(); }
CFWorldNode* NodeFactory_CPulsingStringOverlay() { return gNodeFactory<CPulsingStringOverlay>(); }

void TOverlayPulse::Fixup(CFWorldNodeOverlay* overlay, int pass) {
  if (pass == fFirstFixupPassNumber) {
    settings = fPulsingOverlaySettings(overlay->entityClass);
    timer = 0.0f;
  }
  // Each Step works from this stored alpha and not from the pulsed one, so the cycle does not
  // drift.
  if (pass == fLastFixupPassNumber) baseAlpha = overlay->colour[3];
}

void TOverlayPulse::Step(CFWorldNodeOverlay* overlay) {
  if (!settings) return;
  const float period = settings->period;
  // Without a period the phase would divide by 0: the overlay keeps its alpha.
  if (!(period > 0.0f)) return;
  // A minimum above the overlay's own alpha is taken as that alpha.
  const int32_t minimum = settings->minAlpha < baseAlpha ? settings->minAlpha : baseAlpha;
  const float half = period * 0.5f, depth = float(baseAlpha - minimum);
  // The timer is held at exactly the period for one frame, so the full alpha is reached, and wraps
  // on the next.
  if (timer == period) timer = 0.0f;
  timer += CFSystem::deltaTSeconds;
  if (timer > period) timer = period;
  // With a base alpha of 127, a minimum of 27 and a period of 2 seconds, the result is 102 at
  // 0.25, 27 at 1 and 77 at 1.5.
  const float alpha = timer <= half ? float(minimum) + depth * (1.0f - timer / half)
                                    : float(minimum) + depth * ((timer - half) / half);
  overlay->AlterToAlpha(uint8_t(fTruncatedToInt(alpha)), 0.0f, 0);
}

void CPulsingOverlay::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeTextureOverlay::PostLoadFixup(world, pass);
  m_xPulse.Fixup(this, pass);
}

void CPulsingOverlay::Render() {
  m_xPulse.Step(this);
  CFWorldNodeTextureOverlay::Render();
}

void CPulsingStringOverlay::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeStringOverlay::PostLoadFixup(world, pass);
  m_xPulse.Fixup(this, pass);
}

void CPulsingStringOverlay::Render() {
  m_xPulse.Step(this);
  CFWorldNodeStringOverlay::Render();
}
