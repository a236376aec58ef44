// The save point: a button that starts an in-game save when the player
// attacks it in a story game. Its hits never press it as a button; after the
// load-save manager hands its buffer back it waits a cool-down before it
// takes another.
#pragma once
#include <cstdint>

#include "game/props/CPropInteractiveButton.h"

/// Seconds after the buffer comes back before the save point takes another hit.
constexpr float SAVEPOINT_COOLDOWN = 1.5f;

class CPropInteractiveSavePoint : public CPropInteractiveButton {
 public:
  /// The button's, then the cool-down and the wait for the manager's buffer.
  void Update() override;
  /// The player's attack (kind 0) in its Attack state in a story game opens a save: 1; anything else 0.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
  int GetType() override { return QMVPROPTYPE_INTERACTIVESAVEPOINT; }

  float m_fSaveCooldown = 0.0f;
  int32_t m_bCoolingDown = 0;
  int32_t m_bSaveRequested = 0;
};

CFWorldNode* NodeFactory_CPropInteractiveSavePoint();
