// The parameters of the super nova ("Super Nova Effect" 353): rays (spokes)
// that grow and fade about a point, or a glowing ring fan, with a collapse
// and pulse at the end. Counts, colours and switches are bytes (the low 8
// bits of the script's int); numbers blend truncated, modes, the texture and
// the switches never.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_SUPERNOVAEFFECT = 353;

// Kinds of a super nova; any other draws a still disc.
enum : int32_t {
  SUPERNOVA_RAYS = 0,
  SUPERNOVA_GLOW = 1,
};

// Spin directions.
enum : int32_t {
  SUPERNOVA_SPIN_REVERSED = 1,
  SUPERNOVA_SPIN_RANDOM = 2,
};

struct TECSuperNovaEffectParameters {
  int32_t type;           // SUPERNOVA_RAYS, SUPERNOVA_GLOW or a still disc
  uint8_t spokeCount;     // read at the first fix-up
  float minRayWidth;      // degrees
  float maxRayWidth;
  float minSpin;          // degrees per second
  float maxSpin;
  float minLife;          // seconds
  float maxLife;
  float innerRadius;      // 0: each ray starts at its own random offset
  float startOffset;      // rays: largest random start; glow: inner radius of the ring
  float outerExtent;      // a spoke's full length is at most this less startOffset
  uint8_t colour1[4];     // inner end of a ray, centre of the glow
  uint8_t colour2[4];     // outer end, rim
  uint8_t unused;
  TFResourceValue texture;  // halves both colours' red, green and blue
  float scrollSpan;       // V range of a scrolling ray's texture
  float scrollSpeed;      // V per second; 0: no scrolling
  int32_t blendMode;      // index of the display's blend modes
  int32_t spinDirection;  // SUPERNOVA_SPIN_*; others keep the drawn direction
  float spread;           // degrees; 360 the whole circle
  float stagger;          // seconds between the starts of rays after a reset; 0: random phases
  uint8_t randomTilt;
  uint8_t hold;           // a ray's phase stops at full growth
  float minLengthFraction;
  uint8_t collapse;       // pulse once every ray is out; forces hold and a stagger
  float shrinkFactor;     // per 60th of a second
  float shrinkEndScale;
  float growthFactor;
  float widenFactor;
  float growthEndScale;   // the effect switches off here
  float maxWidening;
  float sprayDrift;       // units per second
  uint8_t fadeAtEnd;
  uint8_t constantWidth;  // kites rather than wedges
  float fixedTilt;        // cosine of the lean; 0: none
  float pushBack;         // drawn this far behind its position from the camera
  uint8_t depthTest;      // 0: drawn over everything
};

CFEntityClass* EntityClassFactory_SuperNovaEffect();

namespace super_nova_rows {
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueUInt(offset, 1, value, blend);
}
constexpr TFValueDescriptor texture(size_t offset) { return fValueSharedResource(offset, FRESCLIENT_TEXTURE); }
}  // namespace super_nova_rows

#define SN super_nova_rows
#define SN_AT(field) offsetof(TECSuperNovaEffectParameters, field)
inline constexpr TFValueDescriptor fSuperNovaEffectValues[] = {
    fValueInt(SN_AT(type), 4, SUPERNOVA_RAYS, FBLEND_KEEP),
    SN::byte(SN_AT(spokeCount), 5, FBLEND_LERP),
    fValueFloat(SN_AT(minRayWidth), 5.0f),
    fValueFloat(SN_AT(maxRayWidth), 20.0f),
    fValueFloat(SN_AT(minSpin), 0.0f),
    fValueFloat(SN_AT(maxSpin), 0.0f),
    fValueFloat(SN_AT(minLife), 1.0f),
    fValueFloat(SN_AT(maxLife), 3.0f),
    fValueFloat(SN_AT(innerRadius), 0.0f),
    fValueFloat(SN_AT(startOffset), 20.0f),
    fValueFloat(SN_AT(outerExtent), 80.0f),
    SN::byte(SN_AT(colour1) + 0, 255, FBLEND_LERP),
    SN::byte(SN_AT(colour1) + 1, 255, FBLEND_LERP),
    SN::byte(SN_AT(colour1) + 2, 255, FBLEND_LERP),
    SN::byte(SN_AT(colour1) + 3, 127, FBLEND_LERP),
    SN::byte(SN_AT(colour2) + 0, 255, FBLEND_LERP),
    SN::byte(SN_AT(colour2) + 1, 255, FBLEND_LERP),
    SN::byte(SN_AT(colour2) + 2, 255, FBLEND_LERP),
    SN::byte(SN_AT(colour2) + 3, 0, FBLEND_LERP),
    SN::byte(SN_AT(unused), 0),
    SN::texture(SN_AT(texture)),
    fValueFloat(SN_AT(scrollSpan), 1.0f),
    fValueFloat(SN_AT(scrollSpeed), 0.0f),
    fValueInt(SN_AT(blendMode), 4, 0, FBLEND_KEEP),
    fValueInt(SN_AT(spinDirection), 4, SUPERNOVA_SPIN_RANDOM, FBLEND_KEEP),
    fValueFloat(SN_AT(spread), 360.0f),
    fValueFloat(SN_AT(stagger), 0.0f),
    SN::byte(SN_AT(randomTilt), 0),
    SN::byte(SN_AT(hold), 0),
    fValueFloat(SN_AT(minLengthFraction), 0.0f),
    SN::byte(SN_AT(collapse), 0),
    fValueFloat(SN_AT(shrinkFactor), 0.97f),
    fValueFloat(SN_AT(shrinkEndScale), 0.5f),
    fValueFloat(SN_AT(growthFactor), 1.2f),
    fValueFloat(SN_AT(widenFactor), 1.1f),
    fValueFloat(SN_AT(growthEndScale), 20.0f),
    fValueFloat(SN_AT(maxWidening), 20.0f),
    fValueFloat(SN_AT(sprayDrift), 0.0f),
    SN::byte(SN_AT(fadeAtEnd), 0),
    SN::byte(SN_AT(constantWidth), 0),
    fValueFloat(SN_AT(fixedTilt), 0.0f),
    fValueFloat(SN_AT(pushBack), 0.0f),
    SN::byte(SN_AT(depthTest), 1),
};
#undef SN_AT
#undef SN
static_assert(std::size(fSuperNovaEffectValues) == 43, "44 values in the script (a texture is two)");

inline constexpr TFEntityClassDescriptor fSuperNovaEffectDescriptor = fDescribeEntityClass(
    "Super Nova Effect", FENTCLASS_SUPERNOVAEFFECT, nullptr, "CSuperNovaEffect", 0x7EC8EDAAu,
    fCompiledValueLayout<fSuperNovaEffectValues, TECSuperNovaEffectParameters>(), sizeof(TECSuperNovaEffectParameters),
    nullptr, EntityClassFactory_SuperNovaEffect);

/// The values of a super-nova class, or null for a class of any other kind.
TECSuperNovaEffectParameters* fSuperNovaEffectParameters(CFEntityClass* entityClass);
