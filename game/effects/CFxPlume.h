// The plume: a rising column of smoke or steam above its node. A ring of
// puffs rises from below the node with a random walk in both speeds; a
// smooth curve through them is drawn as a flat, camera-facing ribbon that
// widens with height, fades in at the root and out at the top, scrolls its
// texture upwards and may pulse. Switched off, it sinks to nothing over the
// shrink time.
#pragma once
#include <cstdint>

#include "display/renderstate.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECPlumeEffectParameters;
struct _TBPrimVertex;

constexpr float PLUME_EFFECT_DEFAULT_MAX_RENDER_DISTANCE = 10000.0f;
/// Curve points one draw may evaluate: the scratch area holds this many points and two tables of factors.
constexpr int PLUME_EFFECT_MAX_POINTS = 1024;

struct TFxPlumePuff {
  float x, y;            // in the plume's plane: sideways offset and height above the node
  float lowerX, lowerY;  // control points of the curve through the puff
  float upperX, upperY;
  float horizontalSpeed, verticalSpeed;  // units per second
  float widthFactor;
  float pulseFactor;
  int32_t first;  // emitted into an empty ring
};

class CFxPlume : public CFWorldNodeEffect {
 public:
  CFxPlume();
  ~CFxPlume() override;
  /// On the first pass: the ring and the copied values.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  /// The base's, then an empty ring.
  void Reset() override;
  int CalculateBounds() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Steps per segment at the node's camera distance (f: its share of the maximum distance), kept within what
  /// the ring allows the scratch tables.
  int StepsPerSegment(float f) const;
  /// The strip of the live puffs into vertices (n steps a segment); the vertices written.
  int WriteVertices(_TBPrimVertex* vertices, int n);

  static TBRenderStateBlock ms_xRenderStateBlock;

  int32_t ringSize = 0;
  TFxPlumePuff* puffs = nullptr;
  int32_t head = -1;
  int32_t tail = -1;
  int32_t active = 0;
  int32_t vertexCount = 0;
  float height = 0.0f;
  float sinkSpeed = 0.0f;
  float bottomHalfWidth = 0.0f;
  float halfWidthRange = 0.0f;
  uint8_t colour[4] = {};
  float fadeInHeight = 50.0f;
  float topFadeFraction = 0.2f;
  float riseSpeed = 0.0f;
  float repeatLength = 0.0f;
  float scrollSpeed = 0.0f;
  float textureScroll = 0.0f;
  float startDepth = 0.0f;
  float sway = 0.0f;
  float horizontalJitter = 0.0f;
  float verticalJitter = 0.0f;
  float distanceFade = 1.0f;
  float maxDistance = PLUME_EFFECT_DEFAULT_MAX_RENDER_DISTANCE;

 private:
  const TECPlumeEffectParameters& Values() const;
  void Emit(const TECPlumeEffectParameters& v);
  void Move(float dt, float fullHeight);
};

CFWorldNode* NodeFactory_CFxPlume();
