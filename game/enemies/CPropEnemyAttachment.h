// The prop that rides on a patrolling enemy until a blow knocks it off: then
// it plays its fall and hides itself when the fall has ended.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

class CPropEnemyAttachment : public CPropGameObject {
 public:
  /// The game object's; while falling, hidden once its actor no longer plays its fall.
  void Update() override;

  int32_t falling = 0;  // set by the enemy's Hit state as it knocks the attachment off
};

CFWorldNode* NodeFactory_CPropEnemyAttachment();
