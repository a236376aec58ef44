// The standard nodes as the engine verbs meet them: overlays and overlay
// sets, text overlays and splines. The standard-node library derives its
// classes from these and fills the fields and operations named here; the
// verbs read and call nothing else of them.
#pragma once
#include <cstdint>

#include "framework/CFProperty.h"
#include "world/CFSplineTransform.h"
#include "world/CFWorldNodeAdvanced.h"

class CFActorResource;
class CFController;
struct _TBJoint;

/// The animatable properties of an overlay, in their order.
enum EFOverlayProperty : int32_t {
  FOVERLAY_X = 0,
  FOVERLAY_Y = 1,
  FOVERLAY_ROTATION = 4,
  FOVERLAY_XSCALE = 5,
  FOVERLAY_YSCALE = 6,
  FOVERLAY_RED = 7,
  FOVERLAY_GREEN = 8,
  FOVERLAY_BLUE = 9,
  FOVERLAY_ALPHA = 10,
  FOVERLAY_TIME = 11,
  FOVERLAY_PROPERTIES = 12,
};

// The standard nodes' text overlay, which the counter verb writes into.
class CFWorldNodeStringOverlay;

/// What the verbs read of a HUD overlay (node type 21): twelve animatable values, advanced by its overlay set
/// every frame. The standard nodes' CFWorldNodeOverlay is the whole class.
class CFWorldNodeOverlayBase : public CFWorldNode {
 public:
  explicit CFWorldNodeOverlayBase(EFWorldNodeSubType subType) : CFWorldNode(FNODETYPE_OVERLAY, subType) {}
  /// This overlay as a text overlay, or null.
  virtual CFWorldNodeStringOverlay* AsStringOverlay() { return nullptr; }
  _TFProperty properties[FOVERLAY_PROPERTIES] = {};
};

/// What the verbs read of an overlay set (node type 6): its embedded root overlay. The whole class is the
/// standard nodes' CFWorldNodeOverlaySet.
class CFWorldNodeOverlaySetBase : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeOverlaySetBase(EFWorldNodeSubType subType) : CFWorldNodeAdvanced(FNODETYPE_OVERLAYSET, subType) {}
  CFWorldNodeOverlayBase* rootOverlay = nullptr;
};

/// What the verbs and spline transforms read of a spline node (type 11): its evaluation. The standard nodes'
/// CFWorldNodeSpline is the whole class.
class CFWorldNodeSplineBase : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeSplineBase(EFWorldNodeSubType subType) : CFWorldNodeAdvanced(FNODETYPE_SPLINE, subType) {}
  /// The world-space point (w = 1) at value, by position mode and loop mode, exact or from the Bezier table;
  /// twist (may be null) in radians, segmentT (may be null) the parameter within the segment. The segment's
  /// index, or -1 with nothing written.
  virtual int EvalSpline(float* out, float* twist, float value, EQMVEvalSplinePosition positionMode,
                         EQMVEvalSplineLoopMode loopMode, int exact, float* segmentT) = 0;
};
