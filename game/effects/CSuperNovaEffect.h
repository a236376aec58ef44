// The super nova: a flat burst of light facing the camera. Rays (type 0) are
// wedges or kites that grow out from the centre to full length at mid-life,
// shrink back and are born again with new random looks, over the full circle
// or fanned towards where the node points on the screen; the glow (type 1) is
// a fan of triangles whose rim breathes, the ring turning. In collapse mode
// the rays stop at full growth and, once all are out, the figure shrinks,
// then grows and widens until the effect switches itself off.
#pragma once
#include <cstdint>

#include "display/renderstate.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECSuperNovaEffectParameters;

/// Phase after which a ray's start drifts outward.
constexpr float g_SUPER_NOVA_EFFECT_SPRAY_TIME = 0.4f;
/// Part of the effect's lifetime after which the end fade starts.
constexpr float g_SUPER_NOVA_EFFECT_FADE_TIME = 0.5f;

class CSuperNovaEffect : public CFWorldNodeEffect {
 public:
  struct SSpoke {
    float t;        // phase, 0 to 1; growth sin(pi t)
    float drift;    // seconds since the phase passed the spray time
    float delay;    // seconds before the spoke starts
    float rate;     // phase per second
    float angle;    // rays: direction; glow: offset from the segment's even place
    float length;
    float uvPhase;
    float tiltCos, tiltSin;
    int32_t flip;   // the texture mirrored
    float spin;     // radians per second
    float width;    // radians
    float offset;   // random start radius
  };
  /// Called when the pulse starts (stage 0), ends its shrinking (1) and ends (2).
  typedef void (*TPulseCallback)(void* data, int stage);

  CSuperNovaEffect();
  /// First pass: the callback, the block's collapse switches, the spokes rolled.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Last pass: the spokes freed.
  void PreShutdown(int pass) override;
  void Update() override;
  /// Rays rolled again with their stagger, the pulse ended, the scales back to 1.
  void Reset() override;
  /// The spokes that may start a new life: the float at p times the spoke count; null none.
  int UserFunction4(void* p) override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  void InitialiseRaySpoke(int i, SSpoke* spoke, int staggered);
  void UpdateTypeRay();
  void RenderTypeRay();
  void InitialiseGlowSpokes();
  void UpdateTypeGlow();
  void RenderTypeGlow();
  /// Reason 0: the colours taken from the block (halved with a texture).
  static void EffectCallback(CFWorldNodeEffect* effect, void* data, EFEffectCallbackReason reason);

  static TBRenderStateBlock ms_xRenderStateBlock_SuperNova;
  static constexpr uint32_t INITIALISED = 0x80000000u;

  uint32_t flags = 0;
  float fade = 1.0f;
  TECSuperNovaEffectParameters* block = nullptr;
  int32_t type = 0;
  SSpoke* spokes = nullptr;
  uint8_t spokeCount = 0;
  uint8_t activeCount = 0;
  uint8_t colour1[4] = {};
  uint8_t colour2[4] = {};
  float baseAngle = 0.0f;
  float glowSpin = 0.0f;
  int32_t vertexCount = 0;
  float widthFactor = 1.0f;
  int32_t shrinking = 0;
  int32_t pulsing = 0;
  float scrollPhase = 0.0f;
  float scrollSpan = 1.0f;
  float scrollSpeed = 0.0f;
  TPulseCallback pulseCallback = nullptr;
  void* pulseData = nullptr;

 private:
  void TakeColours();
  /// New angle offset, length and rate of a glow spoke, its phase 0.
  void RollGlowSpoke(SSpoke& spoke);
  bool Textured() const;
};

CFWorldNode* NodeFactory_CSuperNovaEffect();
