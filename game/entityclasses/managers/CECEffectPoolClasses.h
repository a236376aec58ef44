// The classes of effect pools: "Effect Pool Manager" (309), the class of the
// pool manager's data-table node, with no values, and its rows "Effect Pool
// Manager Header" (191), one per pooled template effect. Neither has a parent
// class.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_EFFECTPOOLMANAGER = 309;
constexpr EFEntityClassId FENTCLASS_EFFECTPOOLMANAGERHEADER = 191;

struct TECEffectPoolManagerHeaderParameters {
  TFNodeValue templateNode;  // the effect copied; pooled effects are asked for by its name CRC
  uint32_t poolSize;         // instances, the template included; written as a hex word
  uint8_t keepDeleteFlag;    // a self-deleting template is marked 0x10000000 before the marking is cleared
};

CFEntityClass* EntityClassFactory_EffectPoolManager();
CFEntityClass* EntityClassFactory_EffectPoolManagerHeader();

/// The row settings of an instance of class 191, or null.
TECEffectPoolManagerHeaderParameters* fEffectPoolRowSettings(CFEntityClass* instance);

inline constexpr TFValueDescriptor fEffectPoolManagerHeaderValues[] = {
    fValueNode(offsetof(TECEffectPoolManagerHeaderParameters, templateNode)),
    fValueHex8(offsetof(TECEffectPoolManagerHeaderParameters, poolSize), 10, FBLEND_LERP),  // blends unsigned
    fValueUInt(offsetof(TECEffectPoolManagerHeaderParameters, keepDeleteFlag), 1, 1, FBLEND_KEEP),
};

inline constexpr TFEntityClassDescriptor fEffectPoolManagerDescriptor =
    fDescribeEntityClass("Effect Pool Manager", FENTCLASS_EFFECTPOOLMANAGER, nullptr, "CEffectPoolManager", 0,
                         TFValueLayout{nullptr, 0, 0}, 0, nullptr, EntityClassFactory_EffectPoolManager);
inline constexpr TFEntityClassDescriptor fEffectPoolManagerHeaderDescriptor = fDescribeEntityClass(
    "Effect Pool Manager Header", FENTCLASS_EFFECTPOOLMANAGERHEADER, nullptr, nullptr, 0x920955C2u,
    fCompiledValueLayout<fEffectPoolManagerHeaderValues, TECEffectPoolManagerHeaderParameters>(),
    sizeof(TECEffectPoolManagerHeaderParameters), nullptr, EntityClassFactory_EffectPoolManagerHeader);
