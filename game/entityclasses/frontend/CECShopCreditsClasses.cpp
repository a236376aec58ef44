/*
 * Creates the three front-end classes from their constexpr descriptors and hands out their value
 * blocks. Only the credits overlay goes through the own-client factory, and its hook supplies a
 * default string table.
 */
#include "game/entityclasses/frontend/CECShopCreditsClasses.h"

#include "game/entityclasses/engine/CECOwnResourceClients.h"

namespace {
void initCreditsOverlay(CFEntityClass*, uint8_t* parameters) {
  // The resource row carries no default of its own, so the CRC is put in here.
  reinterpret_cast<TECGameCreditsOverlayParameters*>(parameters)->stringTable.nameCrc = GAMECREDITS_DEFAULT_TABLE;
}
}  // namespace

const TFEntityClassHooks fGameCreditsOverlayHooks = {nullptr, nullptr, nullptr, initCreditsOverlay};

CFEntityClass* EntityClassFactory_GameCreditsOverlay() {
  return fCreateOwnClientEntityClass(&fGameCreditsOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_CharacterSelectionController() {
  return fCreateEntityClass(&fCharacterSelectionControllerDescriptor);
}
CFEntityClass* EntityClassFactory_RefPointShopConceptViewer() {
  return fCreateEntityClass(&fRefPointShopConceptViewerDescriptor);
}

// The caller casts the result to the struct matching id: asking for 333 on an instance of 294
// gives null.
void* fShopCreditsClassSettings(CFEntityClass* instance, EFEntityClassId id) {
  if (!instance || instance->classId != id) return nullptr;
  return static_cast<CECDescribedEntityClass*>(instance)->Parameters();
}
