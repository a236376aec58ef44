// A render-state block kept in an entity class: an override mask and one
// value per render state. Advanced nodes carry one as their second entity
// class and apply it before they draw, in place of their own defaults; only
// the states whose override bit is set are touched.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

// Override bits of the mask, in the order the states are applied.
enum : uint32_t {
  FRSBLOCK_BLENDMODE = 0x08000000,
  FRSBLOCK_BLENDING = 0x00200000,
  FRSBLOCK_ALPHATEST = 0x04000000,
  FRSBLOCK_STATE0 = 0x01000000,
  FRSBLOCK_CULL = 0x20000000,
  FRSBLOCK_FOG = 0x00100000,
  FRSBLOCK_STATE14 = 0x00020000,
  FRSBLOCK_COLOURWRITE = 0x00400000,
  FRSBLOCK_LIGHTING = 0x02000000,
  FRSBLOCK_FILTER = 0x80000000,
  FRSBLOCK_WRAP = 0x40000000,
  FRSBLOCK_ORTHOOBJECTMATRIX = 0x00080000,
  FRSBLOCK_DEPTHWRITE = 0x00800000,
  FRSBLOCK_DEPTHCOMPARE = 0x10000000,
  FRSBLOCK_STAGEENABLE = 0x00040000,
};

/// The block's parameters, in the order the script gives them.
struct TFRenderStateBlockValues {
  uint32_t overrideMask;
  int32_t filter;        // state 1
  int32_t wrap;          // state 2, stage 0
  int32_t cull;          // state 4
  int32_t depthCompare;  // state 7
  int32_t blendMode;     // state 10
  int32_t alphaTest;     // state 15
  int8_t lighting;       // state 3
  int8_t state0;
  int8_t depthWrite;   // state 5
  int8_t colourWrite;  // state 11
  int8_t blending;     // state 6
  int8_t fog;          // state 8
  int8_t orthoObjectMatrix;  // state 12
  int8_t stageEnable;        // state 13's parameter for stage 0
  int8_t state14;
};

/// The fifteen pairs a script gives, in order: each a switch, whose lowest bit sets the pair's override bit
/// (the mask is cleared first), and the value (a byte keeps its low 8 bits). Blocks do not blend.
#define FRSBLOCK_PAIR(bit, field, width, value)                                 \
  fValueFlagBit(offsetof(TFRenderStateBlockValues, overrideMask), bit),         \
      fValueInt(offsetof(TFRenderStateBlockValues, field), width, value, FBLEND_KEEP)
inline constexpr TFValueDescriptor fRenderStateBlockRows[] = {
    FRSBLOCK_PAIR(FRSBLOCK_FILTER, filter, 4, 4),
    FRSBLOCK_PAIR(FRSBLOCK_WRAP, wrap, 4, 3),
    FRSBLOCK_PAIR(FRSBLOCK_CULL, cull, 4, 0),
    FRSBLOCK_PAIR(FRSBLOCK_DEPTHCOMPARE, depthCompare, 4, 3),
    FRSBLOCK_PAIR(FRSBLOCK_BLENDMODE, blendMode, 4, 0),
    FRSBLOCK_PAIR(FRSBLOCK_ALPHATEST, alphaTest, 4, 5),
    FRSBLOCK_PAIR(FRSBLOCK_LIGHTING, lighting, 1, 0),
    FRSBLOCK_PAIR(FRSBLOCK_STATE0, state0, 1, 0),
    FRSBLOCK_PAIR(FRSBLOCK_DEPTHWRITE, depthWrite, 1, 1),
    FRSBLOCK_PAIR(FRSBLOCK_COLOURWRITE, colourWrite, 1, 1),
    FRSBLOCK_PAIR(FRSBLOCK_BLENDING, blending, 1, 0),
    FRSBLOCK_PAIR(FRSBLOCK_FOG, fog, 1, 0),
    FRSBLOCK_PAIR(FRSBLOCK_ORTHOOBJECTMATRIX, orthoObjectMatrix, 1, 0),
    FRSBLOCK_PAIR(FRSBLOCK_STAGEENABLE, stageEnable, 1, 1),
    FRSBLOCK_PAIR(FRSBLOCK_STATE14, state14, 1, 0),
};
#undef FRSBLOCK_PAIR
inline constexpr TFValueLayout fRenderStateBlockLayout =
    fCompiledValueLayout<fRenderStateBlockRows, TFRenderStateBlockValues>();

/// Every block's signature.
constexpr uint32_t FRSBLOCK_SIGNATURE = 0xBE20F9D4u;
/// The switches on by default: wrap, cull, depth compare, blend mode, depth write and blending.
constexpr uint32_t FRSBLOCK_DEFAULTMASK = FRSBLOCK_WRAP | FRSBLOCK_CULL | FRSBLOCK_DEPTHCOMPARE |
                                          FRSBLOCK_BLENDMODE | FRSBLOCK_DEPTHWRITE | FRSBLOCK_BLENDING;
static_assert(FRSBLOCK_DEFAULTMASK == 0x78A00000u);

/// The defaults' switches, after the rows' values.
void fInitRenderStateBlock(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fRenderStateBlockHooks{nullptr, nullptr, nullptr, fInitRenderStateBlock};

/// A render-state block class on the base: the block's rows, switches and signature under its name and id.
constexpr TFEntityClassDescriptor fDescribeRenderStateBlockClass(const char* name, EFEntityClassId id,
                                                                 uint32_t signature = FRSBLOCK_SIGNATURE) {
  return fDescribeEntityClass(name, id, nullptr, nullptr, signature, fRenderStateBlockLayout,
                              sizeof(TFRenderStateBlockValues), &fRenderStateBlockHooks);
}

/// Every instance of a class described with the render-state rows at its root.
class CECBaseRenderStateBlock : public CIECDescribedEntityClass {
 public:
  using CIECDescribedEntityClass::CIECDescribedEntityClass;
  TFRenderStateBlockValues* Values() { return reinterpret_cast<TFRenderStateBlockValues*>(Parameters()); }
  const TFRenderStateBlockValues* Values() const {
    return reinterpret_cast<const TFRenderStateBlockValues*>(Parameters());
  }
};

/// True when the described class (or its root) holds a render-state block.
bool fIsRenderStateBlockClass(const TFEntityClassDescriptor* descriptor);
/// The entity class as a render-state block, or null when it is none (null is allowed).
CECBaseRenderStateBlock* fRenderStateBlockOf(CFEntityClass* entityClass);
/// Sets every render state whose override bit is set, in the mask table's order (null does nothing).
void frSetRenderStateBlock(CECBaseRenderStateBlock* block);
