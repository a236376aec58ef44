#include "game/entityclasses/props/CECEnemyClasses.h"

static_assert(offsetof(TECPlatformEnemyParameters, enemy) == offsetof(TECPatrollingEnemyParameters, enemy),
              "both enemy classes keep the platform values in one place");

CFEntityClass* EntityClassFactory_PlatformEnemy() { return fCreateEntityClass(&fPlatformEnemyDescriptor); }
CFEntityClass* EntityClassFactory_PatrollingEnemy() { return fCreateEntityClass(&fPatrollingEnemyDescriptor); }

TECPlatformEnemyValues* fPlatformEnemySettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_PLATFORMENEMY && c->classId != FENTCLASS_PATROLLINGENEMY)) return nullptr;
  auto* p = reinterpret_cast<TECPlatformEnemyParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return &p->enemy;
}

TECPatrollingEnemyParameters* fPatrollingEnemySettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_PATROLLINGENEMY) return nullptr;
  return reinterpret_cast<TECPatrollingEnemyParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
