// The swipe: a ribbon trail spanned between two bones of a prop's actor, as
// left by a swung arm or weapon. Every interval it records where both edges
// are (in world space, or in the prop's own frame), filling in a point when a
// frame runs long, and draws the recorded points as one strip that fades
// along its length. Switched off, the trail lingers without new points, then
// the effect finishes.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

struct TECSwipeEffectParameters;
struct _TBPrimVertex;

constexpr int SWIPE_EFFECT_MAX_POINTS = 255;

class CSwipeEffect : public CFWorldNodeEffect {
 public:
  CSwipeEffect();
  /// At pass 0: a trail length of 0 or an interval of 0 or less is refused (logged, finished).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// New points at the interval while on; the linger clock while switching off.
  void Update() override;
  /// The trail emptied.
  void Reset() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Where both edges are now (first, second) in the frame the trail keeps; false without prop, actor or bones.
  bool EdgesNow(float* first, float* second);
  /// A point at the front of the trail (the oldest dropped once it is full).
  void AddPoint(const float* first, const float* second);
  /// The strip's vertices, newest first, into out (2 per point); their count.
  int PlotTrail(_TBPrimVertex* out) const;

  float points[SWIPE_EFFECT_MAX_POINTS][2][3] = {};
  int32_t head = 0;   // slot of the newest point
  int32_t count = 0;  // points held
  float sinceLast = 0.0f;  // 60ths of a second
  float lingerClock = 0.0f;
  uint8_t refused = 0;

 private:
  TECSwipeEffectParameters* Values() const;
};

CFWorldNode* NodeFactory_CSwipeEffect();
