// The sprite reference points: "Ref Point Sprite" (id 60, a camera-facing
// square drawn from a grid of frames in its texture, the root of the sprite
// family), its two variants with other defaults, "Ref Point Sprite Test"
// (192) and "Ref Point Sprite Asteroid" (273), and the value-less "Ref Point
// Sprite Manager" (202), which gives the world's sprite manager node its
// class. A record whose frame count is above the batches' 64 frames, or whose
// grid has no columns, keeps the class's default and fails its parse.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_REFPOINTSPRITE = 60;
constexpr EFEntityClassId FENTCLASS_REFPOINTSPRITETEST = 192;
constexpr EFEntityClassId FENTCLASS_REFPOINTSPRITEASTEROID = 273;
constexpr EFEntityClassId FENTCLASS_REFPOINTSPRITEMANAGER = 202;

constexpr uint32_t REFPOINTSPRITE_SIGNATURE = 0x352944FFu;
constexpr int REFPOINTSPRITE_MAX_FRAMES = 64;  // a sprite batch's frame table
constexpr size_t REFPOINTSPRITE_MAX_BLOCK = 160;  // the largest block of the family, the objective pickup's

struct TECRefPointSpriteParameters {
  TFTextureClientValue texture;
  int32_t textureDeploy;
  int32_t blendMode;  // 4: the opaque batches; else the blended ones
  float size;         // half the square's side
  uint8_t frameCount;     // at most 64; 0 or 1: the whole texture
  uint8_t columns;        // never 0
  uint8_t spareByte;      // read by nothing
  uint8_t animationRate;  // the frames run rate / 60 times a second
  uint8_t cellSize;       // 0: the texture's width / columns
  int8_t depthWrite;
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
}  // namespace sprite_rows

/// The class's defaults of a whole parameter block, as InitEntityClass leaves them, into `block` (zeroed, of
/// the descriptor's block size): what a refused value goes back to.
void fEntityClassDefaults(const TFEntityClassDescriptor* descriptor, CFEntityClass* instance, uint8_t* block);

/// After the ten values: a frame count above 64 or 0 columns goes back to the class's default, with a log
/// line; 1 then.
int fParseRefPointSpriteClass(CFEntityClass* instance, uint8_t* parameters, CFWorldFileParser* parser);
void fInitRefPointSpriteTestClass(CFEntityClass* instance, uint8_t* parameters);
void fInitRefPointSpriteAsteroidClass(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fRefPointSpriteHooks{fParseRefPointSpriteClass, nullptr, nullptr, nullptr};
inline constexpr TFEntityClassHooks fRefPointSpriteTestHooks{nullptr, nullptr, nullptr,
                                                             fInitRefPointSpriteTestClass};
inline constexpr TFEntityClassHooks fRefPointSpriteAsteroidHooks{nullptr, nullptr, nullptr,
                                                                 fInitRefPointSpriteAsteroidClass};

inline constexpr TFEntityClassDescriptor fRefPointSpriteDescriptor = fDescribeEntityClass(
    "Ref Point Sprite", FENTCLASS_REFPOINTSPRITE, nullptr, "CRefPointSprite", REFPOINTSPRITE_SIGNATURE,
    fCompiledValueLayout<sprite_rows::kSprite, TECRefPointSpriteParameters>(), sizeof(TECRefPointSpriteParameters),
    &fRefPointSpriteHooks);
inline constexpr TFEntityClassDescriptor fRefPointSpriteTestDescriptor = fDescribeEntityClass(
    "Ref Point Sprite Test", FENTCLASS_REFPOINTSPRITETEST, &fRefPointSpriteDescriptor, "CRefPointSprite",
    REFPOINTSPRITE_SIGNATURE, TFValueLayout{nullptr, 0, sizeof(TECRefPointSpriteParameters)},
    sizeof(TECRefPointSpriteParameters), &fRefPointSpriteTestHooks);
inline constexpr TFEntityClassDescriptor fRefPointSpriteAsteroidDescriptor = fDescribeEntityClass(
    "Ref Point Sprite Asteroid", FENTCLASS_REFPOINTSPRITEASTEROID, &fRefPointSpriteDescriptor, "CRefPointSprite",
    REFPOINTSPRITE_SIGNATURE, TFValueLayout{nullptr, 0, sizeof(TECRefPointSpriteParameters)},
    sizeof(TECRefPointSpriteParameters), &fRefPointSpriteAsteroidHooks);
inline constexpr TFEntityClassDescriptor fRefPointSpriteManagerDescriptor = fDescribeEntityClass(
    "Ref Point Sprite Manager", FENTCLASS_REFPOINTSPRITEMANAGER, nullptr, "CSpriteManager", 0,
    TFValueLayout{nullptr, 0, 0}, 0);

/// The sprite values of a class of id 60 or one deriving from it, or null.
TECRefPointSpriteParameters* fRefPointSpriteSettings(CFEntityClass* c);
