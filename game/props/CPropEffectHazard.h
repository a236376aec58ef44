// The effect hazard: a hazard whose harm effect nodes carry; it keeps its
// own class beside the hazard's and is otherwise the hazard.
#pragma once
#include "game/props/CPropHazard.h"

struct TECEffectHazardParameters;

class CPropEffectHazard : public CPropHazard {
 public:
  /// The hazard's; first pass: the effect class.
  void PostLoadFixup(CFMode_World* world, int pass) override;

  TECEffectHazardParameters* m_pEffectClass = nullptr;
};

CFWorldNode* NodeFactory_CPropEffectHazard();
