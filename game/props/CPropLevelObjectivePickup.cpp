/*
 * Adds a level objective to a pickup: a valid kind gets an index at the last fix-up pass, and
 * collecting the pickup reports that kind and index. The saved record grows by a position, which
 * must be read back after the pickup's own part.
 */
#include "game/props/CPropLevelObjectivePickup.h"

#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/core/SaveRecordItems.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/LevelObjectives.h"
#include "kernel/debug.h"
#include "world/fSaveStream.h"

namespace {
constexpr TSaveItem kPosition[] = {{SAVEITEM_VECTOR, "position"}};
}  // namespace

CFWorldNode* NodeFactory_CPropLevelObjectivePickup() { return GAME_NEW CPropLevelObjectivePickup(); }

void CPropLevelObjectivePickup::PostLoadFixup(CFMode_World* world, int pass) {
  const TECGameObjectParameters* o = fGameObjectSettings(CFWorldNode::entityClass);
  const bool tracks = o && o->tracksProgress;
  if (pass == fLastFixupPassNumber && tracks && !gIsLevelObjectiveKind(o->progressType)) {
    // The kind indexes the progress's objective blocks.
    bkPrintf("CPropLevelObjectivePickup: ERROR - objective kind %d of node 0x%08X is none of the %d; an ordinary "
             "prop\n",
             static_cast<int>(o->progressType), nameCrc, LEVELOBJECTIVE_KINDS);
    // Going past CPropPickup and returning leaves objectiveKind at -1, so the bad kind never
    // reaches gCollectLevelObjective.
    CPropBase::PostLoadFixup(world, pass);
    return;
  }
  CPropPickup::PostLoadFixup(world, pass);
  // Only a registered pickup that tracks progress takes an index; the others keep -1 and count for
  // no objective.
  if (pass != fLastFixupPassNumber || !registered || !tracks) return;
  objectiveKind = o->progressType;
  objectiveIndex = gPlaceLevelObjective(objectiveKind);
}

void CPropLevelObjectivePickup::CollectPickup() {
  CPropPickup::CollectPickup();
  if (objectiveKind >= 0) gCollectLevelObjective(objectiveKind, objectiveIndex);
}

int CPropLevelObjectivePickup::UserFunction1(void* data) {
  CPropPickup::UserFunction1(data);
  // UserFunction2 repeats this test. If the two differed, one side would skip a position the other
  // expects and later reads would be out of step.
  if (!registered || !g_ppSaveDataPos || !nextTransform) return 0;
  TSaveValue v{};
  for (int k = 0; k < 3; ++k) v.v[k] = nextTransform->position[k];
  gWriteSaveItems(g_ppSaveDataPos, kPosition, 1, &v);
  return 0;
}

int CPropLevelObjectivePickup::UserFunction2(void* data) {
  CPropPickup::UserFunction2(data);
  if (!registered || !g_ppSaveDataPos || !nextTransform) return 0;
  TSaveValue v{};
  // A failed read leaves the transform untouched.
  if (!gReadSaveItems(g_ppSaveDataPos, kPosition, 1, &v)) {
    bkPrintf("CPropLevelObjectivePickup: ERROR - the saved record of node 0x%08X has no position\n", nameCrc);
    return 0;
  }
  for (int k = 0; k < 3; ++k) nextTransform->position[k] = v.v[k];
  nextTransform->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
  return 0;
}
