// The standard nodes as the engine verbs meet them: overlays and overlay
// sets, text overlays, splines and audio stream emitters. The standard-node
// library derives its classes from these and fills the fields and operations
// named here; the verbs read and call nothing else of them.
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

/// A spline node.
class CFWorldNodeSpline : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeSpline(EFWorldNodeSubType subType) : CFWorldNodeAdvanced(FNODETYPE_SPLINE, subType) {}
  /// The world-space point (and twist) at t, by position mode and loop mode; parameterOut the parameter used.
  virtual void EvalSpline(float* position, float* twist, float t, EQMVEvalSplinePosition positionMode,
                          EQMVEvalSplineLoopMode loopMode, int flags, float* parameterOut) = 0;
};

/// A stream's volume, 0 to 1.
struct TFAudioStream {
  float volume;
};
/// An audio stream emitter: its playing stream, or null.
class CFWorldNodeAudioStreamEmitter : public CFWorldNode {
 public:
  explicit CFWorldNodeAudioStreamEmitter(EFWorldNodeSubType subType)
      : CFWorldNode(FNODETYPE_AUDIOSTREAMEMITTER, subType) {}
  TFAudioStream* stream = nullptr;
};
