// The laser beam: a flickering textured ribbon from the node along its +Z
// axis for the beam length, with an end cap at each end and an optional
// narrower core, a spinning muzzle disc at the start, an optional row of
// pulsing sprites travelling along it and a camera-facing impact sprite at
// the far end. Its first child (an impact effect) and the first node
// attached to it (a hit effect) are kept switched on at the far end while
// the game's flags ask. Placed by the world file, or aimed each frame by
// game code through SetTarget.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

struct TECLazerEffectParameters;
class CFWorldNodeRoom;

class CFxLazer : public CFWorldNodeEffect {
 public:
  CFxLazer();
  /// Last pass: the block's length, the impact and hit effects found and switched off; pass 0: layer 90.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Scroll, spin, this frame's width and alpha, the impact and hit effects; then the life cycle.
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// The beam is never culled.
  int TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) override;

  /// Aims the beam from start at target (its length the distance); a room given re-parents the node under it.
  void SetTarget(float* start, float* target, CFWorldNodeRoom* room);
  /// When the laser finishes, its impact and hit effects are switched off.
  static void EffectCallback(CFWorldNodeEffect* node, void* data, EFEffectCallbackReason reason);

  /// Speeds and steps of the travelling sprites.
  static constexpr float SPRITE_TRAVEL = 4.0f;       // spacings per second
  static constexpr float SPRITE_TURN = 0.2f;         // radians more than the one before
  static constexpr float SPRITE_PULSE_SPEED = 25.0f;  // radians per second
  static constexpr float SPRITE_PULSE_STEP = 1.0f;    // radians per sprite

  float beamLength = 1.0f;
  float bodyScroll = 0.0f;  // in texture repeats, 0 to 1
  float spinAngle = 0.0f;   // 0 to 2 pi
  float frameWidth = 0.0f;
  int32_t frameAlpha = 0;  // 0 to 127
  int32_t muzzleShown = 1;
  int32_t impactShown = 1;
  int32_t targetHit = 0;  // with impact shown, keeps the hit effect on; game code writes it
  CFWorldNodeEffect* impactEffect = nullptr;
  CFWorldNodeEffect* hitEffect = nullptr;

 private:
  const TECLazerEffectParameters* Values() const;
};

CFWorldNode* NodeFactory_CFxLazer();
