// Exhaust smoke shaped by a spline authored relative to the effect: a ribbon
// of up to ten sections grows out along the spline from the effect's origin,
// its sections drifting by gradient noise and fading by age, while sprite
// particles travel the same spline, growing, slowing and changing colour.
// Switched on it grows for one section life and holds; switched off it
// dissolves from the origin outwards and finishes once nothing is left.
#pragma once
#include <cstdint>

#include "display/renderstate.h"
#include "game/effects/CLoopArray.h"
#include "nodes/CFWorldNodeEffect.h"

class CSplineBase;
struct TECHotRodSmokeEffectParameters;

/// A piecewise-linear curve of up to 10 points.
struct CHotRodEnvelope {
  /// The first point's y at or below the first x, the last's at or beyond the last x, else the line between.
  float Lookup(float x) const;
  float points[10][2] = {};
  int32_t count = 0;
};

struct CFxHotRodSmokeParticle {
  float age = 0.0f;   // 0 to 1
  float rate = 0.0f;  // age per second
  int32_t frame = 0;
  float size = 0.0f;
  uint32_t flags = 0;  // HOTROD_PARTICLE_ALIVE
};
constexpr uint32_t HOTROD_PARTICLE_ALIVE = 0x80000000u;

class CFxHotRodSmoke : public CFWorldNodeEffect {
 public:
  static constexpr int MAX_SECTIONS = 10;

  CFxHotRodSmoke();
  ~CFxHotRodSmoke() override;
  /// First pass: the particles, the section ring and its points (with a ribbon texture), the spline.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Shared by every node; made by the first construction and kept to the end of the run.
  static CHotRodEnvelope* ms_pxSplineWidthEnvelope;
  static CHotRodEnvelope* ms_pxParticleSizeEnvelope;
  static CHotRodEnvelope* ms_pxParticleSpeedEnvelope;
  static CHotRodEnvelope* ms_pxSplineAlphaEnvelope;
  static TBRenderStateBlock ms_xRenderStateBlock;

  /// The age of the k-th section from the newest.
  float& SectionAge(int k) const;
  int Sections() const { return sections.used; }

  int32_t particleCount = 0;
  CFxHotRodSmokeParticle* particles = nullptr;
  float particleSpeedScale = 1.0f;
  float particleAlphaScale = 1.0f;
  CLoopArray sections;
  float sectionTimer = 0.0f;
  float particleTimer = 0.0f;
  CSplineBase* spline = nullptr;
  float (*sectionPoints)[4] = nullptr;  // 0 the anchor, then newest to oldest
  float* sectionWidths = nullptr;
  int32_t (*sectionColours)[4] = nullptr;
  float textureScroll = 0.0f;
  float leftU = 0.0f, rightU = 1.0f;
  float noisePhase = 0.0f;
  int32_t running = 0;
  int32_t stopping = 0;
  float colours[4][4] = {};

 private:
  const TECHotRodSmokeEffectParameters& Values() const;
  bool HasRibbon() const { return sectionPoints != nullptr; }
  /// Takes sections k and older off the ring.
  void DropSections(int k);
  void ReleaseStorage();
  void RenderRibbon();
  void RenderParticles();
};

CFWorldNode* NodeFactory_CFxHotRodSmoke();
