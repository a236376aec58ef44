// The render-state block classes: each class's defaults, the pairs of a
// record (only a switch's lowest bit counts, bytes are signed),
// the family's parents, and what applying a class's block does to the
// display's states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/renderstate.h"
#include "game/entityclasses/renderstates/CECRenderStateBlocks.h"
#include "platform/gx/gx_host.h"
#include "tests/display/display_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_verbs.h"

namespace {
// One expected row per class. The fields follow the order of the record's fifteen pairs, which is
// also the order of the mask's bits from the top: filter is bit 31, wrap bit 30, down to state14
// at bit 17.
struct Defaults {
  const TFEntityClassDescriptor* d;
  uint32_t mask;
  int32_t filter, wrap, cull, depthCompare, blendMode, alphaTest;
  int lighting, state0, depthWrite, colourWrite, blending, fog, orthoObjectMatrix, stageEnable, state14;
};
// The mask says which values are applied, so a row can hold values that are never set. 0x78A00000
// has bits 30 to 27, 23 and 21: wrap, cull, depth compare, blend mode, depth write and blending.
// The overlay adds bit 19, the orthographic matrix. The shadow decals' 0x1AA00000 drops wrap and
// cull and takes in lighting, bit 25.
const Defaults kDefaults[] = {
    {&fBaseRenderStateBlockDescriptor, 0x78A00000u, 4, 3, 0, 3, 0, 5, 0, 0, 1, 1, 0, 0, 0, 1, 0},
    {&fCustomRenderStateBlockDescriptor, 0x78A00000u, 4, 3, 0, 3, 0, 5, 0, 0, 1, 1, 0, 0, 0, 1, 0},
    {&fPropRenderStateBlockDescriptor, 0x78A00000u, 4, 3, 0, 2, 0, 5, 0, 0, 1, 1, 0, 0, 0, 1, 0},
    {&fSkyboxRenderStateBlockDescriptor, 0x78A00000u, 4, 3, 0, 1, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0},
    {&fEffectRenderStateBlockDescriptor, 0x78A00000u, 4, 3, 0, 2, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0},
    {&fSpriteBatchRenderStateBlockDescriptor, 0x78A00000u, 4, 12, 0, 3, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0},
    {&fOverlayRenderStateBlockDescriptor, 0x78A80000u, 4, 3, 0, 1, 0, 5, 0, 0, 0, 1, 1, 0, 1, 1, 0},
    {&fShadowDecalSystemRSBDescriptor, 0x1AA00000u, 4, 3, 0, 3, 3, 5, 1, 0, 0, 1, 1, 0, 0, 1, 0},
};

// Gives the block inside a newly created class; the caller ends it with fDestroyEntityClass.
CECBaseRenderStateBlock* make(const TFEntityClassDescriptor* d) {
  return fRenderStateBlockOf(fCreateEntityClass(d));
}
}  // namespace

// Applying a block changes the display's states, so a display is opened before each test.
struct BlockDisplayTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
  // Records just the graphics calls made while the block is applied. An empty list means that no
  // state had to be sent.
  std::vector<std::string> callsOf(CECBaseRenderStateBlock* block) {
    hostGxRecord(true);
    frSetRenderStateBlock(block);
    hostGxRecord(false);
    return hostGxRecordedCalls();
  }
};

TEST_F(BlockDisplayTest, DefaultsHeaderAndParentsOfEveryClass) {
  for (const Defaults& c : kDefaults) {
    SCOPED_TRACE(c.d->name);
    CECBaseRenderStateBlock* block = make(c.d);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->layoutSignature, 0xBE20F9D4u);
    EXPECT_EQ(block->nodeClassCrc, 0u);
    const TFRenderStateBlockValues& v = *block->Values();
    EXPECT_EQ(v.overrideMask, c.mask);
    EXPECT_EQ(std::vector<int>({v.filter, v.wrap, v.cull, v.depthCompare, v.blendMode, v.alphaTest}),
              std::vector<int>({c.filter, c.wrap, c.cull, c.depthCompare, c.blendMode, c.alphaTest}));
    EXPECT_EQ(std::vector<int>({v.lighting, v.state0, v.depthWrite, v.colourWrite, v.blending, v.fog,
                                v.orthoObjectMatrix, v.stageEnable, v.state14}),
              std::vector<int>({c.lighting, c.state0, c.depthWrite, c.colourWrite, c.blending, c.fog,
                                c.orthoObjectMatrix, c.stageEnable, c.state14}));
    // A copy holds the same values.
    CFEntityClass* copy = block->ReplicateEntityClass();
    ASSERT_NE(copy, nullptr);
    copy->CopyEntityClass(block);
    // Compares every byte of the values, so a field that the lists above left out would be noticed
    // too.
    EXPECT_EQ(std::memcmp(fRenderStateBlockOf(copy)->Values(), &v, sizeof v), 0);
    EXPECT_EQ(copy->flags, 0u);
    EXPECT_EQ(copy->referenceCount, 1);
    // Only the base class has no parent. The others answer yes for the base id alone: not for 0,
    // not for a sibling and not for their own id.
    const bool derived = c.d->parent != nullptr;
    for (EFEntityClassId id : {EFEntityClassId(0), FENTCLASS_BASERENDERSTATEBLOCK, FENTCLASS_CUSTOMRENDERSTATEBLOCK,
                               c.d->id, FENTCLASS_PROPRENDERSTATEBLOCK})
      EXPECT_EQ(block->HasParentClass(id), derived && id == FENTCLASS_BASERENDERSTATEBLOCK) << id;
    fDestroyEntityClass(copy);
    fDestroyEntityClass(block);
  }
}

// Switches go to the mask from the top bit down. In the second case the switch of 2 has its lowest
// bit clear and counts as off, while 3 at position 1 sets bit 30 and 1 at position 14 sets bit 17.
TEST_F(BlockDisplayTest, TheRecordIsFifteenSwitchAndValuePairs) {
  struct Case {
    const char* name;
    int switches[15];
    int values[15];
    uint32_t mask;
  };
  const Case cases[] = {
      {"all off", {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0},
      {"a switch of 2 is off, 3 on",
       {2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
       {1, 2, 3, 4, 5, 6, 127, -128, 9, 10, 11, 12, 13, 14, 15},
       0x40000000u | 0x00020000u},
      {"every switch", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {5, 12, 2, 7, 11, 4, 1, 1, 0, 14, 1, 1, 1, 0, 1},
       0xFFFE0000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldScriptWriter w;
    for (int k = 0; k < 15; ++k) w.integer(c.switches[k]).integer(c.values[k]);
    // A marker behind the thirty integers: reading it next proves that Parse took exactly its own
    // record, neither less nor more.
    w.integer(0x7EADBEEF);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      ScriptParser s(bytes);
      CECBaseRenderStateBlock* block = make(&fEffectRenderStateBlockDescriptor);
      block->Values()->overrideMask = 0xFFFFFFFFu;  // cleared before the switches are read
      EXPECT_EQ(block->Parse(&s.parser), 0);
      EXPECT_EQ(s.parser.fGetNextInt(), 0x7EADBEEF);
      const TFRenderStateBlockValues& v = *block->Values();
      EXPECT_EQ(v.overrideMask, c.mask);
      // Values are stored whether or not their switch is on; with all switches off, 1 to 15 still
      // arrive.
      EXPECT_EQ(std::vector<int>({v.filter, v.wrap, v.cull, v.depthCompare, v.blendMode, v.alphaTest}),
                std::vector<int>(c.values, c.values + 6));
      EXPECT_EQ(std::vector<int>({v.lighting, v.state0, v.depthWrite, v.colourWrite, v.blending, v.fog,
                                  v.orthoObjectMatrix, v.stageEnable, v.state14}),
                std::vector<int>(c.values + 6, c.values + 15));
      fDestroyEntityClass(block);
    }
  }
}


TEST_F(BlockDisplayTest, AnOverlayBlockSetsItsSevenStatesAndASecondApplicationNothing) {
  CECBaseRenderStateBlock* block = make(&fOverlayRenderStateBlockDescriptor);
  ASSERT_NE(block, nullptr);
  bSetDefaultRenderStates();
  // Values no default holds, for the states an overlay leaves alone.
  const unsigned untouched[] = {BDRENDERSTATE_TEXTUREFILTER, BDRENDERSTATE_ALPHATEST, BDRENDERSTATE_LIGHTING,
                                BDRENDERSTATE_FOG, BDRENDERSTATE_COLOURWRITE};
  for (unsigned s : untouched) bdSetRenderState(s, 2, 0);
  // The overlay's own stage value is 1 but its switch is off, so this 0 has to survive the
  // application.
  bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, 0, 0);
  frSetRenderStateBlock(block);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_TEXTUREWRAP, nullptr), 3u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_CULL, nullptr), 0u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHCOMPARE, nullptr), 1u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr), 0u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr), 0u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr), 1u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, nullptr), 1u);
  for (unsigned s : untouched) EXPECT_EQ(bdGetRenderState(s, nullptr), 2u) << s;
  // Starts at a value that is neither on nor off, so the check below sees that the getter wrote
  // it.
  unsigned enable = 7;
  bdGetRenderState(BDRENDERSTATE_TEXTURESTAGE, &enable);
  EXPECT_EQ(enable, 0u);
  // Every state already holds the block's value, except the orthographic matrix, which is only marked.
  for (const std::string& call : callsOf(block)) ADD_FAILURE() << call;
  fDestroyEntityClass(block);
}

TEST_F(BlockDisplayTest, ABlockWithEverySwitchOffSetsNothing) {
  CECBaseRenderStateBlock* block = make(&fShadowDecalSystemRSBDescriptor);
  ASSERT_NE(block, nullptr);
  block->Values()->overrideMask = 0;
  // With the remembered states dropped, a state the block did set could not go unseen for already
  // holding its value.
  bInvalidateAllRenderStates();
  EXPECT_TRUE(callsOf(block).empty());
  fDestroyEntityClass(block);
}
