// Headless text against a golden image: a line in a font built with the
// font writer (from the ROM font's own glyphs, doubled) and a line in the
// ROM font, both with alpha blending over a dark background; the ROM font's
// cells.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "platform/gx/gx_host.h"
#include "platform/os/os_romfont.h"
#include "tests/display/font_fixture.h"
#include "tests/support/golden.h"

namespace {

constexpr int kShotW = 320, kShotH = 96;

// The ROM font's glyphs read back from its 4-bit sheet, doubled in size, white with coverage in alpha.
std::vector<tools::FontGlyphImage> romGlyphsDoubled() {
  std::vector<uint8_t> buffer(OSGetFontBufferSize(OS_FONT_ENCODE_ANSI));
  auto* font = reinterpret_cast<OSFontHeader*>(buffer.data());
  EXPECT_EQ(OSInitFont(font, static_cast<uint32_t>(buffer.size())), 1);
  std::vector<tools::FontGlyphImage> out;
  for (int c = 32; c <= 126; ++c) {
    int32_t sx = 0, sy = 0, w = 0;
    const auto* sheet = static_cast<const uint8_t*>(OSGetFontTexture(font, uint8_t(c), &sx, &sy, &w));
    tools::FontGlyphImage g;
    g.code = static_cast<uint16_t>(c == '?' ? 27 : c);
    g.image.width = 2 * w;
    g.image.height = 2 * font->cellHeight;
    for (int y = 0; y < g.image.height; ++y)
      for (int x = 0; x < g.image.width; ++x) {
        const int tx = sx + x / 2, ty = sy + y / 2;
        const size_t block = size_t(ty / 8) * (font->sheetWidth / 8) + tx / 8;
        const uint8_t b = sheet[block * 32 + (ty % 8) * 4 + (tx % 8) / 2];
        const int v = (tx & 1) ? (b & 0xF) : (b >> 4);
        g.image.rgba.insert(g.image.rgba.end(), {255, 255, 255, uint8_t(v * 17)});
      }
    out.push_back(std::move(g));
    if (c == '?') {  // also under its own code
      tools::FontGlyphImage q = out.back();
      q.code = '?';
      out.push_back(std::move(q));
    }
  }
  return out;
}

struct Text : FontTest {
  void SetUp() override {
    FontTest::SetUp();
    bdSetViewIdentity();
    bdSetupView();
    bdSetIdentityObjectMatrix();
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    hostGxFillEfb(GXColor{20, 24, 48, 255}, 0xFFFFFF);
  }
  void TearDown() override {
    bdSetTexture(0, nullptr);
    bdFreeROMFont();
    FontTest::TearDown();
  }
};

TEST_F(Text, ABuiltFontAndTheRomFont) {
  std::string why;
  const std::vector<uint8_t> bytes = tools::writeFontFromImages(1, 32.0f, romGlyphsDoubled(), 15, &why);
  ASSERT_FALSE(bytes.empty()) << why;
  _TBFont* font = load(bytes);
  ASSERT_NE(font, nullptr);
  fonts.push_back(font);

  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  const std::u16string line = u("Fonts & text");
  const _TBFontFormatting box = {-320, 236, 320, 40, BFONTALIGN_CENTRE, 0, 0, 0};
  bdPrintFont(font, p(line), n(line), &box, 128, 112, 40, 128, nullptr, nullptr);

  bdSetProjectionMode(BDPROJECTION_SPRITE, 1);
  std::u16string rom = u("ROM font: 0123 ?!");
  int height = 0;
  const int width = bdPrintROMFont(reinterpret_cast<unsigned short*>(rom.data()), n(rom), 12, 70, 100, 128, 100, 128,
                                   0, &height);
  EXPECT_GT(width, 100);
  EXPECT_EQ(height, 16);
  expectMatchesGolden("text_lines.png", kShotW, kShotH, hostGxReadEfb(0, 0, kShotW, kShotH));
}

// The ROM font programs stage 0 itself: an untextured draw after it must
// come out in its vertex colour, not through the font sheet.
TEST_F(Text, AnUntexturedDrawAfterTheRomFontKeepsItsColour) {
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  auto square = [] {
    _TBPrimVertex v[4] = {};
    const float xs[4] = {-40, -40, 40, 40}, ys[4] = {-40, 40, -40, 40};
    for (int i = 0; i < 4; ++i) {
      v[i].x = xs[i], v[i].y = ys[i];
      v[i].r = 110, v[i].g = 30, v[i].b = 30, v[i].a = 128;
    }
    bdSetTexture(0, nullptr);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, v, 4, 0);
    std::vector<uint8_t> rgb = hostGxReadEfb(320, 240, 1, 1);
    rgb.resize(3);
    return rgb;
  };
  const std::vector<uint8_t> alone = square();
  unsigned short text[] = {'A', 'B', 0};
  bdSetProjectionMode(BDPROJECTION_SPRITE, 1);
  bdPrintROMFont(text, 2, 0, 20, 128, 128, 128, 128, 0, nullptr);
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  hostGxFillEfb(GXColor{20, 24, 48, 255}, 0xFFFFFF);
  EXPECT_EQ(square(), alone);
}

TEST_F(Text, TheRomFontMeasuresWithoutALoadedFontToo) {
  unsigned short text[] = {'A', 'A', 10, 'A', 0};
  int height = 0;
  const int w1 = bdPrintROMFont(text, 2, 0, 20, 128, 128, 128, 128, 0, &height);
  const int w2 = bdPrintROMFont(text, 5, 0, 20, 128, 128, 128, 128, 24, nullptr);
  EXPECT_GT(w1, 0);
  EXPECT_EQ(height, 16);
  // After the line break one A: half the pen of two, at twice the size.
  EXPECT_NEAR(w2, w1, 2);
}

// The French and German messages need ISO 8859-1's upper half; its control
// codes 127-159 have no glyph and draw as "?".
TEST(RomFont, TheUpperHalfOfLatin1HasItsOwnGlyphs) {
  std::vector<uint8_t> buffer(OSGetFontBufferSize(OS_FONT_ENCODE_ANSI));
  auto* font = reinterpret_cast<OSFontHeader*>(buffer.data());
  ASSERT_EQ(OSInitFont(font, static_cast<uint32_t>(buffer.size())), 1);
  auto cell = [&](unsigned c) {
    int32_t x = -1, y = -1, w = -1;
    OSGetFontTexture(font, static_cast<unsigned char>(c), &x, &y, &w);
    return std::array<int32_t, 3>{x, y, w};
  };
  EXPECT_EQ(cell(127), cell('?'));
  EXPECT_EQ(cell(159), cell('?'));
  EXPECT_EQ(cell(31), cell('?'));
  EXPECT_EQ(cell(160)[2], cell(' ')[2]);  // the no-break space is as wide as a space
  std::set<std::pair<int32_t, int32_t>> places;
  for (unsigned c = 32; c <= 255; ++c) {
    if (c >= 127 && c < 160) continue;
    const auto at = cell(c);
    EXPECT_GT(at[2], 0) << c;
    EXPECT_TRUE(places.insert({at[0], at[1]}).second) << c << " shares a cell";
    EXPECT_LE(at[1] + font->cellHeight, font->sheetHeight) << c;
  }
  // é and ß are drawn, not blank.
  for (unsigned c : {0xE9u, 0xDFu, 0xC4u}) {
    const auto at = cell(c);
    const auto* sheet = static_cast<const uint8_t*>(OSGetFontTexture(font, static_cast<unsigned char>(c), nullptr,
                                                                     nullptr, nullptr));
    int ink = 0;
    for (int y = 0; y < font->cellHeight; ++y)
      for (int x = 0; x < at[2]; ++x) {
        const int tx = at[0] + x, ty = at[1] + y;
        const uint8_t b = sheet[(size_t(ty / 8) * (font->sheetWidth / 8) + tx / 8) * 32 + (ty % 8) * 4 + (tx % 8) / 2];
        ink += (tx & 1) ? (b & 0xF) : (b >> 4);
      }
    EXPECT_GT(ink, 100) << c;
  }
}

}  // namespace
