// A render-state block kept in an entity class: an override mask and one
// value per render state. Advanced nodes carry one as their second entity
// class and apply it before they draw, in place of their own defaults; only
// the states whose override bit is set are touched.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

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

/// The value rows of a render-state block; nothing is overridden by default, and the values default to
/// the display's initial states.
inline constexpr TFValueDescriptor fRenderStateBlockRows[] = {
    fValueHex8(offsetof(TFRenderStateBlockValues, overrideMask), 0),
    fValueInt(offsetof(TFRenderStateBlockValues, filter), 4, 2, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, wrap), 4, 3, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, cull), 4, 0, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, depthCompare), 4, 3, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, blendMode), 4, 0, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, alphaTest), 4, 7, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, lighting), 1, 0, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, state0), 1, 0, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, depthWrite), 1, 1, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, colourWrite), 1, 1, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, blending), 1, 1, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, fog), 1, 0, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, orthoObjectMatrix), 1, 0, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, stageEnable), 1, 1, FBLEND_STEP),
    fValueInt(offsetof(TFRenderStateBlockValues, state14), 1, 0, FBLEND_STEP),
};
inline constexpr TFValueLayout fRenderStateBlockLayout{
    fRenderStateBlockRows, static_cast<int>(sizeof fRenderStateBlockRows / sizeof fRenderStateBlockRows[0]),
    sizeof(TFRenderStateBlockValues)};

/// A render-state block class of the game's table: its rows on the base, with the given name, id and signature.
constexpr TFEntityClassDescriptor fDescribeRenderStateBlockClass(const char* name, EFEntityClassId id,
                                                                 uint32_t signature) {
  return fDescribeEntityClass(name, id, nullptr, nullptr, signature, fRenderStateBlockLayout,
                              sizeof(TFRenderStateBlockValues));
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
