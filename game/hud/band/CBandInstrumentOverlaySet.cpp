/*
 * Runs what the instrument HUDs have in common, and the harp's string plucking. The shared
 * overlays are looked up at the first fix-up pass. After that, Update moves the reticule and
 * advances the strings before handing the held instrument to ShowPlay. While the instrument is not
 * held those steps are skipped, but the base set still updates.
 */
#include "game/hud/band/CBandInstrumentOverlaySet.h"

#include "framework/CFSystem.h"
#include "game/core/CRevolutionController.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"
#include "game/hud/band/BandHud.h"
#include "game/hud/band/CBandReticuleOverlay.h"
#include "game/hud/band/CBandStringOverlay.h"
#include "game/minigames/band/CPropBandInstrument.h"

namespace {
constexpr float kReticuleScale = 0.4f;
constexpr float kPointerReach = 300.0f;  // the set's units from the centre at the pointer's edge
}  // namespace

void CBandInstrumentOverlaySet::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeOverlaySet::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECBandInstrumentOverlaySetParameters* s = fBandInstrumentOverlaySetSettings(entityClass);
  m_pxStrings = s ? gBandStringsOf(s->strings.node) : nullptr;
  m_pxReticule = s ? gBandReticuleOf(s->reticule.node) : nullptr;
  if (m_pxReticule) {
    m_pxReticule->AlterToScale(kReticuleScale, kReticuleScale, 0.0f, 0, 0);
    m_pxReticule->AlterToColour(127, 127, 127, 0, 0.0f, 0);
  }
  // Called last because a kind's override may use m_pxStrings, as the harp's does.
  FixupOverlays();
}

void CBandInstrumentOverlaySet::Update() {
  if (CPropBandInstrument* instrument = bandhud::heldInstrumentOf(this)) {
    if (m_pxReticule) {
      const CRevolutionController& remote = CRevolutionController::ms_Controllers[0];
      // Height changes sign here: a pointer at (0.5, 0.5) asks for (150, -150), which the reticule
      // then holds inside the frame.
      m_pxReticule->MoveOnScreen(remote.pointer.posX * kPointerReach, -remote.pointer.posY * kPointerReach);
      const int valid = remote.pointer.valid;
      m_pxReticule->SetTargetAlpha(valid <= 0 ? 25 : valid == 1 ? 45 : 127);
    }
    if (m_pxStrings) m_pxStrings->Advance(CFSystem::deltaTSeconds);
    ShowPlay(*instrument);
  }
  CFWorldNodeOverlaySet::Update();
}

void CBandInstrumentOverlaySetHarp::FixupOverlays() {
  if (m_pxStrings) m_pxStrings->SetStrings(BAND_HARP_STRINGS);
}

void CBandInstrumentOverlaySetHarp::ShowPlay(const CPropBandInstrument& instrument) {
  const TBandInput& in = instrument.m_xLastInput;
  // With the pointer off the string is -1, which breaks the sweep, so coming back elsewhere plucks
  // nothing in between.
  const int string = in.pointerOn ? instrument.m_xPlay.lastCell : -1;
  // The strings the play rules plucked: every one from the last up to this one, with B held.
  if (m_pxStrings && (in.held & BANDBUTTON_B) && m_nLastString >= 0 && string >= 0 && string != m_nLastString) {
    const int step = string > m_nLastString ? 1 : -1;
    // From string 3 to 6 this plucks 4, 5 and 6; from 6 to 4 it plucks 5 and 4. The loop ends only
    // by reaching `string`, so the test above for a different string must stay.
    for (int k = m_nLastString + step;; k += step) {
      m_pxStrings->Pluck(k);
      if (k == string) break;
    }
  }
  // Stored with B up as well, so pressing B later does not pluck strings passed before.
  m_nLastString = string;
}

CFWorldNode* NodeFactory_CBandInstrumentOverlaySetHarp() { return gNodeFactory<CBandInstrumentOverlaySetHarp>(); }
CFWorldNode* NodeFactory_CBandInstrumentOverlaySetTrombone() {
  return gNodeFactory<CBandInstrumentOverlaySetTrombone>();
}
