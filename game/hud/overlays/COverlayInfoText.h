// The info text set: an overlay set that gathers nothing, animates nothing
// and runs no action list, so it shows nothing. Its class is parsed and fixed
// up, and not read.
#pragma once

#include "nodes/CFWorldNodeOverlaySet.h"

class COverlayInfoText : public CFWorldNodeOverlaySet {
 public:
  ~COverlayInfoText() override = default;
  /// The node's own fix-up (its class's), not the set's: no overlays are gathered.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Nothing.
  void Update() override {}
};

CFWorldNode* NodeFactory_COverlayInfoText();
