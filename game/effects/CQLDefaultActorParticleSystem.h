// The game's particle effect drawn as actors: the engine's actor particles
// with births spread along the emitter's path, even arcs, start offsets, and
// a floor the actors rest on by their size, losing horizontal speed and spin
// on each bounce; the blend mode can be held for their drawing.
#pragma once

#include "nodes/CFWorldNodeActorParticleSystem.h"

struct TECQLDefaultActorParticleSystemParameters;

/// An actor's bounding radius to the share of its size a particle rests on.
constexpr float ACTOR_PARTICLE_SYSTEM_RADIUS_BODGE = 0.8f;

class CQLDefaultActorParticleSystem : public CFWorldNodeActorParticleSystem {
 public:
  CQLDefaultActorParticleSystem() = default;
  ~CQLDefaultActorParticleSystem() override = default;
  /// The engine's fix-up, then the node's own block.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Emission, motion and ageing in place of the engine's, then the effect's life cycle.
  void Update() override;
  /// The engine's actor drawing, the blend mode held through it when the block asks.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Where a newborn starts: the emitter with even spread, else fraction of the way from the emitter's last
  /// place to its current one.
  virtual void SetParticleStartPosition(_TFParticle* particle, float fraction);

  const TECQLDefaultActorParticleSystemParameters* parameters = nullptr;
  float horizontalFloorFactor = 1.0f;
  float spinFloorFactor = 1.0f;
  float actorRadiusFactor = 0.0f;

 private:
  void emitBatch(const TECDefaultParticleSystemParameters& p);
  void moveParticles(const TECDefaultParticleSystemParameters& p);
};

CFWorldNode* NodeFactory_CQLDefaultActorParticleSystem();
