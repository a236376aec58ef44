// One of the three characters a selection world offers: a game object whose
// class names its kind, the level it leads to and the node the highlight is
// put on. The selection controller writes whether it is available.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

struct TECSelectableCharacterParameters;

class CPropSelectableCharacter : public CPropGameObject {
 public:
  /// The game object's fix-up; on the first pass the node's class is kept.
  void PostLoadFixup(CFMode_World* world, int pass) override;

  /// The character's values, or null without its class.
  const TECSelectableCharacterParameters* Settings() const;
  /// The kind of seed that unlocks it (7 or 8), or any other kind for one always available.
  int32_t Kind() const;
  /// Where the highlight goes: the class's marker node, else the character.
  CFWorldNode* HighlightTarget();

  CFEntityClass* m_pxEntityClass = nullptr;
  int32_t m_bAvailable = 0;
};

/// The character a node is, or null for any other node.
CPropSelectableCharacter* fSelectableCharacter(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropSelectableCharacter();
