// The objective sprite pickup: a sprite pickup that counts towards one of the
// level's 17 objective kinds, as the level objective pickup does, and plays no
// collect sound.
#pragma once
#include "game/props/CRefPointSpritePickup.h"

class CRefPointObjectiveSpritePickup : public CRefPointSpritePickup {
 public:
  /// The sprite pickup's; at the last pass, when its class counts it, its index among the kind's pickups.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The pickup base's alone, then the objective's bit, count and HUD counter.
  void CollectPickup() override;

  int32_t objectiveKind = -1;  // -1: counts for no objective
  int32_t objectiveIndex = -1;
};

CFWorldNode* NodeFactory_CRefPointObjectiveSpritePickup();
