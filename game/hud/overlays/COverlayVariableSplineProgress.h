// The chase bar: two markers on a bar, one for how far a running spline NPC
// has got along its spline, one for where its pursuer is, that one smoothed.
// The markers move only when the value changes (every frame with the class's
// update-every-frame flag).
#pragma once
#include "game/hud/overlays/COverlayVariableSet.h"

class CFWorldNodeOverlay;
class CPropSplineDumrelNPC;

class COverlayVariableSplineProgress : public COverlayVariableSet {
 public:
  ~COverlayVariableSplineProgress() override = default;
  /// The base's; at the first pass the bar, runner, markers and the required node, the markers on the bar's x.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The change sound; with all five nodes, both markers placed along the bar.
  void ValueChanged() override;

  CFWorldNodeOverlay* m_pxBar = nullptr;
  CFWorldNodeOverlay* m_pxRunnerMarker = nullptr;
  CFWorldNodeOverlay* m_pxPursuerMarker = nullptr;
  CPropSplineDumrelNPC* m_pxRunner = nullptr;
  CFWorldNode* m_pxRequired = nullptr;
  float m_fBarWidth = 0.0f;
  float m_fSplineLength = 0.0f;
  float m_fRunnerDistance = 0.0f;
  float m_fPursuerDistance = 0.0f;
};

CFWorldNode* NodeFactory_COverlayVariableSplineProgress();
