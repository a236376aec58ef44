/*
 * Lets a HUD set find out each frame whether its own instrument is being played, and switches
 * nodes that may be missing.
 */
#include "game/hud/band/BandHud.h"

#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/props/CECFennBandClasses.h"
#include "game/minigames/band/CPropBandInstrument.h"
#include "world/CFWorldNode.h"

namespace bandhud {
void show(CFWorldNode* node, bool on) {
  // Comparing with the shown flag first means callers can ask every frame without repeating the
  // node calls.
  if (!node || ((node->nodeFlags & FNODE_SHOWN) != 0) == on) return;
  node->ShowNode(on ? 1 : 0);
  node->EnableNode(on ? 1 : 0);
}

CPropBandInstrument* heldInstrumentOf(const CFWorldNode* set) {
  auto* band = static_cast<CGameMode_FennBand*>(g_globalData.m_pxBandMode);
  if (!band || !set || band->m_eState != BANDSTATE_PLAYING) return nullptr;
  const int held = band->m_nSelectedInstrument;
  if (held < 0 || held >= BAND_INSTRUMENTS || !band->m_apxInstruments[held]) return nullptr;
  auto* instrument = static_cast<CPropBandInstrument*>(band->m_apxInstruments[held]);
  const TECFennBandInstrumentParameters* s = instrument->Settings();
  // The settings' overlay node is the only link between set and instrument.
  return s && s->hudOverlay.node == set ? instrument : nullptr;
}
}  // namespace bandhud
