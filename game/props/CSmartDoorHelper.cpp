/*
 * Passes three of a room's draw passes on to one borrowed node; each pass asks drawnTarget()
 * afresh, so a change of target or of its sector's flags counts from the next pass.
 */
#include "game/props/CSmartDoorHelper.h"

#include "game/core/gNodeFactories.h"
#include "world/CFWorldSector.h"

CSmartDoorHelper::CSmartDoorHelper() {
  pollingFlags |= FPOLL_BACKGROUND | FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY;
}

// A target without a sector is still drawn; only a sector carrying the flag holds it back.
CFWorldNodeAdvanced* CSmartDoorHelper::drawnTarget() const {
  CFWorldNodeAdvanced* t = m_pRenderTarget;
  if (!t || (t->sector && (t->sector->sectorFlags & SMARTDOORHELPER_SECTOR_SKIPS))) return nullptr;
  return t;
}

void CSmartDoorHelper::Render_Background(TFRoomViewInfo* view) {
  if (CFWorldNodeAdvanced* t = drawnTarget()) t->Render_Background(view);
}

void CSmartDoorHelper::Render_Midground(TFRoomViewInfo* view) {
  if (CFWorldNodeAdvanced* t = drawnTarget()) t->Render_Midground(view);
}

void CSmartDoorHelper::Render_Foreground(TFRoomViewInfo* view) {
  if (CFWorldNodeAdvanced* t = drawnTarget()) t->Render_Foreground(view);
}

CFWorldNode* NodeFactory_CSmartDoorHelper() { return gNodeFactory<CSmartDoorHelper>(); }
