// Props for the player's tests: one that answers as any kind of prop and
// counts the hits it takes, and a pickup that only counts its collections.
#pragma once

#include "game/props/CPickup.h"
#include "game/props/CPropBase.h"

namespace player_world {

struct KindProp : CPropBase {
  int GetType() override { return kind; }
  int Hit(EQMVHitType hitKind, CPropBase*, float*, float*, float) override {
    ++hits;
    lastHit = hitKind;
    return 0;
  }
  int kind = QMVPROPTYPE_PROPBASE;
  int hits = 0;
  EQMVHitType lastHit = EQMVHitType(-1);
};

struct CountingPickup : CPickup {
  void CollectPickup() override { ++collections; }
  int collections = 0;
};

}  // namespace player_world
