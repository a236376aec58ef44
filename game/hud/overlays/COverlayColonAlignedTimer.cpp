#include "game/hud/overlays/COverlayColonAlignedTimer.h"

#include <cmath>

#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "kernel/strings.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
CFWorldNodeStringOverlay* textOf(CFWorldNode* node) {
  CFWorldNodeOverlay* overlay = fAsOverlay(node);
  return overlay ? overlay->AsStringOverlay() : nullptr;
}

// Truncated toward 0 into an int; beyond its range (or NaN) 0, which no conversion may be asked for.
int32_t truncated(float v) {
  if (!(std::fabs(v) < 2147483520.0f)) return 0;
  return int32_t(v);
}
}  // namespace

CFWorldNode* NodeFactory_COverlayColonAlignedTimer() { return gNodeFactory<COverlayColonAlignedTimer>(); }

void COverlayColonAlignedTimer::PostLoadFixup(CFMode_World* world, int pass) {
  COverlayVariableSet::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const auto* c =
      fVariableOverlayKindSettings<TECVariableColonAlignedTimerParameters>(this, FENTCLASS_VARIABLECOLONALIGNEDTIMER);
  m_pxLeft = c ? textOf(c->beforeColon.node) : nullptr;
  m_pxRight = c ? textOf(c->fromColon.node) : nullptr;
}

void COverlayColonAlignedTimer::ValueChanged() {
  COverlayVariableSet::ValueChanged();
  const auto* c =
      fVariableOverlayKindSettings<TECVariableColonAlignedTimerParameters>(this, FENTCLASS_VARIABLECOLONALIGNEDTIMER);
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (progress && progress->m_bTimerCheat) {
    m_nWhole = m_nFraction = 0;
  } else {
    // Through the binding: an integer variable is its number, not its bits read as a real.
    const float v = m_xVariable.ReturnVarAsFloat();
    if (c && c->minutesMode) {
      m_nWhole = truncated(v / 60.0f);
      m_nFraction = truncated(v - 60.0f * float(m_nWhole));
    } else {
      m_nWhole = truncated(v);
      m_nFraction = truncated(100.0f * (v - float(m_nWhole)));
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
