// "Falling Leaves Effect" (177): the parameters of CFallingLeaves, leaves
// that fill a trigger's box or cylinder, glide down under drag and gravity and
// rest on the ground. Lengths in world units, time in 60ths of a second. The
// node takes the counts and the group size at its first fix-up; the rest it
// reads each update.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_FALLINGLEAVESEFFECT = 177;

struct TECFallingLeavesEffectParameters {
  int16_t leafCount;   // main leaves; the fix-up divides it by the group size
  int16_t extraLeaves; // only kicked up
  int8_t groupSize;    // leaves drawn per simulated leaf, 1 to 5
  float gravity;       // per 60th squared
  float spinResponse;
  float normalDrag;
  float tangentialDrag;  // 0: none
  float spinDamping;     // lost per 60th
  TFResourceValue texture;  // its own client, never shared
  uint8_t frames;           // 1, 2, 4, 8 or 16
  uint8_t baseColour[4];    // the fourth not read
  uint8_t colourRange[4];   // the fourth not read
  uint8_t grey;
  float leafSize;   // full width
  float foldDepth;
  TFNodeValue area;  // a trigger box, or a sphere or beam for a cylinder
  uint8_t ground;
  uint8_t contain;
  uint8_t respawn;
  uint8_t loseOnLeaving;
  int32_t pileType;  // EQMVLeafPileType; 0 none
  float kickChance;
  uint8_t fullRate;
};

CFEntityClass* EntityClassFactory_FallingLeavesEffect();

namespace leaves_rows {
using S = TECFallingLeavesEffectParameters;
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
constexpr TFValueDescriptor texture() {
  TFValueDescriptor d = fValueResource(offsetof(S, texture), FRESCLIENT_TEXTURE);
  d.defaultWord = 0xF8A52F82u;
  return d;
}
}  // namespace leaves_rows

#define LR leaves_rows
inline constexpr TFValueDescriptor fFallingLeavesEffectValues[] = {
    fValueInt(offsetof(LR::S, leafCount), 2, 50),
    fValueInt(offsetof(LR::S, extraLeaves), 2, 0),
    fValueInt(offsetof(LR::S, groupSize), 1, 1),
    fValueFloat(offsetof(LR::S, gravity), 0.025f),
    fValueFloat(offsetof(LR::S, spinResponse), 0.001f),
    fValueFloat(offsetof(LR::S, normalDrag), 0.2f),
    fValueFloat(offsetof(LR::S, tangentialDrag), 0.0f),
    fValueFloat(offsetof(LR::S, spinDamping), 0.05f),
    LR::texture(),
    LR::byte(offsetof(LR::S, frames), 4),
    LR::byte(offsetof(LR::S, baseColour) + 0, 100),
    LR::byte(offsetof(LR::S, baseColour) + 1, 100),
    LR::byte(offsetof(LR::S, baseColour) + 2, 100),
    LR::byte(offsetof(LR::S, baseColour) + 3, 255),
    LR::byte(offsetof(LR::S, colourRange) + 0, 155),
    LR::byte(offsetof(LR::S, colourRange) + 1, 155),
    LR::byte(offsetof(LR::S, colourRange) + 2, 155),
    LR::byte(offsetof(LR::S, colourRange) + 3, 255),
    LR::byte(offsetof(LR::S, grey), 0, FBLEND_KEEP),
    fValueFloat(offsetof(LR::S, leafSize), 60.0f),
    fValueFloat(offsetof(LR::S, foldDepth), 15.0f),
    fValueNode(offsetof(LR::S, area)),
    LR::byte(offsetof(LR::S, ground), 0, FBLEND_KEEP),
    LR::byte(offsetof(LR::S, contain), 0, FBLEND_KEEP),
    LR::byte(offsetof(LR::S, respawn), 1, FBLEND_KEEP),
    LR::byte(offsetof(LR::S, loseOnLeaving), 0, FBLEND_KEEP),
    fValueInt(offsetof(LR::S, pileType), 4, 0, FBLEND_KEEP),
    fValueFloat(offsetof(LR::S, kickChance), 1.0f),
    LR::byte(offsetof(LR::S, fullRate), 0, FBLEND_KEEP),
};
#undef LR

inline constexpr TFEntityClassDescriptor fFallingLeavesEffectDescriptor = fDescribeEntityClass(
    "Falling Leaves Effect", FENTCLASS_FALLINGLEAVESEFFECT, nullptr, "CFallingLeaves", 0x9220DAECu,
    fCompiledValueLayout<fFallingLeavesEffectValues, TECFallingLeavesEffectParameters>(),
    sizeof(TECFallingLeavesEffectParameters), nullptr, EntityClassFactory_FallingLeavesEffect);

/// The block of a falling-leaves class (written by the node's fix-up), or null for a class of any other kind.
TECFallingLeavesEffectParameters* fFallingLeavesEffectParameters(CFEntityClass* entityClass);
