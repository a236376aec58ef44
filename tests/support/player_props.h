// Props for the player's tests: one that answers as any kind of prop and
// counts the hits it takes, and a pickup that only counts its collections.
#pragma once

#include <cstring>

#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPickup.h"
#include "game/props/CPropBase.h"
#include "simulation/body.h"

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

/// A kind prop of the prop-base class on a body of its own, for contacts with the player's body; given its class
/// once the runtime runs and rid of it before the runtime stops.
struct TouchableProp {
  void SetUp() {
    propClass = EntityClassFactory_PropBase();
    prop.CFWorldNode::entityClass = propClass;
    prop.classNameCrc = fPropBaseDescriptor.nodeClassCrc;
    std::memset(&body, 0, sizeof body);
    body.owner = static_cast<CFWorldNode*>(&prop);
  }
  void TearDown() {
    prop.CFWorldNode::entityClass = nullptr;
    fDestroyEntityClass(propClass);
  }
  CFEntityClass* propClass = nullptr;
  KindProp prop;
  _TBBody body;
};

struct CountingPickup : CPickup {
  void CollectPickup() override { ++collections; }
  int collections = 0;
};

}  // namespace player_world
