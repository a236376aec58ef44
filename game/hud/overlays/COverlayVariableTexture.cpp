/*
 * Turns changes of a value into a shown or hidden indicator with a repeating fade and one sound.
 * ValueChanged finds the edges between off and on, starts or stops the sound there and restarts
 * the pulse clock; Update then advances that clock each frame while on. The two share the on flag
 * and the pulse time, and both look up their overlays again on every call.
 */
#include "game/hud/overlays/COverlayVariableTexture.h"

#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "kernel/maths/angle.h"
#include "world/CFWorldNode.h"

namespace {
constexpr float kPi = 3.14159265358979f;

CSFXManager* worldSounds() {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  return world ? world->m_pxSFXManager : nullptr;
}

void setAlpha(CFWorldNodeOverlay* a, CFWorldNodeOverlay* b, int alpha) {
  a->AlterToAlpha(uint8_t(alpha), 0.0f, 0);
  if (b) b->AlterToAlpha(uint8_t(alpha), 0.0f, 0);
}
}  // namespace

CFWorldNode* NodeFactory_COverlayVariableTexture() { return gNodeFactory<COverlayVariableTexture>(); }

void COverlayVariableTexture::indicators(CFWorldNodeOverlay** indicator, CFWorldNodeOverlay** second) {
  const auto* c =
      fVariableOverlayKindSettings<TECVariableTextureOverlayParameters>(this, FENTCLASS_VARIABLETEXTUREOVERLAY);
  *indicator = c ? fAsOverlay(c->indicator.node) : nullptr;
  *second = c ? fAsOverlay(c->second.node) : nullptr;
}

void COverlayVariableTexture::ValueChanged() {
  COverlayVariableSet::ValueChanged();
  CFWorldNodeOverlay *indicator, *second;
  indicators(&indicator, &second);
  // An indicator is found only through the class settings, so past this point c is not null.
  if (!indicator) return;
  const auto* c =
      fVariableOverlayKindSettings<TECVariableTextureOverlayParameters>(this, FENTCLASS_VARIABLETEXTUREOVERLAY);
  m_boOn = fVariableOverlayOn(this);
  indicator->ShowNode(m_boOn);
  if (second) second->ShowNode(m_boOn);
  // A change that leaves the on state as it was ends here, so the sound is not started twice and
  // the pulse keeps its phase.
  if (m_boOn == m_boLastOn) return;
  m_boLastOn = m_boOn;
  CSFXManager* sounds = worldSounds();
  if (m_boOn) {
    if (sounds) {
      CFWorldNode* player = c->soundFollowsPlayer ? g_globalData.m_apxPlayers[0] : nullptr;
      m_nSoundHandle = sounds->PlayAdvancedSound(c->onSound, 255, 0, player ? player->currentTransform : nullptr,
                                                 nullptr, player ? 1 : 0, 0, 0, 0xFFFFFFFFu, 0.0f);
    }
    // This alpha stays when the class has no pulse period, since Update then returns before
    // setting one.
    setAlpha(indicator, second, 127);
  } else if (sounds && m_nSoundHandle) {
    // The handle the start gave: the manager stops sounds by handle, not by name.
    sounds->StopSound(m_nSoundHandle);
    m_nSoundHandle = 0;
  }
  m_fIndicatorPulse = 0.0f;
}

void COverlayVariableTexture::Update() {
  COverlayVariableSet::Update();
  const auto* c =
      fVariableOverlayKindSettings<TECVariableTextureOverlayParameters>(this, FENTCLASS_VARIABLETEXTUREOVERLAY);
  CFWorldNodeOverlay *indicator, *second;
  indicators(&indicator, &second);
  if (!m_boOn || !indicator || !(c->pulsePeriod > 0.0f)) return;
  m_fIndicatorPulse += CFSystem::deltaTSeconds;
  if (m_fIndicatorPulse >= c->pulsePeriod) m_fIndicatorPulse -= c->pulsePeriod;
  // Half a sine wave spans the period: with a period of 2 seconds the alpha is about 89 at 0.5 and
  // about 127 at 1, then falls again.
  const float a = bmVanillaSinApprox(kPi * m_fIndicatorPulse / c->pulsePeriod);
  setAlpha(indicator, second, int(127.0f * a));
}
