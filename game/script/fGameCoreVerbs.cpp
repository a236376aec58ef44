#include "game/script/fGameCoreVerbs.h"

#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/ProgressStreamLayout.h"
#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "world/fVerbFactories.h"

int FaCheckpointLevel(CFFunctionActionParms* parms) {
  CFWorldNode* checkpoint = static_cast<CFFaCheckpointLevel*>(parms)->parameters.node.node;
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  if (!checkpoint || !level) return 1;
  level->m_xCheckpointInfo.TakeLatest(checkpoint);
  // A full checkpoint: the snapshot is also the checkpoint copy that a restart goes back to.
  if (CGameProgress* progress = g_globalData.m_pxGameProgress) {
    const int records = progress->SaveLevelStatus(1);
    bkPrintf("CheckpointLevel: snapshot of %u bytes, %d node records\n",
             static_cast<unsigned>(beGet32(g_savedTemporaryData + progress_layout::kLength)), records);
  }
  return 1;
}
FVERB_FACTORY(FaCheckpointLevel)
