// The asteroids minigame's shield: the engine's particle system with a mesh
// of its own, an instance of the class's actor placed by the node's
// transform, and a pulse: once a second the class's pulse effect is moved
// to the shield and switched on.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeParticleSystem.h"

class CFActorResource;
struct TECAsteroidsShieldEffectParameters;

/// Seconds between two pulses.
constexpr float ASTEROIDS_SHIELD_PULSE_INTERVAL = 1.0f;

class CFxAsteroidsShield : public CFWorldNodeParticleSystem {
 public:
  ~CFxAsteroidsShield() override;
  /// The particle system's fix-up; on the first pass the shield's own actor from the class's actor CRC, placed by
  /// the node's transform.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// A pulse when the interval has run, then the particle system's frame.
  void Update() override;
  /// The particles, then the shield's mesh.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// The block's shield values, or null.
  const TECAsteroidsShieldEffectParameters* ShieldValues() const;

  CFActorResource* shieldActor = nullptr;
  float pulseTimer = 0.0f;  // seconds since the last pulse
  int32_t pulses = 0;       // pulses fired since the fix-up

 private:
  void releaseActor();
};

CFWorldNode* NodeFactory_CFxAsteroidsShield();
