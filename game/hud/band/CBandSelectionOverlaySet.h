// The band's choice screens ("Band Selection Overlay Set"): while the player
// chooses an instrument its name shows between the two arrows; while the
// music is chosen the track's name does, with the chosen instrument's
// instructions and panel. An arrow bumps outwards as the choice steps its
// way; an item unlocked and not yet chosen glows as new. The set registers with the band mode and hides while the band plays.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeOverlaySet.h"

struct TECBandSelectionOverlaySetParameters;

class CBandSelectionOverlaySet : public CFWorldNodeOverlaySet {
 public:
  ~CBandSelectionOverlaySet() override;
  /// First pass: the band mode's selection set from now on; a needed overlay missing is logged. Last pass: the
  /// arrows' places kept.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The screen of the band's state, the names of its choice.
  void Update() override;

  /// The new-item glow shown and cycling, or hidden.
  void Glow(const TECBandSelectionOverlaySetParameters* s, bool on);

  int32_t m_nShownState = -1;       // the band state last shown
  int32_t m_nShownInstrument = -1;  // the instrument and track whose names are written
  int32_t m_nShownTrack = -1;
  float m_afArrowX[2] = {};         // the left and right arrows' places
  float m_fGlowTime = -1.0f;        // seconds into the new-item glow's cycle; negative while it is hidden
};

CFWorldNode* NodeFactory_CBandSelectionOverlaySet();
