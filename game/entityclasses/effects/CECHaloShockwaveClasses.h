// The parameters of two small effects: the halo, a camera-facing glow sprite
// whose colour pulses between two colours ("Halo Effect" 113, and "Player
// Projectile Halo Effect" 251, the same values under its own id for the
// world files that name it), and the shockwave, flat rings that grow from
// nothing to a final radius and fade ("Shockwave Effect" 248). Colours are
// bytes on the 0-127 scale; numbers blend truncated, textures and switches
// never.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_HALOEFFECT = 113;
constexpr EFEntityClassId FENTCLASS_PLAYERPROJECTILEHALOEFFECT = 251;
constexpr EFEntityClassId FENTCLASS_SHOCKWAVEEFFECT = 248;

// Pulse modes of a halo.
enum : int32_t {
  HALO_PULSE_STEADY = 0,
  HALO_PULSE_REGULAR = 1,
  HALO_PULSE_RANDOMHOLD = 2,
  HALO_PULSE_SLOWRISE = 3,
  HALO_PULSE_DOUBLEBLINK = 4,
  HALO_PULSE_LATEDOUBLEBLINK = 5,
};

struct TECHaloEffectParameters {
  TFResourceValue texture;
  uint8_t colour1[4];  // red, green, blue, alpha at pulse position 0
  uint8_t colour2[4];  // at pulse position 1
  int32_t pulseMode;   // HALO_PULSE_*
  float period;        // seconds: one hold, or the blink cycle
  float rampTime;      // seconds to cross between the colours; 0 or less switches at once
  float duty;          // share of the cycle moving toward colour 2
  float halfSize;      // world units; also the bounds
  float depthOffset;   // view depth the drawn position moves by; negative toward the camera
  uint8_t directional;
  float fadeStart;  // camera distances, read once at the first fix-up
  float fadeEnd;
  float staggerFraction;  // how far into its pulse a halo starts, of the period
  float staggerStep;
  uint8_t randomStart;  // the first move picked at random
  int32_t blendMode;    // render state 10
};

struct TECShockwaveEffectParameters {
  TFResourceValue texture;  // the ring image
  float fadeFraction;       // of the lifetime, at its end; 0 vanishes at once
  uint8_t dissolve;         // fade by alpha test rather than transparency
  int32_t blendMode;        // render state 10
  uint8_t colour[4];        // of the first ring
  uint8_t ringCount;        // 1 to 255
  float ringSizeFactor;     // each ring this many times the one before
  float ringAlphaFactor;
  float lifetime;     // seconds, fade included; above 0
  float finalRadius;  // of the first ring when the lifetime ends
};

CFEntityClass* EntityClassFactory_HaloEffect();
CFEntityClass* EntityClassFactory_PlayerProjectileHaloEffect();
CFEntityClass* EntityClassFactory_ShockwaveEffect();

namespace halo_rows {
constexpr TFValueDescriptor texture(size_t offset, uint32_t crc) {
  TFValueDescriptor v = fValueSharedResource(offset, FRESCLIENT_TEXTURE);
  v.defaultWord = crc;
  return v;
}
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
}  // namespace halo_rows

#define HR halo_rows
#define HA_AT(field) offsetof(TECHaloEffectParameters, field)
inline constexpr TFValueDescriptor fHaloEffectValues[] = {
    HR::texture(HA_AT(texture), 0xA48745A5u),
    HR::byte(HA_AT(colour1) + 0, 127),
    HR::byte(HA_AT(colour1) + 1, 127),
    HR::byte(HA_AT(colour1) + 2, 127),
    HR::byte(HA_AT(colour1) + 3, 127),
    HR::byte(HA_AT(colour2) + 0, 127),
    HR::byte(HA_AT(colour2) + 1, 127),
    HR::byte(HA_AT(colour2) + 2, 127),
    HR::byte(HA_AT(colour2) + 3, 127),
    fValueInt(HA_AT(pulseMode), 4, HALO_PULSE_STEADY, FBLEND_KEEP),
    fValueFloat(HA_AT(period), 1.0f),
    fValueFloat(HA_AT(rampTime), 1.0f),
    fValueFloat(HA_AT(duty), 0.5f),
    fValueFloat(HA_AT(halfSize), 100.0f),
    fValueFloat(HA_AT(depthOffset), 0.0f),
    HR::byte(HA_AT(directional), 0, FBLEND_KEEP),
    fValueFloat(HA_AT(fadeStart), 5000.0f),
    fValueFloat(HA_AT(fadeEnd), 10000.0f),
    fValueFloat(HA_AT(staggerFraction), 0.0f),
    fValueFloat(HA_AT(staggerStep), 0.0f),
    HR::byte(HA_AT(randomStart), 1, FBLEND_KEEP),
    fValueInt(HA_AT(blendMode), 4, 0, FBLEND_KEEP),
};
#undef HA_AT

#define SW_AT(field) offsetof(TECShockwaveEffectParameters, field)
inline constexpr TFValueDescriptor fShockwaveEffectValues[] = {
    HR::texture(SW_AT(texture), 0),
    fValueFloat(SW_AT(fadeFraction), 0.2f),
    HR::byte(SW_AT(dissolve), 0, FBLEND_KEEP),
    fValueInt(SW_AT(blendMode), 4, 0, FBLEND_KEEP),
    HR::byte(SW_AT(colour) + 0, 127),
    HR::byte(SW_AT(colour) + 1, 127),
    HR::byte(SW_AT(colour) + 2, 127),
    HR::byte(SW_AT(colour) + 3, 127),
    HR::byte(SW_AT(ringCount), 1),
    fValueFloat(SW_AT(ringSizeFactor), 1.05f),
    fValueFloat(SW_AT(ringAlphaFactor), 0.85f),
    fValueFloat(SW_AT(lifetime), 0.5f),
    fValueFloat(SW_AT(finalRadius), 250.0f),
};
#undef SW_AT
#undef HR

static_assert(std::size(fHaloEffectValues) == 22 && std::size(fShockwaveEffectValues) == 13,
              "23 and 14 values in the script (a texture is two)");

inline constexpr TFEntityClassDescriptor fHaloEffectDescriptor = fDescribeEntityClass(
    "Halo Effect", FENTCLASS_HALOEFFECT, nullptr, "CFxHalo", 0x0727E521u,
    fCompiledValueLayout<fHaloEffectValues, TECHaloEffectParameters>(), sizeof(TECHaloEffectParameters), nullptr,
    EntityClassFactory_HaloEffect);

/// The player-projectile halo: the halo's values, and a node-class CRC that no node class of the game has.
constexpr TFEntityClassDescriptor fDescribePlayerProjectileHalo() {
  TFEntityClassDescriptor d = fDescribeEntityClass(
      "Player Projectile Halo Effect", FENTCLASS_PLAYERPROJECTILEHALOEFFECT, &fHaloEffectDescriptor, nullptr,
      0x0727E521u, TFValueLayout{nullptr, 0, 0}, sizeof(TECHaloEffectParameters), nullptr,
      EntityClassFactory_PlayerProjectileHaloEffect);
  d.nodeClassCrc = 0x973177ABu;
  return d;
}
inline constexpr TFEntityClassDescriptor fPlayerProjectileHaloEffectDescriptor = fDescribePlayerProjectileHalo();

inline constexpr TFEntityClassDescriptor fShockwaveEffectDescriptor = fDescribeEntityClass(
    "Shockwave Effect", FENTCLASS_SHOCKWAVEEFFECT, nullptr, "CFxShockwave", 0xB3569B8Cu,
    fCompiledValueLayout<fShockwaveEffectValues, TECShockwaveEffectParameters>(),
    sizeof(TECShockwaveEffectParameters), nullptr, EntityClassFactory_ShockwaveEffect);

/// The values of a halo class (either id), or null for a class of any other kind.
TECHaloEffectParameters* fHaloEffectParameters(CFEntityClass* entityClass);
/// The values of a shockwave class, or null for a class of any other kind.
TECShockwaveEffectParameters* fShockwaveEffectParameters(CFEntityClass* entityClass);
