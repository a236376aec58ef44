// The credits' command strings and header: each command's effect, the values
// reset for every line, commands that run past their string, and headers
// with too many or too few pictures, read from tables our writer builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hud/frontend/fCreditsCommands.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "tests/game/string_table_package.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"

namespace {

struct Case {
  const char* commands;
  bool sameBatch;
  TCreditsLineValues want;
};

TCreditsLineValues with(void (*set)(TCreditsLineValues&)) {
  TCreditsLineValues v;
  v.hasCommands = true;
  set(v);
  return v;
}

void expectLine(const TCreditsLineValues& got, const TCreditsLineValues& want) {
  EXPECT_FLOAT_EQ(got.xOffset, want.xOffset);
  EXPECT_FLOAT_EQ(got.yOffset, want.yOffset);
  EXPECT_EQ(got.gap, want.gap);
  EXPECT_EQ(got.picture, want.picture);
  EXPECT_EQ(got.pictureWidth, want.pictureWidth);
  EXPECT_EQ(got.pictureHeight, want.pictureHeight);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(got.colour[i], want.colour[i]) << i;
  EXPECT_EQ(got.textShown, want.textShown);
  EXPECT_EQ(got.end, want.end);
  EXPECT_EQ(got.hasCommands, want.hasCommands);
  EXPECT_EQ(got.layout, want.layout);
}

// Each command alone and together, in either case; the header names 5 pictures.
TEST(CreditsCommands, CommandTable) {
  const std::vector<Case> cases = {
      {"G(2)", false, with([](TCreditsLineValues& v) { v.gap = 2; })},
      {"g(2)", false, with([](TCreditsLineValues& v) { v.gap = 2; })},
      {"O(10.5,-20)", true, with([](TCreditsLineValues& v) { v.xOffset = 10.5f, v.yOffset = -20.0f; })},
      {"o( 1 , 2 )", true, with([](TCreditsLineValues& v) { v.xOffset = 1.0f, v.yOffset = 2.0f; })},
      {"C(127,0,0,64)", true,
       with([](TCreditsLineValues& v) { v.colour[1] = v.colour[2] = 0, v.colour[3] = 64; })},
      {"C(200,-5,0,64)", true,  // bytes kept within 0-127
       with([](TCreditsLineValues& v) { v.colour[1] = v.colour[2] = 0, v.colour[3] = 64; })},
      {"T(3)", true, with([](TCreditsLineValues& v) { v.picture = 3, v.textShown = false; })},
      {"t(3)", true, with([](TCreditsLineValues& v) { v.picture = 3, v.textShown = false; })},
      {"Ts(64,48)T(1)", true,
       with([](TCreditsLineValues& v) { v.picture = 1, v.pictureWidth = 64, v.pictureHeight = 48, v.textShown = false; })},
      {"Sc()", true, with([](TCreditsLineValues& v) { v.layout = CREDITSLAYOUT_SCROLLING, v.textShown = false; })},
      {"sc()", true, with([](TCreditsLineValues& v) { v.layout = CREDITSLAYOUT_SCROLLING, v.textShown = false; })},
      {"St()", true, with([](TCreditsLineValues& v) { v.layout = CREDITSLAYOUT_PAGES, v.textShown = false; })},
      {"E()", true, with([](TCreditsLineValues& v) { v.end = true, v.textShown = false; })},
      {"e()", true, with([](TCreditsLineValues& v) { v.end = true, v.textShown = false; })},
      {"G(2)O(0,-20)", false, with([](TCreditsLineValues& v) { v.gap = 2, v.yOffset = -20.0f; })},
      // Not commands: skipped, whatever follows still counts.
      {"x Q(1)G(3)", false, with([](TCreditsLineValues& v) { v.gap = 3; })},
      {"SX()G(1)", false, with([](TCreditsLineValues& v) { v.gap = 1; })},
      // Pictures outside the header's five are none, yet the line still shows no text.
      {"T(5)", true, with([](TCreditsLineValues& v) { v.textShown = false; })},
      {"T(-1)", true, with([](TCreditsLineValues& v) { v.textShown = false; })},
      // A command without its ")" ends the commands: the gap before it stays, the one after is not read.
      {"G(4)O(1,2", false, with([](TCreditsLineValues& v) { v.gap = 4; })},
      {"O(1,2G(4)", true, with([](TCreditsLineValues&) {})},
      {"G(", true, with([](TCreditsLineValues&) {})},
      {"E", true, with([](TCreditsLineValues&) {})},
      // A number too large for an int saturates rather than wrapping.
      {"G(99999999999)", false, with([](TCreditsLineValues& v) { v.gap = 2147483647; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    TCreditsLineValues line;
    EXPECT_EQ(fProcessCreditsCommands(c.commands, 5, &line), c.sameBatch);
    expectLine(line, c.want);
  }
}

// Without a command string the line shows its text and ends its batch; every line starts from the defaults,
// so a size, offset and colour do not carry over.
TEST(CreditsCommands, ValuesResetEveryLine) {
  TCreditsLineValues line;
  EXPECT_TRUE(fProcessCreditsCommands("Ts(64,48)O(3,4)C(1,2,3,4)T(0)E()Sc()", 1, &line));
  EXPECT_FALSE(fProcessCreditsCommands(nullptr, 1, &line));
  expectLine(line, TCreditsLineValues{});
  EXPECT_TRUE(fProcessCreditsCommands("", 1, &line));
  EXPECT_TRUE(line.hasCommands);
  EXPECT_TRUE(line.textShown);
  EXPECT_EQ(line.pictureWidth, 32);
  EXPECT_EQ(line.pictureHeight, 32);
}

// The arguments are read up to their own ")": a "," beyond it is not the second argument.
TEST(CreditsCommands, ArgumentsStayWithinTheirParentheses) {
  TCreditsLineValues line;
  fProcessCreditsCommands("O(7)G(0,9)", 0, &line);
  EXPECT_FLOAT_EQ(line.xOffset, 7.0f);
  EXPECT_FLOAT_EQ(line.yOffset, 0.0f);
  // A string far longer than the argument buffer is cut, not overrun.
  std::string longArgs = "O(" + std::string(1000, '1') + ",2)G(1)";
  EXPECT_FALSE(fProcessCreditsCommands(longArgs.c_str(), 0, &line));
  EXPECT_EQ(line.gap, 1);
}

// A page of three lines stands at h, 0, -h; four at 2h, h, 0, -h.
TEST(CreditsCommands, PageLinesAreCentred) {
  const float h = 10.0f;
  EXPECT_EQ((std::vector<float>{fCreditsPageLineY(3, 0, h), fCreditsPageLineY(3, 1, h), fCreditsPageLineY(3, 2, h)}),
            (std::vector<float>{h, 0.0f, -h}));
  EXPECT_EQ((std::vector<float>{fCreditsPageLineY(4, 0, h), fCreditsPageLineY(4, 1, h), fCreditsPageLineY(4, 2, h),
                                fCreditsPageLineY(4, 3, h)}),
            (std::vector<float>{2 * h, h, 0.0f, -h}));
  EXPECT_EQ(fCreditsPageLineY(1, 0, h), 0.0f);
}

// Each test has a heap of its own, which it gives back: a test after it starts its own.
struct CreditsHeaderTest : WorldHeapTest {
  CreditsHeaderTest() { withNodeSubsystems = false; }
  // The header's table: "TEXTURE_HEADER", `count`, then the names and two lines.
  _TBStringTable* load(const std::u16string& count, const std::vector<std::u16string>& names) {
    tools::StringTableSpec source;
    auto add = [&](const std::u16string& text, const std::u16string& extra = {}) {
      tools::StringTableEntrySpec e;
      e.name = "e" + std::to_string(source.entries.size());
      e.text = text;
      e.extra = extra;
      source.entries.push_back(e);
    };
    add(u"TEXTURE_HEADER");
    add(count);
    for (const auto& n : names) add(n);
    add(u"First line", u"G(2)");
    add(u"Second line");
    package = gPackStringTables({{"GameCreditsStringTable", source}});
    if (!package) return nullptr;
    table = bLoadStringTableByCRC(package, bkStringCRC("GameCreditsStringTable", 0));
    return table;
  }
  void release() {
    if (table) bDeleteStringTable(table);
    if (package) bkClosePackage(package);
    package = nullptr, table = nullptr;
  }
  void TearDown() override {
    release();
    WorldHeapTest::TearDown();
  }
  _TBPackageIndex* package = nullptr;
  _TBStringTable* table = nullptr;
};

// Two pictures: their names in order, the lines after them.
TEST_F(CreditsHeaderTest, TwoPictures) {
  ASSERT_NE(load(u"(2)", {u"crd_logo", u"crd_team"}), nullptr);
  TCreditsHeader h;
  fReadCreditsHeader(table, &h);
  EXPECT_EQ(h.pictureCount, 2);
  EXPECT_STREQ(h.pictureNames[0], "crd_logo");
  EXPECT_STREQ(h.pictureNames[1], "crd_team");
  EXPECT_EQ(h.firstLine, 4);
}

// Nine names keep seven (logged) and the lines still start after the ninth; a long name is cut to 31 bytes;
// a count with no "(" or a negative one names none; a count beyond the table leaves no lines.
TEST_F(CreditsHeaderTest, BadHeaders) {
  std::vector<std::u16string> nine;
  for (int i = 0; i < 8; ++i) nine.push_back(u"pic" + std::u16string(1, char16_t(u'0' + i)));
  nine.push_back(std::u16string(40, u'n'));
  {
    ASSERT_NE(load(u"pictures (9)", nine), nullptr);
    LogCapture log;
    TCreditsHeader h;
    fReadCreditsHeader(table, &h);
    EXPECT_EQ(h.pictureCount, 7);
    EXPECT_STREQ(h.pictureNames[6], "pic6");
    EXPECT_EQ(h.firstLine, 11);
    EXPECT_NE(log.Text().find("CGameCreditsOverlay: the header names 9 pictures; keeping 7"), std::string::npos);
    release();
  }
  {
    ASSERT_NE(load(u"(1)", {std::u16string(40, u'n')}), nullptr);
    TCreditsHeader h;
    fReadCreditsHeader(table, &h);
    EXPECT_EQ(std::string(h.pictureNames[0]), std::string(31, 'n'));
    release();
  }
  for (const char16_t* count : {u"2", u"(-3)", u"()"}) {
    ASSERT_NE(load(count, {}), nullptr);
    TCreditsHeader h;
    fReadCreditsHeader(table, &h);
    EXPECT_EQ(h.pictureCount, 0);
    EXPECT_EQ(h.firstLine, 2);
    release();
  }
  ASSERT_NE(load(u"(2147483647)", {u"a"}), nullptr);
  TCreditsHeader h;
  fReadCreditsHeader(table, &h);
  EXPECT_EQ(h.pictureCount, 3);  // the three entries after the count
  EXPECT_EQ(h.firstLine, table->count);
  fReadCreditsHeader(nullptr, &h);
  EXPECT_EQ(h.pictureCount, 0);
  EXPECT_EQ(h.firstLine, 0);
}

// Narrowing keeps the low byte, never ends a text early, and cuts to the buffer.
TEST(CreditsCommands, Narrowing) {
  const unsigned short text[] = {'O', 0x0128, 0x0100, '(', 0};
  char out[8];
  fCreditsNarrow(text, out, 8);
  EXPECT_STREQ(out, "O(?(");
  fCreditsNarrow(text, out, 3);
  EXPECT_STREQ(out, "O(");
  fCreditsNarrow(nullptr, out, 8);
  EXPECT_STREQ(out, "");
}

}  // namespace
