// The entity class of the text-holding reference point: the text its node
// copies at fix-up (at most 127 characters) and a colour for it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_WORLDNODETEXTHOLDERREFPOINT = 31;

struct TECWorldNodeTextHolderRefPointParameters {
  char text[128];
  uint8_t textColour[4];  // red, green, blue, alpha; 0 to 127
};

CFEntityClass* EntityClassFactory_WorldNodeTextHolderRefPoint();

inline constexpr TFValueDescriptor fWorldNodeTextHolderRefPointValues[] = {
    fValueToken(offsetof(TECWorldNodeTextHolderRefPointParameters, text), 128, ""),
    fValueUInt(offsetof(TECWorldNodeTextHolderRefPointParameters, textColour) + 0, 1, 127),
    fValueUInt(offsetof(TECWorldNodeTextHolderRefPointParameters, textColour) + 1, 1, 127),
    fValueUInt(offsetof(TECWorldNodeTextHolderRefPointParameters, textColour) + 2, 1, 127),
    fValueUInt(offsetof(TECWorldNodeTextHolderRefPointParameters, textColour) + 3, 1, 127),
};

inline constexpr TFEntityClassDescriptor fWorldNodeTextHolderRefPointDescriptor = fDescribeEntityClass(
    "WorldNodeTextHolderRefPoint", FENTCLASS_WORLDNODETEXTHOLDERREFPOINT, nullptr, "CFWorldNodeTextHolderRefPoint",
    0x94DB4909u,
    fCompiledValueLayout<fWorldNodeTextHolderRefPointValues, TECWorldNodeTextHolderRefPointParameters>(),
    sizeof(TECWorldNodeTextHolderRefPointParameters), nullptr, EntityClassFactory_WorldNodeTextHolderRefPoint);

/// The parameters of a text-holder class, or null for any other class (or none).
TECWorldNodeTextHolderRefPointParameters* fTextHolderParameters(CFEntityClass* entityClass);
