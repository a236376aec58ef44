// The start of a minigame played inside the level.
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/gWorldQueries.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/script/actions/fAnimationActionVerbs.h"
#include "kernel/debug.h"
#include "world/fVerbFactories.h"

int StartMiniGame(CFFunctionActionParms* parms) {
  const TFVerbStartMiniGame& p = static_cast<CFStartMiniGame*>(parms)->parameters;
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  // The pickups collected so far count before the minigame, whatever it becomes.
  EQMVLevelReferenceName reference = 0;
  if (g_globalData.m_pxGameProgress && level && gWorldLevelReference(level, &reference) && reference != 0)
    g_globalData.m_pxGameProgress->CommitLevelPickups(reference);
  CFWorldNode* node = p.miniGame.node;
  if (!level || !node || !fRefPointMiniGameSettings(node->entityClass)) return 1;
  CMiniGameManager& manager = level->m_xMiniGameManager;
  if (manager.IsIdle()) {
    manager.Start(node, p.miniGameType, p.miniGameValue);
  } else if (manager.m_pxMiniGameNode != node && manager.m_pxRefusedNode != node) {
    // Once for each node refused: a script may ask every frame while another game runs.
    manager.m_pxRefusedNode = node;
    bkPrintf("StartMiniGame: a minigame is running: node 0x%08X is skipped\n", node->nameCrc);
  }
  return 1;
}
FVERB_FACTORY(StartMiniGame)
