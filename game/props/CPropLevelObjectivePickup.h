// The level objective pickup: a prop pickup that also counts towards one of
// the level's 17 objective kinds and shows that kind's HUD counter.
#pragma once
#include "game/props/CPropPickup.h"

class CPropLevelObjectivePickup : public CPropPickup {
 public:
  /// The prop pickup's; at the last pass, while its class tracks progress, its index among the kind's pickups. A
  /// kind outside the 17 leaves an ordinary prop, logged.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The prop pickup's (with the collect sound), then the objective's bit, count and HUD counter.
  void CollectPickup() override;
  /// The prop pickup's record, then the next transform's position packed.
  int UserFunction1(void*) override;
  /// Reads it back; the position after the pickup's status.
  int UserFunction2(void*) override;

  int32_t objectiveKind = -1;  // -1: counts for no objective
  int32_t objectiveIndex = -1;
};

CFWorldNode* NodeFactory_CPropLevelObjectivePickup();
