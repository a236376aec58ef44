/*
 * Reads a level reference through an installed function pointer, so this code need not know the
 * class's layout. Each link from the world to the reader is checked before *reference is written.
 */
#include "game/core/gWorldQueries.h"

#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

int32_t (*g_pfnWorldSectorLevelReference)(const CFEntityClass*) = nullptr;

int gWorldLevelReference(const CFMode_World* world, int32_t* reference) {
  const CFWorldSector* global = world ? world->globalSector : nullptr;
  const CFEntityClass* entityClass = global ? global->entityClass : nullptr;
  if (!entityClass || entityClass->classId != WORLDSECTOR_CLASSID || !g_pfnWorldSectorLevelReference) return 0;
  *reference = g_pfnWorldSectorLevelReference(entityClass);
  return 1;
}
