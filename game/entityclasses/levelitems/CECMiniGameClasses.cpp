/*
 * Creates the minigame classes and reads their values. Four of them come from the shared
 * descriptor-driven creators, while the world minigame has a subclass here that allocates itself
 * and overrides replication and resource registration. Its world name passes a path check before a
 * caller gets it.
 */
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"

#include <cstring>
#include <new>

#include "game/entityclasses/engine/CECOwnResourceClients.h"
#include "game/entityclasses/props/CECPickupValues.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;

// A world minigame names no resources, and its registration leaves the header's registered flag alone: the
// base registration is not run either way.
class CIECWorldMiniGame : public CIECDescribedEntityClass {
 public:
  using CIECDescribedEntityClass::CIECDescribedEntityClass;

  // Object and parameter block share one allocation, with the block directly behind the object, so
  // the class must not gain fields of its own. The block starts zeroed, which makes the world name
  // empty until values are written. Neither the shared flag nor InitEntityClass is applied here;
  // the factory adds both.
  static CIECWorldMiniGame* Make() {
    void* memory = bkMalloc(sizeof(CIECWorldMiniGame) + sizeof(TECWorldMiniGameParameters), kObjectTag);
    if (!memory) return nullptr;
    auto* instance = new (memory) CIECWorldMiniGame(&fWorldMiniGameDescriptor);
    std::memset(instance->Parameters(), 0, sizeof(TECWorldMiniGameParameters));
    return instance;
  }

  // The copy takes over only the node class CRC: its block is zeroed rather than filled from this
  // instance, and InitEntityClass is not run. Null when the allocation fails.
  CFEntityClass* ReplicateEntityClass() const override {
    CFEntityClass* copy = Make();
    if (copy) copy->nodeClassCrc = nodeClassCrc;
    return copy;
  }
  // Goes through the factory, so the result is initialised and flagged as shared but takes nothing
  // from this instance, not even its CRC.
  CFEntityClass* ReplicateInitialisedEntityClass() const override { return EntityClassFactory_WorldMiniGame(); }
  void RegisterResourceClients(CFMode_World*, unsigned, unsigned) override {}
  void UnregisterResourceClients() override {}
};
static_assert(sizeof(CIECWorldMiniGame) == sizeof(CECDescribedEntityClass), "the parameter block follows the class");
}  // namespace

CFEntityClass* EntityClassFactory_RefPointMiniGame() { return fCreateEntityClass(&fRefPointMiniGameDescriptor); }
CFEntityClass* EntityClassFactory_MiniGameBusinessOwnership() {
  return fCreateEntityClass(&fMiniGameBusinessOwnershipDescriptor);
}
CFEntityClass* EntityClassFactory_WorldMiniGame() {
  CFEntityClass* instance = CIECWorldMiniGame::Make();
  if (!instance) return nullptr;
  // Set before InitEntityClass, so the flag is already in place while initialisation runs.
  instance->flags |= FENTCLASS_SHARED;
  instance->InitEntityClass();
  return instance;
}
CFEntityClass* EntityClassFactory_TrainStopersMiniGame() {
  return fCreateOwnClientEntityClass(&fTrainStopersMiniGameDescriptor);
}
CFEntityClass* EntityClassFactory_MiniGameOverlaySet() { return fCreateEntityClass(&fMiniGameOverlaySetDescriptor); }

TECRefPointMiniGameParameters* fRefPointMiniGameSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECRefPointMiniGameParameters>(c, FENTCLASS_REFPOINTMINIGAME);
}
TECMiniGameBusinessOwnershipParameters* fMiniGameBusinessOwnershipSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECMiniGameBusinessOwnershipParameters>(c, FENTCLASS_MINIGAMEBUSINESSOWNERSHIP);
}
TECWorldMiniGameParameters* fWorldMiniGameSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECWorldMiniGameParameters>(c, FENTCLASS_WORLDMINIGAME);
}
TECTrainStopersMiniGameParameters* fTrainStopersMiniGameSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECTrainStopersMiniGameParameters>(c, FENTCLASS_TRAINSTOPERSMINIGAME);
}
TECMiniGameOverlaySetParameters* fMiniGameOverlaySetSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECMiniGameOverlaySetParameters>(c, FENTCLASS_MINIGAMEOVERLAYSET);
}

// Null means another class, an empty name or a refused one; only the refusal is logged. The result
// points into the instance's own block, so it must not outlive the instance.
const char* fWorldMiniGameWorldName(CFEntityClass* c) {
  const TECWorldMiniGameParameters* p = fWorldMiniGameSettings(c);
  if (!p || p->worldName[0] == '\0') return nullptr;
  if (!fIsSafeWorldPath(p->worldName)) {
    bkPrintf("CECWorldMiniGame: ERROR - world \"%s\" refused: not a plain name on the disc\n", p->worldName);
    return nullptr;
  }
  return p->worldName;
}
