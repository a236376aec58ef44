/*
 * Ties a sprite pickup to one of the level's objective kinds: the last fix-up pass gets it an
 * index within its kind, and collection hands that kind and index back to be counted.
 */
#include "game/props/CRefPointObjectiveSpritePickup.h"

#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECSpritePickup.h"
#include "game/props/LevelObjectives.h"

CFWorldNode* NodeFactory_CRefPointObjectiveSpritePickup() { return GAME_NEW CRefPointObjectiveSpritePickup(); }

void CRefPointObjectiveSpritePickup::PostLoadFixup(CFMode_World* world, int pass) {
  CRefPointSpritePickup::PostLoadFixup(world, pass);
  // registered is set by the base's fix-up above, so the base call has to come first.
  if (pass != fLastFixupPassNumber || !registered) return;
  // The class's reader keeps the kind within the 17.
  const TECObjectiveSpritePickupParameters* o = fObjectiveSpritePickupSettings(entityClass);
  if (!o || !o->countsForObjective || !gIsLevelObjectiveKind(o->objectiveIndex)) return;
  objectiveKind = o->objectiveIndex;
  objectiveIndex = gPlaceLevelObjective(objectiveKind);
}

void CRefPointObjectiveSpritePickup::CollectPickup() {
  CPickup::CollectPickup();
  if (objectiveKind >= 0) gCollectLevelObjective(objectiveKind, objectiveIndex);
}
