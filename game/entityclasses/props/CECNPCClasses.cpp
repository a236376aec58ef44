#include "game/entityclasses/props/CECNPCClasses.h"

namespace {
uint8_t* parametersOf(CFEntityClass* c, EFEntityClassId id) {
  if (!c || (c->classId != id && !c->HasParentClass(id))) return nullptr;
  return static_cast<CECDescribedEntityClass*>(c)->Parameters();
}
}  // namespace

CFEntityClass* EntityClassFactory_DumrelSplineNPC() { return fCreateEntityClass(&fDumrelSplineNPCDescriptor); }
CFEntityClass* EntityClassFactory_NPCExtra() { return fCreateEntityClass(&fNPCExtraDescriptor); }

TECDumrelSplineNPCParameters* fDumrelSplineNPCSettings(CFEntityClass* c) {
  return reinterpret_cast<TECDumrelSplineNPCParameters*>(parametersOf(c, FENTCLASS_DUMRELSPLINENPC));
}

TECNPCExtraParameters* fNPCExtraSettings(CFEntityClass* c) {
  return reinterpret_cast<TECNPCExtraParameters*>(parametersOf(c, FENTCLASS_NPCEXTRA));
}
