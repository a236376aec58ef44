/*
 * Splits a timer value into a whole part and a two-digit part and writes them to separate text
 * overlays, so the colon stays put while the digits change. The overlays are looked up once at the
 * first fix-up pass; either may be null, and its text is then skipped.
 */
#include "game/hud/overlays/COverlayColonAlignedTimer.h"

#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "kernel/strings.h"
#include "nodes/CFWorldNodeStringOverlay.h"

CFWorldNode* NodeFactory_COverlayColonAlignedTimer() { return gNodeFactory<COverlayColonAlignedTimer>(); }

void COverlayColonAlignedTimer::PostLoadFixup(CFMode_World* world, int pass) {
  COverlayVariableSet::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const auto* c =
      fVariableOverlayKindSettings<TECVariableColonAlignedTimerParameters>(this, FENTCLASS_VARIABLECOLONALIGNEDTIMER);
  m_pxLeft = c ? fAsStringOverlay(c->beforeColon.node) : nullptr;
  m_pxRight = c ? fAsStringOverlay(c->fromColon.node) : nullptr;
}

void COverlayColonAlignedTimer::ValueChanged() {
  COverlayVariableSet::ValueChanged();
  const auto* c =
      fVariableOverlayKindSettings<TECVariableColonAlignedTimerParameters>(this, FENTCLASS_VARIABLECOLONALIGNEDTIMER);
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  // The cheat is tested before the variable is read, so both parts print as "0" and ":00" whatever
  // it holds.
  if (progress && progress->m_bTimerCheat) {
    m_nWhole = m_nFraction = 0;
  } else {
    // Through the binding: an integer variable is its number, not its bits read as a real.
    const float v = m_xVariable.ReturnVarAsFloat();
    // In minutes mode 125.5 gives 2 and 5, printed "2" and ":05"; otherwise 12.5 gives 12 and 50,
    // printed "12" and ":50".
    if (c && c->minutesMode) {
      m_nWhole = fTruncatedToInt(v / 60.0f);
      m_nFraction = fTruncatedToInt(v - 60.0f * float(m_nWhole));
    } else {
      m_nWhole = fTruncatedToInt(v);
      m_nFraction = fTruncatedToInt(100.0f * (v - float(m_nWhole)));
    }
  }
  unsigned short text[32];
  if (m_pxLeft) {
    bkStringNSprintf16(text, sizeof text / sizeof text[0], "%d", int(m_nWhole));
    m_pxLeft->SetString(text);
  }
  if (m_pxRight) {
    bkStringNSprintf16(text, sizeof text / sizeof text[0], ":%02d", int(m_nFraction));
    m_pxRight->SetString(text);
  }
}
