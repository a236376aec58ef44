/*
 * Reads the on state afresh whenever the watched value changes and pushes it into the overlay
 * nodes named by the class settings. The switch mode picks one route: texture, text or
 * enlargement. Only the enlargement route keeps state between calls, a flag that makes its first
 * animated change immediate.
 */
#include "game/hud/overlays/COverlayVariableSwitch.h"

#include "framework/CFTextureResource.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"

namespace {
constexpr char kCurve = 3;
constexpr float kGrowTime = 0.5f;
}  // namespace

CFWorldNode* NodeFactory_COverlayVariableSwitch() { return gNodeFactory<COverlayVariableSwitch>(); }

void COverlayVariableSwitch::ValueChanged() {
  COverlayVariableSet::ValueChanged();
  const auto* c =
      fVariableOverlayKindSettings<TECVariableSwitchOverlayParameters>(this, FENTCLASS_VARIABLESWITCHOVERLAY);
  if (!c) return;
  const bool on = fVariableOverlayOn(this);
  switch (c->switchMode) {
    case 0:
      if (CFWorldNodeTextureOverlay* texture = fAsTextureOverlay(c->textureOverlay.node))
        texture->SetTexture(static_cast<CFTextureResource*>(on ? c->textureOn.client : c->textureOff.client));
      break;
    case 1: {
      if (CFWorldNodeStringOverlay* text = fAsStringOverlay(c->textOverlay.node))
        text->SetString(g_globalData.GetStringByCRC(on ? c->textOn : c->textOff, 0, 0));
      break;
    }
    case 2: {
      CFWorldNodeOverlay* onOverlay = fAsOverlay(c->enlargedOn.node);
      CFWorldNodeOverlay* offOverlay = fAsOverlay(c->enlargedOff.node);
      CFWorldNodeOverlay* marker = fAsOverlay(c->enlargedMarker.node);
      // All three nodes are needed: with one absent nothing is scaled or moved, and the
      // first-change flag stays as it was.
      if (!onOverlay || !offOverlay || !marker) break;
      const float n = c->normalScale, e = c->enlargedScale;
      onOverlay->AlterToScale(n, n, 0.0f, kCurve, 0);
      offOverlay->AlterToScale(n, n, 0.0f, kCurve, 0);
      CFWorldNodeOverlay* big = on ? onOverlay : offOverlay;
      CFWorldNodeOverlay* small = on ? offOverlay : onOverlay;
      // Without this setting both overlays stay at the normal scale and only the marker shows the
      // choice.
      if (c->animateEnlargement) {
        const float time = m_boFirstChange ? 0.0f : kGrowTime;
        m_boFirstChange = 0;
        big->AlterToScale(e, e, time, kCurve, 0);
        small->AlterToScale(n, n, time, kCurve, 0);
      }
      // The marker takes the position the chosen overlay has now and is not moved again until the
      // next change.
      marker->AlterToPosition(big->properties[FOVERLAY_X].value, big->properties[FOVERLAY_Y].value, 0.0f, 0, 0);
      break;
    }
    default: break;
  }
}
