#include "world/CECBaseRenderStateBlock.h"

#include <bit>
#include <cstring>

#include "display/renderstate.h"

namespace {
using V = TFRenderStateBlockValues;

// One state a block may override: its mask bit, the state, where its value is kept and how many high bits of the
// word loaded there are not its own (24 for a byte).
struct Override {
  uint32_t bit;
  unsigned int state;
  uint8_t offset;
  uint8_t shift;
};

// The order the states are applied in; the stage enable last, as frSetRenderStateBlock applies it apart.
constexpr Override kOverrides[] = {
    {FRSBLOCK_BLENDMODE, BDRENDERSTATE_BLENDMODE, offsetof(V, blendMode), 0},
    {FRSBLOCK_BLENDING, BDRENDERSTATE_BLENDING, offsetof(V, blending), 24},
    {FRSBLOCK_ALPHATEST, BDRENDERSTATE_ALPHATEST, offsetof(V, alphaTest), 0},
    {FRSBLOCK_STATE0, BDRENDERSTATE_NONE, offsetof(V, state0), 24},
    {FRSBLOCK_CULL, BDRENDERSTATE_CULL, offsetof(V, cull), 0},
    {FRSBLOCK_FOG, BDRENDERSTATE_FOG, offsetof(V, fog), 24},
    {FRSBLOCK_STATE14, BDRENDERSTATE_UNUSED14, offsetof(V, state14), 24},
    {FRSBLOCK_COLOURWRITE, BDRENDERSTATE_COLOURWRITE, offsetof(V, colourWrite), 24},
    {FRSBLOCK_LIGHTING, BDRENDERSTATE_LIGHTING, offsetof(V, lighting), 24},
    {FRSBLOCK_FILTER, BDRENDERSTATE_TEXTUREFILTER, offsetof(V, filter), 0},
    {FRSBLOCK_WRAP, BDRENDERSTATE_TEXTUREWRAP, offsetof(V, wrap), 0},
    {FRSBLOCK_ORTHOOBJECTMATRIX, BDRENDERSTATE_ORTHOOBJECTMATRIX, offsetof(V, orthoObjectMatrix), 24},
    {FRSBLOCK_DEPTHWRITE, BDRENDERSTATE_DEPTHWRITE, offsetof(V, depthWrite), 24},
    {FRSBLOCK_DEPTHCOMPARE, BDRENDERSTATE_DEPTHCOMPARE, offsetof(V, depthCompare), 0},
    {FRSBLOCK_STAGEENABLE, BDRENDERSTATE_TEXTURESTAGE, offsetof(V, stageEnable), 24},
};
constexpr int kOverrideCount = int(sizeof kOverrides / sizeof kOverrides[0]);
// A byte's value is the low byte of the word loaded at it, and that word lies inside the block.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(V, state14) + 4 <= sizeof(V) && offsetof(V, stageEnable) + 4 <= sizeof(V));

// The mask's override bits (bits 31 to 17) in the order of application, bit k for kOverrides[k], looked up five
// bits at a time: no branch on the mask, whose bits a run of blocks changes unpredictably.
struct OrderTables {
  uint32_t part[3][32];
};
constexpr OrderTables orderTables() {
  OrderTables t{};
  for (int chunk = 0; chunk < 3; ++chunk)
    for (uint32_t bits = 0; bits < 32; ++bits)
      for (int k = 0; k < kOverrideCount; ++k)
        if ((bits << (17 + 5 * chunk)) & kOverrides[k].bit) t.part[chunk][bits] |= 1u << k;
  return t;
}
constexpr OrderTables kOrder = orderTables();
static_assert((FRSBLOCK_FILTER | FRSBLOCK_STATE14) == 0x80020000u, "the override bits are 31 to 17");

uint32_t inApplicationOrder(uint32_t mask) {
  return kOrder.part[0][(mask >> 17) & 31] | kOrder.part[1][(mask >> 22) & 31] | kOrder.part[2][(mask >> 27) & 31];
}
}  // namespace

void fInitRenderStateBlock(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TFRenderStateBlockValues*>(parameters)->overrideMask = FRSBLOCK_DEFAULTMASK;
}

bool fIsRenderStateBlockClass(const TFEntityClassDescriptor* descriptor) {
  while (descriptor && descriptor->parent) descriptor = descriptor->parent;
  return descriptor && descriptor->values.values == fRenderStateBlockRows;
}

CECBaseRenderStateBlock* fRenderStateBlockOf(CFEntityClass* entityClass) {
  // Every instance comes from the registry's descriptors.
  if (!entityClass) return nullptr;
  auto* described = static_cast<CECDescribedEntityClass*>(entityClass);
  return fIsRenderStateBlockClass(described->descriptor) ? static_cast<CECBaseRenderStateBlock*>(described) : nullptr;
}

void frSetRenderStateBlock(CECBaseRenderStateBlock* block) {
  if (!block) return;
  const TFRenderStateBlockValues& v = *block->Values();
  const auto* values = reinterpret_cast<const uint8_t*>(&v);
  const uint32_t order = inApplicationOrder(v.overrideMask);
  constexpr uint32_t kStage = 1u << (kOverrideCount - 1);
  for (uint32_t pending = order & ~kStage; pending; pending &= pending - 1) {
    const Override& o = kOverrides[std::countr_zero(pending)];
    int32_t word;
    std::memcpy(&word, values + o.offset, sizeof word);
    const auto value = static_cast<unsigned int>(static_cast<int32_t>(static_cast<uint32_t>(word) << o.shift) >> o.shift);
    // Most of a block's states are as the block before left them: those need no call.
    if (!bdRenderStateIsSetOrLocked(o.state, value, 0)) bdSetRenderState(o.state, value, 0);
  }
  // The stage enable, last, names stage 0 and takes the block's byte as its parameter.
  if (order & kStage) bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, 0, static_cast<unsigned int>(int32_t(v.stageEnable)));
}
