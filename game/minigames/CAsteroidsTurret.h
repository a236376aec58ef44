// The asteroids player's turret ("Asteroids Turret"): it turns after the
// remote's pointer, within its class's turn limit either side, and each
// press of B fires its laser at the field along its aim, switching on the
// class's laser effect. The world's "DPD Pointer" node is the pointer the
// player aims with: shown while the game is played, hidden under a screen.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeRefPoint.h"

class CAsteroidsController;
struct TECAsteroidsTurretParameters;

class CAsteroidsTurret : public CFWorldNodeRefPoint {
 public:
  /// Updated every frame.
  CAsteroidsTurret();
  ~CAsteroidsTurret() override;
  /// At the first pass the world's pointer node.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The aim from the pointer; a new press of B fires.
  void Update() override;

  /// The aim for a pointer at `pointerX` (-1 left edge to 1 right edge): radians, within the turn limit.
  float AimFor(float pointerX) const;
  const TECAsteroidsTurretParameters* Settings() const;

  static CFWorldNode* m_pDPDPointer;  // the pointer node of the turret in play, or null
  CAsteroidsController* m_pxController = nullptr;  // given by the controller at its fix-up
  float m_fFieldAngle = 0.0f;  // radians, given by the controller
  float m_fYaw = 0.0f;         // the current aim, radians
  int32_t m_boFireHeld = 0;    // B was down last frame
  int32_t m_nShots = 0;
};

/// The turret `node` is, or null.
CAsteroidsTurret* gAsteroidsTurretOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CAsteroidsTurret();
