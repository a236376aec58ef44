/*
 * Shows the choice of instrument and of music in the band mode. Update compares the mode's state,
 * instrument and track with those kept from the frame before, and a difference shows or hides
 * nodes, bumps an arrow or rewrites a text. Glow keeps its own clock beside these comparisons. The
 * set registers itself with the mode at the first fix-up pass and withdraws in its destructor; the
 * arrows' home positions, which the bumps need, are read at the last pass.
 */
#include "game/hud/band/CBandSelectionOverlaySet.h"

#include <cmath>
#include <cstdio>

#include "framework/CFSystem.h"
#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"
#include "game/hud/band/BandHud.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/minigames/band/BandUnlocks.h"
#include "game/minigames/band/CBandGame.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
constexpr float kArrowBump = 16.0f;      // how far an arrow moves out as the choice steps
constexpr float kArrowReturn = 0.15f;    // seconds back to its place
constexpr float kGlowCycle = 1.5f;       // seconds of one glow cycle, its frames swapped at half
constexpr uint8_t kGlowAlpha = 127;

CGameMode_FennBand* band() { return static_cast<CGameMode_FennBand*>(g_globalData.m_pxBandMode); }

// The text named `format` with `index` from the overlay's own table.
void write(CFWorldNode* node, const char* format, int index) {
  CFWorldNodeStringOverlay* text = fAsStringOverlay(node);
  if (!text) return;
  char name[32];
  std::snprintf(name, sizeof name, format, index);
  // The overlay is given the name's CRC, not the text: index 3 with "BAND_MUSIC_%d" looks up
  // BAND_MUSIC_3.
  text->SetString(bkStringCRC(name, 0), 0);
}

void bump(CFWorldNode* node, float home, float by) {
  CFWorldNodeOverlay* arrow = fAsOverlay(node);
  if (!arrow) return;
  // Jumps out at once, then eases back. Both moves are measured from the stored home, so quick
  // steps that interrupt a return do not make the arrow drift.
  arrow->AlterToPositionX(home + by, 0.0f, 0, 0);
  arrow->AlterToPositionX(home, kArrowReturn, 0, 0);
}
}  // namespace

CBandSelectionOverlaySet::~CBandSelectionOverlaySet() {
  // Withdraws only if the mode still points here, so another set registered since then keeps its
  // place.
  if (CGameMode_FennBand* b = band(); b && b->m_pxSelectionSet == this) b->m_pxSelectionSet = nullptr;
}

void CBandSelectionOverlaySet::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeOverlaySet::PostLoadFixup(world, pass);
  const TECBandSelectionOverlaySetParameters* s = fBandSelectionOverlaySetSettings(entityClass);
  if (!s) return;
  if (pass == fFirstFixupPassNumber) {
    if (CGameMode_FennBand* b = band()) b->m_pxSelectionSet = this;
    // The glow waits hidden for an item that is new.
    for (const TFNodeValue* glow : {&s->glowFrameA, &s->glowFrameASecond, &s->glowFrameB, &s->glowFrameBSecond, &s->glow})
      bandhud::show(glow->node, false);
    // The screens need these five; without one that part of the screen stays empty.
    const struct {
      const TFNodeValue* value;
      const char* what;
    } needed[] = {{&s->instructionsText, "instructions text"},
                  {&s->trackName, "track name"},
                  {&s->instrumentName, "instrument name"},
                  {&s->leftArrow, "left arrow"},
                  {&s->rightArrow, "right arrow"}};
    for (const auto& n : needed)
      if (!n.value->node) bkPrintf("CBandSelectionOverlaySet: ERROR - no %s: left out\n", n.what);
  }
  if (pass == fLastFixupPassNumber) {
    const CFWorldNodeOverlay* arrows[2] = {fAsOverlay(s->leftArrow.node), fAsOverlay(s->rightArrow.node)};
    // A missing arrow gets 0, which goes unused because bump returns without an arrow.
    for (int k = 0; k < 2; ++k) m_afArrowX[k] = arrows[k] ? arrows[k]->properties[FOVERLAY_X].value : 0.0f;
  }
}

void CBandSelectionOverlaySet::Update() {
  const TECBandSelectionOverlaySetParameters* s = fBandSelectionOverlaySetSettings(entityClass);
  CGameMode_FennBand* b = band();
  if (s && b) {
    const int state = b->m_eState;
    const bool choosingInstrument = state == BANDSTATE_CHOOSEINSTRUMENT, choosingMusic = state == BANDSTATE_CHOOSEMUSIC;
    const int instrument = b->m_nSelectedInstrument, track = b->m_nMusicTrack;
    // A change of state takes this branch instead of the bump, so entering a screen with a
    // different choice moves no arrow. The bump also needs an earlier choice that is not negative,
    // which rules out the first one shown.
    if (state != m_nShownState) {
      bandhud::show(s->instrumentName.node, choosingInstrument);
      bandhud::show(s->instrumentNameCompanion.node, choosingInstrument);
      bandhud::show(s->trackName.node, choosingMusic);
      bandhud::show(s->trackNameCompanion.node, choosingMusic);
      bandhud::show(s->leftArrow.node, choosingInstrument || choosingMusic);
      bandhud::show(s->rightArrow.node, choosingInstrument || choosingMusic);
      // The instructions of the instrument chosen show beside the music's choice.
      bandhud::show(s->instructionsText.node, choosingMusic);
      for (int i = 0; i < BANDOVERLAY_INSTRUMENTS; ++i)
        bandhud::show(s->instructionPanels[i].node, choosingMusic && i == instrument);
    } else if ((choosingInstrument && instrument != m_nShownInstrument && instrument >= 0 && m_nShownInstrument >= 0) ||
               (choosingMusic && track != m_nShownTrack && m_nShownTrack >= 0)) {
      // The step's own way: it may wrap and pass locked items.
      b->m_nChoiceStep > 0 ? bump(s->rightArrow.node, m_afArrowX[1], kArrowBump)
                           : bump(s->leftArrow.node, m_afArrowX[0], -kArrowBump);
    }
    // A negative instrument means none is chosen, and the old texts are left as they are.
    if (instrument >= 0 && (instrument != m_nShownInstrument || state != m_nShownState)) {
      write(s->instrumentName.node, "BAND_INSTRUMENT_%d", instrument);
      write(s->instructionsText.node, "BAND_HOWTO_%d", instrument);
    }
    if (track != m_nShownTrack) write(s->trackName.node, "BAND_MUSIC_%d", track);
    int bit = BONUSBIT_NONE;
    if (choosingInstrument) bit = gBandInstrumentBit(instrument);
    if (choosingMusic) bit = gBandPieceBit(track);
    // Called every frame, even when the choice has not changed, because Glow advances its clock
    // here.
    Glow(s, gBandItemNew(g_globalData.m_pxGameProgress, bit, b->m_unSeenItems, gBandAllOpen(b)));
    // Stored last, since the comparisons above need the values of the frame before.
    m_nShownState = state;
    m_nShownInstrument = instrument;
    m_nShownTrack = track;
  }
  CFWorldNodeOverlaySet::Update();
}

void CBandSelectionOverlaySet::Glow(const TECBandSelectionOverlaySetParameters* s, bool on) {
  CFWorldNode* const first[2] = {s->glowFrameA.node, s->glowFrameB.node};
  CFWorldNode* const second[2] = {s->glowFrameASecond.node, s->glowFrameBSecond.node};
  if (!on) {
    // A negative time means the glow is off, so the nodes are hidden once and not on every frame.
    if (m_fGlowTime < 0.0f) return;
    m_fGlowTime = -1.0f;
    for (CFWorldNode* n : {first[0], first[1], second[0], second[1], s->glow.node}) bandhud::show(n, false);
    return;
  }
  const bool starting = m_fGlowTime < 0.0f;
  const bool wasSecond = !starting && m_fGlowTime >= kGlowCycle / 2;
  // The remainder carries over: 1.49 plus 0.02 wraps to 0.01, back in the first half.
  m_fGlowTime = starting ? 0.0f : std::fmod(m_fGlowTime + CFSystem::deltaTSeconds, kGlowCycle);
  const bool inSecond = m_fGlowTime >= kGlowCycle / 2;
  // Going on only at the start and at each swap lets the fade below run its full half cycle.
  // Moving from one new item straight to another keeps the cycle running.
  if (!starting && inSecond == wasSecond) return;
  for (int k = 0; k < 2; ++k) {
    bandhud::show(first[k], !inSecond);
    bandhud::show(second[k], inSecond);
  }
  bandhud::show(s->glow.node, true);
  // Out over the first half, back in over the second.
  if (CFWorldNodeOverlay* glow = fAsOverlay(s->glow.node)) {
    // The first half begins at full alpha and fades to 0 in 0.75 seconds, then the second half
    // brings it back to 127. Only the start needs the alpha set at once, as later halves begin
    // where the last fade was heading.
    if (starting) glow->AlterToAlpha(kGlowAlpha, 0.0f, 0);
    glow->AlterToAlpha(inSecond ? kGlowAlpha : 0, kGlowCycle / 2, 0);
  }
}

CFWorldNode* NodeFactory_CBandSelectionOverlaySet() { return gNodeFactory<CBandSelectionOverlaySet>(); }
