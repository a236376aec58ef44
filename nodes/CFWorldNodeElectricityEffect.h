// The electricity effect: one bolt between the transforms of two nodes its
// class names, drawn as a camera-facing ribbon through a row of points that
// spiral about the straight line and jitter at random every frame.
#pragma once
#include "nodes/CFWorldNodeEffect.h"

class CFTransform;

class CFWorldNodeElectricityEffect : public CFWorldNodeEffect {
 public:
  /// Finished, updated every frame and drawn in the foreground pass.
  CFWorldNodeElectricityEffect();
  /// Lets both transforms go and frees the points.
  ~CFWorldNodeElectricityEffect() override;
  /// Pass 0: takes the two ends' transforms (the node's own for an end that names no node) and the points.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Rebuilds the points and widths from the live transforms, then the effect's life cycle.
  void Update() override;
  /// The box of the two ends in the node's space (spiral and jitter not counted); 1.
  int CalculateBounds() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  float (*points)[4] = nullptr;  // pointCount points, then the widths, in one block
  CFTransform* startTransform = nullptr;  // held
  CFTransform* endTransform = nullptr;    // held
  float* widths = nullptr;
  int pointCount = 0;  // of the block
};

CFWorldNode* NodeFactory_CFWorldNodeElectricityEffect();
