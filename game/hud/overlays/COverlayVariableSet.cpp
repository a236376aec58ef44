/*
 * Follows one game variable and turns its changes into redraws, sounds, warnings and show
 * requests. PostLoadFixup registers the overlay at pass 1 and binds the variable at the last pass,
 * which has to happen before Update can compare anything. Update then brings m_xDisplay up to date
 * and, on a difference, calls the virtual ValueChanged, where derived kinds redraw; the warning
 * and the show on change come after it. m_xDisplay is a union, so code must know the mode before
 * choosing its real or its raw word.
 */
#include "game/hud/overlays/COverlayVariableSet.h"

#include <cmath>

#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/core/PowLookUpTables.h"
#include "game/hud/overlays/COverlayManager.h"
#include "kernel/debug.h"
#include "kernel/maths/angle.h"
#include "world/CFWorldNode.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kSpeedLimit = 100000.0f;

// Null while no world, sound manager or sound world exists; callers then skip the sound.
CFSoundContext* worldSoundContext() {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  if (!world || !world->m_pxSFXManager || !world->m_pxSFXManager->m_pxWorld) return nullptr;
  return world->m_pxSFXManager->m_pxWorld->GetSoundContext();
}
}  // namespace

CFWorldNode* NodeFactory_COverlayVariableSet() { return gNodeFactory<COverlayVariableSet>(); }

void COverlayVariableSet::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeOverlaySet::PostLoadFixup(world, pass);
  // Taken again on each pass, ahead of Settings(), which just returns m_pxSettings.
  m_pxEntityClass = entityClass;
  m_pxSettings = fVariableOverlaySettings(m_pxEntityClass);
  TECVariableOverlaySetParameters* c = Settings();
  if (pass == 1) {
    if (COverlayManager* manager = fResidentOverlayManager()) manager->RegisterOverlay(this);
    CFWorldNode* warning = c ? c->warningNode.node : nullptr;
    // The node type is checked first because the cast below does no check of its own.
    if (warning && warning->type == FNODETYPE_OVERLAY) {
      m_pxWarningOverlay = static_cast<CFWorldNodeOverlay*>(warning);
      // Starts hidden, so the first warning passes through the not-shown branch of updateWarning,
      // which resets the timers and plays the sound.
      m_pxWarningOverlay->ShowNode(0);
      m_fWarningTime = 0.0f;
      m_fPulseValue = 127.0f;
      m_fPulseTime = 0.0f;
      m_boWarningExpired = 0;
    }
    if (c) m_pxSpareNode = c->spareNode.node;
  }
  if (pass != fLastFixupPassNumber) return;
  if (c) {
    m_xVariable.m_eVariable = c->variable;
    m_xVariable.Reset();
    if (bitWord() || m_boStringIdMode) {
      // The raw word, as Update compares it: a CRC as a real would lose its low bits.
      m_xDisplay.u = m_xVariable.ReturnVarAsCRC();
    } else {
      const float value = m_xVariable.ReturnVarAsFloat();
      // Target and display start equal, so nothing glides in from 0 after loading.
      m_xDisplay.f = m_fTarget = c->isAngle ? bmVanillaAngularLimit(value) : value;
      // The rate indexes the power table's columns: outside 0 to 1 it would read past them.
      float rate = c->smoothingRate;
      // Written as a negated range so that NaN fails it too; NaN then becomes 0, as a negative
      // rate does, and anything above 1 becomes 1.
      if (!(rate >= 0.0f && rate <= 1.0f)) {
        bkPrintf("COverlayVariableSet: WARNING - smoothing rate %g of variable %d clamped to 0 to 1\n", double(rate),
                 int(c->variable));
        rate = rate > 1.0f ? 1.0f : 0.0f;
      }
      m_fSmoothingRate = rate;
      m_fSpeedLimit = kSpeedLimit;
    }
  }
  // Being virtual, this lets the derived kind draw its first value; whatever its override uses
  // must be ready by the last pass.
  ValueChanged();
}

void COverlayVariableSet::PreShutdown(int pass) {
  if (pass == fFirstShutdownPassNumber && m_pxManager) m_pxManager->UnregisterOverlay(this);
  CFWorldNodeOverlaySet::PreShutdown(pass);
}

void COverlayVariableSet::smooth(float dt) {
  const TECVariableOverlaySetParameters* c = Settings();
  const bool angle = c && c->isAngle;
  // The factor stays while the frame time and the rate do (every frame at a fixed rate).
  if (dt != m_fFactorDt || m_fSmoothingRate != m_fFactorRate) {
    m_fFactorDt = dt;
    m_fFactorRate = m_fSmoothingRate;
    m_fFactor = 1.0f - PowLookUp(1.0f - m_fSmoothingRate, dt);
  }
  const float f = m_fFactor;
  float d = m_fTarget - m_xDisplay.f;
  // Angles take the short way round: from 3.0 to -3.0 the plain difference is -6.0, below -pi, so
  // a full turn is added and the step heads for +0.283.
  if (angle) {
    if (d < -kPi)
      d = m_fTarget + 2.0f * kPi - m_xDisplay.f;
    else if (d > kPi)
      d = m_fTarget - 2.0f * kPi - m_xDisplay.f;
  }
  float s = d * f;
  // The cap scales with dt, so the greatest speed is the same at any frame rate.
  const float most = m_fSpeedLimit * dt;
  if (s > most) s = most;
  if (s < -most) s = -most;
  m_xDisplay.f += s;
  if (angle) m_xDisplay.f = bmVanillaAngularLimit(m_xDisplay.f);
}

void COverlayVariableSet::UpdateDisplayValue(float dt) {
  if (bitWord() || m_boStringIdMode) return;
  smooth(dt);
}

// Skips the smoothing by setting target and display together, so an overlay coming into view shows
// the current value instead of gliding from an old one. ValueChanged runs even if the value is the
// same.
void COverlayVariableSet::Refresh() {
  m_xVariable.Reset();
  if (bitWord() || m_boStringIdMode) {
    m_xDisplay.u = m_xVariable.ReturnVarAsCRC();
  } else {
    m_xDisplay.f = m_fTarget = m_xVariable.ReturnVarAsFloat();
  }
  ValueChanged();
}

void COverlayVariableSet::VisibilityStateChanged(int visible) {
  if (visible) Refresh();
}

void COverlayVariableSet::playSound(uint32_t sound) {
  if (!sound) return;
  if (CFSoundContext* context = worldSoundContext()) context->PlaySound(sound, 255, 0);
}

void COverlayVariableSet::ValueChanged() {
  if (const TECVariableOverlaySetParameters* c = Settings()) playSound(c->changeSound);
}

// Asks about the first record of the variable, which may belong to another overlay showing the
// same one.
int COverlayVariableSet::IsActive() {
  const TECVariableOverlaySetParameters* c = Settings();
  if (!m_pxManager || !c) return 0;
  const COverlayData* first = m_pxManager->FindOverlayByGameType(c->variable, OVERLAYFIND_ANY, nullptr);
  return first && fOverlayStateShowing(first->m_eState);
}

// Decides whether the warning condition holds, then drives the node through shown, expired and
// hidden. Expiry lasts until the condition ends: that hides the node and clears
// m_boWarningExpired, so the next warning starts afresh. The result is false just in the frame of
// expiry.
bool COverlayVariableSet::updateWarning(bool changed) {
  const TECVariableOverlaySetParameters* c = Settings();
  if (!m_pxWarningOverlay || !c) return true;
  switch (c->warningMode) {
    case OVERLAYWARNING_THRESHOLD: {
      // Limits given as integers are numbers, not bit patterns of reals.
      const float lower = m_xVariable.LimitAsFloat(m_xVariable.m_xLower),
                  upper = m_xVariable.LimitAsFloat(m_xVariable.m_xUpper);
      // Equal limits: an infinite fraction while the display differs from them, NaN (never true) while equal.
      const float fraction = std::fabs(m_xDisplay.f - lower) / std::fabs(upper - lower);
      // The class gives a percentage. With limits 0 and 200, a display of 30 is a fraction of
      // 0.15, so a threshold of 25 with warnBelow set turns the warning on.
      const float threshold = c->warningThreshold * 0.01f;
      m_boWarningOn = c->warnBelow ? fraction < threshold : fraction > threshold;
      break;
    }
    case OVERLAYWARNING_ACTIVE: m_boWarningOn = IsActive() != 0; break;
    case OVERLAYWARNING_CHANGE: m_boWarningOn = changed; break;
    // Another mode leaves m_boWarningOn as it was.
    default: break;
  }
  const bool shown = (m_pxWarningOverlay->nodeFlags & FNODE_SHOWN) != 0;
  if (m_boWarningOn && !m_boWarningExpired) {
    if (!shown) {
      m_pxWarningOverlay->ShowNode(1);
      // Opaque again: a warning that expired was faded to 0, and one that does not pulse would stay unseen.
      m_pxWarningOverlay->AlterToAlpha(127, 0.0f, 0);
      m_fPulseTime = 0.0f;
      m_fPulseValue = 127.0f;
      m_fWarningTime = 0.0f;
      playSound(c->warningSound);
    }
    if (c->warningDuration > 0.0f) {
      m_fWarningTime += CFSystem::deltaTSeconds;
      if (m_fWarningTime > c->warningDuration) {
        m_boWarningExpired = 1;
        // Faded out but not hidden: the node must still count as shown for the branch below to
        // clear the expiry once the condition ends.
        m_pxWarningOverlay->AlterToAlpha(0, 0.0f, 0);
        return false;
      }
    }
    if (c->warningPulses && c->pulsePeriod > 0.0f) {
      m_fPulseTime += CFSystem::deltaTSeconds;
      if (m_fPulseTime >= c->pulsePeriod) m_fPulseTime -= c->pulsePeriod;
      // Half a sine wave per period, dark at both ends and brightest in the middle. With a period
      // of 2 seconds, 0.5 seconds in gives about 0.707, an alpha of 89.
      m_fPulseValue = bmVanillaSinApprox(kPi * m_fPulseTime / c->pulsePeriod);
      m_pxWarningOverlay->AlterToAlpha(uint8_t(int(127.0f * m_fPulseValue)), 0.0f, 0);
    }
  } else if (!m_boWarningOn && shown) {
    m_pxWarningOverlay->ShowNode(0);
    m_boWarningExpired = 0;
    if (c->warningSound && c->stopWarningSound)
      if (CFSoundContext* context = worldSoundContext()) context->StopSound(c->warningSound);
  }
  return true;
}

void COverlayVariableSet::Update() {
  CFWorldNodeOverlaySet::Update();
  const TECVariableOverlaySetParameters* c = Settings();
  // Such a class redraws on each frame and leaves here, so m_xDisplay, the warning and the show on
  // change are not touched by Update.
  if (c && c->updateEveryFrame) {
    ValueChanged();
    return;
  }
  bool changed = false;
  if (m_boStringIdMode) {
    const uint32_t id = m_xVariable.ReturnVarAsCRC();
    if (id != m_xDisplay.u) {
      m_xDisplay.u = id;
      changed = true;
      ValueChanged();
    }
  } else if (bitWord()) {
    const uint32_t word = m_xVariable.ReturnVarAsCRC();
    if (word != m_xDisplay.u) {
      m_xDisplay.u = word;
      changed = true;
      ValueChanged();
    }
  } else {
    const float before = m_xDisplay.f;
    m_fTarget = m_xVariable.ReturnVarAsFloat();
    smooth(CFSystem::deltaT60ths);
    // Compares the smoothed display, not the variable: one jump of the variable calls
    // ValueChanged, and with it the change sound, on each frame until the display stops moving.
    if (m_xDisplay.f != before) {
      changed = true;
      ValueChanged();
    }
  }
  if (!updateWarning(changed)) return;
  if (!changed || m_boHeldHidden || !m_pxManager || !c) return;
  COverlayData* first = m_pxManager->FindOverlayByGameType(c->variable, OVERLAYFIND_ANY, nullptr);
  if (first && !fOverlayStateShowing(first->m_eState) && first->m_pxOverlay) {
    // The class of the first record's overlay decides, not this overlay's own.
    const TECVariableOverlaySetParameters* firstClass = first->m_pxOverlay->Settings();
    if (firstClass && !firstClass->noShowOnChange) m_pxManager->ShowOverlay(c->variable);
  }
}
