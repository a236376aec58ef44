// Cover-area effects: the game's sprite and actor particle systems whose new
// particles move onto a side or the top of a box, or onto a sphere, around
// the emitter, the area given by size or by another node's bounds.
#pragma once
#include <cstdint>

#include "game/effects/CQLDefaultActorParticleSystem.h"
#include "game/effects/CQLDefaultParticleSystem.h"

struct TECCoverAreaValues;

/// The emitter's turn, taken once a game frame, that box points are turned by.
struct TCoverAreaRotation {
  float matrix[4][4];
  int32_t frame = -1;  // the game frame it was taken in
};

class CCoverAreaSpriteEffect : public CQLDefaultParticleSystem {
 public:
  /// The sprite system's fix-up (sounds, intensity, start volume kept), then the node's own values.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The parent's start, then moved onto the area by its shape (any shape outside 0-3: left there).
  void SetParticleStartPosition(_TFParticle* particle, float fraction) override;
  /// Moved by a point on a side or the top of the box (nothing for a node's box without a node).
  void SetParticleStartPositionBox(_TFParticle* particle);
  /// Moved by a point on the sphere (nothing for a node's sphere without a node).
  void SetParticleStartPositionSphere(_TFParticle* particle);

  const TECCoverAreaValues* parameters = nullptr;
  TCoverAreaRotation emitterRotation;
};

class CCoverAreaActorEffect : public CQLDefaultActorParticleSystem {
 public:
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void SetParticleStartPosition(_TFParticle* particle, float fraction) override;
  void SetParticleStartPositionBox(_TFParticle* particle);
  void SetParticleStartPositionSphere(_TFParticle* particle);

  const TECCoverAreaValues* areaParameters = nullptr;
  TCoverAreaRotation emitterRotation;
};

CFWorldNode* NodeFactory_CCoverAreaSpriteEffect();
CFWorldNode* NodeFactory_CCoverAreaActorEffect();
