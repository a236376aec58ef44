// World drawing: the render-callback table (rows, ids, order, capacity) and
// render-state blocks applied from entity classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/renderstate.h"
#include "platform/gx/gx_host.h"
#include "tests/display/display_fixture.h"
#include "tests/world/world_fixture.h"
#include "world/CECBaseRenderStateBlock.h"

namespace {

void noCallback(CFMode_World*, void*) {}

struct CallbackTableTest : WorldTest {
  /// The table's (layer, id) pairs in row order.
  std::vector<std::pair<int, unsigned>> rows() const {
    std::vector<std::pair<int, unsigned>> out;
    for (int i = 0; i < world->renderCallbackCount; ++i)
      out.emplace_back(world->renderCallbackTable[i].layer, world->renderCallbackTable[i].id);
    return out;
  }
  unsigned add(int layer, int flags, unsigned id = 0) {
    return world->AddRenderCallback(static_cast<char>(layer), noCallback, nullptr, static_cast<char>(flags), id);
  }
};

TEST_F(CallbackTableTest, RowsKeepLayerOrderAndBeforeRowsLeadTheirLayer) {
  EXPECT_EQ(add(5, FRENDERCALLBACK_BEFORE), 1u);
  EXPECT_EQ(add(5, FRENDERCALLBACK_BEFORE), 2u);   // after the first of its kind
  EXPECT_EQ(add(5, FRENDERCALLBACK_AFTER), 3u);
  EXPECT_EQ(add(5, FRENDERCALLBACK_BEFORE), 4u);   // still ahead of the after row
  EXPECT_EQ(add(-3, FRENDERCALLBACK_AFTER), 5u);
  EXPECT_EQ(add(9, FRENDERCALLBACK_BEFORE), 6u);
  EXPECT_EQ(add(5, FRENDERCALLBACK_AFTER), 7u);    // ahead of the layer's earlier after rows
  const std::vector<std::pair<int, unsigned>> expected = {{-3, 5}, {5, 1}, {5, 2}, {5, 4}, {5, 7}, {5, 3}, {9, 6}};
  EXPECT_EQ(rows(), expected);
}

TEST_F(CallbackTableTest, GivenIdsRaiseTheNextId) {
  EXPECT_EQ(add(0, FRENDERCALLBACK_BEFORE), 1u);
  EXPECT_EQ(add(0, FRENDERCALLBACK_BEFORE), 2u);
  ASSERT_EQ(world->nextRenderCallbackId, 3);
  EXPECT_EQ(add(0, FRENDERCALLBACK_BEFORE, 10), 10u);
  EXPECT_EQ(world->nextRenderCallbackId, 11);
  EXPECT_EQ(add(0, FRENDERCALLBACK_BEFORE), 11u);
  EXPECT_EQ(add(0, FRENDERCALLBACK_BEFORE, 4), 4u);  // a smaller id leaves the next id one up
  EXPECT_EQ(world->nextRenderCallbackId, 13);
}

TEST_F(CallbackTableTest, AFullTableRefusesAndChangesNothing) {
  ASSERT_EQ(world->renderCallbacks, 24);
  for (int i = 0; i < 24; ++i) ASSERT_EQ(add(i, FRENDERCALLBACK_AFTER), unsigned(i + 1));
  const auto before = rows();
  EXPECT_EQ(add(3, FRENDERCALLBACK_BEFORE, 99), 0u);
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(world->nextRenderCallbackId, 25);
}

TEST_F(CallbackTableTest, RemovingTakesTheFirstRowOfTheId) {
  add(1, FRENDERCALLBACK_BEFORE, 7);
  add(2, FRENDERCALLBACK_BEFORE, 7);
  add(3, FRENDERCALLBACK_BEFORE, 8);
  EXPECT_EQ(world->RemoveRenderCallback(7), 1);
  EXPECT_EQ(rows(), (std::vector<std::pair<int, unsigned>>{{2, 7}, {3, 8}}));
  EXPECT_EQ(world->RemoveRenderCallback(42), 0);
  EXPECT_EQ(world->renderCallbackCount, 2);
}

TEST_F(CallbackTableTest, AWorldThatIsNotDrawnHasNoTable) {
  CFMode_World* hidden = bkNew(0x100D) CFMode_World(FWORLD_NOTRENDERED);
  EXPECT_EQ(hidden->renderCallbackTable, nullptr);
  EXPECT_EQ(hidden->AddRenderCallback(0, noCallback, nullptr, FRENDERCALLBACK_BEFORE, 0), 0u);
  hidden->Release();
}

// ---- render-state blocks ----

constexpr TFEntityClassDescriptor kStates = fDescribeRenderStateBlockClass("Render States", 1, 0);
constexpr TFEntityClassDescriptor kPlain = fDescribeEntityClass("Plain", 2, nullptr, nullptr, 0,
                                                                TFValueLayout{nullptr, 0, 0}, 0);

struct RenderStateBlockTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
    instance = fCreateEntityClass(&kStates);
    block = fRenderStateBlockOf(instance);
    ASSERT_NE(block, nullptr);
  }
  void TearDown() override {
    fDestroyEntityClass(instance);
    DisplayTest::TearDown();
  }
  /// The graphics calls of applying the block from a state where every state is invalid.
  std::vector<std::string> callsOfBlock() {
    bInvalidateAllRenderStates();
    hostGxRecord(true);
    frSetRenderStateBlock(block);
    hostGxRecord(false);
    return hostGxRecordedCalls();
  }
  CFEntityClass* instance = nullptr;
  CECBaseRenderStateBlock* block = nullptr;
};

struct MaskedState {
  uint32_t bit;
  unsigned state;
  unsigned value;  // the block's value
};
// The table's order; values differ from the defaults and from each other where the state allows.
const MaskedState kMasked[] = {
    {FRSBLOCK_BLENDMODE, BDRENDERSTATE_BLENDMODE, 3},
    {FRSBLOCK_BLENDING, BDRENDERSTATE_BLENDING, 0},
    {FRSBLOCK_ALPHATEST, BDRENDERSTATE_ALPHATEST, 4},
    {FRSBLOCK_STATE0, BDRENDERSTATE_NONE, 9},
    {FRSBLOCK_CULL, BDRENDERSTATE_CULL, 2},
    {FRSBLOCK_FOG, BDRENDERSTATE_FOG, 1},
    {FRSBLOCK_STATE14, BDRENDERSTATE_UNUSED14, 6},
    {FRSBLOCK_COLOURWRITE, BDRENDERSTATE_COLOURWRITE, 2},
    {FRSBLOCK_LIGHTING, BDRENDERSTATE_LIGHTING, 1},
    {FRSBLOCK_FILTER, BDRENDERSTATE_TEXTUREFILTER, 1},
    {FRSBLOCK_WRAP, BDRENDERSTATE_TEXTUREWRAP, 0},
    {FRSBLOCK_ORTHOOBJECTMATRIX, BDRENDERSTATE_ORTHOOBJECTMATRIX, 1},
    {FRSBLOCK_DEPTHWRITE, BDRENDERSTATE_DEPTHWRITE, 0},
    {FRSBLOCK_DEPTHCOMPARE, BDRENDERSTATE_DEPTHCOMPARE, 5},
};

void fill(TFRenderStateBlockValues& v) {
  v.blendMode = 3;
  v.blending = 0;
  v.alphaTest = 4;
  v.state0 = 9;
  v.cull = 2;
  v.fog = 1;
  v.state14 = 6;
  v.colourWrite = 2;
  v.lighting = 1;
  v.filter = 1;
  v.wrap = 0;
  v.orthoObjectMatrix = 1;
  v.depthWrite = 0;
  v.depthCompare = 5;
  v.stageEnable = 0;
}

TEST_F(RenderStateBlockTest, OnlyTheMaskedStatesAreSetFromTheirValues) {
  fill(*block->Values());
  for (const MaskedState& m : kMasked) {
    SCOPED_TRACE(m.state);
    bSetDefaultRenderStates();
    unsigned before[BDRENDERSTATE_COUNT];
    for (unsigned s = 0; s < BDRENDERSTATE_COUNT; ++s) before[s] = bdGetRenderState(s, nullptr);
    block->Values()->overrideMask = m.bit;
    frSetRenderStateBlock(block);
    for (unsigned s = 0; s < BDRENDERSTATE_COUNT; ++s)
      EXPECT_EQ(bdGetRenderState(s, nullptr), s == m.state ? m.value : before[s]) << "state " << s;
  }
  // The stage enable names stage 0 and carries the block's byte as the parameter.
  bSetDefaultRenderStates();
  block->Values()->overrideMask = FRSBLOCK_STAGEENABLE;
  frSetRenderStateBlock(block);
  unsigned param = 1;
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_TEXTURESTAGE, &param), 0u);
  EXPECT_EQ(param, 0u);
  // Nothing overridden: nothing sent.
  block->Values()->overrideMask = 0;
  EXPECT_TRUE(callsOfBlock().empty());
}

TEST_F(RenderStateBlockTest, TheStatesGoOutInTheTablesOrder) {
  // With the values the states already hold, each state's calls do not depend on the others.
  bSetDefaultRenderStates();
  TFRenderStateBlockValues& v = *block->Values();
  v.blendMode = int32_t(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr));
  v.blending = int8_t(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr));
  v.alphaTest = int32_t(bdGetRenderState(BDRENDERSTATE_ALPHATEST, nullptr));
  v.cull = int32_t(bdGetRenderState(BDRENDERSTATE_CULL, nullptr));
  v.fog = int8_t(bdGetRenderState(BDRENDERSTATE_FOG, nullptr));
  v.colourWrite = int8_t(bdGetRenderState(BDRENDERSTATE_COLOURWRITE, nullptr));
  v.lighting = int8_t(bdGetRenderState(BDRENDERSTATE_LIGHTING, nullptr));
  v.filter = int32_t(bdGetRenderState(BDRENDERSTATE_TEXTUREFILTER, nullptr));
  v.wrap = int32_t(bdGetRenderState(BDRENDERSTATE_TEXTUREWRAP, nullptr));
  v.orthoObjectMatrix = int8_t(bdGetRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, nullptr));
  v.depthWrite = int8_t(bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr));
  v.depthCompare = int32_t(bdGetRenderState(BDRENDERSTATE_DEPTHCOMPARE, nullptr));
  std::vector<std::string> oneByOne;
  for (const MaskedState& m : kMasked) {
    v.overrideMask = m.bit;
    for (const std::string& call : callsOfBlock()) oneByOne.push_back(call);
  }
  ASSERT_FALSE(oneByOne.empty());
  uint32_t all = 0;
  for (const MaskedState& m : kMasked) all |= m.bit;
  v.overrideMask = all;
  EXPECT_EQ(callsOfBlock(), oneByOne);
}

TEST_F(RenderStateBlockTest, OnlyRenderStateClassesAreBlocks) {
  CFEntityClass* plain = fCreateEntityClass(&kPlain);
  EXPECT_EQ(fRenderStateBlockOf(plain), nullptr);
  EXPECT_EQ(fRenderStateBlockOf(nullptr), nullptr);
  fDestroyEntityClass(plain);
  // A private copy is a block too.
  CFEntityClass* copy = instance->ReplicateEntityClass();
  EXPECT_NE(fRenderStateBlockOf(copy), nullptr);
  fDestroyEntityClass(copy);
  frSetRenderStateBlock(nullptr);
}

}  // namespace
