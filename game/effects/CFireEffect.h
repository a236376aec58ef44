// The fire: flame sections that rise from the node's base, speeding up as
// they go, drawn as a camera-facing ribbon through them whose alpha falls
// toward the top and whose alpha-test threshold wanders by noise, so that the
// visible flame licks up and down; an optional scrolling overlay over it and
// a glow sprite once the fire is big enough on the screen. A sky fire stands
// 500 units from the camera on a heading instead, drawn without depth test.
#pragma once
#include <cstdint>

#include "game/effects/CLoopArray.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECFireEffectParameters;
struct _TBPrimVertex;

constexpr int FIRE_EFFECT_SECTIONS = 9;
constexpr float FIRE_EFFECT_HEIGHT_FACTOR = 1.25f;  // of the guide cylinder's height
constexpr float FIRE_EFFECT_SKY_DISTANCE = 500.0f;
constexpr float FIRE_EFFECT_GLOW_START = 0.06f;     // of the screen's width
constexpr float FIRE_EFFECT_GLOW_FADE = 0.03f;

/// One rising section of flame (60 bytes in its ring).
struct TFireSection {
  float height;  // above the base
  float speed;   // units per second, upward
  float v;       // the texture's v where it was born
  float spare[12];
};
static_assert(sizeof(TFireSection) == 60, "fire sections are 60-byte records");

class CFireEffect : public CFWorldNodeEffect {
 public:
  CFireEffect();
  ~CFireEffect() override;
  /// At pass 0: the sections' ring, the size from the guide cylinder and the node's scale, the layer and
  /// pass; a fire of no height or radius, or of no rise speed, is refused (logged, finished).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The sections rise; a new one starts at the base each time the newest has risen a section's spacing.
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  void Render_Midground(TFRoomViewInfo* view) override;

  /// The ribbon's vertices, base first, into out (2 per point, at most 2 × (sections + 2)); their count.
  int PlotFlame(_TBPrimVertex* out, const float* base);
  /// The alpha-test threshold (0-255) at the noise's time.
  int Threshold() const;

  CLoopArray sections;
  float height = 0.0f, radius = 0.0f;
  float riseSpeed = 0.0f;  // units per second of new sections
  float scroll = 0.0f;     // texture v of the base
  float noiseTime = 0.0f;
  uint8_t refused = 0;

 private:
  TECFireEffectParameters* Values() const;
  /// The base of the fire: the node's, or the sky fire's place around the camera.
  void Base(float* out) const;
  void Draw();
};

CFWorldNode* NodeFactory_CFireEffect();
