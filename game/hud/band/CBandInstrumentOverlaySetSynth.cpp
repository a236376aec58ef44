#include <cmath>

#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"
#include "game/hud/band/BandHud.h"
#include "game/hud/band/CBandInstrumentOverlaySet.h"
#include "game/hud/band/CBandSynthLEDLightOverlay.h"
#include "game/minigames/band/CPropBandInstrument.h"
#include "game/minigames/band/CPropBandMeshOverlay.h"

namespace {
// The remote's roll past this bends the note: the joystick shows it worked.
constexpr float kJoystickDeadZone = 0.1f;
constexpr float kPi = 3.1415927f;
// The dials' places, in the set's units, their actors' distance from their cameras and their field of view.
constexpr float kDialX[2] = {-378.0f, 380.0f}, kDialY[2] = {-280.0f, -275.0f};
constexpr float kDialDistance = 10.0f, kDialFov = 20.0f;

const TECBandInstrumentOverlaySetSynthParameters* settingsOf(CFEntityClass* c) { return fBandSynthOverlaySettings(c); }

void showPair(const TECBandOverlayPair& pair, int state) {
  bandhud::show(pair.state0.node, state == 0);
  bandhud::show(pair.state1.node, state == 1);
}

int soundingVoices(uint32_t sounding) {
  int n = 0;
  for (int v = 0; v < BAND_VOICES; ++v) n += (sounding >> v) & 1u;
  return n;
}
}  // namespace

void CBandInstrumentOverlaySetSynth::FixupOverlays() {
  const TECBandInstrumentOverlaySetSynthParameters* s = settingsOf(entityClass);
  if (!s) return;
  showPair(s->joystick, 0);
  for (const TECBandOverlayPair& pair : s->selectors) showPair(pair, 0);
  showPair(s->mode, 0);
  for (int k = 0; k < 2; ++k)
    if (CPropBandMeshOverlay* dial = gBandMeshOverlayOf(s->dials[k].node))
      dial->Place(kDialX[k], kDialY[k], kDialDistance, kDialFov);
  if (CBandSynthLEDLightOverlay* light = gBandSynthLightOf(s->mainLight.node)) light->SetLevel(0.0f);
}

void CBandInstrumentOverlaySetSynth::ShowPlay(const CPropBandInstrument& instrument) {
  const TECBandInstrumentOverlaySetSynthParameters* s = settingsOf(entityClass);
  if (!s) return;
  const TBandInput& in = instrument.m_xLastInput;
  showPair(s->joystick, std::fabs(in.roll) > kJoystickDeadZone ? 1 : 0);
  // Buttons 1 and 2 are the synth's two selectors; neither held lights the first.
  const int selector = (in.held & BANDBUTTON_1) ? 1 : (in.held & BANDBUTTON_2) ? 2 : 0;
  for (int k = 0; k < 3; ++k) showPair(s->selectors[k], k == selector ? 1 : 0);
  // The synth's mode is how many of its voices sound: none, one, or a chord (both pictures hidden).
  const int voices = soundingVoices(instrument.m_xPlay.sounding);
  showPair(s->mode, voices < 2 ? voices : 2);
  // The dials show the synth's two controls, the pointer's height (the note's steps) and the roll (its bend),
  // each half a turn either way at its end.
  const float controls[2] = {in.pointerY < -1.0f ? -1.0f : in.pointerY > 1.0f ? 1.0f : in.pointerY,
                             in.roll < -1.0f ? -1.0f : in.roll > 1.0f ? 1.0f : in.roll};
  for (int k = 0; k < 2; ++k)
    if (CPropBandMeshOverlay* dial = gBandMeshOverlayOf(s->dials[k].node)) dial->TurnTowards(kPi * controls[k]);
  // The level light shows the share of the four voices sounding.
  if (CBandSynthLEDLightOverlay* light = gBandSynthLightOf(s->mainLight.node))
    light->SetLevel(float(voices) / float(BAND_VOICES));
}

void CBandInstrumentOverlaySetSynth::Render_Foreground(TFRoomViewInfo* view) {
  CBandInstrumentOverlaySet::Render_Foreground(view);
  const TECBandInstrumentOverlaySetSynthParameters* s = settingsOf(entityClass);
  if (!s || !(nodeFlags & FNODE_SHOWN)) return;
  for (const TFNodeValue& d : s->dials)
    if (CPropBandMeshOverlay* dial = gBandMeshOverlayOf(d.node)) dial->DrawItself();
}

CFWorldNode* NodeFactory_CBandInstrumentOverlaySetSynth() { return gNodeFactory<CBandInstrumentOverlaySetSynth>(); }
