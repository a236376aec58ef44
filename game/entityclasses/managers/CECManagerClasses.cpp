/*
 * Creates the manager classes from their descriptors, gives typed access to their values and looks
 * up footstep sounds. The lookup treats its table as a grid, with the row chosen by kind and the
 * entry by surface, and answers 0 when a check on the way fails.
 */
#include "game/entityclasses/managers/CECManagerClasses.h"

#include "nodes/CFWorldNodeDataTable.h"

CFEntityClass* EntityClassFactory_RoofTopManager() { return fCreateEntityClass(&fRoofTopManagerDescriptor); }
CFEntityClass* EntityClassFactory_FootStepSoundHeader() {
  return fCreateEntityClass(&fFootStepSoundHeaderDescriptor);
}
CFEntityClass* EntityClassFactory_RevolutionShaderTextureBumpMapHeader() {
  return fCreateEntityClass(&fBumpMapHeaderDescriptor);
}

namespace {
// The id is compared before the downcast because static_cast checks nothing at run time.
uint8_t* parametersOf(CFEntityClass* c, EFEntityClassId id) {
  if (!c || c->classId != id) return nullptr;
  return static_cast<CECDescribedEntityClass*>(c)->Parameters();
}
}  // namespace

TECRoofTopManagerParameters* fRoofTopManagerSettings(CFEntityClass* c) {
  return reinterpret_cast<TECRoofTopManagerParameters*>(parametersOf(c, FENTCLASS_ROOFTOPMANAGER));
}
TECFootStepSoundHeaderParameters* fFootStepSoundHeaderSettings(CFEntityClass* c) {
  return reinterpret_cast<TECFootStepSoundHeaderParameters*>(parametersOf(c, FENTCLASS_FOOTSTEPSOUNDHEADER));
}
TECBumpMapHeaderParameters* fBumpMapHeaderSettings(CFEntityClass* c) {
  return reinterpret_cast<TECBumpMapHeaderParameters*>(parametersOf(c, FENTCLASS_BUMPMAPHEADER));
}

uint32_t fFootStepSound(CFWorldNode* node, int kind, unsigned surface) {
  if (!node || node->type != FNODETYPE_DATATABLE || kind < 0 || kind >= FOOTSTEP_KINDS) return 0;
  auto* table = static_cast<CFWorldNodeDataTable*>(node);
  // The kind is tested again because a table may hold fewer than FOOTSTEP_KINDS rows. Being
  // unsigned, surface needs only the upper test: a -1 passed in arrives as a huge value and gives
  // 0.
  if (kind >= table->rowCount || !table->rows || surface >= unsigned(FOOTSTEP_SURFACES)) return 0;
  const TECFootStepSoundHeaderParameters* row = fFootStepSoundHeaderSettings(table->rows[kind]);
  return row ? row->entries[surface].surfaceSound : 0;
}
