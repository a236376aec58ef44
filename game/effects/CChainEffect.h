// The chain a tethered enemy strains at: a run of points from the anchor node
// to the chain node's own place (the node rides on the enemy), hanging in a
// sag while the span is shorter than the chain and straight once it is not,
// kept above the floor and drawn as one camera-facing ribbon. It reports taut
// once the span has stayed longer than the chain for its stretch frames.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeEffect.h"

struct TECChainEffectParameters;

class CChainEffect : public CFWorldNodeEffect {
 public:
  static constexpr int kMaxPoints = 64;

  CChainEffect();
  /// The node as a chain when its class is one ("Chain Effect", 155) and the chain built it; else null.
  static CChainEffect* From(CFWorldNode* node);
  /// Pass 0: drawn in the foreground's layer 82.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The life cycle, then the stretch count, the taut flag and the points for this frame.
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// The span this frame: the anchor (the node itself without one) and the chain node's place.
  void Span(float* from, float* to) const;
  /// Points along the span for a chain of `length`: while the span is shorter, a parabola as deep as the chain's
  /// two halves would hang from its middle, the points between the ends held above floorY; straight otherwise. count is clamped to 2..kMaxPoints; the count placed.
  static int PlacePoints(const float* from, const float* to, float length, int count, float floorY,
                         float (*out)[4]);

  int32_t taut = 0;             // 1 once the span has been over the chain's length for its stretch frames
  int32_t stretchedFrames = 0;  // consecutive frames over the length
  int32_t pointsPlaced = 0;
  float points[kMaxPoints][4] = {};

 private:
  const TECChainEffectParameters* Values() const;
};

/// 1 when node is a chain that reports taut (the tethered enemy's query).
int gChainEffectTaut(CFWorldNode* node);

CFWorldNode* NodeFactory_CChainEffect();
