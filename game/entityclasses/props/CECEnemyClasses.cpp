/*
 * Creates the ground enemy classes from their descriptors, seeds a few defaults that differ from
 * the inherited ones, and hands out typed views of their parameter blocks. The views cast one raw
 * byte block, so they depend on each derived block repeating its parent's layout from the start,
 * which the assertions below check in part. Two lookups accept descendants, since shared enemy
 * values sit at the same place in them; the others demand the exact id.
 */
#include "game/entityclasses/props/CECEnemyClasses.h"

namespace {
constexpr size_t kBase = offsetof(TECPlatformEnemyParameters, enemy);
// fPlatformEnemySettings reads derived blocks through TECPlatformEnemyParameters, so a field added
// between character and enemy in one of them would make it return the wrong bytes.
static_assert(offsetof(TECTetheredEnemyParameters, enemy) == kBase && offsetof(TECPatrollingEnemyParameters, enemy) ==
                  kBase && offsetof(TECRammingEnemyParameters, enemy) == kBase &&
                  offsetof(TECSpittingEnemyParameters, enemy) == kBase,
              "every ground enemy keeps the platform values in one place");
// Offset 0 lets patrollingOf and fPatrollingEnemySettings cast these larger blocks directly, and
// keeps their platform values at kBase too.
static_assert(offsetof(TECArmouredEnemyParameters, patrolling) == 0 &&
                  offsetof(TECBurstingEnemyParameters, patrolling) == 0,
              "the patrolling enemy's children keep its values first");

uint8_t* parametersOf(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
bool isOrDerives(CFEntityClass* c, EFEntityClassId id) { return c && (c->classId == id || c->HasParentClass(id)); }
// Matches the exact id only, so a class derived from the requested one gets null, unlike with
// isOrDerives.
template <class Block>
Block* settingsOf(CFEntityClass* c, EFEntityClassId id) {
  return c && c->classId == id ? reinterpret_cast<Block*>(parametersOf(c)) : nullptr;
}
TECPatrollingEnemyParameters& patrollingOf(uint8_t* parameters) {
  return *reinterpret_cast<TECPatrollingEnemyParameters*>(parameters);
}
}  // namespace

CFEntityClass* EntityClassFactory_PlatformEnemy() { return fCreateEntityClass(&fPlatformEnemyDescriptor); }
CFEntityClass* EntityClassFactory_TetheredEnemy() { return fCreateEntityClass(&fTetheredEnemyDescriptor); }
CFEntityClass* EntityClassFactory_PatrollingEnemy() { return fCreateEntityClass(&fPatrollingEnemyDescriptor); }
CFEntityClass* EntityClassFactory_ArmouredEnemy() { return fCreateEntityClass(&fArmouredEnemyDescriptor); }
CFEntityClass* EntityClassFactory_TallEnemy() { return fCreateEntityClass(&fTallEnemyDescriptor); }
CFEntityClass* EntityClassFactory_BurstingEnemy() { return fCreateEntityClass(&fBurstingEnemyDescriptor); }
CFEntityClass* EntityClassFactory_RammingEnemy() { return fCreateEntityClass(&fRammingEnemyDescriptor); }
CFEntityClass* EntityClassFactory_SpittingEnemy() { return fCreateEntityClass(&fSpittingEnemyDescriptor); }
CFEntityClass* EntityClassFactory_MeleeEnemyArmour() { return fCreateEntityClass(&fMeleeEnemyArmourDescriptor); }

// Patrolling enemies cast a shadow unless a record says otherwise.
void fInitPatrollingEnemyClass(CFEntityClass*, uint8_t* parameters) {
  patrollingOf(parameters).character.object.shadowKind = 1;
}
// The patrolling row's default is 6.0; at 2.0 units per 60th this enemy walks 120 units a second.
void fInitArmouredEnemyClass(CFEntityClass*, uint8_t* parameters) { patrollingOf(parameters).walkSpeed = 2.0f; }
void fInitBurstingEnemyClass(CFEntityClass*, uint8_t* parameters) { patrollingOf(parameters).runSpeed = 10.0f; }
// A spitter's fire actions launch the spit rather than the character's usual projectile.
void fInitSpittingEnemyClass(CFEntityClass*, uint8_t* parameters) {
  // The character row's default is 4.
  reinterpret_cast<TECSpittingEnemyParameters*>(parameters)->character.projectileType = 7;
}

// A Tall Enemy (343) passes through its ancestors 96 and 188; Melee Enemy Armour descends from the
// game object instead and gets null.
TECPlatformEnemyValues* fPlatformEnemySettings(CFEntityClass* c) {
  if (!isOrDerives(c, FENTCLASS_PLATFORMENEMY)) return nullptr;
  return &reinterpret_cast<TECPlatformEnemyParameters*>(parametersOf(c))->enemy;
}

// Armoured, tall and bursting enemies pass as well, and the result then points at the patrolling
// part that opens their block.
TECPatrollingEnemyParameters* fPatrollingEnemySettings(CFEntityClass* c) {
  if (!isOrDerives(c, FENTCLASS_PATROLLINGENEMY)) return nullptr;
  return reinterpret_cast<TECPatrollingEnemyParameters*>(parametersOf(c));
}

TECTetheredEnemyParameters* fTetheredEnemySettings(CFEntityClass* c) {
  return settingsOf<TECTetheredEnemyParameters>(c, FENTCLASS_TETHEREDENEMY);
}
TECArmouredEnemyParameters* fArmouredEnemySettings(CFEntityClass* c) {
  return settingsOf<TECArmouredEnemyParameters>(c, FENTCLASS_ARMOUREDENEMY);
}
TECBurstingEnemyParameters* fBurstingEnemySettings(CFEntityClass* c) {
  return settingsOf<TECBurstingEnemyParameters>(c, FENTCLASS_BURSTINGENEMY);
}
TECRammingEnemyParameters* fRammingEnemySettings(CFEntityClass* c) {
  return settingsOf<TECRammingEnemyParameters>(c, FENTCLASS_RAMMINGENEMY);
}
TECSpittingEnemyParameters* fSpittingEnemySettings(CFEntityClass* c) {
  return settingsOf<TECSpittingEnemyParameters>(c, FENTCLASS_SPITTINGENEMY);
}
TECMeleeEnemyArmourParameters* fMeleeEnemyArmourSettings(CFEntityClass* c) {
  return settingsOf<TECMeleeEnemyArmourParameters>(c, FENTCLASS_MELEEENEMYARMOUR);
}
