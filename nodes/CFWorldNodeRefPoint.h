// Reference points (type 4, "refpoint"): placed transforms with the advanced
// node's rendering hooks and nothing more, the base of many game nodes; and
// the reference point that keeps a 16-bit copy of its entity class's text for
// other code to read.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeAdvanced.h"

class CFWorldNodeRefPoint : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeRefPoint(EFWorldNodeSubType subType = 0)
      : CFWorldNodeAdvanced(FNODETYPE_REFERENCEPOINT, subType) {}
};

/// Made only by its factory, which puts it in midground layer 1 and polls its midground pass.
class CFWorldNodeTextHolderRefPoint : public CFWorldNodeRefPoint {
 public:
  CFWorldNodeTextHolderRefPoint() = default;
  /// Every pass: shown as it is enabled, polled as it is shown, and the class's text copied (empty without one).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Draws nothing.
  void Render_Midground(TFRoomViewInfo*) override {}

  unsigned short text[128] = {};  // ended by 0
};

CFWorldNode* NodeFactory_CFWorldNodeRefPoint();
CFWorldNode* NodeFactory_CFWorldNodeTextHolderRefPoint();
