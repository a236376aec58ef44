// A mesh overlay of the band's HUD ("FennBand Overlay Mesh"): the synth's
// dials. The HUD set places each, gives it its field of view and hides it
// from its own drawing; the dial then draws itself in the set's foreground
// pass, over the set's pictures, turning each frame part of the way towards
// the angle its control asks for.
#pragma once
#include "nodes/CFWorldNodeMeshOverlay.h"

class CPropBandMeshOverlay : public CFWorldNodeMeshOverlay {
 public:
  /// At (x, y) on the screen, its actor `distance` from its camera, seen through `fov` degrees; enabled, hidden,
  /// and drawing itself from then on.
  void Place(float x, float y, float distance, float fov);
  /// Its own drawing, once placed: the actor in its rectangle, unless faded out.
  void DrawItself();
  /// A frame's turn towards `radians` about the view's axis.
  void TurnTowards(float radians);

  float m_fTurn = 0.0f;  // radians
  int32_t m_boDrawsItself = 0;
};

/// The band mesh overlay `node` is, or null.
CPropBandMeshOverlay* gBandMeshOverlayOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CPropBandMeshOverlay();
