// The sprite classes: "Ref Point Sprite" (id 60, a camera-facing square of a
// texture's frame grid, root of the sprite family), "Sprite Pickup" (81: the
// sprite's ten values, then the pickup values of the prop pickups) and the
// Z sprites "Sprite Pickup SnoozeZ" (293) and its spawnable child (142).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECPickupValues.h"
#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_REFPOINTSPRITE = 60;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUP = 81;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZ = 293;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZSPAWNABLE = 142;

constexpr uint32_t SPRITEPICKUP_SIGNATURE = 0xE02B3AA6u;

struct TECRefPointSpriteParameters {
  TFTextureClientValue texture;
  int32_t textureDeploy;
  int32_t blendMode;  // 4: the opaque batches; else the blended ones
  float size;         // half the square's side
  uint8_t frameCount;
  uint8_t columns;
  uint8_t spareByte;  // read by nothing
  uint8_t animationRate;  // the frames run rate / 60 times a second
  uint8_t cellSize;       // 0: the texture's width / columns
  int8_t depthWrite;
};

struct TECSpritePickupParameters {
  TECRefPointSpriteParameters sprite;
  TECPickupValues pickup;
};

namespace sprite_rows {
using S = TECRefPointSpriteParameters;
constexpr TFValueDescriptor byteValue(size_t offset, uint32_t value, EFValueBlend blend) {
  return fValueUInt(offset, 1, value, blend);
}
constexpr int kSpriteValues = 10;
inline constexpr TFValueDescriptor kSprite[kSpriteValues] = {
    fValueTextureClient(offsetof(S, texture), offsetof(S, textureDeploy)),
    fValueInt(offsetof(S, textureDeploy), 4, 4, FBLEND_KEEP),
    fValueInt(offsetof(S, blendMode), 4, 1, FBLEND_KEEP),
    fValueFloat(offsetof(S, size), 64.0f),
    byteValue(offsetof(S, frameCount), 0, FBLEND_LERP),
    byteValue(offsetof(S, columns), 1, FBLEND_LERP),
    byteValue(offsetof(S, spareByte), 0, FBLEND_LERP),
    byteValue(offsetof(S, animationRate), 30, FBLEND_LERP),
    byteValue(offsetof(S, cellSize), 64, FBLEND_LERP),
    fValueInt(offsetof(S, depthWrite), 1, 0, FBLEND_KEEP),
};
inline constexpr std::array<TFValueDescriptor, pickup_rows::kPickupValues> kPickup =
    pickup_rows::pickupRows(offsetof(TECSpritePickupParameters, pickup), 0xAFCA4246u);
}  // namespace sprite_rows

/// The Z sprites' defaults after the sprite pickup's; the spawnable one's after those.
void fInitSnoozeZPickup(CFEntityClass*, uint8_t* parameters);
void fInitSnoozeZSpawnable(CFEntityClass*, uint8_t* parameters);
inline constexpr TFEntityClassHooks fSnoozeZHooks = pickup_rows::initOnly(fInitSnoozeZPickup);
inline constexpr TFEntityClassHooks fSnoozeZSpawnableHooks = pickup_rows::initOnly(fInitSnoozeZSpawnable);

inline constexpr TFEntityClassDescriptor fRefPointSpriteDescriptor = fDescribeEntityClass(
    "Ref Point Sprite", FENTCLASS_REFPOINTSPRITE, nullptr, "CRefPointSprite", 0x352944FFu,
    TFValueLayout{sprite_rows::kSprite, sprite_rows::kSpriteValues, sizeof(TECRefPointSpriteParameters)},
    sizeof(TECRefPointSpriteParameters));
inline constexpr TFEntityClassDescriptor fSpritePickupDescriptor = fDescribeEntityClass(
    "Sprite Pickup", FENTCLASS_SPRITEPICKUP, &fRefPointSpriteDescriptor, "CRefPointSpritePickup",
    SPRITEPICKUP_SIGNATURE,
    TFValueLayout{sprite_rows::kPickup.data(), pickup_rows::kPickupValues, sizeof(TECSpritePickupParameters)},
    sizeof(TECSpritePickupParameters));
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZDescriptor = fDescribeEntityClass(
    "Sprite Pickup SnoozeZ", FENTCLASS_SPRITEPICKUPSNOOZEZ, &fSpritePickupDescriptor, "CRefPointSpritePickup",
    SPRITEPICKUP_SIGNATURE, TFValueLayout{nullptr, 0, sizeof(TECSpritePickupParameters)},
    sizeof(TECSpritePickupParameters), &fSnoozeZHooks);
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZSpawnableDescriptor = fDescribeEntityClass(
    "Sprite Pickup SnoozeZ Spawnable", FENTCLASS_SPRITEPICKUPSNOOZEZSPAWNABLE, &fSpritePickupSnoozeZDescriptor,
    "CRefPointSpritePickup", SPRITEPICKUP_SIGNATURE, TFValueLayout{nullptr, 0, sizeof(TECSpritePickupParameters)},
    sizeof(TECSpritePickupParameters), &fSnoozeZSpawnableHooks);

/// The sprite values of a class of id 60 or one deriving from it, or null.
TECRefPointSpriteParameters* fRefPointSpriteSettings(CFEntityClass* c);
/// The sprite-pickup values of a class of id 81 or one deriving from it, or null.
TECSpritePickupParameters* fSpritePickupSettings(CFEntityClass* c);
