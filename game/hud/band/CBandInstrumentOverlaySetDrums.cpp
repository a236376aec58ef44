/*
 * Answers the drum kit's strokes by swapping pictures for a moment. A stroke shows the struck
 * pictures and sets that drum's timer to 0; when the timer runs out the resting pictures return.
 * ShowPlay ages the running timers first, then looks for a new stroke, so a fresh timer starts at
 * exactly 0 and is not aged until the next call.
 */
#include "framework/CFSystem.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"
#include "game/hud/band/BandHud.h"
#include "game/hud/band/CBandInstrumentOverlaySet.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/minigames/band/CPropBandInstrument.h"

namespace {
constexpr float kFlashSeconds = 0.04f;
constexpr float kCymbalSeconds = 0.1f;
constexpr float kPadSeconds = 0.09f;
// The pads of drum types 3 to 6: the kick the fourth, the snare the second, the low tom the first, the high tom the
// third.
constexpr int kPadOfDrum[4] = {3, 1, 0, 2};

const TECBandInstrumentOverlaySetDrumsParameters* settingsOf(CFEntityClass* c) { return fBandDrumsOverlaySettings(c); }

void rest(const TECBandCymbalOverlays& c) {
  bandhud::show(c.rest.node, true);
  bandhud::show(c.stroke.node, false);
  bandhud::show(c.tilt.node, false);
  bandhud::show(c.flash.node, false);
  // Turned back level while hidden.
  if (CFWorldNodeOverlay* tilt = fAsOverlay(c.tilt.node)) tilt->AlterToOrientation(0.0f, 0.0f, 0, 0);
}

void strike(const TECBandCymbalOverlays& c) {
  bandhud::show(c.rest.node, false);
  bandhud::show(c.stroke.node, true);
  bandhud::show(c.tilt.node, true);
  bandhud::show(c.flash.node, true);
  const float draw = fRandomUnitDraw();
  // A draw below 0.3 tilts one way, from 0.3 up to 0.6 the other way, and the rest stay level, so
  // repeated strokes differ.
  const float angle = draw < 0.3f ? -c.tiltAngle : draw < 0.6f ? c.tiltAngle : 0.0f;
  if (CFWorldNodeOverlay* tilt = fAsOverlay(c.tilt.node)) tilt->AlterToOrientation(angle, 0.0f, 0, 0);
}

void showPad(const TECBandPadOverlays& p, bool hit) {
  bandhud::show(p.idle.node, !hit);
  bandhud::show(p.hit.node, hit);
}
}  // namespace

void CBandInstrumentOverlaySetDrums::FixupOverlays() {
  const TECBandInstrumentOverlaySetDrumsParameters* s = settingsOf(entityClass);
  if (!s) return;
  for (const TECBandCymbalOverlays& c : s->cymbals) rest(c);
  for (const TECBandPadOverlays& p : s->pads) showPad(p, false);
}

void CBandInstrumentOverlaySetDrums::ShowPlay(const CPropBandInstrument& instrument) {
  const TECBandInstrumentOverlaySetDrumsParameters* s = settingsOf(entityClass);
  if (!s) return;
  const float dt = CFSystem::deltaTSeconds;
  for (int c = 0; c < 3; ++c) {
    if (m_afCymbalTime[c] < 0.0f) continue;
    const float before = m_afCymbalTime[c];
    m_afCymbalTime[c] += dt;
    // True only on the frame that crosses the limit: going from 0.03 to 0.05 hides the flash once.
    // A long frame may cross both limits, and then rest() hides it again without harm.
    if (before < kFlashSeconds && m_afCymbalTime[c] >= kFlashSeconds) bandhud::show(s->cymbals[c].flash.node, false);
    if (m_afCymbalTime[c] >= kCymbalSeconds) {
      m_afCymbalTime[c] = -1.0f;
      rest(s->cymbals[c]);
    }
  }
  for (int p = 0; p < 4; ++p) {
    if (m_afPadTime[p] < 0.0f) continue;
    m_afPadTime[p] += dt;
    if (m_afPadTime[p] >= kPadSeconds) {
      m_afPadTime[p] = -1.0f;
      showPad(s->pads[p], false);
    }
  }
  // The count is compared, not the mask, because hitting the same drum twice gives the same mask.
  // This return has to come after the timers, or pictures would stay struck until the next stroke.
  // If the count rose by several, only the last mask is answered.
  if (instrument.m_unStrokeCount == m_unStrokesSeen) return;
  m_unStrokesSeen = instrument.m_unStrokeCount;
  for (int drum = 0; drum <= BANDDRUM_TOMHIGH; ++drum) {
    if (!(instrument.m_unLastStrokes & (1u << drum))) continue;
    if (drum <= BANDDRUM_CYMBAL3) {
      m_afCymbalTime[drum] = 0.0f;
      strike(s->cymbals[drum]);
    } else {
      // Cymbals index their array directly, while the others count from the kick: type 6 reads
      // entry 3, which is pad 2.
      const int pad = kPadOfDrum[drum - BANDDRUM_KICK];
      m_afPadTime[pad] = 0.0f;
      showPad(s->pads[pad], true);
    }
  }
}

CFWorldNode* NodeFactory_CBandInstrumentOverlaySetDrums() { return gNodeFactory<CBandInstrumentOverlaySetDrums>(); }
