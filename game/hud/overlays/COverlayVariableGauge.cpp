/*
 * Turns a needle overlay to an angle interpolated between two class angles when the value changes,
 * after the inherited change step has run.
 */
#include "game/hud/overlays/COverlayVariableGauge.h"

#include <cmath>

#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"

namespace {
constexpr float kTwoPi = 6.28318530717958f;
constexpr float kDegreesToRadians = 0.01745329238474369f;
constexpr float kRadiansToDegrees = 57.295780181884766f;
}  // namespace

CFWorldNode* NodeFactory_COverlayVariableGauge() { return gNodeFactory<COverlayVariableGauge>(); }

void COverlayVariableGauge::ValueChanged() {
  COverlayVariableSet::ValueChanged();
  const auto* c = fVariableOverlayKindSettings<TECVariableGaugeOverlayParameters>(this, FENTCLASS_VARIABLEGAUGEOVERLAY);
  CFWorldNodeOverlay* needle = c ? fAsOverlay(c->needle.node) : nullptr;
  float fraction;
  if (!needle || !fVariableOverlayFraction(this, &fraction)) return;
  const float start = c->lowerAngle * kDegreesToRadians;
  // May be negative, which turns the needle the other way. With angles of -120 and 120 and a
  // fraction of 0.25 the result is -120 + 60 = -60 degrees, wrapped to 300 below.
  const float sweep = (c->upperAngle - c->lowerAngle) * kDegreesToRadians;
  float angle = start + sweep * fraction;
  // A non-finite display leaves the needle; a huge one is reduced first, where stepping by a turn would never
  // change it.
  if (!std::isfinite(angle)) return;
  // The remainder keeps its sign, so a negative one still needs the loop below.
  if (std::fabs(angle) > 64.0f * kTwoPi) angle = std::fmod(angle, kTwoPi);
  while (angle > kTwoPi) angle -= kTwoPi;
  while (angle < 0.0f) angle += kTwoPi;
  needle->AlterToOrientation(angle * kRadiansToDegrees, 0.0f, 0, 0);
}
