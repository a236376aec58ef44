// The halftone screen pattern: a tiled dot texture laid over what one render
// layer draws, and only there. The layer's objects mark the frame's alpha
// channel (the batch clears it first and draws them opaque), then a
// full-screen quad adds the pattern in proportion to that alpha. The pattern
// fades down while the camera moves or turns fast, so the fixed screen
// pattern does not swim over the scenery. Styles 0 and 1 serve the object
// batches at layers -54 and -52; the effects batch at layer 92 uses style 0
// unfaded. Each style has at most one node: the last fixed up.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "nodes/CFWorldNodeRefPoint.h"

class CFMode_World;

// Tuning values.
extern int HALFTONE_EFFECT_STYLE_EFFECTS;     // the style the effects batch draws
extern int HALFTONE_EFFECT_RGB;               // grey of the object pattern at full fade (0-127)
extern int HALFTONE_EFFECT_RGB_UNFADED;       // grey of the effects pattern
extern float HALFTONE_EFFECT_SPEED_FAC;       // fade lost per world unit the camera moved in a frame
extern float HALFTONE_EFFECT_TURN_FAC;        // fade lost per unit of 1 - cos of the camera's turn in a frame
extern float HALFTONE_EFFECT_FADE_ON_SPEED;   // per second while the fade rises
extern float HALFTONE_EFFECT_FADE_OFF_SPEED;  // per second while it falls
extern float HALFTONE_EFFECT_MIN_ALPHA;       // the lowest fade target
extern float HALFTONE_EFFECT_UV_UNFADED;      // pattern repeats across the screen in the effects quad

constexpr float HALFTONE_EFFECT_UV = 32.0f;  // pattern repeats across the screen in the object quad
constexpr int HALFTONE_EFFECT_STYLES = 2;

class CFxHalftone : public CFWorldNodeRefPoint {
 public:
  CFxHalftone();
  /// Leaves its style without a node, whichever node held it.
  ~CFxHalftone() override;
  /// On the first pass: registers as its block's style's node (0 or 1; any other registers nothing).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The fade step after the camera's move and turn since the last update.
  void Update() override;
  /// The full-screen pattern quad over the marked alpha; unfaded: the effects quad.
  void Render(int unfaded);

  /// data: the style of an object batch, or -1 for the effects batch.
  static void RenderCallback_StartBatch(CFMode_World* world, void* data);
  static void RenderCallback_EndBatch(CFMode_World* world, void* data);

  static CFxHalftone* s_pxFxHalftoneInstance[HALFTONE_EFFECT_STYLES];

  float fade = 1.0f;
  float fadeTarget = 1.0f;
  float fadeSpeed = 5.0f;
  float previousViewDirection[4] = {0, 0, 0, 1};
  float previousCameraPosition[4] = {0, 0, 0, 1};
  float appliedFade = 1.0f;
  _TBPrimVertex objectQuad[4] = {};
  _TBPrimVertex effectsQuad[4] = {};
  int32_t style = -1;  // the registered style, -1 when none
};

CFWorldNode* NodeFactory_CFxHalftone();
/// The batch pair into the world modes' render table.
void gInstallHalftoneBatch();
