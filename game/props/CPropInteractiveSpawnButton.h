// The spawn button: a button that brings a hidden object out. The object is
// hidden, disabled and out of the simulation from load; every activation
// shows it again, moved to the button first when the class asks.
#pragma once
#include <cstdint>

#include "game/props/CPropInteractiveButton.h"

class CPropInteractiveSpawnButton : public CPropInteractiveButton {
 public:
  /// The button's; at the first pass the spawned object, at the last it is hidden, disabled and excluded.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The button's; an activation shows the spawned object (teleported to the button when asked).
  void Activate(int activate) override;

  CFWorldNode* m_pSpawnedObject = nullptr;
  int32_t m_bTeleportToButton = 0;
};

CFWorldNode* NodeFactory_CPropInteractiveSpawnButton();
