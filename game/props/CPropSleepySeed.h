// The sleepy seed: a prop pickup whose collected state survives level starts
// and that the seed locator tracks.
#pragma once
#include "game/props/CPropPickup.h"

class CPropSleepySeed : public CPropPickup {
 public:
  /// The prop pickup's; at the last pass the locator range and the locator's list.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// A collected seed stays hidden and disabled whatever is asked.
  void ShowNode(int show) override;
  void EnableNode(int enable) override;
  /// The prop pickup's, then the locator's and the game's counts of its kind.
  void CollectPickup() override;
  /// Taken in this level: its bit clear in the current block (story mode) or the level's stored one.
  bool Collected() const;

  float locatorRange = 10.0f;
};

CFWorldNode* NodeFactory_CPropSleepySeed();
