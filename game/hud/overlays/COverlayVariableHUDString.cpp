/*
 * Ties a text to one of the manager's objective slots and carries that slot's on/off flag through
 * a save. PostLoadFixup enters the overlay in its slot and applies the starting flag,
 * UserFunction1 writes the flag and UserFunction2 reads it back, both through the shared cursor
 * g_ppSaveDataPos. Writer and reader must keep the same layout: align, then one word.
 */
#include "game/hud/overlays/COverlayVariableHUDString.h"

#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "world/fSaveStream.h"

CFWorldNode* NodeFactory_COverlayVariableHUDString() { return gNodeFactory<COverlayVariableHUDString>(); }

// A class slot outside 0 to OBJECTIVESLOTS - 1 comes back as -1, so callers test for a negative
// before they index m_axObjectiveSlots.
int COverlayVariableHUDString::slot() {
  const auto* c =
      fVariableOverlayKindSettings<TECVariableStringHUDOverlayParameters>(this, FENTCLASS_VARIABLESTRINGHUDOVERLAY);
  if (!c || c->objectiveSlot < 0 || c->objectiveSlot >= COverlayManager::OBJECTIVESLOTS) return -1;
  return c->objectiveSlot;
}

void COverlayVariableHUDString::PostLoadFixup(CFMode_World* world, int pass) {
  COverlayVariableString::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber || !m_pxManager) return;
  const int s = slot();
  if (s < 0) return;
  const auto* c =
      fVariableOverlayKindSettings<TECVariableStringHUDOverlayParameters>(this, FENTCLASS_VARIABLESTRINGHUDOVERLAY);
  m_pxManager->m_axObjectiveSlots[s].m_pxOverlay = this;
  m_pxManager->SetHudObjectiveEnabled(s, c->slotEnabled ? 1 : 0);
}

void COverlayVariableHUDString::ValueChanged() {
  COverlayVariableString::ValueChanged();
  if (!ringHead) return;
  CFWorldNodeOverlay* o = ringHead;
  // The body runs before the test because the walk starts at the head it also ends on.
  do {
    o->AlterToAlpha(127, 0.0f, 0);
    o = o->ringNext;
  } while (o && o != ringHead);
}

int COverlayVariableHUDString::UserFunction1(void*) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  // Stays 1 without a manager or settings; a word goes out regardless, so the reader's single
  // GetInt stays in step.
  uint32_t enabled = 1;
  const TECVariableOverlaySetParameters* mine = Settings();
  if (m_pxManager && mine)
    for (const COverlayManager::TObjectiveSlot& s : m_pxManager->m_axObjectiveSlots) {
      const TECVariableOverlaySetParameters* c = s.m_pxOverlay ? s.m_pxOverlay->Settings() : nullptr;
      if (c && c->variable == mine->variable) {
        enabled = s.m_boEnabled ? 1u : 0u;
        break;
      }
    }
  out->Align();
  out->PutInt(enabled);
  return 0;
}

int COverlayVariableHUDString::UserFunction2(void*) {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  // Taken before the manager and slot tests, so the cursor moves past this node's word even when
  // it cannot be applied.
  const uint32_t word = in->GetInt();
  if (!in->ok()) return 0;
  const int s = slot();
  if (!m_pxManager || s < 0) return 0;
  // A flag: a damaged word other than 0 reads as set.
  const int enabled = word != 0 ? 1 : 0;
  // A slot without an overlay has nothing to show or hide, so just its flag is stored.
  if (m_pxManager->m_axObjectiveSlots[s].m_pxOverlay) m_pxManager->SetHudObjectiveEnabled(s, enabled);
  else m_pxManager->m_axObjectiveSlots[s].m_boEnabled = enabled;
  return 0;
}
