/*
 * Holds one timed text line at a time and arbitrates between requests by priority. SetInfo takes a
 * request, sets the text, the time and the priority and asks the manager to show or hide the
 * overlays of its variable; Update runs the time down and then gives the priority up. Both share
 * m_fTimeLeft and m_nPriority, where priority 0 means the line is free.
 */
#include "game/hud/overlays/COverlayVariableInfo.h"

#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/presentation/COverlaySubtitleScrolling.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
// Missing game options count as the option being off, which keeps the line hidden.
bool infoTextsTimed() {
  const TGameOptions* options = g_globalData.m_pxGameOptions;
  return options && (options->m_unFlags & GAMEOPTION_INFOTEXTTIME) != 0;
}
}  // namespace

CFWorldNode* NodeFactory_COverlayVariableInfo() { return gNodeFactory<COverlayVariableInfo>(); }

void COverlayVariableInfo::PostLoadFixup(CFMode_World* world, int pass) {
  COverlayVariableSet::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  const auto* c = fVariableOverlayKindSettings<TECVariableInfoOverlayParameters>(this, FENTCLASS_VARIABLEINFOOVERLAY);
  m_pxText = c ? fAsStringOverlay(c->text.node) : nullptr;
}

void COverlayVariableInfo::Update() {
  CFWorldNodeOverlaySet::Update();
  if (m_fTimeLeft > 0.0f) m_fTimeLeft -= CFSystem::deltaTSeconds;
  // Switching the option off ends a running text at the next Update. While idle this branch runs
  // each frame, so the hide request is repeated.
  if (m_fTimeLeft <= 0.0f || !infoTextsTimed()) {
    m_fTimeLeft = 0.0f;
    const TECVariableOverlaySetParameters* c = Settings();
    if (m_pxManager && c) m_pxManager->HideOverlayByType(c->variable, 0);
    m_nPriority = 0;
  }
}

void COverlayVariableInfo::SetInfo(unsigned int text, int priority, float seconds) {
  // With a text of priority 2 up, a request of priority 1 is dropped, while another of 2 replaces
  // it and restarts the time.
  if (!m_pxText || text == 0 || priority < m_nPriority) return;
  m_nPriority = priority;
  // Compared before SetString puts the new text in place.
  const bool changed = m_pxText->stringId != text;
  m_pxText->SetString(static_cast<CFStringTableResource*>(g_globalData.m_pxResidentStringTable), text, 0);
  m_fTimeLeft = infoTextsTimed() ? seconds : 0.0f;
  const TECVariableOverlaySetParameters* c = Settings();
  bool wasHidden = false;
  if (m_pxManager && c) {
    const EQMVGameVariable variable = c->variable;
    const COverlayData* first = m_pxManager->FindOverlayByGameType(variable, OVERLAYFIND_ANY, nullptr);
    // Read before the show request below, which can change the state.
    wasHidden = first && !fOverlayStateShowing(first->m_eState);
    if (m_fTimeLeft > 0.0f) {
      if (variable >= GAMEVARIABLE_ALL) m_pxManager->ShowAllNonExclusiveOverlays();
      else m_pxManager->ShowOverlayByType(variable);
    } else {
      if (variable >= GAMEVARIABLE_ALL) m_pxManager->HideAllNonExclusiveOverlay(0);
      else m_pxManager->HideOverlayByType(variable, 0);
      m_nPriority = 0;
    }
  }
  // Repeating the text already on show renews its time but does not call Init on the paging text
  // again.
  if (changed || wasHidden)
    if (COverlaySubtitleScrolling* paging = fAsPagingText(m_pxText)) paging->Init(m_fTimeLeft, 1);
}
