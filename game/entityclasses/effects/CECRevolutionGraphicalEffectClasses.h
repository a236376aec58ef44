// The console's graphical-effect blocks: "Revolution Graphical Effect" (109),
// "Revolution Refraction Effect" (62) on it with the same single switch, and
// the two bump-mapping blocks, "Revolution Bump Effect" (352) and "Revolution
// Bump Effect NBT" (276), on it with 22 values more. No node class reads
// them: their node-class CRCs are constants that name no class of the
// program. They read, default, copy, blend and register like other blocks,
// so that worlds carrying them load and the bump blocks' texture is loaded.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_REVOLUTIONGRAPHICALEFFECT = 109;
constexpr EFEntityClassId FENTCLASS_REVOLUTIONREFRACTIONEFFECT = 62;
constexpr EFEntityClassId FENTCLASS_REVOLUTIONBUMPEFFECT = 352;
constexpr EFEntityClassId FENTCLASS_REVOLUTIONBUMPEFFECTNBT = 276;

struct TECRevolutionGraphicalEffectParameters {
  uint8_t on;
};

struct TECRevolutionBumpEffectParameters {
  TECRevolutionGraphicalEffectParameters base;  // read with the rest: its own default is 1
  TFNodeValue node;
  uint8_t switch3;
  float vector[4];  // the fourth 1.0
  uint8_t switch7;
  TFResourceValue texture;
  uint8_t colours[3][4];
  uint8_t byte22, byte23;
};

CFEntityClass* EntityClassFactory_RevolutionGraphicalEffect();
CFEntityClass* EntityClassFactory_RevolutionRefractionEffect();
CFEntityClass* EntityClassFactory_RevolutionBumpEffect();
CFEntityClass* EntityClassFactory_RevolutionBumpEffectNBT();

namespace revolution_rows {
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
constexpr TFValueDescriptor texture(size_t offset, uint32_t crc) {
  TFValueDescriptor v = fValueSharedResource(offset, FRESCLIENT_TEXTURE);
  v.defaultWord = crc;
  return v;
}
/// A class of a node-class CRC that no class name gives.
constexpr TFEntityClassDescriptor withNodeClassCrc(TFEntityClassDescriptor d, uint32_t crc) {
  d.nodeClassCrc = crc;
  return d;
}
}  // namespace revolution_rows

#define RV revolution_rows
#define BU_AT(field) offsetof(TECRevolutionBumpEffectParameters, field)
inline constexpr TFValueDescriptor fRevolutionGraphicalEffectValues[] = {
    RV::byte(offsetof(TECRevolutionGraphicalEffectParameters, on), 0, FBLEND_KEEP),
};
inline constexpr TFValueDescriptor fRevolutionBumpEffectValues[] = {
    fValueNode(BU_AT(node)),
    RV::byte(BU_AT(switch3), 0, FBLEND_KEEP),
    fValueVector3(BU_AT(vector), 0.0f),
    RV::byte(BU_AT(switch7), 1, FBLEND_KEEP),
    RV::texture(BU_AT(texture), 0xFC98592Au),
    RV::byte(BU_AT(colours[0]) + 0, 150),
    RV::byte(BU_AT(colours[0]) + 1, 150),
    RV::byte(BU_AT(colours[0]) + 2, 150),
    RV::byte(BU_AT(colours[0]) + 3, 255),
    RV::byte(BU_AT(colours[1]) + 0, 127),
    RV::byte(BU_AT(colours[1]) + 1, 127),
    RV::byte(BU_AT(colours[1]) + 2, 127),
    RV::byte(BU_AT(colours[1]) + 3, 255),
    RV::byte(BU_AT(colours[2]) + 0, 255),
    RV::byte(BU_AT(colours[2]) + 1, 255),
    RV::byte(BU_AT(colours[2]) + 2, 255),
    RV::byte(BU_AT(colours[2]) + 3, 255),
    RV::byte(BU_AT(byte22), 0),
    RV::byte(BU_AT(byte23), 32),
};
#undef BU_AT

/// The bump blocks' defaults beyond their rows: the switch of value 1 on and the vector (0, 1, 0).
void fInitRevolutionBumpEffect(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fRevolutionBumpEffectHooks = {nullptr, nullptr, nullptr,
                                                                   fInitRevolutionBumpEffect};

inline constexpr TFEntityClassDescriptor fRevolutionGraphicalEffectDescriptor = RV::withNodeClassCrc(
    fDescribeEntityClass("Revolution Graphical Effect", FENTCLASS_REVOLUTIONGRAPHICALEFFECT, nullptr, nullptr,
                         0xBC1A28D9u,
                         fCompiledValueLayout<fRevolutionGraphicalEffectValues, TECRevolutionGraphicalEffectParameters>(),
                         sizeof(TECRevolutionGraphicalEffectParameters), nullptr,
                         EntityClassFactory_RevolutionGraphicalEffect),
    0x84BC782Cu);
inline constexpr TFEntityClassDescriptor fRevolutionRefractionEffectDescriptor = RV::withNodeClassCrc(
    fDescribeEntityClass("Revolution Refraction Effect", FENTCLASS_REVOLUTIONREFRACTIONEFFECT,
                         &fRevolutionGraphicalEffectDescriptor, nullptr, 0xBC1A28D9u, TFValueLayout{nullptr, 0, 0},
                         sizeof(TECRevolutionGraphicalEffectParameters), nullptr,
                         EntityClassFactory_RevolutionRefractionEffect),
    0x84146383u);
inline constexpr TFEntityClassDescriptor fRevolutionBumpEffectDescriptor = RV::withNodeClassCrc(
    fDescribeEntityClass("Revolution Bump Effect", FENTCLASS_REVOLUTIONBUMPEFFECT,
                         &fRevolutionGraphicalEffectDescriptor, nullptr, 0x2763D851u,
                         fCompiledValueLayout<fRevolutionBumpEffectValues, TECRevolutionBumpEffectParameters>(),
                         sizeof(TECRevolutionBumpEffectParameters), &fRevolutionBumpEffectHooks,
                         EntityClassFactory_RevolutionBumpEffect),
    0x6B6A11A0u);
inline constexpr TFEntityClassDescriptor fRevolutionBumpEffectNBTDescriptor = RV::withNodeClassCrc(
    fDescribeEntityClass("Revolution Bump Effect NBT", FENTCLASS_REVOLUTIONBUMPEFFECTNBT,
                         &fRevolutionGraphicalEffectDescriptor, nullptr, 0x2763D851u,
                         fCompiledValueLayout<fRevolutionBumpEffectValues, TECRevolutionBumpEffectParameters>(),
                         sizeof(TECRevolutionBumpEffectParameters), &fRevolutionBumpEffectHooks,
                         EntityClassFactory_RevolutionBumpEffectNBT),
    0x1407E013u);
#undef RV
