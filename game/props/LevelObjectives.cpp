/*
 * Counts a level's objectives by kind and remembers which are collected, all in the game progress
 * object. Placing one hands out the next index of its kind, collecting sets the bit of that index,
 * and the query works out a node's kind and index to test the same bit.
 */
#include "game/props/LevelObjectives.h"

#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/HudHooks.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropGameObject.h"
#include "game/props/CPropLevelObjectivePickup.h"
#include "game/props/CRefPointObjectiveSpritePickup.h"
#include "world/fNodeFactories.h"

int32_t gPlaceLevelObjective(int32_t kind) {
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!progress || !gIsLevelObjectiveKind(kind)) return -1;
  // The old count is the index: the first of a kind gets 0 and leaves the count at 1.
  return progress->m_anObjectiveCount[kind]++;
}

void gCollectLevelObjective(int32_t kind, int32_t index) {
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!progress || !gIsLevelObjectiveKind(kind)) return;
  FP_CBitBlock& block = progress->m_axObjectives[kind];
  // A negative index sets no bit but still raises the achieved count and shows the counter.
  if (index >= 0) block.Set(static_cast<uint32_t>(index));  // within the block and once: it counts itself
  ++progress->m_anObjectivesAchieved[kind];
  gHudShowObjectiveCounter(g_globalData.m_pxOverlayManager, kind);
}

bool gLevelObjectiveCollected(CFWorldNode* node) {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!node || !progress) return false;
  int32_t kind = -1, index = -1;
  // The factory proves the node's C++ type before the casts below.
  const TFNodeFactory factory = fFindRegisteredNodeFactory(node->classNameCrc);
  if (factory == NodeFactory_CPropLevelObjectivePickup) {
    const auto* p = static_cast<const CPropLevelObjectivePickup*>(node);
    kind = p->objectiveKind, index = p->objectiveIndex;
  } else if (factory == NodeFactory_CRefPointObjectiveSpritePickup) {
    const auto* p = static_cast<const CRefPointObjectiveSpritePickup*>(node);
    kind = p->objectiveKind, index = p->objectiveIndex;
  } else if (const TECGameObjectParameters* g = fGameObjectSettings(node->entityClass)) {
    // A game object counts for its class's group when it tracks progress itself.
    const CPropBase* prop = gPropBaseOf(node);
    const auto* object = dynamic_cast<const CPropGameObject*>(prop);
    if (object && g->tracksProgress && object->progressTracked) kind = g->progressType, index = object->progressIndex;
  }
  // Both stay -1 for a node that is no objective, which ends the test before the array is indexed.
  return gIsLevelObjectiveKind(kind) && index >= 0 && progress->m_axObjectives[kind].Test(static_cast<uint32_t>(index));
}
