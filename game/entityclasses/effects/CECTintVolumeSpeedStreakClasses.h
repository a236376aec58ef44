// The parameters of tint volumes and speed streaks: "Tint Volume Effect"
// (264), a front mesh drawn in the tint colour through the back mesh's mask
// in the frame's alpha; its sphere form "Sphere Light Effect" (65), whose
// meshes default to the shared sphere pair; and "Speed Streak Area Effect"
// (210), a cloud of streaks that rush toward the camera. Colours blend as
// bytes, counts as integers, distances linearly; meshes, modes and switches
// keep the block's own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_TINTVOLUMEEFFECT = 264;
constexpr EFEntityClassId FENTCLASS_SPHERELIGHTEFFECT = 65;
constexpr EFEntityClassId FENTCLASS_SPEEDSTREAKAREAEFFECT = 210;

constexpr uint32_t SPHERELIGHT_FRONT_MESH = 0x2A3EBFE7u;
constexpr uint32_t SPHERELIGHT_BACK_MESH = 0x6782CE75u;

struct TECTintVolumeEffectParameters {
  TFResourceValue frontMesh;  // drawn in the tint colour
  TFResourceValue backMesh;   // the mask, drawn into the frame's alpha only
  uint8_t colour[4];          // red, green, blue, alpha (the tint's strength); converted once by the node
  int32_t tintMode;           // 0 to 3
  uint8_t checkCamera;        // the sphere form tints the whole screen with the camera inside
  uint8_t colourConverted;    // not a value: set once the node has prepared the colour
};

struct TECSphereLightEffectParameters {
  TECTintVolumeEffectParameters tint;
  float unused11;
};

// Flag bits of the streaks as stored (the script's bit 0 is stored as bit 31).
enum : uint32_t {
  SPEEDSTREAK_FADEALPHA = 0x80000000u,   // the global alpha is 127 × the intensity
  SPEEDSTREAK_FADECOUNT = 0x40000000u,   // N × the intensity streaks are drawn
  SPEEDSTREAK_FADELENGTH = 0x20000000u,  // the tails shorten with the intensity
};

struct TECSpeedStreakAreaEffectParameters {
  uint16_t streakCount;
  float speed;        // toward the camera, units per second
  float speedSpread;  // times a draw from -1 to 1
  float drift[3];     // a velocity added to every streak, scaled per streak
  float tailTime;     // seconds of travel behind the head
  float width;        // 0: lines
  int32_t blendMode;  // 1 also premultiplies the tail colour
  uint8_t headColour[4];
  uint8_t tailColour[4];
  float radius;  // of the sphere the streaks live in
  uint8_t followCamera;
  float aheadRadii;  // the centre's distance ahead of the camera, in radii, added to aheadDistance
  float aheadDistance;
  uint8_t fogOn;
  uint8_t fogColour[4];  // the fourth is not read
  uint32_t flags;        // SPEEDSTREAK_*
};

/// The radius of the sphere meshes at scale 1; the first sphere block made sets it to 500 and later ones leave it.
struct CECSphereLightEffect {
  static float guideSphere;
};

CFEntityClass* EntityClassFactory_TintVolumeEffect();
CFEntityClass* EntityClassFactory_SphereLightEffect();
CFEntityClass* EntityClassFactory_SpeedStreakAreaEffect();

namespace tint_rows {
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
constexpr TFValueDescriptor mesh(size_t offset) {
  return fValueResource(offset, FRESCLIENT_ACTOR, FVALUECLIENT_GENERIC, 1, FDEPLOY_ANY);
}
}  // namespace tint_rows

#define TR tint_rows
#define TV_AT(field) offsetof(TECTintVolumeEffectParameters, field)
inline constexpr TFValueDescriptor fTintVolumeEffectValues[] = {
    TR::mesh(TV_AT(frontMesh)),
    TR::mesh(TV_AT(backMesh)),
    TR::byte(TV_AT(colour) + 0, 255),
    TR::byte(TV_AT(colour) + 1, 255),
    TR::byte(TV_AT(colour) + 2, 255),
    TR::byte(TV_AT(colour) + 3, 58),
    fValueInt(TV_AT(tintMode), 4, 1, FBLEND_KEEP),
    TR::byte(TV_AT(checkCamera), 0, FBLEND_KEEP),
};
#undef TV_AT

inline constexpr TFValueDescriptor fSphereLightEffectValues[] = {
    fValueFloat(offsetof(TECSphereLightEffectParameters, unused11), 0.0f),
};

#define SS_AT(field) offsetof(TECSpeedStreakAreaEffectParameters, field)
inline constexpr TFValueDescriptor fSpeedStreakAreaEffectValues[] = {
    fValueUInt(SS_AT(streakCount), 2, 100),
    fValueFloat(SS_AT(speed), 0.0f),
    fValueFloat(SS_AT(speedSpread), 0.0f),
    fValueFloat(SS_AT(drift[0]), 0.0f),
    fValueFloat(SS_AT(drift[1]), 0.0f),
    fValueFloat(SS_AT(drift[2]), 0.0f),
    fValueFloat(SS_AT(tailTime), 0.15f),
    fValueFloat(SS_AT(width), 4.0f),
    fValueInt(SS_AT(blendMode), 4, 1, FBLEND_KEEP),
    TR::byte(SS_AT(headColour) + 0, 255),
    TR::byte(SS_AT(headColour) + 1, 255),
    TR::byte(SS_AT(headColour) + 2, 255),
    TR::byte(SS_AT(headColour) + 3, 127),
    TR::byte(SS_AT(tailColour) + 0, 255),
    TR::byte(SS_AT(tailColour) + 1, 255),
    TR::byte(SS_AT(tailColour) + 2, 0),
    TR::byte(SS_AT(tailColour) + 3, 0),
    fValueFloat(SS_AT(radius), 1500.0f),
    TR::byte(SS_AT(followCamera), 1, FBLEND_KEEP),
    fValueFloat(SS_AT(aheadRadii), 1.0f),
    fValueFloat(SS_AT(aheadDistance), 500.0f),
    TR::byte(SS_AT(fogOn), 0, FBLEND_KEEP),
    TR::byte(SS_AT(fogColour) + 0, 0),
    TR::byte(SS_AT(fogColour) + 1, 0),
    TR::byte(SS_AT(fogColour) + 2, 0),
    TR::byte(SS_AT(fogColour) + 3, 127),
    fValueBits(SS_AT(flags), 1u),
};
#undef SS_AT
#undef TR

/// The sphere block's mesh defaults and the guide sphere's first setting.
void fInitSphereLightEffectClass(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fSphereLightEffectHooks{nullptr, nullptr, nullptr, fInitSphereLightEffectClass};

inline constexpr TFEntityClassDescriptor fTintVolumeEffectDescriptor = fDescribeEntityClass(
    "Tint Volume Effect", FENTCLASS_TINTVOLUMEEFFECT, nullptr, "CFxTintVolume", 0x5CD60D5Du,
    fCompiledValueLayout<fTintVolumeEffectValues, TECTintVolumeEffectParameters>(),
    sizeof(TECTintVolumeEffectParameters), nullptr, EntityClassFactory_TintVolumeEffect);
inline constexpr TFEntityClassDescriptor fSphereLightEffectDescriptor = fDescribeEntityClass(
    "Sphere Light Effect", FENTCLASS_SPHERELIGHTEFFECT, &fTintVolumeEffectDescriptor, "CFxSphereTintVolume",
    0x90DC0453u, fCompiledValueLayout<fSphereLightEffectValues, TECSphereLightEffectParameters>(),
    sizeof(TECSphereLightEffectParameters), &fSphereLightEffectHooks, EntityClassFactory_SphereLightEffect);
inline constexpr TFEntityClassDescriptor fSpeedStreakAreaEffectDescriptor = fDescribeEntityClass(
    "Speed Streak Area Effect", FENTCLASS_SPEEDSTREAKAREAEFFECT, nullptr, "CFxSpeedStreakArea", 0xE74F80CAu,
    fCompiledValueLayout<fSpeedStreakAreaEffectValues, TECSpeedStreakAreaEffectParameters>(),
    sizeof(TECSpeedStreakAreaEffectParameters), nullptr, EntityClassFactory_SpeedStreakAreaEffect);

/// The tint values of a block of id 264 or 65, or null.
TECTintVolumeEffectParameters* fTintVolumeEffectParameters(CFEntityClass* entityClass);
/// The streak values of a block of id 210, or null.
TECSpeedStreakAreaEffectParameters* fSpeedStreakAreaEffectParameters(CFEntityClass* entityClass);
