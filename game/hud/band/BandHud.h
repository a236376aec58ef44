// What the band's HUD nodes share: showing an overlay that may be missing,
// and the instrument a HUD set belongs to.
#pragma once

class CFWorldNode;
class CPropBandInstrument;

namespace bandhud {
/// Shows and enables, or hides and disables, a node that may be missing; nothing when it is already so.
void show(CFWorldNode* node, bool on);
/// The band's instrument whose HUD set is `set` while the player holds it, or null.
CPropBandInstrument* heldInstrumentOf(const CFWorldNode* set);
}  // namespace bandhud
