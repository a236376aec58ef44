// Thick liquid: CFxGloopStream pours a ribbon along a ballistic arc from its
// node to a floor plane below it, its flow swelling and slackening, stamping
// decals and carrying up to three impact nodes to where it lands, and hits
// the player who walks into it. CFxGooSurface draws an opaque, lit grid over
// a trigger box's top face whose vertices bob, sway and shimmer under a
// scrolling, wobbling texture.
#pragma once
#include <cstdint>

#include "display/renderstate.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECGloopStreamEffectParameters;
struct TECGooSurfaceEffectParameters;
struct _TBPrimVertex;

constexpr float GLOOP_STREAM_EFFECT_MAX_NUM_SECTIONS_DIST = 500.0f;
constexpr float GLOOP_STREAM_EFFECT_MIN_NUM_SECTIONS_DIST = 2000.0f;
constexpr float GLOOP_STREAM_EFFECT_MIN_NUM_SECTIONS_FAC = 0.2f;
constexpr float GLOOP_STREAM_EFFECT_SPEED_WIBBLE_AMP = 0.1f;
constexpr float GLOOP_STREAM_EFFECT_SPEED_WIBBLE_PHASE = 0.5f;
constexpr float GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_FREQ_TIME = -10.0f;
constexpr float GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_FREQ_DIST = 0.01f;
constexpr float GLOOP_STREAM_EFFECT_WIDTH_WIBBLE_AMP = 0.35f;
constexpr float GLOOP_STREAM_EFFECT_V_WIBBLE_AMP = 0.2f;
constexpr float GLOOP_STREAM_EFFECT_V_SPEED_FAC = -0.0015f;
constexpr float GLOOP_STREAM_EFFECT_V_SQUASH_FACTOR_MIN = 0.0f;
constexpr float GLOOP_STREAM_EFFECT_V_SQUASH_FACTOR_MAX = 1.0f;
constexpr int GLOOP_STREAM_EFFECT_R = 127;
constexpr int GLOOP_STREAM_EFFECT_G = 127;
constexpr int GLOOP_STREAM_EFFECT_B = 127;
constexpr int GLOOP_STREAM_EFFECT_A = 127;
/// The hit kind of a stream's touch (damage).
constexpr int GLOOP_STREAM_EFFECT_HIT_KIND = 14;

/// A surface grid larger than this many records is refused.
constexpr int GOO_SURFACE_EFFECT_MAX_RECORDS = 65536;

class CFxGloopStream : public CFWorldNodeEffect {
 public:
  CFxGloopStream();
  ~CFxGloopStream() override;
  /// On the first pass: the scale flags, the points, the drawing layers, the trajectory.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// The trajectory at the current section count, up to its floor crossing.
  void CalcPositions();

  static TBRenderStateBlock ms_xRenderStateBlock;

  float flowSpeed = 0.0f;
  int32_t sections = 0;
  int32_t usedPoints = 0;
  int32_t fullSections = 0;
  float textureScroll = 0.0f;
  float (*points)[4] = nullptr;  // node frame, before scaling
  float decalTimer = 0.0f;
  float impactPoint[4] = {};
  int32_t impactFound = 0;
  int32_t hits = 0;     // the player's, since the fix-up
  int32_t logging = 0;  // the liquidlog key at the fix-up: each hit logged

 private:
  const TECGloopStreamEffectParameters& Values() const;
  void HitPlayer();
};

struct TFxGooVertex {
  float texturePhase, textureSpeed;  // radians, radians per second
  float bobPhase, bobSpeed;
  float swayPhase, swaySpeed;
};

class CFxGooSurface : public CFWorldNodeEffect {
 public:
  CFxGooSurface();
  ~CFxGooSurface() override;
  /// On the last pass: the grid over the box node's top face, its phases and the bounds.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void Render_Midground(TFRoomViewInfo* view) override;

  /// The grid as one strip into vertices (room for available; with cull, pairs outside the view skipped); the count.
  int WriteVertices(_TBPrimVertex* vertices, int available, bool cull, const float (*matrix)[4]);

  TFxGooVertex* grid = nullptr;  // column-major: column i, row j at i × rows + j
  int32_t columns = 0;
  int32_t rows = 0;
  float uOffset = 0.0f;
  float vOffset = 0.0f;

 private:
  const TECGooSurfaceEffectParameters& Values() const;
};

CFWorldNode* NodeFactory_CFxGloopStream();
CFWorldNode* NodeFactory_CFxGooSurface();
