// The global-sector class of "Pause Menu World": the node whose controller
// the pause menu and every page read the player's input from. Data only, no
// parent class; the node is resolved at the first fix-up pass.
#pragma once
#include <cstddef>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_PAUSEMENUSECTOR = 361;

struct TECPauseMenuSectorParameters {
  TFNodeValue controllerNode;
};

CFEntityClass* EntityClassFactory_PauseMenuSector();

inline constexpr TFValueDescriptor fPauseMenuSectorValues[] = {
    fValueNode(offsetof(TECPauseMenuSectorParameters, controllerNode)),
};
inline constexpr TFEntityClassDescriptor fPauseMenuSectorDescriptor = fDescribeEntityClass(
    "Pause Menu Sector", FENTCLASS_PAUSEMENUSECTOR, nullptr, nullptr, 0x59724EB8u,
    TFValueLayout{fPauseMenuSectorValues, 1, sizeof(TECPauseMenuSectorParameters)},
    sizeof(TECPauseMenuSectorParameters), nullptr, EntityClassFactory_PauseMenuSector);

/// The pause world's settings of a class of id 361, else null.
inline TECPauseMenuSectorParameters* fPauseMenuSectorSettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_PAUSEMENUSECTOR) return nullptr;
  return reinterpret_cast<TECPauseMenuSectorParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
