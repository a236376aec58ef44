// Fonts and text: loading checked FONT entries, lite and formatted layout
// (breaks, wrap, alignment, justification), callbacks, measuring, drawing
// through the text buffer, and text from the 16-bit formatter.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "kernel/bereader.h"
#include "kernel/heap.h"
#include "kernel/strings.h"
#include "platform/gx/gx_record.h"
#include "tests/display/font_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Unicode glyphs: the stand-in (27), space, and letters of known widths.
const std::map<uint16_t, int> kWidths = {{27, 7}, {' ', 5}, {'0', 6}, {'1', 6}, {'2', 6}, {'4', 6}, {':', 3},
                                         {'A', 30}, {'B', 30}, {'S', 8}, {'W', 20}, {'c', 6}, {'e', 6}, {'i', 10},
                                         {'o', 6}, {'r', 4}};

_TBFontFormatting box(float x, float y, float w, float h, int align, int wrap) {
  return _TBFontFormatting{x, y, w, h, align, 0, wrap, 0.0f};
}

struct Fonts : FontTest {
  _TBFont* unicode = nullptr;
  std::vector<_TBPrimVertex> out = std::vector<_TBPrimVertex>(4 * BMAX_PRINT_CHARS);
  _TBFontLineInfo lines[BFONT_MAXLINES];

  void SetUp() override {
    FontTest::SetUp();
    unicode = loadSpec(recipe(1, kWidths));
    ASSERT_NE(unicode, nullptr);
  }
  int layout(const std::u16string& s, const _TBFontFormatting& f, TBFontCallback cb = nullptr, void* ctx = nullptr) {
    return bPrintFontVerts(out.data(), lines, BFONT_MAXLINES, unicode, p(s), n(s), &f, 10, 20, 30, 40, cb, ctx);
  }
};

TEST_F(Fonts, AnEightBitFontPrintsLiteQuadsSideBySide) {
  // Table from code 27: 'A' and 'B' 10 and 12 texels wide.
  _TBFont* f = loadSpec(recipe(0, {{27, 7}, {'A', 10}, {'B', 12}}));
  ASSERT_NE(f, nullptr);
  EXPECT_GE(f->glyphCount, 'B' - 27 + 1);  // the table runs to the texture (padding included)
  const std::u16string s = u("AB");
  ASSERT_EQ(bPrintFontLiteVerts(out.data(), f, p(s), 2, 0, 0, 128, 128, 128, 128, nullptr, nullptr), 2);
  EXPECT_FLOAT_EQ(out[4].x, 10.0f);
  EXPECT_FLOAT_EQ(out[6].x, 22.0f);
  // Quad order: bottom-left, top-left, top-right, bottom-right; no half-texel offset.
  EXPECT_FLOAT_EQ(out[0].y, -kHeight);
  EXPECT_FLOAT_EQ(out[1].y, 0.0f);
  EXPECT_FLOAT_EQ(out[0].u, 7.0f / kTexW);   // 'A' lies after the stand-in
  EXPECT_FLOAT_EQ(out[2].u, 17.0f / kTexW);
  EXPECT_FLOAT_EQ(out[1].v, 2.0f / kTexH);
  EXPECT_FLOAT_EQ(out[0].v, 14.0f / kTexH);
  EXPECT_EQ(out[0].r, 128);
}

TEST_F(Fonts, CodesOutsideTheEightBitTableUseTheStandIn) {
  _TBFont* f = loadSpec(recipe(0, {{27, 7}, {'A', 10}}));
  ASSERT_NE(f, nullptr);
  // Beyond the table, below code 27 and wide codes all take code 27's glyph.
  const unsigned short s[] = {'z', 0x4E00, 25, 'A'};
  ASSERT_EQ(bPrintFontLiteVerts(out.data(), f, s, 4, 0, 0, 1, 1, 1, 1, nullptr, nullptr), 4);
  EXPECT_FLOAT_EQ(out[4].x, 7.0f);
  EXPECT_FLOAT_EQ(out[8].x, 14.0f);
  EXPECT_FLOAT_EQ(out[12].x, 21.0f);
  EXPECT_FLOAT_EQ(out[14].x, 31.0f);
}

TEST_F(Fonts, AZeroWidthSpaceProducesNothing) {
  const std::u16string s = u"A\u200BB";
  ASSERT_EQ(bPrintFontLiteVertsW(out.data(), unicode, p(s), 3, 0, 0, 1, 1, 1, 1, nullptr, nullptr), 2);
  EXPECT_FLOAT_EQ(out[4].x, 30.0f);
  ASSERT_EQ(layout(s, box(0, 0, 200, 50, 0, 0)), 1);
  EXPECT_EQ(lines[0].count, 2);
  EXPECT_FLOAT_EQ(lines[0].width, 60.0f);
}

TEST_F(Fonts, GlyphSearchFindsOnlyListedCodes) {
  ASSERT_NE(bFindGlyphW(unicode, 'W'), nullptr);
  EXPECT_EQ(bFindGlyphW(unicode, 'W')->width, 20);
  EXPECT_EQ(bFindGlyphW(unicode, 'X'), nullptr);
  EXPECT_EQ(bFindGlyphW(unicode, 5), nullptr);
  EXPECT_EQ(bFindGlyphW(unicode, 0xFFFF), nullptr);
}

TEST_F(Fonts, WordWrapBreaksAtSpacesOrAfterTheOverflow) {
  // "A B": 30 + 5 fits 50, the B overflows: the line ends before the space.
  ASSERT_EQ(layout(u("A B"), box(0, 0, 50, 100, 0, 1)), 2);
  EXPECT_EQ(lines[0].count, 1);
  EXPECT_EQ(lines[1].count, 1);
  EXPECT_EQ(lines[1].glyphs->code, 'B');
  EXPECT_FLOAT_EQ(out[4].x, 0.0f);            // B starts the second line at the box's left edge
  EXPECT_FLOAT_EQ(out[5].y, -kHeight);        // its top one line down
  // "WWWW" (80) without a space: three glyphs (the last overflowing), then the fourth.
  ASSERT_EQ(layout(u("WWWW"), box(0, 0, 50, 100, 0, 1)), 2);
  EXPECT_EQ(lines[0].count, 3);
  EXPECT_EQ(lines[1].count, 1);
  // A line break ends a line and belongs to none; without wrap too.
  const std::u16string broken = u"A\u001EB";
  for (int wrap : {0, 1}) {
    ASSERT_EQ(layout(broken, box(0, 0, 500, 100, 0, wrap)), 2) << wrap;
    EXPECT_EQ(lines[0].count, 1);
    EXPECT_EQ(lines[1].glyphs->code, 'B');
  }
}

TEST_F(Fonts, AlignmentMovesLinesInTheBox) {
  struct Case {
    int horizontal, vertical;
    float x, top;
  } cases[] = {
      {0, 0, -50, 20},                          // left, top
      {BFONTALIGN_CENTRE, 0, -20, 20},          // 40 wide in 100: 30 in
      {BFONTALIGN_RIGHT, 0, 10, 20},
      {0, BFONTALIGN_CENTRE, -50, 20 - (60 - kHeight) / 2},
      {0, BFONTALIGN_BOTTOM, -50, 20 - (60 - kHeight)},
  };
  for (const Case& c : cases) {
    _TBFontFormatting f = box(-50, 20, 100, 60, c.horizontal, 0);
    f.verticalAlign = c.vertical;
    ASSERT_EQ(layout(u("iiii"), f), 1);
    EXPECT_FLOAT_EQ(out[0].x, c.x) << c.horizontal << " " << c.vertical;
    EXPECT_FLOAT_EQ(out[1].y, c.top) << c.horizontal << " " << c.vertical;
  }
}

TEST_F(Fonts, JustifiedTextWidensEverySpace) {
  // Four 10s and three 5s: 55 in 85, 30 to spare, 10 more per space.
  ASSERT_EQ(layout(u("i i i i"), box(0, 0, 85, 50, BFONTALIGN_JUSTIFY, 0)), 1);
  EXPECT_FLOAT_EQ(lines[0].glyphs[1].advance, 15.0f);
  EXPECT_FLOAT_EQ(out[4 * 6].x, 75.0f);
  EXPECT_FLOAT_EQ(out[4 * 6 + 2].x, 85.0f);
  // One space only: nothing is widened.
  ASSERT_EQ(layout(u("i i"), box(0, 0, 85, 50, BFONTALIGN_JUSTIFY, 0)), 1);
  EXPECT_FLOAT_EQ(out[8].x, 15.0f);
}

TEST_F(Fonts, FormattedQuadsAreStripsWithHalfTexelCoordinates) {
  ASSERT_EQ(layout(u("A"), box(0, 0, 100, 50, 0, 0)), 1);
  // (pen, bottom), (pen, top), (pen + advance, bottom), (pen + advance, top).
  EXPECT_FLOAT_EQ(out[0].y, -kHeight);
  EXPECT_FLOAT_EQ(out[1].y, 0.0f);
  EXPECT_FLOAT_EQ(out[2].x, 30.0f);
  const float uL = (kWidths.at(27) + kWidths.at(' ') + 4 * 6 + 3 + 0.5f) / kTexW;  // 'A' after 27, ' ', digits, ':'
  EXPECT_FLOAT_EQ(out[1].u, uL);
  EXPECT_FLOAT_EQ(out[1].v, 2.5f / kTexH);
  EXPECT_FLOAT_EQ(out[0].v, 2.5f / kTexH + 12.0f / kTexH);
  EXPECT_EQ(out[3].r, 10);
  EXPECT_EQ(out[3].a, 40);
}

struct Calls {
  std::vector<int> reasons;
  std::vector<int> indices;
};
int record(EBFontCallbackReason reason, _TBFontCallbackInfo* info) {
  auto* c = static_cast<Calls*>(info->context);
  c->reasons.push_back(reason);
  c->indices.push_back(info->index);
  if (reason == BFONTCALLBACK_PLACEHOLDER)
    for (int i = 0; i < 4; ++i) info->quad[i].x = 1000.0f;  // the caller's own quad
  return 0;
}

TEST_F(Fonts, CallbacksSeeEveryGlyphThenTheEnd) {
  Calls calls;
  ASSERT_EQ(layout(u("AB"), box(0, 0, 100, 50, 0, 0), record, &calls), 1);
  EXPECT_EQ(calls.reasons, (std::vector<int>{0, 0, 4}));
  // An 8-bit placeholder (character 24) is the callback's to fill.
  _TBFont* f = loadSpec(recipe(0, {{27, 7}, {'A', 10}}));
  ASSERT_NE(f, nullptr);
  const unsigned short s[] = {'A', 24, 'A'};
  const _TBFontFormatting fmt = box(0, 0, 100, 50, 0, 0);
  Calls eight;
  ASSERT_EQ(bPrintFontVerts(out.data(), lines, BFONT_MAXLINES, f, s, 3, &fmt, 1, 1, 1, 1, record, &eight), 1);
  EXPECT_EQ(eight.reasons, (std::vector<int>{0, 3, 0, 4}));
  EXPECT_EQ(eight.indices[1], 1);
  EXPECT_FLOAT_EQ(out[4].x, 1000.0f);
  // Without a callback the placeholder still has its four vertices, with no area.
  ASSERT_EQ(bPrintFontVerts(out.data(), lines, BFONT_MAXLINES, f, s, 3, &fmt, 1, 1, 1, 1, nullptr, nullptr), 1);
  EXPECT_FLOAT_EQ(out[4].x, out[6].x);
  EXPECT_FLOAT_EQ(out[8].x, 10.0f + 7.0f);  // the third glyph's quad follows the placeholder's
}

TEST_F(Fonts, MeasuringGivesTheTextsRectangle) {
  float w = -1, h = -1;
  const std::u16string s = u("AiW");
  bdFontExtent(unicode, p(s), n(s), &w, &h, nullptr, nullptr);
  EXPECT_FLOAT_EQ(w, 60.0f);
  EXPECT_FLOAT_EQ(h, kHeight);
  // An empty string leaves the outputs alone.
  w = h = -1;
  bdFontExtent(unicode, p(s), 0, &w, &h, nullptr, nullptr);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  float rect[4];
  const _TBFontFormatting f = box(-50, 20, 100, 60, BFONTALIGN_CENTRE, 0);
  ASSERT_EQ(bdFontFormattedRect(rect, unicode, p(s), n(s), &f, nullptr, nullptr), 1);
  EXPECT_FLOAT_EQ(rect[0], -30.0f);
  EXPECT_FLOAT_EQ(rect[1], 20.0f - kHeight);
  EXPECT_FLOAT_EQ(rect[2], 30.0f);
  EXPECT_FLOAT_EQ(rect[3], 20.0f);
}

TEST_F(Fonts, TextFromTheSixteenBitFormatterPrints) {
  unsigned short text[64];
  const int count = bkStringNSprintf16(text, 64, "Score: %d", 42);
  ASSERT_EQ(count, 9);
  float w = 0;
  bdFontExtent(unicode, text, count, &w, nullptr, nullptr, nullptr);
  // S c o r e : space 4 2 — "S" 8, the others from the table.
  EXPECT_FLOAT_EQ(w, 8 + 6 + 6 + 4 + 6 + 3 + 5 + 6 + 6);
  ASSERT_EQ(bdPrintFontLiteVerts(out.data(), unicode, text, count, 0, 0, 1, 1, 1, 1, nullptr, nullptr), 9);
}

TEST_F(Fonts, OverlongTextIsCutTo1024Characters) {
  const std::u16string s(1100, u'i');
  int count = 0;
  const std::string log = LogOf([&] { count = layout(s, box(0, 0, 100000, 50, 0, 0)); });
  ASSERT_EQ(count, 1);
  EXPECT_EQ(lines[0].count, BMAX_PRINT_CHARS);
  EXPECT_NE(log.find("bPrintFontVerts: *** WARNING : String length truncated to 1024 chars ***\n"), std::string::npos);
  LogCapture log2;
  EXPECT_EQ(bPrintFontVerts(out.data(), lines, 4, nullptr, p(s), 4, nullptr, 0, 0, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(log2.Text(), "bPrintFontVerts: *** ERROR : Invalid font pointer ***");
}

// The vertex counts of the GXBegin calls recorded.
std::vector<int> drawnCounts() {
  std::vector<int> counts;
  for (const std::string& c : hostGxRecordedCalls()) {
    unsigned type = 0, n = 0;
    int fmt = 0;
    if (std::sscanf(c.c_str(), "GXBegin(0x%x, %d, %u)", &type, &fmt, &n) == 3) counts.push_back(static_cast<int>(n));
  }
  return counts;
}

TEST_F(Fonts, LitePrintingDrawsOnlyTheQuadsItWrote) {
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  hostGxRecord(true);
  const std::u16string s = u"A\u200B\u200BB";
  bdPrintFontLite(unicode, p(s), n(s), 0, 0, 128, 128, 128, 128, nullptr, nullptr);
  EXPECT_EQ(drawnCounts(), (std::vector<int>{8}));
  // More characters than the text buffer holds: cut before laying out, the buffer's worth drawn.
  hostGxClearRecordedCalls();
  const std::u16string lots(vbText->count / 4 + 50, u'i');
  bdPrintFontLite(unicode, p(lots), n(lots), 0, 0, 128, 128, 128, 128, nullptr, nullptr);
  EXPECT_EQ(drawnCounts(), (std::vector<int>{vbText->count}));
  hostGxRecord(false);
}

TEST_F(Fonts, FormattedPrintingDrawsAStripPerGlyph) {
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  hostGxRecord(true);
  const std::u16string s = u"AB\u001Ei";
  const _TBFontFormatting f = box(0, 0, 200, 100, 0, 0);
  bdPrintFont(unicode, p(s), n(s), &f, 128, 128, 128, 128, nullptr, nullptr);
  EXPECT_EQ(drawnCounts(), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(hostGxCountCalls("GXLoadTexObj("), 1);
  hostGxRecord(false);
  EXPECT_NE(vbText->lastUsedFrame, bFlipCount);
}

TEST_F(Fonts, DeletingAFontFreesItAndUnbindsItsTexture) {
  ASSERT_EQ(bdSetTexture(0, unicode->texture), 1);
  int largest = 0;
  const int before = bkHeapFreeSpace(&largest);
  bDeleteFont(unicode);  // decoded from a package image, still a block of its own
  fonts.erase(fonts.begin());
  EXPECT_EQ(bRenderState.stageTexture[0], nullptr);
  EXPECT_GT(bkHeapFreeSpace(&largest), before);
}

TEST_F(Fonts, BadFontsAreRefused) {
  const std::vector<uint8_t> good = tools::writeFont(recipe(1, kWidths));
  ASSERT_FALSE(good.empty());
  const uint32_t textureAt = beGet32(good.data() + tools::fontrec::kTextureOffset);
  auto patched = [&](uint32_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    bePut32(b.data() + at, value);
    return b;
  };
  std::vector<uint8_t> unsorted = good;
  std::swap_ranges(unsorted.begin() + 0x40, unsorted.begin() + 0x42, unsorted.begin() + 0x48);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 0x28)},
      {"texture past the end", patched(tools::fontrec::kTextureOffset, static_cast<uint32_t>(good.size()))},
      {"texture inside the list", patched(tools::fontrec::kTextureOffset, 0x48)},
      {"list past the end", patched(tools::fontrec::kGlyphCount, 0x10000000)},
      {"negative count", patched(tools::fontrec::kGlyphCount, 0xFFFFFFFF)},
      {"truncated texture", std::vector<uint8_t>(good.begin(), good.begin() + textureAt + 0x40)},
      {"unsorted list", unsorted},
      {"8-bit without a table", patched(tools::fontrec::kType, 0)},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    if (std::string(c.what) == "8-bit without a table") bePut32(bytes.data() + tools::fontrec::kTextureOffset, 0x30);
    std::string log;
    EXPECT_EQ(load(bytes, &log), nullptr) << c.what;
    EXPECT_NE(log.find("bLoadFontByCRC: ERROR - "), std::string::npos) << c.what << ": " << log;
  }
}

}  // namespace
