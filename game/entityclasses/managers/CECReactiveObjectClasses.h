// Three classes that world files name but nothing in the game reads: the
// "Reactive Object Header" (327), kept as data but registering its five
// actors and five textures so that they load with the level; the "Reactive
// Objects Manager" (76), with no values; and the "Platform Manager" (283),
// one kept switch. No node factory answers either manager's node class, so
// their nodes are built by their type keyword alone. None has a parent class.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_REACTIVEOBJECTHEADER = 327;
constexpr EFEntityClassId FENTCLASS_REACTIVEOBJECTSMANAGER = 76;
constexpr EFEntityClassId FENTCLASS_PLATFORMMANAGER = 283;

struct TECReactiveObjectHeaderParameters {
  int32_t headerInt;
  float headerFloat;
  uint8_t headerBytes[6];
  uint32_t headerCrcs[22];
  TFResourceValue actorRefs[5];
  TFResourceValue textureRefs[5];
};

struct TECPlatformManagerParameters {
  uint8_t platformSwitch;
};

CFEntityClass* EntityClassFactory_ReactiveObjectHeader();
CFEntityClass* EntityClassFactory_ReactiveObjectsManager();
CFEntityClass* EntityClassFactory_PlatformManager();

namespace reactive_rows {
using H = TECReactiveObjectHeaderParameters;
constexpr TFValueDescriptor headerByte(int i) {
  return fValueUInt(offsetof(H, headerBytes) + size_t(i), 1, 0, FBLEND_LERP);
}
constexpr TFValueDescriptor headerCrc(int i) { return fValueHex8(offsetof(H, headerCrcs) + 4 * size_t(i), 0); }
// A reference that first shares an equal registered client, looked up with 0 as the lookup's last argument.
constexpr TFValueDescriptor reference(size_t offset, EFResourceClientType type, EFValueClientClass made) {
  TFValueDescriptor v = fValueResource(offset, type, made, 0);
  v.resourceOptions = FRESOURCE_SHARE;
  return v;
}
constexpr TFValueDescriptor actor(int i) {
  return reference(offsetof(H, actorRefs) + size_t(i) * sizeof(TFResourceValue), FRESCLIENT_ACTOR,
                   FVALUECLIENT_ANIMATINGACTOR);
}
constexpr TFValueDescriptor texture(int i) {
  return reference(offsetof(H, textureRefs) + size_t(i) * sizeof(TFResourceValue), FRESCLIENT_TEXTURE,
                   FVALUECLIENT_TEXTURE);
}
}  // namespace reactive_rows

#define RR reactive_rows
inline constexpr TFValueDescriptor fReactiveObjectHeaderValues[] = {
    fValueInt(offsetof(RR::H, headerInt), 4, 0, FBLEND_KEEP),
    fValueFloat(offsetof(RR::H, headerFloat), 0.0f),
    RR::headerByte(0), RR::headerByte(1), RR::headerByte(2), RR::headerByte(3), RR::headerByte(4),
    RR::headerByte(5),
    RR::headerCrc(0), RR::headerCrc(1), RR::headerCrc(2), RR::headerCrc(3), RR::headerCrc(4), RR::headerCrc(5),
    RR::headerCrc(6), RR::headerCrc(7), RR::headerCrc(8), RR::headerCrc(9), RR::headerCrc(10), RR::headerCrc(11),
    RR::headerCrc(12), RR::headerCrc(13), RR::headerCrc(14), RR::headerCrc(15), RR::headerCrc(16),
    RR::headerCrc(17), RR::headerCrc(18), RR::headerCrc(19), RR::headerCrc(20), RR::headerCrc(21),
    RR::actor(0), RR::actor(1), RR::actor(2), RR::actor(3), RR::actor(4),
    RR::texture(0), RR::texture(1), RR::texture(2), RR::texture(3), RR::texture(4),
};
#undef RR

inline constexpr TFValueDescriptor fPlatformManagerValues[] = {
    fValueUInt(offsetof(TECPlatformManagerParameters, platformSwitch), 1, 0, FBLEND_LERP),
};

inline constexpr TFEntityClassDescriptor fReactiveObjectHeaderDescriptor = fDescribeEntityClass(
    "Reactive Object Header", FENTCLASS_REACTIVEOBJECTHEADER, nullptr, nullptr, 0xD65128EDu,
    fCompiledValueLayout<fReactiveObjectHeaderValues, TECReactiveObjectHeaderParameters>(),
    sizeof(TECReactiveObjectHeaderParameters), nullptr, EntityClassFactory_ReactiveObjectHeader);
inline constexpr TFEntityClassDescriptor fReactiveObjectsManagerDescriptor =
    fDescribeEntityClass("Reactive Objects Manager", FENTCLASS_REACTIVEOBJECTSMANAGER, nullptr,
                         "CReactiveObjectManager", 0, TFValueLayout{nullptr, 0, 0}, 0, nullptr,
                         EntityClassFactory_ReactiveObjectsManager);
static_assert(fReactiveObjectsManagerDescriptor.nodeClassCrc == 0x773E305Au, "the manager's node class");
inline constexpr TFEntityClassDescriptor fPlatformManagerDescriptor = fDescribeEntityClass(
    "Platform Manager", FENTCLASS_PLATFORMMANAGER, nullptr, "CPlatformManager", 0x7CF54C05u,
    fCompiledValueLayout<fPlatformManagerValues, TECPlatformManagerParameters>(),
    sizeof(TECPlatformManagerParameters), nullptr, EntityClassFactory_PlatformManager);
