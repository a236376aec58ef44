// Engine verbs that tween the properties of a HUD overlay (or of an overlay
// set's root overlay): position, scale, rotation, time and colour, to a
// value, from a value, or looping between two.
#include "world/CFWorldNodeStandard.h"
#include "world/fEngineVerbs.h"
#include "world/fVerbFactories.h"

namespace {
// Finds the property array of an overlay and hands slots of it to the framework's property tweens,
// which take over from there. Each verb picks its slot by a FOVERLAY_ index and goes through a
// helper for one value, a pair or a colour; the To and From verbs share helpers and differ only in
// a Tween argument, while loops have helpers of their own. When the node yields no properties the
// verb changes nothing and still returns 1.
template <class Verb>
auto& parametersOf(CFFunctionActionParms* parms) {
  return static_cast<Verb*>(parms)->parameters;
}

// The overlay a verb works on: the node itself, or an overlay set's root overlay.
_TFProperty* overlayProperties(TFNodeValue& value) {
  // Resolved on each call. A null result, from a missing node, a node of another type or a set
  // without a root, tells the helpers to do nothing.
  CFWorldNode* node = fResolveNode(value);
  if (!node) return nullptr;
  // Points at the first property; callers add a FOVERLAY_ index to reach theirs.
  if (node->type == FNODETYPE_OVERLAY) return static_cast<CFWorldNodeOverlayBase*>(node)->properties;
  if (node->type == FNODETYPE_OVERLAYSET) {
    CFWorldNodeOverlayBase* root = static_cast<CFWorldNodeOverlaySetBase*>(node)->rootOverlay;
    return root ? root->properties : nullptr;
  }
  return nullptr;
}

// Chooses between fePropertyAlterTo, where the script's value is the end of the tween, and
// fePropertyAlterFrom, where it is the start.
enum class Tween { To, From };

void tween(Tween kind, _TFProperty* property, float value, float duration, char curve, int relative) {
  if (kind == Tween::To) {
    fePropertyAlterTo(property, value, duration, curve, relative);
  } else {
    fePropertyAlterFrom(property, value, duration, curve, relative);
  }
}

// The second value goes to the slot right after first, so the y slots must stay directly behind
// FOVERLAY_X and FOVERLAY_XSCALE.
void tweenPair(Tween kind, TFVerbTweenPair& p, int first) {
  _TFProperty* properties = overlayProperties(p.node);
  if (!properties) return;
  // Both axes get the same duration, curve and relative setting, which keeps them in step.
  tween(kind, &properties[first], p.x, p.duration, p.curve, p.relative);
  tween(kind, &properties[first + 1], p.y, p.duration, p.curve, p.relative);
}

void loopPair(TFVerbLoopPair& p, int first) {
  _TFProperty* properties = overlayProperties(p.node);
  if (!properties) return;
  // Each axis loops between its own two values, x1 and x2 here and y1 and y2 below, but the
  // periods and loop mode are common to both.
  fePropertyAlterLooping(&properties[first], p.x1, p.x2, p.period1, p.period2, p.curve, p.loopMode, p.relative);
  fePropertyAlterLooping(&properties[first + 1], p.y1, p.y2, p.period1, p.period2, p.curve, p.loopMode, p.relative);
}

// For properties that stand alone, rotation and time; no neighbouring slot is touched.
void tweenOne(Tween kind, TFVerbTweenOne& p, int index) {
  if (_TFProperty* properties = overlayProperties(p.node))
    tween(kind, &properties[index], p.value, p.duration, p.curve, p.relative);
}

void loopOne(TFVerbLoopOne& p, int index) {
  if (_TFProperty* properties = overlayProperties(p.node))
    fePropertyAlterLooping(&properties[index], p.value1, p.value2, p.period1, p.period2, p.curve, p.loopMode,
                           p.relative);
}

void tweenColour(Tween kind, TFVerbTweenColour& p) {
  _TFProperty* properties = overlayProperties(p.node);
  if (!properties) return;
  // Four slots in a row are written, starting at FOVERLAY_RED. Script colours run to 127 for full
  // strength: 127 becomes 1.0 and 64 about 0.504. Colour tweens are never relative, hence the
  // fixed 0.
  for (int i = 0; i < 4; ++i)
    tween(kind, &properties[FOVERLAY_RED + i], static_cast<float>(p.colour[i]) / 127.0f, p.duration, p.curve, 0);
}
}  // namespace

int FaAlterToPosition(CFFunctionActionParms* parms) {
  tweenPair(Tween::To, parametersOf<CFFaAlterToPosition>(parms), FOVERLAY_X);
  return 1;
}
int FaAlterFromPosition(CFFunctionActionParms* parms) {
  tweenPair(Tween::From, parametersOf<CFFaAlterFromPosition>(parms), FOVERLAY_X);
  return 1;
}
// With neither To nor From in its name, the verb loops between two positions; the scale,
// orientation, time and colour verbs follow the same naming.
int FaAlterPosition(CFFunctionActionParms* parms) {
  loopPair(parametersOf<CFFaAlterPosition>(parms), FOVERLAY_X);
  return 1;
}
int FaAlterToScale(CFFunctionActionParms* parms) {
  tweenPair(Tween::To, parametersOf<CFFaAlterToScale>(parms), FOVERLAY_XSCALE);
  return 1;
}
int FaAlterFromScale(CFFunctionActionParms* parms) {
  tweenPair(Tween::From, parametersOf<CFFaAlterFromScale>(parms), FOVERLAY_XSCALE);
  return 1;
}
int FaAlterScale(CFFunctionActionParms* parms) {
  loopPair(parametersOf<CFFaAlterScale>(parms), FOVERLAY_XSCALE);
  return 1;
}
// Rotation is a single value, so this goes through tweenOne and not the pair helper.
int FaAlterToOrientation(CFFunctionActionParms* parms) {
  tweenOne(Tween::To, parametersOf<CFFaAlterToOrientation>(parms), FOVERLAY_ROTATION);
  return 1;
}
int FaAlterFromOrientation(CFFunctionActionParms* parms) {
  tweenOne(Tween::From, parametersOf<CFFaAlterFromOrientation>(parms), FOVERLAY_ROTATION);
  return 1;
}
int FaAlterOrientation(CFFunctionActionParms* parms) {
  loopOne(parametersOf<CFFaAlterOrientation>(parms), FOVERLAY_ROTATION);
  return 1;
}
int FaAlterToTime(CFFunctionActionParms* parms) {
  tweenOne(Tween::To, parametersOf<CFFaAlterToTime>(parms), FOVERLAY_TIME);
  return 1;
}
int FaAlterFromTime(CFFunctionActionParms* parms) {
  tweenOne(Tween::From, parametersOf<CFFaAlterFromTime>(parms), FOVERLAY_TIME);
  return 1;
}
int FaAlterTime(CFFunctionActionParms* parms) {
  loopOne(parametersOf<CFFaAlterTime>(parms), FOVERLAY_TIME);
  return 1;
}
int FaAlterToColour(CFFunctionActionParms* parms) {
  tweenColour(Tween::To, parametersOf<CFFaAlterToColour>(parms));
  return 1;
}
int FaAlterFromColour(CFFunctionActionParms* parms) {
  tweenColour(Tween::From, parametersOf<CFFaAlterFromColour>(parms));
  return 1;
}
// Loops all four channels itself, as no helper is shared for this. The scaling is that of
// tweenColour and must stay so: colour1 of 0 and colour2 of 127 loop a channel between 0.0 and
// 1.0.
int FaAlterColour(CFFunctionActionParms* parms) {
  TFVerbLoopColour& p = parametersOf<CFFaAlterColour>(parms);
  _TFProperty* properties = overlayProperties(p.node);
  // As in the helpers, an overlay that cannot be found is no error.
  if (!properties) return 1;
  for (int i = 0; i < 4; ++i)
    fePropertyAlterLooping(&properties[FOVERLAY_RED + i], static_cast<float>(p.colour1[i]) / 127.0f,
                           static_cast<float>(p.colour2[i]) / 127.0f, p.period1, p.period2, p.curve, p.loopMode, 0);
  return 1;
}

// All fifteen verbs above are listed, three for each of the five properties.
FVERB_FACTORY(FaAlterToPosition)
FVERB_FACTORY(FaAlterFromPosition)
FVERB_FACTORY(FaAlterPosition)
FVERB_FACTORY(FaAlterToScale)
FVERB_FACTORY(FaAlterFromScale)
FVERB_FACTORY(FaAlterScale)
FVERB_FACTORY(FaAlterToOrientation)
FVERB_FACTORY(FaAlterFromOrientation)
FVERB_FACTORY(FaAlterOrientation)
FVERB_FACTORY(FaAlterToTime)
FVERB_FACTORY(FaAlterFromTime)
FVERB_FACTORY(FaAlterTime)
FVERB_FACTORY(FaAlterToColour)
FVERB_FACTORY(FaAlterFromColour)
FVERB_FACTORY(FaAlterColour)
