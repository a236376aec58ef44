// The advanced node: the base of every node of types 0 to 13, which move
// through rooms and are drawn. The sector passes reach it for the movement
// integration after the update (PostUpdate); its own record, render passes
// and visibility belong to the node classes built on it.
#pragma once
#include "world/CFWorldNode.h"

// A transform's teleported flag: the next end-of-update commit only clears it.
constexpr uint32_t FTRANSFORM_TELEPORTED = 0x08000000u;

class CFWorldNodeAdvanced : public CFWorldNode {
 public:
  /// Sets the movable flag: an advanced node stays movable unless its record makes it static.
  CFWorldNodeAdvanced(EFWorldNodeType type, EFWorldNodeSubType subType);
  /// Integrates the node's motion into its next transform (called for nodes with the PostUpdate poll flag).
  virtual void PostUpdate() = 0;
};
