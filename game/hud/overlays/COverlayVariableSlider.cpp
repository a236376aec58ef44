/*
 * Draws a value as the length of a bar. PostLoadFixup records the bar's full length once, and each
 * ValueChanged scales that length by the value's fraction, cuts the texture to the same share and
 * moves the marker by the same distance. Bar, texture and marker are each optional to a degree:
 * without a bar nothing happens, without the others their step is skipped.
 */
#include "game/hud/overlays/COverlayVariableSlider.h"

#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "nodes/CFWorldNodeTextureOverlay.h"

CFWorldNode* NodeFactory_COverlayVariableSlider() { return gNodeFactory<COverlayVariableSlider>(); }

void COverlayVariableSlider::PostLoadFixup(CFMode_World* world, int pass) {
  COverlayVariableSet::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const auto* c =
      fVariableOverlayKindSettings<TECVariableSliderOverlayParameters>(this, FENTCLASS_VARIABLESLIDEROVERLAY);
  const CFWorldNodeOverlay* bar = c ? fAsOverlay(c->bar.node) : nullptr;
  // Kept apart from the bar because ValueChanged overwrites the bar's own size; scaling that would
  // shrink it further with each call.
  m_fBarLength = bar ? (c->vertical ? bar->height : bar->width) : 0.0f;
}

void COverlayVariableSlider::ValueChanged() {
  COverlayVariableSet::ValueChanged();
  const auto* c =
      fVariableOverlayKindSettings<TECVariableSliderOverlayParameters>(this, FENTCLASS_VARIABLESLIDEROVERLAY);
  CFWorldNodeOverlay* bar = c ? fAsOverlay(c->bar.node) : nullptr;
  float fraction;
  // A length of 0 covers both a missing bar at load and one with no extent.
  if (!bar || m_fBarLength == 0.0f || !fVariableOverlayFraction(this, &fraction)) return;
  const float size = m_fBarLength * fraction;
  if (c->resizeBar) {
    CFWorldNodeTextureOverlay* texture = fAsTextureOverlay(bar);
    if (c->vertical) {
      bar->SetSize(bar->width, size);
      if (texture) {
        float u0 = texture->uLeft, v0 = texture->vTop, u1 = texture->uRight, v1 = texture->vBottom;
        // A texture running upside down is cut from its other end.
        const float f = v0 > v1 ? 1.0f - fraction : fraction;
        // For an upright texture at fraction 0.25, reversed keeps v from 0 to 0.25, otherwise 0.75
        // to 1. These cuts count on the texture spanning 0 to 1.
        if (c->reversed)
          v1 = f;
        else
          v0 = 1.0f - f;
        texture->SetUVs(u0, v0, u1, v1);
      }
    } else {
      bar->SetSize(size, bar->height);
      if (texture) {
        float u0 = texture->uLeft, v0 = texture->vTop, u1 = texture->uRight, v1 = texture->vBottom;
        // Running from 1 to 0 at fraction 0.25, f is 0.75, so u goes from 1 to 0.75: still a
        // quarter.
        const float f = u0 > u1 ? 1.0f - fraction : fraction;  // a mirrored texture
        if (c->reversed)
          u0 = 1.0f - f;
        else
          u1 = f;
        texture->SetUVs(u0, v0, u1, v1);
      }
    }
  }
  CFWorldNodeOverlay* marker = fAsOverlay(c->marker.node);
  if (!marker) return;
  // Measured from the bar's position: at x 100 with size 50 the marker goes to 150, or to 50 when
  // reversed. It moves even when resizeBar is off.
  const float offset = c->reversed ? -size : size;
  if (c->vertical)
    marker->AlterToPositionY(bar->properties[FOVERLAY_Y].value + offset, 0.0f, 0, 0);
  else
    marker->AlterToPositionX(bar->properties[FOVERLAY_X].value + offset, 0.0f, 0, 0);
}
