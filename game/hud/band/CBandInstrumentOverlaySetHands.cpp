// The ukulele's and the harmonica's HUD sets: where the hand or the mouth is
// on the instrument, from the buttons held and the pointer.
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"
#include "game/hud/band/BandHud.h"
#include "game/hud/band/CBandInstrumentOverlaySet.h"
#include "game/hud/band/CBandStringOverlay.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/minigames/band/CPropBandInstrument.h"
#include "nodes/CFWorldNodeTextureOverlay.h"

namespace {
// The fret board's places of chords C, F and G, in the set's units: the finger's and the thumb's across, and
// how far each sits above or below its marker's placed height.
struct TChordPlace {
  float fingerX, fingerDY, thumbX, thumbDY;
};
constexpr TChordPlace kChords[3] = {{-60.0f, 0.0f, -90.0f, 0.0f}, {0.0f, 12.0f, -30.0f, -8.0f},
                                    {60.0f, -12.0f, 30.0f, 8.0f}};
constexpr int kUkuleleStrings = 4;
constexpr int kHoles = 5;
constexpr float kHoleSpacing = 40.0f;  // the harmonica slides this far for each hole
constexpr float kHoleLightBelow = 14.0f;

// The ukulele's chord as its play rules read buttons 1 and 2, and its hand pose: plain, minor (B) or seventh (A).
int chordOf(uint32_t held) { return (held & BANDBUTTON_1) ? 1 : (held & BANDBUTTON_2) ? 2 : 0; }
int poseOf(uint32_t held) { return (held & BANDBUTTON_B) ? 1 : (held & BANDBUTTON_A) ? 2 : 0; }

void place(CFWorldNode* node, float x, float y) {
  if (CFWorldNodeOverlay* o = fAsOverlay(node)) o->AlterToPosition(x, y, 0.0f, 0, 0);
}
float placedY(CFWorldNode* node) {
  const CFWorldNodeOverlay* o = fAsOverlay(node);
  return o ? o->properties[FOVERLAY_Y].value : 0.0f;
}
}  // namespace

void CBandInstrumentOverlaySetGuitar::FixupOverlays() {
  const TECBandInstrumentOverlaySetGuitarParameters* s = fBandGuitarOverlaySettings(entityClass);
  if (m_pxStrings) m_pxStrings->SetStrings(kUkuleleStrings);
  if (!s) return;
  for (int k = 0; k < 3; ++k) {
    m_afFingerY[k] = placedY(s->fingerMarkers[k].node);
    m_afThumbY[k] = placedY(s->thumbMarkers[k].node);
  }
}

void CBandInstrumentOverlaySetGuitar::ShowPlay(const CPropBandInstrument& instrument) {
  const TECBandInstrumentOverlaySetGuitarParameters* s = fBandGuitarOverlaySettings(entityClass);
  if (!s) return;
  const uint32_t held = instrument.m_xLastInput.held;
  const int chord = chordOf(held), pose = poseOf(held);
  const TChordPlace& at = kChords[chord];
  for (int k = 0; k < 3; ++k) {
    bandhud::show(s->fingerMarkers[k].node, k == pose);
    bandhud::show(s->thumbMarkers[k].node, k == pose);
    bandhud::show(s->chords[k].node, k == chord);
  }
  place(s->fingerMarkers[pose].node, at.fingerX, m_afFingerY[pose] + at.fingerDY);
  place(s->thumbMarkers[pose].node, at.thumbX, m_afThumbY[pose] + at.thumbDY);
  // A strum sounds every string.
  if (m_pxStrings && instrument.m_xLastInput.remoteStrike)
    for (int k = 0; k < kUkuleleStrings; ++k) m_pxStrings->Pluck(k);
}

void CBandInstrumentOverlaySetHarmonica::FixupOverlays() {
  const TECBandInstrumentOverlaySetHarmonicaParameters* s = fBandHarmonicaOverlaySettings(entityClass);
  if (!s) return;
  for (int k = 0; k < 3; ++k) {
    const CFWorldNodeOverlay* o = fAsOverlay(s->pictures[k].node);
    m_afPictureX[k] = o ? o->properties[FOVERLAY_X].value : 0.0f;
    m_afPictureY[k] = o ? o->properties[FOVERLAY_Y].value : 0.0f;
    bandhud::show(s->pictures[k].node, k == 0);
  }
}

void CBandInstrumentOverlaySetHarmonica::ShowPlay(const CPropBandInstrument& instrument) {
  const TECBandInstrumentOverlaySetHarmonicaParameters* s = fBandHarmonicaOverlaySettings(entityClass);
  if (!s) return;
  const TBandInput& in = instrument.m_xLastInput;
  // Picture 0 at rest, 1 blowing (A), 2 drawing (B).
  const int picture = (in.held & BANDBUTTON_A) ? 1 : (in.held & BANDBUTTON_B) ? 2 : 0;
  float across = (in.pointerX + 1.0f) * 0.5f * float(kHoles);
  const int hole = across < 0.0f ? 0 : across >= float(kHoles) ? kHoles - 1 : int(across);
  // The hole played comes to the middle: the harmonica slides the other way.
  const float slide = -float(hole - kHoles / 2) * kHoleSpacing;
  for (int k = 0; k < 3; ++k) {
    bandhud::show(s->pictures[k].node, k == picture);
    place(s->pictures[k].node, m_afPictureX[k] + slide, m_afPictureY[k]);
  }
  // The light's picture is the hole's fifth of its texture, over the hole, below the picture's top.
  if (CFWorldNodeTextureOverlay* light = fAsTextureOverlay(s->holeLight.node)) {
    light->SetUVs(float(hole) / float(kHoles), 0.0f, float(hole + 1) / float(kHoles), 1.0f);
    place(light, m_afPictureX[picture], m_afPictureY[picture] - kHoleLightBelow);
  }
}

CFWorldNode* NodeFactory_CBandInstrumentOverlaySetGuitar() { return gNodeFactory<CBandInstrumentOverlaySetGuitar>(); }
CFWorldNode* NodeFactory_CBandInstrumentOverlaySetHarmonica() {
  return gNodeFactory<CBandInstrumentOverlaySetHarmonica>();
}
