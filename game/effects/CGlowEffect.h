// Glows: a camera-facing square, standing on a corner, on which a texture is
// drawn as discs that spin, orbit, zoom in and fade. The alpha discs write
// only the frame's alpha, building a mask that the colour discs then fill;
// without alpha discs the colour discs carry their own alpha. A glow fades
// in and out with the effect, hides when too small on screen, can lag behind
// a moving node and can be a one-shot that ends with its first disc.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "nodes/CFWorldNodeEffect.h"

class CLoopArray;
struct TECGlowEffectParameters;

/// The discs a ring draws from its 16 vertices: 4 quads, or 5 wedges of three corners.
constexpr int GLOW_MAX_DISCS = 4;
constexpr int GLOW_MAX_WEDGES = 5;

class CGlowEffect : public CFWorldNodeEffect {
 public:
  struct SDisc {
    float progress;  // 0-1
    float textureAngle;
    float orbitAngle;
    float spin;  // radians per second
    float scale;
    const uint32_t* colour;  // one of the node's colour words; colour discs only
  };

  CGlowEffect();
  ~CGlowEffect() override;
  /// At pass 0: the rings, their slots' angles, the callback, then the block applied.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  /// Both rings start again with one fresh disc each.
  void Reset() override;
  int CalculateBounds() override;
  /// The intensity from the float pointed to (0 for null); returns 1.
  int UserFunction4(void* intensity) override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  int TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) override;

  static void EffectCallback(CFWorldNodeEffect* node, void* data, EFEffectCallbackReason reason);
  /// A new disc at the ring's front (the oldest overwritten when full); false when the ring has no room.
  bool EmitDisc(CLoopArray* ring, int growing, float scaleFactor);
  void UpdateDiscs(CLoopArray* ring, float spinSwitch, float growth, float scaleFactor, float x, int n);
  /// The ring's discs, oldest first, into out: the vertices written.
  int PlotDiscs(CLoopArray* ring, const float (*corners)[4], _TBPrimVertex* out);
  /// Spins, alpha reference, radius, colours, linger and bounds from the block, and one fresh disc a ring.
  void ApplyParameterBlock();

  static TBRenderStateBlock ms_xRenderStateBlock;
  static uint32_t ms_xZeroAlphaColour;

  CLoopArray* alphaDiscs = nullptr;
  CLoopArray* colourDiscs = nullptr;
  uint32_t firstColour = 0, secondColour = 0;
  const uint32_t* currentColour = &firstColour;
  float onScreenSize = 0.0f;
  int32_t fade = 0;  // 65536 fully visible
  int32_t alphaReference = 0;
  float alphaSpin = 0.0f, colourSpin = 0.0f;
  float ringAngle = 0.0f;
  float radius = -1.0f, drawnRadius = 0.0f;
  float intensity = 1.0f;
  float fadeTimer = 0.0f;
  int32_t fadingIn = 0;
  float drawnPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t fadeEnabled = 1;

 private:
  const TECGlowEffectParameters& Values() const;
  void Restart(CLoopArray* ring, int growing, float scaleFactor);
};

CFWorldNode* NodeFactory_CGlowEffect();
