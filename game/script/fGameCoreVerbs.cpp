#include "game/script/fGameCoreVerbs.h"

#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "world/fVerbFactories.h"

int FaCheckpointLevel(CFFunctionActionParms* parms) {
  CFWorldNode* checkpoint = static_cast<CFFaCheckpointLevel*>(parms)->parameters.node.node;
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  if (!checkpoint || !level) return 1;
  level->m_xCheckpointInfo.TakeLatest(checkpoint);
  // A full checkpoint: the snapshot is also the checkpoint copy that a restart goes back to.
  if (CGameProgress* progress = g_globalData.m_pxGameProgress) progress->SaveLevelStatus(1);
  return 1;
}
FVERB_FACTORY(FaCheckpointLevel)
