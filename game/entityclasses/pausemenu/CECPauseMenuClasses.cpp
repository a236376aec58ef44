/*
 * Creates the five pause menu classes from their descriptors and hands out their parameter blocks,
 * untyped, by class id.
 */
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"

CFEntityClass* EntityClassFactory_PauseMenuTextureBox() { return fCreateEntityClass(&fPauseMenuTextureBoxDescriptor); }
CFEntityClass* EntityClassFactory_PauseMenuScreenSector() {
  return fCreateEntityClass(&fPauseMenuScreenSectorDescriptor);
}
CFEntityClass* EntityClassFactory_CharacterEntryOverlaySet() {
  return fCreateEntityClass(&fCharacterEntryOverlaySetDescriptor);
}
CFEntityClass* EntityClassFactory_PauseMenuGroup() { return fCreateEntityClass(&fPauseMenuGroupDescriptor); }
CFEntityClass* EntityClassFactory_321GoOverlay() { return fCreateEntityClass(&f321GoOverlayDescriptor); }

// The caller must cast the result to the record that belongs to id; asking for 356 on an instance
// of 198 gives null.
void* fPauseMenuClassSettings(CFEntityClass* instance, EFEntityClassId id) {
  // No class derives from these, so only the class itself answers.
  if (!instance || instance->classId != id) return nullptr;
  return static_cast<CECDescribedEntityClass*>(instance)->Parameters();
}
