// Texture formats decoded from their tiled layouts, wrap modes, mip levels,
// combiner stages and comparisons, colour channels with lights, fog, texture
// coordinate generation, copies to textures and position-matrix palettes;
// each checked against values worked out independently.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/platform/gx/gx_fixture.h"

namespace {

using FeatureTest = GxTest;

// Lays a w × h texture out in blocks of bw × bh texels of `bytes` bytes; put writes one texel.
std::vector<uint8_t> tile(int w, int h, int bw, int bh, int bytes,
                          const std::function<void(uint8_t* block, int i, int x, int y)>& put) {
  // The block counts round up, so a size that is not a multiple of the block still gets whole
  // blocks. An 8 × 8 image in 8 × 4 blocks of 32 bytes gives bx = 1 and by = 2, 64 bytes in all.
  const int bx = (w + bw - 1) / bw, by = (h + bh - 1) / bh;
  // The buffer starts at zero because the writers for 4-bit formats OR two texels into one byte.
  std::vector<uint8_t> out(static_cast<size_t>(bx) * by * bytes);
  // The writer gets the start of the texel's block, the texel's row-major index inside it, and its
  // image position. With 8 × 4 blocks of 32 bytes, texel (3, 5) lies in block 1 at byte 32 with i
  // = 1 × 8 + 3 = 11.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(out.data() + ((y / bh) * bx + x / bw) * bytes, (y % bh) * bw + x % bw, x, y);
  return out;
}

// Channels are ints so that the expected values can be worked out without wrapping at 255.
struct Rgba {
  int r, g, b, a;
};

// Draws the 8 × 8 texture on map 0 one texel a pixel; returns colours, and alpha through the colour channels.
std::vector<Rgba> drawTexels(int w = 8, int h = 8) {
  // The texture must already be loaded on map 0; only the stage's inputs are set here.
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  std::vector<Rgba> out(static_cast<size_t>(w) * h);
  // Colour and alpha take a draw each, since the second pass shows texture alpha as a grey that is
  // read back from red. The order matters: pass 0 assigns the whole entry with alpha 0, and pass 1
  // then fills in alpha alone.
  for (int pass = 0; pass < 2; ++pass) {
    // With the first three inputs zero, the stage's result is just its last input, so the texel
    // arrives unblended and unscaled.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, pass ? GX_CC_TEXA : GX_CC_TEXC);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // Coordinates run from 0 to 1 over w × h pixels, so the default size puts each pixel on one
    // texel of an 8 × 8 texture; a larger size would magnify it.
    GxTest::draw(GX_QUADS, {{0, 0, 0, 255, 255, 255, 255, 0, 0},
                            {static_cast<float>(w), 0, 0, 255, 255, 255, 255, 1, 0},
                            {static_cast<float>(w), static_cast<float>(h), 0, 255, 255, 255, 255, 1, 1},
                            {0, static_cast<float>(h), 0, 255, 255, 255, 255, 0, 1}});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const GXColor c = GxTest::at(x, y);
        Rgba& o = out[static_cast<size_t>(y) * w + x];
        if (pass) o.a = c.r;
        else o = {c.r, c.g, c.b, 0};
      }
  }
  return out;
}

// The size is fixed at 8 × 8, so data must hold that many texels in fmt: 32 bytes for 4-bit
// texels, 64 for 8-bit, 128 for 16-bit and 256 for RGBA8.
void load(const std::vector<uint8_t>& data, GXTexFmt fmt, GXTexWrapMode wrap = GX_CLAMP) {
  // One object serves every call, so each load replaces the settings of the one before.
  static GXTexObj obj;
  GXInitTexObj(&obj, data.data(), 8, 8, fmt, wrap, wrap, GX_FALSE);
  // Nearest filtering at level 0 keeps neighbouring texels from mixing, which the exact
  // comparisons in expectTexels depend on.
  GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
}

// Expects at least 64 entries in rows of eight. The assertion leaves this function at the first
// wrong texel, so a bad decode gives one message instead of 64, while the calling test goes on to
// its next format.
void expectTexels(const std::vector<Rgba>& got, const std::function<Rgba(int x, int y)>& want, const char* what) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const Rgba g = got[y * 8 + x], w = want(x, y);
      ASSERT_TRUE(g.r == w.r && g.g == w.g && g.b == w.b && g.a == w.a)
          << what << " at " << x << "," << y << ": got " << g.r << " " << g.g << " " << g.b << " " << g.a
          << ", want " << w.r << " " << w.g << " " << w.b << " " << w.a;
    }
}

// The two axes have different weights, so a transposed or misplaced block shows up: v8(1, 0) is 31
// but v8(0, 1) is 7. The mask wraps large sums, as at (7, 7), where 266 becomes 10.
int v8(int x, int y) { return (x * 31 + y * 7) & 255; }
// The 4-bit counterpart of v8: (1, 0) gives 1, (0, 1) gives 3, and (7, 7) wraps from 28 to 12.
int v4(int x, int y) { return (x + 3 * y) & 15; }
// Repeating the top bits at the bottom makes the range reach both ends: 31 becomes 248 | 7 = 255,
// 16 becomes 132, and 0 stays 0.
int expand5(int v) { return v << 3 | v >> 2; }
// The same widening for six bits: 63 becomes 252 | 3 = 255 and 32 becomes 130.
int expand6(int v) { return v << 2 | v >> 4; }

TEST_F(FeatureTest, IntensityFormats) {
  // Two texels share a byte, the even one in the high half. Multiplying by 17 widens four bits to
  // eight (15 becomes 255), and the intensity is expected in alpha as well.
  load(tile(8, 8, 8, 8, 32, [](uint8_t* b, int i, int x, int y) { b[i / 2] |= v4(x, y) << (i & 1 ? 0 : 4); }), GX_TF_I4);
  expectTexels(drawTexels(), [](int x, int y) { const int v = v4(x, y) * 17; return Rgba{v, v, v, v}; }, "I4");
  load(tile(8, 8, 8, 4, 32, [](uint8_t* b, int i, int x, int y) { b[i] = static_cast<uint8_t>(v8(x, y)); }), GX_TF_I8);
  expectTexels(drawTexels(), [](int x, int y) { const int v = v8(x, y); return Rgba{v, v, v, v}; }, "I8");
  // Alpha sits in the high half and intensity in the low half. Alpha uses the pattern with its
  // axes swapped, so exchanging the two halves would fail.
  load(tile(8, 8, 8, 4, 32,
            [](uint8_t* b, int i, int x, int y) { b[i] = static_cast<uint8_t>(v4(y, x) << 4 | v4(x, y)); }),
       GX_TF_IA4);
  expectTexels(drawTexels(), [](int x, int y) { const int v = v4(x, y) * 17; return Rgba{v, v, v, v4(y, x) * 17}; },
               "IA4");
  load(tile(8, 8, 4, 4, 32,
            [](uint8_t* b, int i, int x, int y) {
              // The alpha byte comes before the intensity byte.
              b[2 * i] = static_cast<uint8_t>(v8(y, x));
              b[2 * i + 1] = static_cast<uint8_t>(v8(x, y));
            }),
       GX_TF_IA8);
  expectTexels(drawTexels(), [](int x, int y) { const int v = v8(x, y); return Rgba{v, v, v, v8(y, x)}; }, "IA8");
}

// Each field stays inside its bits: at most 28 in five, 56 in six and 28 in five. Texel (1, 2)
// packs 4, 16 and 6 into 0x2206, which from565 widens to 33, 65, 49.
uint16_t c565(int x, int y) { return static_cast<uint16_t>((x * 4) << 11 | (y * 8) << 5 | ((x + y) * 2)); }
uint16_t c5a3(int x, int y) {
  // The two layouts alternate like a chessboard. An odd x + y sets the top bit and stores three
  // 5-bit channels; an even one stores three bits of alpha and three 4-bit channels. Texel (2, 0)
  // is 0x2022: alpha 2, red 0, green 2, blue 2.
  return (x + y) & 1 ? static_cast<uint16_t>(0x8000 | (x * 4) << 10 | (y * 4) << 5 | (x + y))
                     : static_cast<uint16_t>((x & 7) << 12 | y << 8 | x << 4 | (x ^ y));
}
Rgba from565(uint16_t v) { return {expand5(v >> 11), expand6((v >> 5) & 63), expand5(v & 31), 255}; }
Rgba from5a3(uint16_t v) {
  // With the top bit set there is no alpha field, so the texel is opaque.
  if (v & 0x8000) return {expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31), 255};
  const int a = (v >> 12) & 7;
  // Three alpha bits are repeated to fill eight: 7 becomes 224 | 28 | 3 = 255, and 2 becomes 64 |
  // 8 | 1 = 73.
  return {((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17, a << 5 | a << 2 | a >> 1};
}

TEST_F(FeatureTest, ColourFormats) {
  // Turns a 16-bit colour function into a writer for tile that stores the high byte first. The
  // inner lambda captures the function pointer by value, so it stays valid after put16 returns.
  auto put16 = [](uint16_t (*f)(int, int)) {
    return [f](uint8_t* b, int i, int x, int y) {
      b[2 * i] = static_cast<uint8_t>(f(x, y) >> 8);
      b[2 * i + 1] = static_cast<uint8_t>(f(x, y));
    };
  };
  load(tile(8, 8, 4, 4, 32, put16(c565)), GX_TF_RGB565);
  expectTexels(drawTexels(), [](int x, int y) { return from565(c565(x, y)); }, "RGB565");
  load(tile(8, 8, 4, 4, 32, put16(c5a3)), GX_TF_RGB5A3);
  expectTexels(drawTexels(), [](int x, int y) { return from5a3(c5a3(x, y)); }, "RGB5A3");
  // A 64-byte block is split into halves: the first 32 bytes hold alpha and red pairs, the second
  // 32 hold green and blue pairs for the same sixteen texels.
  load(tile(8, 8, 4, 4, 64,
            [](uint8_t* b, int i, int x, int y) {
              b[2 * i] = static_cast<uint8_t>(v8(y, x));
              b[2 * i + 1] = static_cast<uint8_t>(v8(x, y));
              b[32 + 2 * i] = static_cast<uint8_t>(x * 30);
              b[32 + 2 * i + 1] = static_cast<uint8_t>(y * 30);
            }),
       GX_TF_RGBA8);
  expectTexels(drawTexels(), [](int x, int y) { return Rgba{v8(x, y), x * 30, y * 30, v8(y, x)}; }, "RGBA8");
}

TEST_F(FeatureTest, PaletteFormats) {
  // 256 RGB5A3 entries, big-endian.
  std::vector<uint8_t> tlut(512);
  // Entry i holds the colour of texel (i & 7, (i >> 3) & 7), so the low three index bits act as x
  // and the next three as y. The pattern repeats every 64 entries.
  for (int i = 0; i < 256; ++i) {
    const uint16_t v = c5a3(i & 7, (i >> 3) & 7);
    tlut[2 * i] = static_cast<uint8_t>(v >> 8);
    tlut[2 * i + 1] = static_cast<uint8_t>(v);
  }
  GXTlutObj t;
  GXInitTlutObj(&t, tlut.data(), GX_TL_RGB5A3, 256);
  // The slot number must match the last argument of GXInitTexObjCI below. Both indexed textures
  // use this one palette, so it is loaded once.
  GXLoadTlut(&t, 3);
  // The index runs backwards along x, so the result should be the colour pattern mirrored: texel
  // (0, 1) holds index 15, the colour of (7, 1).
  const std::vector<uint8_t> c8 =
      tile(8, 8, 8, 4, 32, [](uint8_t* b, int i, int x, int y) { b[i] = static_cast<uint8_t>((7 - x) | y << 3); });
  GXTexObj obj;
  GXInitTexObjCI(&obj, c8.data(), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, 3);
  GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  expectTexels(drawTexels(), [](int x, int y) { return from5a3(c5a3(7 - x, y)); }, "C8");
  // Indices run from 0 to 14 along the diagonals, two to a byte with the even texel high. Index 9
  // should give the colour of (1, 1).
  const std::vector<uint8_t> c4 =
      tile(8, 8, 8, 8, 32, [](uint8_t* b, int i, int x, int y) { b[i / 2] |= ((x + y) & 15) << (i & 1 ? 0 : 4); });
  GXInitTexObjCI(&obj, c4.data(), 8, 8, GX_TF_C4, GX_CLAMP, GX_CLAMP, GX_FALSE, 3);
  GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  expectTexels(drawTexels(), [](int x, int y) { const int i = (x + y) & 15; return from5a3(c5a3(i & 7, i >> 3)); }, "C4");
}

TEST_F(FeatureTest, CompressedFormat) {
  // One 8 × 8 block of four 4 × 4 sub-blocks: two with four colours, two with three and transparency.
  std::vector<uint8_t> data(32);
  // The order of the two end colours selects the mode. Only sub-block 0 has the larger value first
  // (0xF800 > 0x001F) and so gets four colours; the other three get three colours and a
  // transparent one.
  const uint16_t colours[4][2] = {{0xF800, 0x001F}, {0x07E0, 0xFFFF}, {0x001F, 0xF800}, {0x0000, 0xFFFF}};
  for (int sub = 0; sub < 4; ++sub) {
    uint8_t* s = data.data() + sub * 8;
    s[0] = colours[sub][0] >> 8;
    s[1] = colours[sub][0] & 255;
    s[2] = colours[sub][1] >> 8;
    s[3] = colours[sub][1] & 255;
    // The base byte holds indices 0, 1, 2, 3 from left to right. The XOR flips each pair by the
    // row number, giving 1, 0, 3, 2 in row 1 and 3, 2, 1, 0 in row 3, so each index occurs in
    // every row and column.
    for (int r = 0; r < 4; ++r) s[4 + r] = static_cast<uint8_t>(0b00011011 ^ (r * 0x55));
  }
  load(data, GX_TF_CMPR);
  expectTexels(drawTexels(), [&](int x, int y) {
    // Sub-blocks are stored left to right, then top to bottom, and the leftmost texel of a row
    // takes the two highest bits.
    const int sub = (y / 4) * 2 + x / 4;
    const int index = ((0b00011011 ^ ((y % 4) * 0x55)) >> (6 - 2 * (x % 4))) & 3;
    const Rgba c0 = from565(colours[sub][0]), c1 = from565(colours[sub][1]);
    const bool four = colours[sub][0] > colours[sub][1];
    switch (index) {
      case 0: return c0;
      case 1: return c1;
      case 2:
        // Index 2 lies a third of the way to the second colour, or halfway in three-colour mode.
        // Sub-block 0, from red to blue, gives 170, 0, 85; sub-block 1, from green to white, gives
        // 127, 255, 127.
        return four ? Rgba{(2 * c0.r + c1.r) / 3, (2 * c0.g + c1.g) / 3, (2 * c0.b + c1.b) / 3, 255}
                    : Rgba{(c0.r + c1.r) / 2, (c0.g + c1.g) / 2, (c0.b + c1.b) / 2, 255};
      default:
        return four ? Rgba{(c0.r + 2 * c1.r) / 3, (c0.g + 2 * c1.g) / 3, (c0.b + 2 * c1.b) / 3, 255} : Rgba{0, 0, 0, 0};
    }
  }, "CMPR");
}

TEST_F(FeatureTest, WrapModes) {
  const std::vector<uint8_t> i8 =
      tile(8, 8, 8, 4, 32, [](uint8_t* b, int i, int x, int) { b[i] = static_cast<uint8_t>(x * 20 + 10); });
  struct Case {
    GXTexWrapMode mode;
    int (*texel)(int x);  // texel column for screen columns 8-15 (s from 1 to 2)
  };
  // Column 10 is x = 2: repeating shows texel 2 (50), clamping stays on texel 7 (150), and
  // mirroring shows texel 5 (110).
  const Case cases[] = {{GX_REPEAT, [](int x) { return x; }}, {GX_CLAMP, [](int) { return 7; }},
                        {GX_MIRROR, [](int x) { return 7 - x; }}};
  for (const Case& c : cases) {
    load(i8, GX_TF_I8, c.mode);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    draw(GX_QUADS, {{0, 0, 0, 255, 255, 255, 255, 0, 0}, {16, 0, 0, 255, 255, 255, 255, 2, 0},
                    {16, 8, 0, 255, 255, 255, 255, 2, 1}, {0, 8, 0, 255, 255, 255, 255, 0, 1}});
    // Only the second half is checked, since that is where s passes 1 and the modes differ.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(8 + x, 3).r, c.texel(x) * 20 + 10) << "mode " << c.mode << " x " << x;
  }
}

TEST_F(FeatureTest, MipLevelsFollowTheFootprint) {
  // Level 0 (8 × 8) intensity 200, level 1 (4 × 4) 100, level 2 (2 × 2) 40: I8 levels one after another.
  std::vector<uint8_t> data(32 * 2 + 32 + 32, 0);
  std::fill(data.begin(), data.begin() + 64, 200);
  std::fill(data.begin() + 64, data.begin() + 96, 100);
  std::fill(data.begin() + 96, data.end(), 40);
  // Levels smaller than a block still take a whole 8 × 4 block, so the sizes are 64 + 32 + 32 =
  // 128, matching the offsets filled above.
  EXPECT_EQ(GXGetTexBufferSize(8, 8, GX_TF_I8, GX_TRUE, 3), 128u);
  GXTexObj obj;
  GXInitTexObj(&obj, data.data(), 8, 8, GX_TF_I8, GX_REPEAT, GX_REPEAT, GX_TRUE);
  GXInitTexObjLOD(&obj, GX_NEAR_MIP_NEAR, GX_NEAR, 0, 2, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  struct Case {
    float size;  // on-screen size of the 8-texel texture
    int expect;
  };
  // The level follows the texels covered by one pixel: 8 / 16 is magnified and stays at level 0, 8
  // / 8 is level 0, 8 / 4 = 2 is level 1, and 8 / 2 = 4 is level 2.
  const Case cases[] = {{16, 200}, {8, 200}, {4, 100}, {2, 40}};
  for (const Case& c : cases) {
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    draw(GX_QUADS, {{0, 0, 0, 255, 255, 255, 255, 0, 0}, {c.size, 0, 0, 255, 255, 255, 255, 1, 0},
                    {c.size, c.size, 0, 255, 255, 255, 255, 1, 1}, {0, c.size, 0, 255, 255, 255, 255, 0, 1}});
    // Pixel (0, 0) is inside even the two-pixel quad.
    EXPECT_EQ(at(0, 0).r, c.expect) << "size " << c.size;
  }
}

TEST_F(FeatureTest, CombinerStagesAndComparisons) {
  GXSetNumTevStages(3);
  GXSetTevColor(GX_TEVREG0, GXColor{100, 50, 200, 255});
  GXSetTevKColor(GX_KCOLOR2, GXColor{0, 0, 0, 77});
  for (int s = 0; s < 3; ++s) GXSetTevOrder(static_cast<GXTevStageID>(s), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  // Stage 0: rasterised colour × C0 × 2.
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_C0, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  // Stage 1: into REG2 = previous − half, a register output.
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
  // Writing to REG2 leaves the colour in PREV as stage 0 made it, which stage 2 needs for its sum.
  // Clamping turns 100 − 128 into 0.
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG2);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
  GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  // Stage 2: PREV + (REG2.r > C0.r ? konst-selected 1/2 : 0), and alpha = konst alpha.
  GXSetTevKColorSel(GX_TEVSTAGE2, GX_TEV_KCSEL_4_8);
  GXSetTevKAlphaSel(GX_TEVSTAGE2, GX_TEV_KASEL_K2_A);
  // The first two inputs are compared, the third is added when the test passes, and the last is
  // the base of the sum.
  GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_C2, GX_CC_C0, GX_CC_KONST, GX_CC_CPREV);
  GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_COMP_R8_GT, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
  GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  // This format stores alpha, which the check on the konst alpha reads back. It keeps six bits a
  // channel, so 200 is stored as 50 and reads back as 50 << 2 | 50 >> 4 = 203.
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  // expectR labels the case: 255 selects the 203 check below and anything else the 100 check.
  const struct {
    uint8_t r;
    int expectR;
  } cases[] = {{255, 255}, {128, 100}};
  for (const auto& c : cases) {
    draw(GX_TRIANGLES, {{0, 0, 0, c.r, 128, 64, 255, 0, 0}, {64, 0, 0, c.r, 128, 64, 255, 0, 0},
                        {0, 64, 0, c.r, 128, 64, 255, 0, 0}});
    // Stage 0: r' = r × 100 / 255 × 2 (c scaled so 255 is one): 255 → 200, 128 → 100.
    // Stage 1: REG2 = r' − 128: 72 or 0. Stage 2: REG2.r > C0.r (100)? No for both: PREV stays r'.
    const GXColor px = at(5, 5);
    EXPECT_NEAR(px.r, c.expectR == 255 ? 203 : 100, 1) << int(c.r);  // 200 kept to 6 bits reads 203
    EXPECT_NEAR(px.a, 76, 1);  // konst alpha 77 kept to 6 bits
  }
  // Now make the comparison pass: REG2 = r' + 128 and C0.r small.
  GXSetTevColor(GX_TEVREG0, GXColor{20, 50, 200, 255});
  // Only stage 1's bias changes; the other stages keep their settings. The new C0 red of 20 acts
  // both as stage 0's multiplier and as stage 2's threshold.
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG2);
  draw(GX_TRIANGLES, {{0, 0, 0, 255, 128, 64, 255, 0, 0}, {64, 0, 0, 255, 128, 64, 255, 0, 0},
                      {0, 64, 0, 255, 128, 64, 255, 0, 0}});
  // r' = 255 × 20/255 × 2 = 40; REG2 = 168 > 20: PREV + konst 4/8 (128) = 168, kept to 6 bits 170.
  EXPECT_EQ(at(5, 5).r, 170);
}

TEST_F(FeatureTest, DiffuseAndSpotLights) {
  // Ambient and material come from registers, so the white vertex colour does not affect the
  // result.
  GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{20, 20, 20, 255});
  GXSetChanMatColor(GX_COLOR0A0, GXColor{200, 200, 200, 255});
  // From here on a vertex also carries a normal, so litAt sends its vertices by hand in the order
  // position, normal, colour, texture coordinate.
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  auto litAt = [](float nx, float ny, float nz) {
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    const float p[3][2] = {{0, 0}, {64, 0}, {0, 64}};
    for (const auto& q : p) {
      GXPosition3f32(q[0], q[1], 0);
      GXNormal3f32(nx, ny, nz);
      GXColor4u8(255, 255, 255, 255);
      GXTexCoord2f32(0, 0);
    }
    GXEnd();
    return GxTest::at(4, 4).r;
  };
  GXLightObj light;
  GXInitLightColor(&light, GXColor{255, 128, 0, 255});
  // At this distance the direction to the light is practically the same for all three vertices, so
  // the result depends only on the normal.
  GXInitLightPos(&light, 4.5f, 4.5f, -1.0e6f);  // far along -z: light arrives along +z... towards -z
  GXInitLightDir(&light, 0, 0, 1);
  GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);  // no angle or distance fall-off
  GXLoadLightObjImm(&light, GX_LIGHT0);
  // Normal towards the light: 200 × (20 + 255) / 255, clamped at 200.
  EXPECT_NEAR(litAt(0, 0, -1), 200, 1);
  // Tilted by 60°: 200 × (20 + 255 × 0.5) / 255.
  EXPECT_NEAR(litAt(0, std::sqrt(3.0f) / 2, -0.5f), 200.0 * (20 + 127.5) / 255.0, 1.5);
  // Facing away: ambient only.
  EXPECT_NEAR(litAt(0, 0, 1), 200.0 * 20 / 255.0, 1);
  // A spot of 40° half-angle pointing away from the surface: outside the cone, ambient only.
  const float c = std::cos(40.0f * 3.14159265f / 180.0f);
  // These factors give (cos θ − c) / (1 − c), which is 1 on the axis and 0 at the cone's edge.
  // With c about 0.766 they are −3.27 and 4.27; an axis at right angles to the light's path has
  // cosine 0, and the negative result counts as no light.
  GXInitLightAttn(&light, -c / (1 - c), 1 / (1 - c), 0, 1, 0, 0);
  GXInitLightDir(&light, 0, 1, 0);
  // Changes to the light object take effect only when it is loaded again.
  GXLoadLightObjImm(&light, GX_LIGHT0);
  EXPECT_NEAR(litAt(0, 0, -1), 200.0 * 20 / 255.0, 1);
  // Pointing at the surface: inside, full light.
  GXInitLightDir(&light, 0, 0, 1);
  GXLoadLightObjImm(&light, GX_LIGHT0);
  EXPECT_NEAR(litAt(0, 0, -1), 200, 1);
}

TEST_F(FeatureTest, LinearFog) {
  // Orthographic depth 0..1 is eye distance 0..100; fog from 0 to 100, so depth 0.25 is a quarter fog.
  GXSetFog(GX_FOG_LIN, 0, 100, 0, 100, GXColor{0, 0, 255, 255});
  draw(GX_TRIANGLES, {{0, 0, 0.25f, 200, 0, 0, 255, 0, 0}, {64, 0, 0.25f, 200, 0, 0, 255, 0, 0},
                      {0, 64, 0.25f, 200, 0, 0, 255, 0, 0}});
  // A quarter of the colour is fog: red is 200 × 0.75 = 150 and blue is 255 × 0.25, about 64.
  EXPECT_NEAR(at(4, 4).r, 150, 1);
  EXPECT_NEAR(at(4, 4).b, 64, 1);
}

TEST_F(FeatureTest, ExponentialAndRangeFog) {
  auto fogged = [] {
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    draw(GX_TRIANGLES, {{0, 0, 0.25f, 200, 0, 0, 255, 0, 0}, {64, 0, 0.25f, 200, 0, 0, 255, 0, 0},
                        {0, 64, 0.25f, 200, 0, 0, 255, 0, 0}});
    return at(4, 4);
  };
  // Exponential: 1 − 2^(−8 × 0.25) = 0.75 of the fog colour.
  GXSetFog(GX_FOG_EXP, 0, 100, 0, 100, GXColor{0, 0, 255, 255});
  // A quarter of the surface colour is left: 200 × 0.25 = 50, with blue at 255 × 0.75, about 191.
  EXPECT_NEAR(fogged().r, 50, 1);
  EXPECT_NEAR(fogged().b, 191, 1);
  // Range fog doubling every distance: linear fog at 50 of 100.
  GXSetFog(GX_FOG_LIN, 0, 100, 0, 100, GXColor{0, 0, 255, 255});
  GXFogAdjTable table;
  // Table entries count 256 as one, so 512 doubles the distance from 25 to 50. Half fog leaves red
  // at 100, and equal entries make the result independent of the pixel's column.
  for (uint16_t& r : table.r) r = 512;
  GXSetFogRangeAdj(GX_TRUE, 32, &table);
  EXPECT_NEAR(fogged().r, 100, 1);
  // With the adjustment off the table no longer counts, and red returns to the plain linear 150.
  GXSetFogRangeAdj(GX_FALSE, 32, &table);
  EXPECT_NEAR(fogged().r, 150, 1);
  // The table from a projection grows towards the edge and starts near 1.
  Mtx44 p = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, -1}, {0, 0, -1, 0}};
  GXInitFogAdjTable(&table, 64, p);
  EXPECT_NEAR(table.r[0], 256, 1);
  // The factor is the length of the slanted ray over its depth, √(1 + x²); at x = 0.95 that gives
  // about 353.
  EXPECT_NEAR(table.r[9], 256 * std::sqrt(1 + 0.95 * 0.95), 1);
  for (int i = 1; i < 10; ++i) EXPECT_GE(table.r[i], table.r[i - 1]);
}

TEST_F(FeatureTest, TextureMatrixScalesCoordinates) {
  load(tile(8, 8, 8, 4, 32, [](uint8_t* b, int i, int x, int) { b[i] = static_cast<uint8_t>(x * 20 + 10); }), GX_TF_I8,
       GX_REPEAT);
  // Doubling s makes it run from 0 to 2 over 16 pixels, so the image appears twice and pixel 11
  // shows texel 3 (70). This needs the repeat mode loaded above; clamping would hold the second
  // half at texel 7.
  Mtx m = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  GXLoadTexMtxImm(m, GX_TEXMTX3, GX_MTX2x4);
  // The generator must name the matrix slot that was loaded above.
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX3);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  draw(GX_QUADS, {{0, 0, 0, 255, 255, 255, 255, 0, 0}, {16, 0, 0, 255, 255, 255, 255, 1, 0},
                  {16, 8, 0, 255, 255, 255, 255, 1, 1}, {0, 8, 0, 255, 255, 255, 255, 0, 1}});
  for (int x = 0; x < 16; ++x) EXPECT_EQ(at(x, 2).r, (x % 8) * 20 + 10) << x;
}

TEST_F(FeatureTest, CopyToTextureRoundTrips) {
  draw(GX_TRIANGLES, {{0, 0, 0, 255, 0, 0, 255, 0, 0}, {8, 0, 0, 0, 255, 0, 255, 0, 0}, {0, 8, 0, 0, 0, 255, 255, 0, 0}});
  // The picture is read back before the copy and serves as the expected result, so the colour
  // gradient need not be worked out. Alpha is expected to be 255 everywhere, also outside the
  // triangle.
  std::vector<Rgba> before(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const GXColor c = at(x, y);
      before[y * 8 + x] = {c.r, c.g, c.b, 255};
    }
  std::vector<uint8_t> copy(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_FALSE, 1));
  GXSetTexCopySrc(0, 0, 8, 8);
  GXSetTexCopyDst(8, 8, GX_TF_RGBA8, GX_FALSE);
  GXCopyTex(copy.data(), GX_FALSE);
  // Wiping the frame buffer ensures that the matching pixels come from the copied texture and not
  // from the first draw.
  hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
  load(copy, GX_TF_RGBA8);
  expectTexels(drawTexels(), [&](int x, int y) { return before[y * 8 + x]; }, "copied RGBA8");
}

TEST_F(FeatureTest, PositionMatrixPalette) {
  Mtx left = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  Mtx right = {{1, 0, 0, 32}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  GXLoadPosMtxImm(left, GX_PNMTX0);
  GXLoadPosMtxImm(right, GX_PNMTX2);
  // The matrix index becomes part of each vertex and has to be sent before its position.
  GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
  // Both triangles send the same corners and differ only in their matrix index, so the second
  // should land 32 pixels to the right.
  for (int t = 0; t < 2; ++t) {
    const float p[3][2] = {{0, 0}, {16, 0}, {0, 16}};
    for (const auto& q : p) {
      GXMatrixIndex1u8(t ? GX_PNMTX2 : GX_PNMTX0);
      GXPosition3f32(q[0], q[1], 0);
      GXColor4u8(255, 255, 255, 255);
      GXTexCoord2f32(0, 0);
    }
  }
  GXEnd();
  EXPECT_EQ(at(2, 2).r, 255);
  EXPECT_EQ(at(34, 2).r, 255);
  // Column 20 lies between the two triangles, which start at 0 and 32 and are 16 wide.
  EXPECT_EQ(at(20, 2).r, 0);
}

}  // namespace

TEST_F(FeatureTest, SwapTablesReorderTheRasterisedColour) {
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  // Eight bits a channel let the colours be compared exactly; with six bits 200 would read back as
  // 203.
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  const auto quad = [] {
    draw(GX_TRIANGLES, {{0, 0, 0, 200, 100, 50, 255, 0, 0}, {64, 0, 0, 200, 100, 50, 255, 0, 0},
                        {0, 64, 0, 200, 100, 50, 255, 0, 0}});
    return at(5, 5);
  };
  // No table is set before this loop, so tables 1 to 3 are expected to spread red, green and blue
  // respectively over all three channels by default.
  const struct {
    GXTevSwapSel ras;
    uint8_t r, g, b;
  } cases[] = {{GX_TEV_SWAP0, 200, 100, 50},  // the identity
               {GX_TEV_SWAP1, 200, 200, 200}, {GX_TEV_SWAP2, 100, 100, 100}, {GX_TEV_SWAP3, 50, 50, 50}};
  for (const auto& c : cases) {
    // Only the rasterised colour's table varies; the last argument, for texture colours, stays at
    // the identity.
    GXSetTevSwapMode(GX_TEVSTAGE0, c.ras, GX_TEV_SWAP0);
    const GXColor px = quad();
    EXPECT_EQ(px.r, c.r) << c.ras;
    EXPECT_EQ(px.g, c.g) << c.ras;
    EXPECT_EQ(px.b, c.b) << c.ras;
  }
  // A table of its own: blue, red, green.
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_RED, GX_CH_GREEN, GX_CH_ALPHA);
  GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP1, GX_TEV_SWAP0);
  const GXColor px = quad();
  // Each output channel takes the input the table names: red gets blue's 50, green gets red's 200,
  // and blue gets green's 100.
  EXPECT_EQ(px.r, 50);
  EXPECT_EQ(px.g, 200);
  EXPECT_EQ(px.b, 100);
  // Indirect stages are kept as state only: the picture stays direct.
  GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
  GXSetNumIndStages(0);
  GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP0);
  GXSetTevDirect(GX_TEVSTAGE0);
  // Table 0 is selected again above, so red is back at its own 200.
  EXPECT_EQ(quad().r, 200);
}
