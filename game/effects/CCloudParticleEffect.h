// Cartoon clouds: dangerous particles drawn as camera-facing squares in up
// to three passes, last slot first: an outline in the cloud colour, the body
// inset within it, and loop lines in the cloud colour over every k-th slot.
// Particles fade in and out by their size, or by their alpha through alpha
// tests. Hits, emission, motion and the save record are the dangerous
// particles'.
#pragma once
#include <cstdint>

#include "game/effects/CFxDangerousParticle.h"

struct TECCloudParticleEffectParameters;

constexpr uint8_t CLOUD_MIRROR_U = 1;  // a slot's texture mirrored across
constexpr uint8_t CLOUD_MIRROR_V = 2;  // and up and down

class CCloudParticleEffect : public CFxDangerousParticle {
 public:
  ~CCloudParticleEffect() override;
  /// The dangerous particles' fix-up; on the first pass the cloud colour, the block's alpha set to 127 and each
  /// slot's two mirroring bits (two draws a slot, each set below 50 of 100, while its switch is on).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The outline, body and loop-line passes over the living particles.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// The block's cloud values, or null.
  const TECCloudParticleEffectParameters* CloudValues() const;

  uint8_t cloudColour[3] = {0, 0, 0};
  uint8_t* mirrorBits = nullptr;  // CLOUD_MIRROR_* for each of mirrorSlots slots
  int32_t mirrorSlots = 0;

 private:
  enum Pass { kOutline, kBody, kLoopLines };
  void renderPass(Pass pass, const TECCloudParticleEffectParameters& v);
};

CFWorldNode* NodeFactory_CCloudParticleEffect();
