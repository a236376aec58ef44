// A mesh overlay of the band's HUD ("FennBand Overlay Mesh"): the synth's
// dials. The HUD set places each and gives it its field of view; each frame
// the dial turns part of the way towards the angle its control asks for.
#pragma once
#include "nodes/CFWorldNodeMeshOverlay.h"

class CPropBandMeshOverlay : public CFWorldNodeMeshOverlay {
 public:
  /// At (x, y) on the screen, its actor `distance` from its camera, seen through `fov` degrees; shown and enabled.
  void Place(float x, float y, float distance, float fov);
  /// A frame's turn towards `radians` about the view's axis.
  void TurnTowards(float radians);

  float m_fTurn = 0.0f;  // radians
};

/// The band mesh overlay `node` is, or null.
CPropBandMeshOverlay* gBandMeshOverlayOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CPropBandMeshOverlay();
