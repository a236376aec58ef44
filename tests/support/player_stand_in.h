// A player stand-in for effect tests: a prop in the player's slot with a
// rigid body of a given bounding radius (its own, in no simulation) at a
// place, that records every hit it is sent.
#pragma once
#include <cstring>
#include <vector>

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropBase.h"
#include "kernel/heap.h"
#include "simulation/body.h"

struct BodyPlayerStandIn : CPropBase {
  struct THit {
    EQMVHitType kind;
    bool withSource;
    float direction[4];
    float point[4];
    float amount;
  };

  /// In the player's slot at `at` with a body of bounding radius `radius`.
  static BodyPlayerStandIn* Place(const float* at, float radius) {
    gSetNodeFactory("CPropBase", NodeFactory_CPropBase);  // a prop is one only of a class with a factory
    auto* p = bkNew(0x100D) BodyPlayerStandIn();
    static_cast<CFWorldNode*>(p)->entityClass = fCreateEntityClass(&fPropBaseDescriptor);
    p->classNameCrc = fPropBaseDescriptor.nodeClassCrc;
    p->currentTransform = bkNew(0x100D) CFTransform(0u);
    p->currentTransform->AddRef(FREF_STRONG);
    p->geometryStorage.radius = radius;
    p->bodyStorage.geometry = &p->geometryStorage;
    p->body = &p->bodyStorage;
    p->MoveTo(at);
    g_globalData.m_apxPlayers[0] = p;
    return p;
  }
  /// Out of the player's slot and gone.
  static void Remove(BodyPlayerStandIn*& p) {
    if (!p) return;
    if (g_globalData.m_apxPlayers[0] == p) g_globalData.m_apxPlayers[0] = nullptr;
    CFEntityClass*& c = static_cast<CFWorldNode*>(p)->entityClass;
    fDestroyEntityClass(c);
    c = nullptr;
    delete p;
    p = nullptr;
  }
  ~BodyPlayerStandIn() override { body = nullptr; }  // the body is the stand-in's own, in no simulation

  /// The body and the transform at `at`.
  void MoveTo(const float* at) {
    for (int k = 0; k < 3; ++k) bodyStorage.position[k] = currentTransform->position[k] = at[k];
    bodyStorage.position[3] = 1.0f;
  }
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override {
    THit h{kind, source != nullptr, {}, {}, amount};
    if (direction) std::memcpy(h.direction, direction, sizeof h.direction);
    if (point) std::memcpy(h.point, point, sizeof h.point);
    hits.push_back(h);
    return 1;
  }

  std::vector<THit> hits;
  _TBBody bodyStorage{};
  _TBCollisionGeometry geometryStorage{};
};
