// Burn marks a sweeping beam leaves on the ground: a textured strip through a
// ring of up to 200 points, each glowing when fresh, cooling to black and then
// fading away. Game code feeds one point a frame; long jumps between two fed
// points are filled with points swept on an arc around the beam's source.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

struct TECScorchEffectParameters;

constexpr int SCORCH_MAX_POINTS = 200;

class CFxScorch : public CFWorldNodeEffect {
 public:
  struct SPoint {
    float position[3];  // lifted off the surface
    float joined;       // 1: part of a running trail; 0: the start of one
    float side[4];      // unit vector across the trail, in the surface
    float life;         // 1 when added, falling to -1
    float u;            // texture coordinate along the trail
  };

  CFxScorch();
  ~CFxScorch() override = default;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The effect's life cycle, then every point cools by the fade rate.
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Feeds where the beam meets the surface, the surface normal there and the beam's source (its X and Z);
  /// the strip is raised by lift along the normal. newTrail starts a new trail, as does the first point ever
  /// (logged under particlelog=1).
  void AddScorchPoint(const float* point, const float* direction, const float* centre, float lift, int newTrail);
  /// Writes one ring point: a new slot when advance is set (unless an end mark would follow a break), else
  /// the newest point again.
  void AddPoint(const float* base, float lift, float u, const float* direction, int endMark, int advance);

  /// The ring index of the k-th live point from the oldest.
  int RingIndex(int k) const { return (start + k) % capacity; }

  int32_t pointCount = 0;
  int32_t capacity = SCORCH_MAX_POINTS;
  int32_t current = -1;
  int32_t start = 0;
  int32_t previous = -1;
  float halfWidth = 0.0f;
  float lastPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float lastDirection[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float texCoord = 0.0f;
  int32_t logging = 0;  // the particlelog key at the first fix-up pass: each new trail logged
  SPoint points[SCORCH_MAX_POINTS] = {};

 private:
  const TECScorchEffectParameters& Parameters() const;
};

CFWorldNode* NodeFactory_CFxScorch();
