// The one-shot explosion: a swelling, rolling fireball of camera-facing
// quads, an additive fire layer on the same particles that cools to black,
// streakers flung out with trails, a flash, glow and core in the middle and a
// glow laid on the ground below. Detonation shakes the camera and rumbles the
// players' controllers. Everything runs on one progress value p, 0 at
// detonation to 2.5, where the node marks itself finished.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECExplosionEffectParameters;

// The streakers' texture and motion constants.
constexpr float EXPLOSIONEFFECT_STREAKER_V_TRAIL_LEADING_EDGE = 0.1875f;
constexpr float EXPLOSIONEFFECT_STREAKER_U_PARTICLE = 0.375f;
constexpr float EXPLOSIONEFFECT_STREAKER_V_PARTICLE = 0.0859375f;
constexpr float EXPLOSIONEFFECT_STREAKER_UHALFRANGE_PARTICLE = 0.40625f;
constexpr float EXPLOSIONEFFECT_STREAKER_U_SIMPLE_PARTICLE = 0.78125f;
constexpr float EXPLOSIONEFFECT_STREAKER_V_SIMPLE_PARTICLE = 0.0390625f;
constexpr float EXPLOSIONEFFECT_STREAKER_UHALFRANGE_SIMPLE_PARTICLE = 0.15625f;
constexpr float EXPLOSIONEFFECT_STREAKER_VHALFRANGE_SIMPLE_PARTICLE = 0.0390625f;
constexpr float EXPLOSIONEFFECT_STREAKER_TAIL_LIFESPAN = 1.0f;
constexpr float EXPLOSIONEFFECT_STREAKER_TAIL_LIFESPAN_VARIATION = 0.4f;
constexpr float EXPLOSIONEFFECT_STREAKER_INITIAL_V = 0.4f;
constexpr float EXPLOSIONEFFECT_STREAKER_TAIL_RISE_SPEED_FACTOR = 0.3f;
constexpr float EXPLOSIONEFFECT_STREAKER_HEAD_DIVE_SPEED_FACTOR = 0.18f;
constexpr float EXPLOSIONEFFECT_TAIL_V_SPEED = 1.3f;
constexpr float EXPLOSIONEFFECT_TAIL_V_SPEED_VARIATION = 1.0f;
constexpr float EXPLOSIONEFFECT_STREAKER_HEAD_SPEED_FACTOR = 0.02f;

/// The progress at which an explosion is over.
constexpr float EXPLOSIONEFFECT_END = 2.5f;
/// The most particles or streakers a block may ask for; larger counts are clamped with a log line.
constexpr int EXPLOSIONEFFECT_MAX_COUNT = 255;

class CFxExplosion : public CFWorldNodeEffect {
 public:
  struct SParticle {
    float position[4];  // node frame
    float offset[4];    // drift: x, z on a circle about the vertical axis, y the height risen
    float size;         // current half size
    float uvAngle;      // radians
    float theta;
    float r;
    float phi;
    float baseSize;
    float depth;  // along the view axis, from the last render
    float delay;  // progress at which it starts to grow
  };
  struct SStreaker {
    float head[4];
    float lead[4];
    float tail[4];
    float start[4];
    float velocity[4];
    float launchDirection[4];
    float direction[4];
    float delay;  // progress still to pass before it moves
    float size;   // half size of the head sprite
    int32_t flip;
    float distance;
    float maxDistance;
    float width;
    float vTail;
    float vSpeed;
    float vLead;
    float tailLife;
    float alpha;  // at or below 0 the streaker is done
  };

  CFxExplosion();
  ~CFxExplosion() override = default;
  /// At the first pass: the callback, the arrays (counts clamped to 0-255), the first roll and the scale.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// At the first pass frees both arrays.
  void PreShutdown(int pass) override;
  void Update() override;
  /// The effect's reset; an enabled node detonates.
  void Reset() override;
  /// Update keeps the bounds.
  int CalculateBounds() override { return 0; }
  void Render_Foreground(TFRoomViewInfo* view) override;
  int TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) override;

  /// Detonates: new random directions, the ground probe, rumble and shake, progress back to 0.
  void Explode();
  void UpdateStreakers();
  void DrawStreakers();
  void DrawGlow();
  void PlotGroundGlow();
  void DrawGroundGlow();
  /// Reason 0 detonates; the others do nothing.
  static void EffectCallback(CFWorldNodeEffect* effect, void* data, EFEffectCallbackReason reason);

  /// The block every draw starts from: the display's defaults, clamped in U and V, depth writes off.
  static TBRenderStateBlock ms_xInitialRenderStateBlock;
  /// Builds ms_xInitialRenderStateBlock (at game start).
  static void InitRenderStateBlock();

  SParticle* particles = nullptr;
  int32_t randomised = 1;
  int32_t updatedSinceRender = 0;
  float riseSpeed = 0.0f;
  SStreaker* streakers = nullptr;
  float boundsCentre[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float worldCentre[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float matrix[4][4] = {};
  int32_t firstFrame = 0;
  float previousDepthMin = 0.0f, previousDepthMax = 0.0f;
  float groundPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float groundNormal[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  float cameraOffset[3] = {};
  float s = 0.0f;
  float boundRadius = 0.0f;
  float radius = 0.0f;
  int32_t anyStreakerActive = 0;
  float apparentSize = 0.0f;
  float p = 0.0f;
  float dp = 0.0f;
  _TBPrimVertex groundGlow[4] = {};
  int32_t groundGlowOn = 0;
  // The counts allocated at the first fix-up; blended blocks do not change them.
  int32_t particleCount = 0;
  int32_t streakerCount = 0;
  int32_t explodedByReset = 0;  // the switch-on's report that follows does not detonate again

  /// One fire particle's corner colours and texture coordinates, for the fire layer's colour (rgb), its fade in
  /// (W, 65536 when done) and the depths the fireball layer found.
  static void FireQuad(const SParticle& q, const int rgb[3], int W, float depthMin, float depthMax,
                       uint8_t bytes[4][4], float uv[4][2]);
  /// A streaker head's texture corners: the simple particle's, or (any other style) the directional one turned
  /// to the launch direction seen along the view's right (R) and up (U) axes.
  static void HeadCorners(const SStreaker& k, int headStyle, const float* R, const float* U, float uv[4][2]);

 private:
  const TECExplosionEffectParameters& Values() const;
  void RollParticles();
  void UpdateParticles();
  /// The fireball layer; its fade factor (65536 when not fading) into *fade.
  void DrawFireball(int* fade, float* depthMin, float* depthMax);
  void DrawFire(int fade, float depthMin, float depthMax);
  /// Nothing can be drawn or moved: no scale (radius or node scale 0) or no particles.
  bool Inert() const { return !(s > 0.0f) || !particles; }
};

CFWorldNode* NodeFactory_CFxExplosion();
