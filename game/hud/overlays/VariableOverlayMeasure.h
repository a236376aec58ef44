// What the graphic variable overlays read of their display value: the
// fraction of the way from the lower limit to the upper one (the short way
// for angles), whether the value is on, and the kind's own parameters.
#pragma once
#include "game/hud/overlays/COverlayVariableSet.h"

class CFWorldNodeStringOverlay;
class CFWorldNodeTextureOverlay;

/// The display value's fraction of the range; false (nothing written) with a range of 0 or no class.
bool fVariableOverlayFraction(COverlayVariableSet* overlay, float* fraction);
/// In bit mode the display word's bit (31 - bit number), else the display value truncated, as on or off.
bool fVariableOverlayOn(COverlayVariableSet* overlay);
/// v truncated toward 0; 0 beyond the ints (or NaN), which no text may be asked for.
int32_t fTruncatedToInt(float v);
/// The engine's shared random generator's next 15-bit draw as 0 to 1.
float fRandomUnitDraw();
/// The node as an overlay, or null.
CFWorldNodeOverlay* fAsOverlay(CFWorldNode* node);
/// The node as a string overlay, or null.
CFWorldNodeStringOverlay* fAsStringOverlay(CFWorldNode* node);
/// The node as a texture overlay, or null.
CFWorldNodeTextureOverlay* fAsTextureOverlay(CFWorldNode* node);

/// The overlay's class parameters as the kind's record when its class is `id` or one on it, else null: a
/// node given a class of another kind reads nothing past that class's record.
template <class P>
P* fVariableOverlayKindSettings(COverlayVariableSet* overlay, EFEntityClassId id) {
  CFEntityClass* c = overlay->m_pxEntityClass;
  if (!c || !overlay->Settings() || (c->classId != id && !c->HasParentClass(id))) return nullptr;
  return reinterpret_cast<P*>(overlay->Settings());
}
