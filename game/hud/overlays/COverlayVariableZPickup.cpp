/*
 * Plays a staged entrance driven by the overlay manager's state changes. The last fix-up pass
 * registers StateChangedCallback on this overlay's record; the callback starts the pop, and Update
 * watches the icon's scale to see it end. Update then brings in the text and keeps drawing new
 * wobble targets until a slide clears the wobble flag.
 */
#include "game/hud/overlays/COverlayVariableZPickup.h"

#include "framework/CFSystem.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
constexpr float kPopFrom = 0.1f;
constexpr float kPopTime = 0.5f;
constexpr float kFadeInTime = 0.5f;
}  // namespace

CFWorldNode* NodeFactory_COverlayVariableZPickup() { return gNodeFactory<COverlayVariableZPickup>(); }

void COverlayVariableZPickup::PostLoadFixup(CFMode_World* world, int pass) {
  COverlayVariableString::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  const auto* c = fVariableOverlayKindSettings<TECVariableZPickupHUDOverlayParameters>(
      this, FENTCLASS_VARIABLEZPICKUPHUDOVERLAY);
  m_pxIcon = c ? fAsOverlay(c->icon.node) : nullptr;
  m_pxHidden = c ? fAsOverlay(c->hidden.node) : nullptr;
  if (m_pxHidden) m_pxHidden->ShowNode(0);
  if (!m_pxManager) return;
  // Only this overlay's own record gets the callback, and the user pointer stored with it is what
  // the static function casts back.
  for (Util_CListEntry* e = m_pxManager->m_xOverlays.First(); e != m_pxManager->m_xOverlays.End(); e = e->next) {
    auto* record = static_cast<COverlayData*>(e);
    if (record->m_pxOverlay != this) continue;
    record->m_pfnCallback = StateChangedCallback;
    record->m_pUser = this;
    break;
  }
}

void COverlayVariableZPickup::newWobble() {
  // With draws between 0 and 1 the period is 0.4 to 0.9 seconds and each scale 0.9 to 1.1; a draw
  // of 0.5 gives 0.65 seconds and a scale of 1.
  m_fWobblePeriod = 0.4f + fRandomUnitDraw() * 0.4999999701976776f;
  m_fWobbleScaleX = 0.9f + fRandomUnitDraw() * 0.20000004768371582f;
  m_fWobbleScaleY = 0.9f + fRandomUnitDraw() * 0.20000004768371582f;
  if (m_pxIcon) m_pxIcon->AlterToScale(m_fWobbleScaleX, m_fWobbleScaleY, m_fWobblePeriod, 0, 0);
}

void COverlayVariableZPickup::Update() {
  showWithString();
  COverlayVariableSet::Update();
  if (!m_pxIcon) return;
  // The pop has no timer of its own: its end is read from the icon's x scale, which the callback
  // sent from 0.1 to 1 over half a second.
  if (m_boPopping && m_pxIcon->properties[FOVERLAY_XSCALE].value >= 1.0f) {
    m_boPopping = 0;
    m_fWobbleTime = 0.0f;
    m_boWobbling = 1;
    newWobble();
    if (m_pxText) {
      m_pxText->ShowNode(1);
      m_pxText->AlterAlpha(0, 127, kFadeInTime, 0.0f, 0, 0);
    }
  } else if (m_boWobbling) {
    m_fWobbleTime += CFSystem::deltaTSeconds;
    if (m_fWobbleTime >= m_fWobblePeriod) {
      m_fWobbleTime = 0.0f;
      newWobble();
    }
  }
}

void COverlayVariableZPickup::StateChangedCallback(EOverlayState state, void* overlay) {
  auto* z = static_cast<COverlayVariableZPickup*>(overlay);
  if (!z) return;
  switch (state) {
    case OVERLAYSTATE_SHOWN:
      if (z->m_pxIcon) {
        z->m_pxIcon->ShowNode(1);
        z->m_pxIcon->AlterScale(kPopFrom, kPopFrom, 1.0f, 1.0f, kPopTime, 0.0f, 0, 0, 0);
      }
      z->m_boPopping = 1;
      break;
    case OVERLAYSTATE_SLIDINGIN:
    case OVERLAYSTATE_SLIDINGOUT:
      if (state == OVERLAYSTATE_SLIDINGIN) z->m_boPopping = 0;
      z->m_boWobbling = 0;
      if (z->m_pxIcon) z->m_pxIcon->ShowNode(0);
      if (z->m_pxText) z->m_pxText->ShowNode(0);
      break;
    default: break;
  }
}
