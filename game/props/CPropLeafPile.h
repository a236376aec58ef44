// The leaf pile: a prop that borrows a falling-leaves effect of its pile
// type from the level's leaf manager when the player comes near, so that a
// few pooled effects serve every pile of a level. The manager may take the
// effect back for another pile; this pile then asks again.
#pragma once

#include "game/props/CPropBase.h"

class CPropLeafPile : public CPropBase {
 public:
  /// Nothing borrowed is given back, but the manager forgets this pile as the effect's owner.
  ~CPropLeafPile() override;
  /// The prop's; then, without an effect, one asked for while the player is near and not above the pile.
  void Update() override;

  CFWorldNode* m_pLeafEffect = nullptr;
};

CFWorldNode* NodeFactory_CPropLeafPile();
