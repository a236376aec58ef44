// The plain character of the asteroids minigame: a character node under a
// name of its own, with no behaviour beyond the character's.
#pragma once
#include "game/props/CPropCharacter.h"

class CPropAsteroidCharacter : public CPropCharacter {
 public:
  ~CPropAsteroidCharacter() override = default;
};

CFWorldNode* NodeFactory_CPropAsteroidCharacter();
