// The maracas' and the slide whistle's HUD sets: overlays turned and moved
// by the instrument's play.
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"
#include "game/hud/band/CBandInstrumentOverlaySet.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/minigames/band/CPropBandInstrument.h"

namespace {
constexpr float kShakeTurn = 50.0f;
constexpr float kRightRest = -25.0f;
constexpr float kShakeSeconds = 0.15f;
constexpr float kPlungerEndBelow = 300.0f, kPlungerRodBelow = 200.0f, kSlideTravel = 146.0f;

// A maraca turned `by` beyond its rest, falling back to rest over what is left of the shake.
void turn(CFWorldNode* node, float rest, float by, float left) {
  if (CFWorldNodeOverlay* maraca = fAsOverlay(node)) {
    maraca->AlterToOrientation(rest + by, 0.0f, 0, 0);
    if (left > 0.0f) maraca->AlterToOrientation(rest, left, 0, 0);
  }
}

void placeY(CFWorldNode* node, float y) {
  if (CFWorldNodeOverlay* o = fAsOverlay(node)) o->AlterToPositionY(y, 0.0f, 0, 0);
}
}  // namespace

void CBandInstrumentOverlaySetMaracas::FixupOverlays() {
  const TECBandInstrumentOverlaySetMaracasParameters* s = fBandMaracasOverlaySettings(entityClass);
  if (!s) return;
  turn(s->left.node, 0.0f, 0.0f, 0.0f);
  turn(s->right.node, kRightRest, 0.0f, 0.0f);
}

void CBandInstrumentOverlaySetMaracas::ShowPlay(const CPropBandInstrument& instrument) {
  const TECBandInstrumentOverlaySetMaracasParameters* s = fBandMaracasOverlaySettings(entityClass);
  if (!s) return;
  // The nunchuk's hand holds the left maraca, the remote's the right; a steady shake moves both.
  const TBandInput& in = instrument.m_xLastInput;
  if (in.nunchukStrike || in.shake) {
    turn(s->left.node, 0.0f, kShakeTurn, kShakeSeconds);
  }
  if (in.remoteStrike || in.shake) {
    turn(s->right.node, kRightRest, -kShakeTurn, kShakeSeconds);
  }
}

void CBandInstrumentOverlaySetWhistle::FixupOverlays() {
  const TECBandInstrumentOverlaySetWhistleParameters* s = fBandWhistleOverlaySettings(entityClass);
  const CFWorldNodeOverlay* head = s ? fAsOverlay(s->head.node) : nullptr;
  m_fHeadY = head ? head->properties[FOVERLAY_Y].value : 0.0f;
}

void CBandInstrumentOverlaySetWhistle::ShowPlay(const CPropBandInstrument& instrument) {
  const TECBandInstrumentOverlaySetWhistleParameters* s = fBandWhistleOverlaySettings(entityClass);
  if (!s) return;
  // The slide is the pointer's height: 0 at the bottom of the screen, 1 at the top.
  float slide = (instrument.m_xLastInput.pointerY + 1.0f) * 0.5f;
  slide = slide < 0.0f ? 0.0f : slide > 1.0f ? 1.0f : slide;
  placeY(s->plungerEnd.node, m_fHeadY - kPlungerEndBelow + kSlideTravel * slide);
  placeY(s->plungerRod.node, m_fHeadY - kPlungerRodBelow + kSlideTravel * slide);
}

CFWorldNode* NodeFactory_CBandInstrumentOverlaySetMaracas() { return gNodeFactory<CBandInstrumentOverlaySetMaracas>(); }
CFWorldNode* NodeFactory_CBandInstrumentOverlaySetWhistle() { return gNodeFactory<CBandInstrumentOverlaySetWhistle>(); }
