// Primitive drawers: what reaches the graphics processor for each drawer and
// vertex type, read from the host's call recording.
#include <string>
#include <vector>

#include "actor/actor.h"
#include "actor/actor_view.h"
#include "display/primitive.h"
#include "tests/display/display_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Drives the primitive drawers with small hand-made vertices while the host records the GX calls,
// then compares the recorded text with expected strings. The fixture opens a 640 × 480 NTSC
// display first, and turning the recording on again before a draw separates its calls from those
// of the draw before. calls() keeps the recorded order, so whole lists can be compared;
// hostGxCountCalls serves where only the number matters.
struct Primitives : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
  static _TBPrimVertex vertex(float x, float y, float z = 0) {
    _TBPrimVertex v{};
    v.x = x;
    v.y = y;
    v.z = z;
    v.nz = 1;
    v.r = v.g = v.b = v.a = 128;
    return v;
  }
  static std::vector<std::string> calls(const char* prefix) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start, so this is a starts-with test.
    // "GXPosition" therefore takes in both GXPosition3f32 and GXPosition1x16.
    for (const std::string& c : hostGxRecordedCalls())
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

TEST_F(Primitives, AnUnsupportedVertexTypeIsNamedAndNothingIsSent) {
  std::vector<uint8_t> buffer(52 * 3, 0);
  struct Case {
    unsigned int type;
    const char* log;
  } cases[] = {{BVERTTYPE_TRI, "bdDrawPrimitive: Vertex type 4 [BVERTTYPE_TRI] not yet supported\n"},
               {40, "bdDrawPrimitive: Vertex type 40 [UNKNOWN] not yet supported\n"}};
  for (const Case& c : cases) {
    hostGxRecord(true);
    EXPECT_EQ(LogOf([&] { bdDrawPrimitive(BDPRIMTYPE_TRIANGLELIST, buffer.data(), 3, c.type); }), c.log);
    EXPECT_EQ(hostGxCountCalls("GXBegin("), 0);
  }
  hostGxRecord(true);
  // The indexed drawer refuses the 2D vertex type, although bdDrawPrimitive accepts it in the
  // screen-vertex test below.
  EXPECT_EQ(LogOf([&] { bdDrawPrimitiveIndex(BDPRIMTYPE_TRIANGLELIST, buffer.data(), 3, BVERTTYPE_SINGLE2D); }),
            "bdDrawPrimitiveIndex: Vertex type 1 [BVERTTYPE_SINGLE2D] not yet supported\n");
}

TEST_F(Primitives, QuadsStoredInStripOrderGoOutRoundTheQuad) {
  // Stored in zigzag order, 0 to 3. QUADLIST must send 1, 3, 2, 0, which walks round the edge; 0,
  // 1, 2, 3 sent as one quad would cross itself.
  _TBPrimVertex quad[4] = {vertex(1, 2), vertex(1, 20), vertex(10, 2), vertex(10, 20)};
  hostGxRecord(true);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
  const std::vector<std::string> expected = {"GXPosition3f32(1, 20, 0)", "GXPosition3f32(10, 20, 0)",
                                             "GXPosition3f32(10, 2, 0)", "GXPosition3f32(1, 2, 0)"};
  EXPECT_EQ(calls("GXPosition"), expected);
  hostGxRecord(true);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST_ORDERED, quad, 4);
  const std::vector<std::string> given = {"GXPosition3f32(1, 2, 0)", "GXPosition3f32(1, 20, 0)",
                                          "GXPosition3f32(10, 2, 0)", "GXPosition3f32(10, 20, 0)"};
  EXPECT_EQ(calls("GXPosition"), given);
  hostGxRecord(true);
  // Only 16-bit indices go out here, in the same 1, 3, 2, 0 order as the direct drawer.
  bdDrawPrimitiveIndex(BDPRIMTYPE_QUADLIST, quad, 4, BVERTTYPE_SINGLE);
  const std::vector<std::string> indices = {"GXPosition1x16(1)", "GXPosition1x16(3)", "GXPosition1x16(2)",
                                            "GXPosition1x16(0)"};
  EXPECT_EQ(calls("GXPosition"), indices);
}

TEST_F(Primitives, ScreenVerticesGetAFixedNormalAndScaledOnesMoveAlongTheirs) {
  _TBPrimVertex2D v{1, 2, 3, 10, 20, 30, 40, 0.5f, 0.25f};
  hostGxRecord(true);
  bdDrawPrimitive(BDPRIMTYPE_POINTLIST, &v, 1, BVERTTYPE_SINGLE2D);
  EXPECT_EQ(calls("GXNormal3f32"), std::vector<std::string>{"GXNormal3f32(0, 0, -1)"});
  EXPECT_EQ(calls("GXColor4u8"), std::vector<std::string>{"GXColor4u8(10, 20, 30, 40)"});
  EXPECT_EQ(calls("GXTexCoord2f32"), std::vector<std::string>{"GXTexCoord2f32(0.5, 0.25)"});

  _TBPrimVertex p = vertex(1, 2, 3);
  p.nx = 1;
  float scale[3] = {2, 3, 4};
  hostGxRecord(true);
  // Each axis moves by normal times scale. With normal (1, 0, 1), x is 1 + 1 × 2 = 3, y is 2 + 0 ×
  // 3 = 2 and z is 3 + 1 × 4 = 7.
  bDrawPrimitiveScaled(BDPRIMTYPE_POINTLIST, &p, 1, BVERTTYPE_SINGLE, scale);
  EXPECT_EQ(calls("GXPosition"), std::vector<std::string>{"GXPosition3f32(3, 2, 7)"});
  hostGxRecord(true);
  // One vertex gives one line, whatever the primitive type. It ends 20 normals away, at (1 + 20,
  // 2, 3 + 20); the normal is not brought to unit length first.
  bDrawPrimitiveNormalVector(BDPRIMTYPE_TRIANGLELIST, &p, 1, BVERTTYPE_SINGLE);
  EXPECT_EQ(calls("GXPosition"), (std::vector<std::string>{"GXPosition3f32(1, 2, 3)", "GXPosition3f32(21, 2, 23)"}));
}

TEST_F(Primitives, TheWireframeOfAStripHasTwoLinesPerTriangleAndTheFirstEdge) {
  std::vector<_TBPrimVertex> strip;
  for (int i = 0; i < 6; ++i) strip.push_back(vertex(float(i), float(i % 2)));
  hostGxRecord(true);
  bDrawPrimitiveLineMode(BDPRIMTYPE_TRIANGLESTRIP, strip.data(), 6, BVERTTYPE_SINGLE);
  EXPECT_EQ(calls("GXBegin("), std::vector<std::string>{"GXBegin(0xa8, 0, 18)"});  // (6 - 2) × 4 + 2
  EXPECT_EQ(calls("GXColor4u8").front(), "GXColor4u8(255, 255, 255, 255)");
  hostGxRecord(true);
  bDrawPrimitiveLineMode(BDPRIMTYPE_TRIANGLEFAN, strip.data(), 6, BVERTTYPE_SINGLE);
  EXPECT_EQ(hostGxCountCalls("GXBegin("), 0);
}

TEST_F(Primitives, TheDescriptorIsSetOnlyWhenTypeOrFlagsChange) {
  _TBPrimVertex v = vertex(0, 0);
  // Drawn before recording starts, so that type and flags are already the last ones set when the
  // second draw is measured.
  bdDrawPrimitive(BDPRIMTYPE_POINTLIST, &v, 1);
  hostGxRecord(true);
  bdDrawPrimitive(BDPRIMTYPE_POINTLIST, &v, 1);
  EXPECT_EQ(hostGxCountCalls("GXSetVtxDesc("), 0);
  EXPECT_EQ(bSetupVtxDesc(BVERTTYPE_TRI, 0), 0);
  EXPECT_EQ(bSetupVtxDesc(BVERTTYPE_DISPLAYLIST_2COLOUR, 2), 1);
  EXPECT_EQ(bLastVtxFlags, 1);  // the type asks for its second colour
  EXPECT_EQ(bGetVertexSize(BVERTTYPE_BLENDEDQUAD), 76);
  EXPECT_EQ(bGetVertexSize(-1), 0);
}

TEST_F(Primitives, WithTwoColourChannelsEveryColourIsSentTwice) {
  _TBPrimVertex tri[3] = {vertex(0, 0), vertex(0, 1), vertex(1, 0)};
  tri[1].r = 7;
  baRegisterHooks();  // as the actor layer's start-up does
  bColourChannels = 2;
  hostGxRecord(true);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLELIST, tri, 3);
  // Put back before the checks, because a failing ASSERT_EQ leaves the test and would skip a reset
  // placed after it.
  bColourChannels = 1;
  const std::vector<std::string> colours = calls("GXColor4u8");
  // Vertex i has its colours at 2i and 2i + 1, so tri[1], the one with red 7, is at 2 and 3.
  ASSERT_EQ(colours.size(), 6u);
  EXPECT_EQ(colours[2], "GXColor4u8(7, 128, 128, 128)");
  EXPECT_EQ(colours[3], colours[2]);
  EXPECT_EQ(hostGxCountCalls("GXSetVtxDesc(12, 1)"), 1);  // colour 1 joins the descriptor
}

}  // namespace
