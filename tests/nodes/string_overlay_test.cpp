// String overlays on an open display: the record (tokens and capacity cut),
// the block growing for a long entry, wrapping and alignment, breaks, inline
// images and effects with their limits, missing glyphs, the text callback in
// the locked cache, drawing only visible glyphs, and the circular and
// scrolling subclasses (empty text and zero periods left alone).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/font.h"
#include "framework/CFProperty.h"
#include "framework/CFStringTableResource.h"
#include "kernel/crc.h"
#include "kernel/stringtable.h"
#include "nodes/CECStringOverlayClasses.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/nodes/drawn_world_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/text_stage.h"
#include "tools/texr_writer.h"
#include "tools/world_writer_overlay.h"
#include "world/fNodeFactories.h"

namespace {

constexpr float kLine = 16.0f;  // the font's line height
constexpr float kWide = 10.0f;  // A to Z

struct StringOverlayTest : DrawnWorldTest {
  void SetUp() override {
    DrawnWorldTest::SetUp();
    feInitPropertyHandler(64);
    fontTexture = texture("font", 4, 4);
    stage.build(fontTexture, 8, 4, 10, 16);
    imageTexture = texture("image", 8, 4);
  }
  void TearDown() override {
    for (CFWorldNodeStringOverlay* o : made) o->font = nullptr, o->stringTable = nullptr;
    made.clear();
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    delete stage.client;
    delete strings.client;
    feShutdownPropertyHandler();
    DrawnWorldTest::TearDown();
  }
  /// An overlay of w x h with its top-left at the origin, through the factory of that name.
  CFWorldNodeStringOverlay* overlay(float w, float h, uint32_t flags = 0,
                                    TFNodeFactory factory = fNodeFactories[FNODETYPE_OVERLAY][2]) {
    auto* o = static_cast<CFWorldNodeStringOverlay*>(factory());
    sector->AttachSiblingNode(o, nullptr);
    o->width = w, o->height = h;
    o->colour[0] = o->colour[1] = o->colour[2] = o->colour[3] = 127;
    o->stringFlags |= flags;
    o->font = stage.client;
    made.push_back(o);
    return o;
  }
  /// A loaded table of one entry named "entry" with these links; kind 1 shows the image.
  void table(const std::u16string& text, const std::vector<TextStageLink>& links = {}) {
    strings.set(text, links, bkStringCRC("entry", 0), &imageTexture->info);
  }
  /// The overlay showing the table's entry.
  CFWorldNodeStringOverlay* shown(float w, float h, uint32_t flags = 0,
                                  TFNodeFactory factory = fNodeFactories[FNODETYPE_OVERLAY][2]) {
    CFWorldNodeStringOverlay* o = overlay(w, h, flags, factory);
    o->stringTable = strings.client;
    o->SetString(bkStringCRC("entry", 0), 0);
    return o;
  }
  /// Refresh, layout and corners, as a frame's draw makes them; the glyph count.
  int lay(CFWorldNodeStringOverlay* o) {
    if (!o->RefreshText()) return 0;
    o->LayoutText(&stage.font);
    return o->ComputeGlyphs();
  }
  /// The vertices drawn by one Render.
  std::vector<_TBPrimVertex> drawn(CFWorldNodeStringOverlay* o) {
    std::vector<_TBPrimVertex> out;
    o->vertexCallbackData = &out;
    o->vertexCallback = [](CFWorldNodeStringOverlay*, void* data, _TBPrimVertex* v, int n) {
      auto* sink = static_cast<std::vector<_TBPrimVertex>*>(data);
      sink->insert(sink->end(), v, v + n);
    };
    system->vertices3D.Flip();
    o->Render();
    return out;
  }
  /// A texture of w x h texels made with the texture writer and registered under the CRC of name.
  static _TBTexture* texture(const char* name, int w, int h) {
    tools::TexrSpec recipe;
    recipe.frames.push_back(tools::TexrImage{w, h, std::vector<uint8_t>(size_t(4 * w * h), 0x80)});
    const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
    _TBTexture* t = bDecodeTexture(bytes.data(), static_cast<int>(bytes.size()), 0, tools::nameCrc(name));
    EXPECT_NE(t, nullptr);
    if (t) t->info.crc = tools::nameCrc(name), bAddGlobalResource(&t->info, nullptr, EBRESTYPE_TEXTURE, 0);
    return t;
  }
  _TBTexture* fontTexture = nullptr;
  _TBTexture* imageTexture = nullptr;
  TextStageFont stage;
  TextStageTable strings;
  std::vector<CFWorldNodeStringOverlay*> made;
};

std::u16string linkChar(int n) { return std::u16string(1, char16_t(0xE000 + n)); }

TEST_F(StringOverlayTest, RecordCutsTokensAndCapacity) {
  tools::WorldScriptWriter w;
  tools::WorldOverlayRecord base;
  base.width = 200.0f, base.height = 40.0f;
  tools::WorldStringOverlayRecord r;
  r.colour[0] = 64, r.wordWrap = 3, r.keepCapacity = 1, r.capacity = 40000, r.dropShadow = 1;
  r.font = std::string(100, 'f');
  r.stringId = "Title";
  r.shadowColour[1] = 9;
  w.node(tools::WorldNodeRecord{});
  tools::writeStringOverlay(w, base, r).integer(99);
  script(w.text());
  auto* o = static_cast<CFWorldNodeStringOverlay*>(fNodeFactories[FNODETYPE_OVERLAY][2]());
  sector->AttachSiblingNode(o, nullptr);
  const std::string log = LogOf([&] { o->ParseNode(world); });
  EXPECT_EQ(world->fGetNextInt(), 99);
  EXPECT_EQ(o->type, FNODETYPE_OVERLAY);
  EXPECT_EQ(o->subType, 2);
  EXPECT_NE(log.find("font token of 100 characters cut"), std::string::npos) << log;
  EXPECT_NE(log.find("capacity 40000 outside 0-32767"), std::string::npos) << log;
  EXPECT_EQ(o->capacity, FSTRING_MAXCAPACITY);
  EXPECT_NE(o->textBuffer, nullptr);
  EXPECT_EQ(o->stringFlags & (FSTRING_WORDWRAP | FSTRING_KEEPCAPACITY | FSTRING_DROPSHADOW),
            FSTRING_WORDWRAP | FSTRING_KEEPCAPACITY | FSTRING_DROPSHADOW);
  EXPECT_EQ(o->stringId, bkStringCRC("Title", 0));
  EXPECT_EQ(o->stringTableName, 0u);
  EXPECT_EQ(o->fontName, bkStringLwrCRC(std::string(63, 'f').c_str(), 0));
  EXPECT_FLOAT_EQ(o->properties[FOVERLAY_RED].value, 0.5f);
  EXPECT_FLOAT_EQ(o->properties[FOVERLAY_GREEN].value, 1.0f);
  EXPECT_EQ(o->shadowColour[1], 9);
}

TEST_F(StringOverlayTest, LongEntryGrowsTheBlockAndReloadsAreFetched) {
  table(u"ABCDEFGH");
  CFWorldNodeStringOverlay* o = shown(500, 20);
  o->capacity = 3;
  o->AllocateGlyphData();
  EXPECT_EQ(lay(o), 8);
  EXPECT_EQ(o->capacity, 8);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(o->textBuffer)), u"ABCDEFGH");
  // Another text under the same name: the table's new stamp makes the overlay fetch it.
  strings.retext(u"XY");
  EXPECT_EQ(lay(o), 8);  // nothing tells it yet
  strings.client->validation.Renew();
  EXPECT_EQ(lay(o), 2);
  // An unloaded table draws nothing and forgets the entry.
  strings.client->flags &= ~FRESCLIENT_LOADED;
  strings.client->validation.Renew();
  EXPECT_EQ(o->RefreshText(), nullptr);
}

TEST_F(StringOverlayTest, WrapLeavesTrailingSpacesAndBreaksOnlyWithWrap) {
  table(u"AB CD");
  CFWorldNodeStringOverlay* o = shown(25, 40, FSTRING_WORDWRAP);
  o->horizontalAlign = 1;
  ASSERT_EQ(lay(o), 5);
  // Line 0 is "AB " of width 20 once its space is left out: centred at (25 - 20) / 2.
  EXPECT_FLOAT_EQ(glyphPositions[0].x[0], 2.5f);
  EXPECT_FLOAT_EQ(glyphPositions[3].x[0], 2.5f);
  EXPECT_FLOAT_EQ(glyphPositions[3].y[0], -kLine);
  EXPECT_FLOAT_EQ(o->textHeight, 2 * kLine);

  struct Case {
    const char16_t* text;
    uint32_t flags;
    float secondTop;
  };
  const Case cases[] = {
      {u"A\nB", FSTRING_WORDWRAP, -kLine},
      {u"A\nB", 0, 0.0f},
      {u"A\uE000B", FSTRING_WORDWRAP, -kLine},
      {u"A\uE000B", 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flags ? "wrapped" : "one line"));
    table(c.text, {{6, {0, 0, 0, 0}}});
    CFWorldNodeStringOverlay* b = shown(500, 40, c.flags);
    ASSERT_EQ(lay(b), 2);
    EXPECT_FLOAT_EQ(glyphPositions[1].y[0], c.secondTop);
    EXPECT_FLOAT_EQ(glyphPositions[1].x[0], c.flags ? 0.0f : kWide);
  }
}

TEST_F(StringOverlayTest, EffectsNestAndInvisibleGlyphsTakeNoVertices) {
  // Links: 0 wave (p0 1, step 0, 10 tenths, horizontal), 1 tint, 2 pop, 3 tint to alpha 0.
  table(u"\uE000A\uE001B\uE002C\uE002D\uE003E\uE002\u200B",
        {{2, {1, 0, 10, 1}}, {4, {64, 128, 128, 128}}, {5, {}}, {4, {128, 128, 128, 0}}});
  CFWorldNodeStringOverlay* o = shown(500, 20);
  CFSystem::timeRunning60ths = 3.14159265f / 2.0f;  // sin(t / 1) = 1: every glyph moves 1 unit right
  ASSERT_EQ(lay(o), 6);
  EXPECT_FLOAT_EQ(glyphPositions[0].x[0], 1.0f);
  EXPECT_EQ(glyphPositions[0].colour[0], 127);
  EXPECT_FLOAT_EQ(glyphPositions[1].x[0], kWide + 1.0f);  // tint inside the wave: both
  EXPECT_EQ(glyphPositions[1].colour[0], 63);
  EXPECT_EQ(glyphPositions[1].colour[1], 127);
  EXPECT_FLOAT_EQ(glyphPositions[2].x[0], 2 * kWide + 1.0f);  // popped back to the wave
  EXPECT_EQ(glyphPositions[2].colour[0], 127);
  EXPECT_FLOAT_EQ(glyphPositions[3].x[0], 3 * kWide);  // both popped
  EXPECT_EQ(glyphPositions[4].colour[3], 0);
  EXPECT_EQ(glyphPositions[5].colour[3], 0);  // the zero-width space
  CFSystem::timeRunning60ths = 0.0f;
  o->stringFlags |= FSTRING_LAYOUT;
  EXPECT_EQ(drawn(o).size(), 4u * 4u);
  o->stringFlags |= FSTRING_DROPSHADOW | FSTRING_LAYOUT;
  EXPECT_EQ(drawn(o).size(), 4u * 8u);
}

TEST_F(StringOverlayTest, ImagesAndMissingGlyphs) {
  table(u"\uE000a\uE005", {{1, {}}});
  CFWorldNodeStringOverlay* o = shown(500, 20);
  o->colour[0] = 50, o->colour[3] = 90;
  // The image takes the line height and its 2:1 aspect; the link past the table's is skipped.
  ASSERT_EQ(lay(o), 2);
  EXPECT_FLOAT_EQ(glyphPositions[0].x[1] - glyphPositions[0].x[0], 2 * kLine);
  EXPECT_FLOAT_EQ(glyphPositions[0].y[0] - glyphPositions[0].y[2], kLine);
  o->stringFlags |= FSTRING_LAYOUT;
  const std::vector<_TBPrimVertex> v = drawn(o);
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[0].r, 127);
  EXPECT_EQ(v[0].a, 90);
  EXPECT_EQ(v[4].r, 50);
  // 'a' is not in the font: it shows glyph 27, at texel 0.
  EXPECT_FLOAT_EQ(v[4].u, 0.5f / 4.0f);
  EXPECT_FLOAT_EQ(v[5].u, 8.5f / 4.0f);

  // A font without glyph 27: an unknown character advances 1 x scaleX and draws nothing.
  stage.glyphs.erase(stage.glyphs.begin());
  stage.relist();
  table(u"aB");
  CFWorldNodeStringOverlay* bare = shown(500, 20);
  bare->scaleX = 2.0f;
  ASSERT_EQ(lay(bare), 2);
  EXPECT_FLOAT_EQ(glyphPositions[1].x[0], 2.0f);
  EXPECT_EQ(glyphPositions[0].colour[3], 0);
}

TEST_F(StringOverlayTest, LimitsOfGlyphsLinesAndEffects) {
  // 600 glyphs: 512 laid out.
  table(std::u16string(600, u'A'));
  EXPECT_EQ(lay(shown(1e6f, 20)), FSTRING_MAXGLYPHS);
  // 40 lines: the last ones stay on the 32nd.
  std::u16string lines;
  for (int i = 0; i < 40; ++i) lines += u"A\n";
  table(lines);
  ASSERT_EQ(lay(shown(500, 20, FSTRING_WORDWRAP)), 40);
  EXPECT_FLOAT_EQ(glyphPositions[30].y[0], -30 * kLine);
  EXPECT_FLOAT_EQ(glyphPositions[39].y[0], -31 * kLine);
  // Six pushes: the fifth and sixth are ignored with their pops; a pop on none does nothing; p0 0 waves nothing.
  std::u16string text;
  for (int i = 0; i < 4; ++i) text += linkChar(0);
  text += linkChar(1) + linkChar(1) + u"A" + linkChar(2) + linkChar(2) + u"B" + linkChar(2) + linkChar(2) +
          linkChar(2) + linkChar(2) + linkChar(2) + u"C";
  table(text, {{3, {10, 0, 0, 0}}, {4, {0, 0, 0, 0}}, {5, {}}, {2, {0, 9, 90, 3}}});
  ASSERT_EQ(lay(shown(500, 20)), 3);
  EXPECT_FLOAT_EQ(glyphPositions[0].x[2] - glyphPositions[0].x[0], 4.0f);  // four slants, no tint
  EXPECT_EQ(glyphPositions[0].colour[0], 127);
  EXPECT_FLOAT_EQ(glyphPositions[1].x[2] - glyphPositions[1].x[0], 4.0f);
  EXPECT_FLOAT_EQ(glyphPositions[2].x[2] - glyphPositions[2].x[0], 0.0f);
  table(linkChar(0) + u"A", {{2, {0, 9, 90, 3}}});
  ASSERT_EQ(lay(shown(500, 20)), 1);
  EXPECT_FLOAT_EQ(glyphPositions[0].x[0], 0.0f);
}

TEST_F(StringOverlayTest, TextCallbackWritesIntoTheLockedCache) {
  ASSERT_NE(bLockedCache, nullptr);
  CFWorldNodeStringOverlay* o = overlay(500, 20);
  o->textCallback = [](CFWorldNodeStringOverlay*, void*, _TBStringTableString*, unsigned short* text) {
    const char16_t hello[] = u"HELLO";
    for (int i = 0; i < 6; ++i) text[i] = hello[i];
  };
  EXPECT_EQ(lay(o), 5);
  EXPECT_EQ(o->capacity, 5);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(o->textBuffer)), u"HELLO");
}

TEST_F(StringOverlayTest, CircularTurnsAndEmptyTextBendsNothing) {
  table(u"AB");
  CFWorldNodeStringOverlay* o = shown(100, 20, 0, NodeFactory_CFWorldNodeCircularStringOverlay);
  world->timeInMode = 60.0f;  // one second at 0.5 turns a second: pi
  ASSERT_EQ(lay(o), 2);
  o->glyphCallback(o, nullptr, glyphPositions, 2);
  // Corner 2 of the first glyph: x 0, y -16 -> angle pi, radius -16.
  EXPECT_NEAR(glyphPositions[0].x[2], 16.0f, 1e-3f);
  EXPECT_NEAR(glyphPositions[0].y[2], 0.0f, 1e-3f);
  o->textWidth = 0.0f;
  _TFGlyphPosColour g = glyphPositions[1];
  o->glyphCallback(o, nullptr, &g, 1);
  EXPECT_FLOAT_EQ(g.x[0], glyphPositions[1].x[0]);
}

TEST_F(StringOverlayTest, ScrollingHidesOnlyWhollyOutsideWithoutFade) {
  table(u"ABCD");
  CFWorldNodeStringOverlay* o = shown(25, 20, 0, NodeFactory_CFWorldNodeScrollingStringOverlay);
  auto* c = static_cast<CECDescribedEntityClass*>(EntityClassFactory_ScrollingStringOverlay());
  auto* p = reinterpret_cast<TECScrollingStringOverlayParameters*>(c->Parameters());
  fInitValues(c->Parameters(), fScrollingStringOverlayDescriptor.values);
  p->scrollSpeedX = 20.0f;
  o->entityClass = c;
  world->timeInMode = 60.0f;  // d = 20 in 0..65: offset 20 - 40 = -20
  ASSERT_EQ(lay(o), 4);
  o->glyphCallback(o, nullptr, glyphPositions, 4);
  EXPECT_FLOAT_EQ(glyphPositions[0].x[0], -20.0f);
  EXPECT_EQ(glyphPositions[0].colour[3], 0);    // -20..-10: wholly outside
  EXPECT_EQ(glyphPositions[1].colour[3], 127);  // -10..0: touches the edge
  EXPECT_EQ(glyphPositions[3].colour[3], 127);
  // A long run wraps by remainder; a zero period is left alone.
  world->timeInMode = 60.0f * 1e7f;
  ASSERT_EQ(lay(o), 4);
  o->glyphCallback(o, nullptr, glyphPositions, 4);
  EXPECT_TRUE(std::isfinite(glyphPositions[0].x[0]));
  o->width = 0.0f, o->textWidth = 0.0f;
  _TFGlyphPosColour g = glyphPositions[2];
  o->glyphCallback(o, nullptr, &g, 1);
  EXPECT_FLOAT_EQ(g.x[0], glyphPositions[2].x[0]);
  // With both speeds 0 the text stands still however long the level runs.
  p->scrollSpeedX = 0.0f;
  p->scrollSpeedY = 0.0f;
  o->width = 25.0f;
  float still[2] = {};
  for (float t : {0.0f, 60.0f, 6000.0f}) {
    world->timeInMode = t;
    ASSERT_EQ(lay(o), 4);
    const float laid = glyphPositions[1].x[0];
    o->glyphCallback(o, nullptr, glyphPositions, 4);
    EXPECT_FLOAT_EQ(glyphPositions[1].x[0], laid) << t;
    if (t == 0.0f) still[0] = glyphPositions[1].x[0], still[1] = glyphPositions[1].y[0];
    EXPECT_FLOAT_EQ(glyphPositions[1].x[0], still[0]) << t;
    EXPECT_FLOAT_EQ(glyphPositions[1].y[0], still[1]) << t;
  }
  o->entityClass = nullptr;
  frReleaseEntityClass(c);
}

}  // namespace
