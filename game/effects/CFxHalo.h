// Halos: a camera-facing glow sprite at the node, whose colour pulses between
// the two colours of its block in one of six modes (steady, regular, random
// hold, slow rise and fast fall, double blink, late double blink). It fades
// with the camera distance and, when directional, with how squarely its node
// faces the camera. All halos of a frame go out as one batch in foreground
// layer 80: the world's callbacks lock the shared vertex buffer once, and a
// run of halos with the same texture and blend mode is one draw.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "nodes/CFWorldNodeEffect.h"

class CFMode_World;
struct TECHaloEffectParameters;
struct _TBTexture;

class CFxHalo : public CFWorldNodeEffect {
 public:
  CFxHalo();
  /// At pass 0: the fade distances, layer 80, the transform's flags, the pulse's start and the stagger.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The pulse steps and the colour follows; then the effect's life cycle.
  void Update() override;
  /// The pulse starts again from the block's stagger fraction.
  void Reset() override;
  /// Four vertices into the open batch, unless there is no room, it faces away or it is too far.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Opens the frame's batch: the shared buffer locked for whatever is free.
  static void RenderCallback_StartBatch(CFMode_World* world, void* data);
  /// Draws the open run and unlocks.
  static void RenderCallback_EndBatch(CFMode_World* world, void* data);

  static constexpr int HALO_EFFECT_BLEND_MODE = 0;

  static _TBPrimVertex* s_verts;
  static _TBPrimVertex* s_currVert;
  static int s_vertsAvail;
  static _TBTexture* s_pxCurrTexture;
  static int s_bRunTextureSet;  // a texture (maybe none) is bound for the open run
  static int s_eAlphaBlendMode;  // 4: none chosen yet
  static float s_fStaggerFraction;

  float alphaFactor = 1.0f;
  float pulsePosition = 0.0f;  // 0 colour 1, 1 colour 2
  float direction = 1.0f;      // +1 toward colour 2
  float hold = 0.0f;           // seconds of the current phase
  float ramp = 0.0f;           // seconds to cross between the colours in it
  uint8_t smooth = 1;
  float phaseTime = 0.0f;
  uint8_t colour[4] = {};
  float fadeStartSquared = 0.0f;
  float fadeEndSquared = 0.0f;

 private:
  TECHaloEffectParameters* Values() const;
  /// The start direction: drawn at random when the block asks for it.
  void PickDirection(const TECHaloEffectParameters& v);
  /// The pulse moved into its stagger, the steps the fix-up and Reset share.
  void EnterStagger(const TECHaloEffectParameters& v);
  /// Draws the written vertices (none for fewer than 4) and locks the buffer again.
  static void Flush(CFMode_World* world);
  static void DrawWritten(CFMode_World* world);
  static void Lock(CFMode_World* world);
};

CFWorldNode* NodeFactory_CFxHalo();
/// The batch pair into the world modes' render table.
void gInstallHaloBatch();
