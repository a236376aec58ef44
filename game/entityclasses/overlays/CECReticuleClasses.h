// The classes of the three pointer reticules: "Ref Point DPD Reticule" (id
// 94), the remote's reticule of the levels with its ring, indicator and arrow
// textures and its smoothing; "Ref Point Flying Reticule" (244), the guide
// squares of the spline-travel sections; and the value-less "Band Reticule
// Overlay" (372), which only names the band game's pointer overlay.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_REFPOINTDPDRETICULE = 94;
constexpr EFEntityClassId FENTCLASS_REFPOINTFLYINGRETICULE = 244;
constexpr EFEntityClassId FENTCLASS_BANDRETICULEOVERLAY = 372;

struct TECRefPointDPDReticuleParameters {
  TFResourceValue ring;       // the plain sprite and every ring look; its width sizes the ring
  TFResourceValue indicator;  // the direction wedges over the ring
  uint8_t smoothing;          // moves toward the pointer instead of jumping to it
  float smoothingRate;        // fraction of the way per second
  TFResourceValue arrow;      // beyond the ring toward the screen's edge; none: no arrow
};

struct TECRefPointFlyingReticuleParameters {
  TFResourceValue texture;  // of the three guide squares
};

CFEntityClass* EntityClassFactory_RefPointDPDReticule();
CFEntityClass* EntityClassFactory_RefPointFlyingReticule();
CFEntityClass* EntityClassFactory_BandReticuleOverlay();

namespace reticule_rows {
/// A texture CRC and its deploy location, shared with an equal registered client; `options` as the row's.
constexpr TFValueDescriptor texture(size_t offset, uint32_t crc, uint8_t options = 0) {
  TFValueDescriptor v = fValueSharedResource(offset, FRESCLIENT_TEXTURE, FDEPLOY_ANY, options);
  v.defaultWord = crc;
  return v;
}
}  // namespace reticule_rows

// Each held client is let go and its pointer cleared whatever the release leaves.
inline constexpr TFValueDescriptor fRefPointDPDReticuleValues[] = {
    reticule_rows::texture(offsetof(TECRefPointDPDReticuleParameters, ring), 0xB604E791u),
    reticule_rows::texture(offsetof(TECRefPointDPDReticuleParameters, indicator), 0x31DD7414u),
    fValueUInt(offsetof(TECRefPointDPDReticuleParameters, smoothing), 1, 1, FBLEND_KEEP),
    fValueFloat(offsetof(TECRefPointDPDReticuleParameters, smoothingRate), 20.0f, FBLEND_LERP),
    reticule_rows::texture(offsetof(TECRefPointDPDReticuleParameters, arrow), 0x404FB004u),
};
// The client's pointer is cleared only once the release leaves no reference.
inline constexpr TFValueDescriptor fRefPointFlyingReticuleValues[] = {
    reticule_rows::texture(offsetof(TECRefPointFlyingReticuleParameters, texture), 0x4A43EC75u,
                           FRESOURCE_CLEARWHENGONE),
};

inline constexpr TFEntityClassDescriptor fRefPointDPDReticuleDescriptor = fDescribeEntityClass(
    "Ref Point DPD Reticule", FENTCLASS_REFPOINTDPDRETICULE, nullptr, "CRefPointDPDReticule", 0x2E866943u,
    TFValueLayout{fRefPointDPDReticuleValues, 5, sizeof(TECRefPointDPDReticuleParameters)},
    sizeof(TECRefPointDPDReticuleParameters), nullptr, EntityClassFactory_RefPointDPDReticule);
inline constexpr TFEntityClassDescriptor fRefPointFlyingReticuleDescriptor = fDescribeEntityClass(
    "Ref Point Flying Reticule", FENTCLASS_REFPOINTFLYINGRETICULE, nullptr, "CRefPointFlyingReticule", 0xE5686661u,
    TFValueLayout{fRefPointFlyingReticuleValues, 1, sizeof(TECRefPointFlyingReticuleParameters)},
    sizeof(TECRefPointFlyingReticuleParameters), nullptr, EntityClassFactory_RefPointFlyingReticule);
inline constexpr TFEntityClassDescriptor fBandReticuleOverlayDescriptor = fDescribeEntityClass(
    "Band Reticule Overlay", FENTCLASS_BANDRETICULEOVERLAY, nullptr, "CBandReticuleOverlay", 0,
    TFValueLayout{nullptr, 0, 0}, 0, nullptr, EntityClassFactory_BandReticuleOverlay);

/// The pointer reticule's values of a class of id 94, or null.
TECRefPointDPDReticuleParameters* fDPDReticuleSettings(CFEntityClass* instance);
/// The flying reticule's values of a class of id 244, or null.
TECRefPointFlyingReticuleParameters* fFlyingReticuleSettings(CFEntityClass* instance);
