// Particle areas: a fixed number of camera-facing sprites (snow, dust,
// motes) kept alive in a sphere ahead of the camera or around the node. They
// drift, spin and walk a frame sheet; one that leaves the sphere fades out
// and is reborn inside it, so the cloud follows its centre without popping.
// Switching on and off ramps the live count up and down. The area keeps its
// vertices in a buffer of its own and rewrites a particle's alpha and
// texture coordinates only in the two draws after they change.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECParticleAreaEffectParameters;

/// Alpha per second at which a particle still alive is faded out early.
constexpr float PARTICLE_AREA_EFFECT_FADE_OFF_SPEED = 10.0f;
/// Multiplies the radius in the camera offset.
constexpr float PARTICLE_AREA_EFFECT_CAM_OFFSET_FAC = 1.0f;

class CFxParticleArea : public CFWorldNodeEffect {
 public:
  // Particle flags: two counts of draws that still rewrite the alpha or the texture coordinates.
  enum : uint32_t {
    ALPHA_DIRTY_SHIFT = 30,
    FRAME_DIRTY_SHIFT = 28,
    DIRTY_MASK = 3,
    ALIVE = 0x08000000,
  };
  struct SParticle {
    float position[4];  // world space
    float velocity[4];  // its own, units per second
    float angle;        // radians
    float spin;         // radians per second
    float halfSize;
    float alpha;  // 0-1
    float targetAlpha;
    int32_t row, column;  // of the frame sheet
    float frameTimer;     // seconds
    float framePeriod;
    float lifeLeft;  // seconds
    uint32_t flags;
  };

  CFxParticleArea();
  ~CFxParticleArea() override;
  /// At the first pass: the particles, the vertex buffer and its colours.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Each particle's colour into its four vertices (alpha 0: the draws write it).
  void InitVerts();

  static TBRenderStateBlock ms_xRenderStateBlock_ParticleArea;

  SParticle* particles = nullptr;
  const TECParticleAreaEffectParameters* parameters = nullptr;
  _TBVertexBuffer* vertexBuffer = nullptr;
  float previousCentre[4] = {0.0f, 0.0f, 0.0f, -1.0f};
  int32_t state = 0;  // 0 not fixed up, 1 place the particles, 2 running
  int32_t count = 0;
  uint8_t colour[4] = {};
  float radius = 0.0f, radiusSquared = 0.0f;
  float currentCount = 0.0f, targetCount = 0.0f, rampRate = 0.0f;
  float drift[4] = {0.0f, 0.0f, 0.0f, 1.0f};

 private:
  const TECParticleAreaEffectParameters& Values() const;
  void Rebirth(SParticle& q, const float* centre);
  /// Life left as at birth.
  float BirthLife();
  /// A particle whose alpha has reached 0: reborn while alive; particle 0 not alive finishes the area.
  void Faded(int index, const float* centre);
};

CFWorldNode* NodeFactory_CFxParticleArea();
