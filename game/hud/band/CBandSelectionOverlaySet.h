// The band's choice screens ("Band Selection Overlay Set"): while the player
// chooses an instrument its name shows between the two arrows; while the
// music is chosen the track's name does, with the chosen instrument's
// instructions and panel. An arrow bumps outwards as the choice steps its
// way. The set registers with the band mode and hides while the band plays.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeOverlaySet.h"

class CBandSelectionOverlaySet : public CFWorldNodeOverlaySet {
 public:
  ~CBandSelectionOverlaySet() override;
  /// First pass: the band mode's selection set from now on; a needed overlay missing is logged. Last pass: the
  /// arrows' places kept.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The screen of the band's state, the names of its choice.
  void Update() override;

  int32_t m_nShownState = -1;       // the band state last shown
  int32_t m_nShownInstrument = -1;  // the instrument and track whose names are written
  int32_t m_nShownTrack = -1;
  float m_afArrowX[2] = {};         // the left and right arrows' places
};

CFWorldNode* NodeFactory_CBandSelectionOverlaySet();
