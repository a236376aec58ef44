// Old cine film over the whole picture: a textured overlay, up to four dark
// vertical scratches that wander sideways and flicker, and up to eight
// short-lived blemishes (dust and burn marks) that lighten or darken where
// they pop up. A screen-space node: drawn in the foreground at layer 95,
// always, whatever the camera sees.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "nodes/CFWorldNodeRefPoint.h"

class CFMode_World;

constexpr int OLDFILM_SCRATCH_LINES = 4;
constexpr int OLDFILM_SCRATCH_VERTICES = 30;
constexpr int OLDFILM_BLEMISHES = 8;

class CFxOldFilm : public CFWorldNodeRefPoint {
 public:
  struct TScratchLine {
    int32_t active = 0;
    _TBPrimVertex vertices[OLDFILM_SCRATCH_VERTICES] = {};
    float x = 0.0f;
    float speed = 0.0f;  // screen units a frame
    int32_t alpha = 0;
    int32_t acceleratingRight = 1;
    float age = 0.0f;
    float lifetime = 0.0f;
  };
  struct TBlemish {
    int32_t active = 0;
    _TBPrimVertex vertices[4] = {};  // a triangle strip
    float centre[4] = {};
    float size = 0.0f;  // centre to each corner
    int32_t alpha = 0;
    float age = 0.0f;
    float lifetime = 0.0f;
    int32_t subtractive = 0;
    float rotation = 0.0f;
    int32_t type = 0;  // which of the four blemish textures
  };

  /// The overlay quad across the screen; every line and blemish inactive.
  CFxOldFilm();
  /// Every pass: shown, updated and drawn every frame at foreground layer 95, the block's blemish and scratch
  /// values taken.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The chances of new scratches and a blemish, then the lines' and blemishes' steps.
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// The first inactive blemish started at a random place; nothing when all eight are in use.
  void StartBlemish();
  /// One frame of an active line: age, sideways wander, flicker and its strip.
  void UpdateScratchLine(TScratchLine& line);

  _TBPrimVertex overlayQuad[4] = {};
  float blemishChance = 0.0f;
  float blemishSizeFactor = 1.0f;
  int32_t scratchAlphaRange = 1;
  TScratchLine scratchLines[OLDFILM_SCRATCH_LINES];
  TBlemish blemishes[OLDFILM_BLEMISHES];
};

CFWorldNode* NodeFactory_CFxOldFilm();
