// The marks a skidding wheel lays on the ground: a ring of up to 200 points
// drawn as one textured strip, with gaps where the wheel stopped skidding.
// The driving code feeds it through AddPoint every frame the wheel skids;
// points stay until the ring overwrites them.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

struct TECSkidmarkEffectParameters;

constexpr int SKIDMARKS_MAX_POINTS = 200;

class CFxSkidMarks : public CFWorldNodeEffect {
 public:
  CFxSkidMarks();
  ~CFxSkidMarks() override = default;
  /// First pass: the half width.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Adds or moves the strip's head at position raised by lift (world y). advance takes a new point (the
  /// driving code every 4/60 s), else the head moves and keeps its shade; startNewMark makes the head a break
  /// (the first call after the wheel stopped skidding). normal: the ground's, under the wheel. The first call
  /// always takes a point, whatever advance says.
  void AddPoint(float* position, float lift, unsigned char shade, const float* normal, int startNewMark, int advance);

  /// The ring index of the k-th point from the oldest.
  int RingIndex(int k) const { return (oldest + k) % capacity; }

  int32_t pointCount = 0;
  int32_t capacity = SKIDMARKS_MAX_POINTS;
  int32_t current = -1;
  int32_t oldest = 0;
  int32_t previous = -1;
  float halfWidth = 0.0f;
  float points[SKIDMARKS_MAX_POINTS][4] = {};  // w: 1 an ordinary point, 0 a break where a new mark begins
  float sides[SKIDMARKS_MAX_POINTS][4] = {};
  uint8_t shades[SKIDMARKS_MAX_POINTS] = {};

 private:
  const TECSkidmarkEffectParameters& Values() const;
};

CFWorldNode* NodeFactory_CFxSkidMarks();
