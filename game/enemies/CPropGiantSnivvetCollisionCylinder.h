// A collision shape of the giant-form levels in the player's collision
// group: whatever hits it hits the player.
#pragma once
#include "game/props/CPropBase.h"

class CPropGiantSnivvetCollisionCylinder : public CPropBase {
 public:
  /// The prop's parse; with a body it joins the player's collision group.
  void ParseNode(CFMode_World* world) override;
  /// The first player's Hit with the same arguments; 0 without a player prop.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
};

CFWorldNode* NodeFactory_CPropGiantSnivvetCollisionCylinder();
