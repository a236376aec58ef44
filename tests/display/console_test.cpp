// The console window's line ring: wrap-round, long lines, escaped line ends,
// enabling twice, printing while printing, and drawing with a font.
#include <string>

#include "display/console.h"
#include "display/font.h"
#include "display/view.h"
#include "platform/gx/gx_record.h"
#include "platform/vi/vi_host.h"
#include "tests/support/golden.h"
#include "tests/display/font_fixture.h"

namespace {

struct Console : FontTest {
  void TearDown() override {
    bdEnableConsoleWindow(0);
    FontTest::TearDown();
  }
  static std::string line(int i) {
    std::string s;
    for (const unsigned short* c = consoleWindow->lines[i]; *c; ++c) s.push_back(static_cast<char>(*c));
    return s;
  }
};

TEST_F(Console, SixtyLinesWrapRoundTheRing) {
  bdEnableConsoleWindow(1);
  ASSERT_NE(consoleWindow, nullptr);
  for (int i = 0; i < 60; ++i) bdConsoleWindowPrintf("line %d\n", i);
  EXPECT_EQ(consoleWindow->currentLine, 10);
  // The current line is the one being written: the text's end terminated it at column 0, so line 10 has
  // given way to it and the other slots hold lines 11 to 59.
  EXPECT_EQ(line(10), "");
  for (int slot = 0; slot < BCONSOLE_LINES; ++slot)
    if (slot != 10) {
      EXPECT_EQ(line(slot), "line " + std::to_string(slot < 10 ? slot + 50 : slot)) << slot;
    }
}

TEST_F(Console, LongLinesKeep127CharactersAndEscapesEndLines) {
  bdEnableConsoleWindow(1);
  ASSERT_NE(consoleWindow, nullptr);
  bdConsoleWindowPrintf("%s\n", std::string(200, 'x').c_str());
  EXPECT_EQ(line(0), std::string(127, 'x'));
  bdConsoleWindowPrintf("one\\ntwo\\q");
  EXPECT_EQ(line(1), "one");
  EXPECT_EQ(line(2), "twoq");
  EXPECT_EQ(consoleWindow->currentColumn, 4);
  // High bytes are widened with their sign.
  bdConsoleWindowPrintf("\xE9");
  EXPECT_EQ(consoleWindow->lines[2][4], 0xFFE9);
}

TEST_F(Console, EnablingTwiceKeepsTheFirstWindow) {
  bdEnableConsoleWindow(1);
  CBConsoleWindow* first = consoleWindow;
  bdConsoleWindowPrintf("kept\n");
  bdEnableConsoleWindow(1);
  EXPECT_EQ(consoleWindow, first);
  EXPECT_EQ(line(0), "kept");
  EXPECT_EQ(consoleWindow->visible, 1);
  EXPECT_EQ(consoleWindow->position[0], -100);
  bdEnableConsoleWindow(0);
  EXPECT_EQ(consoleWindow, nullptr);
  bdConsoleWindowPrintf("nowhere\n");  // no window: nothing
  // Text logged while a print is in progress is dropped.
  bdEnableConsoleWindow(1);
  consoleWindow->printing = 1;
  bdConsoleWindowPrintf("dropped\n");
  EXPECT_EQ(line(0), "");
}

TEST_F(Console, TheWindowDrawsOnlyWithAFontWhenVisible) {
  bdEnableConsoleWindow(1);
  bdConsoleWindowPrintf("A\nAA\n");
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  hostGxRecord(true);
  bdRenderConsoleWindow();
  EXPECT_EQ(hostGxCountCalls("GXBegin("), 0);
  consoleWindow->font = loadSpec(recipe(1, {{27, 7}, {'A', 10}}));
  ASSERT_NE(consoleWindow->font, nullptr);
  bdRenderConsoleWindow();
  EXPECT_EQ(hostGxCountCalls("GXBegin("), 2);
  hostGxClearRecordedCalls();
  consoleWindow->visible = 0;
  bdRenderConsoleWindow();
  EXPECT_EQ(hostGxCountCalls("GXBegin("), 0);
  hostGxRecord(false);
}

TEST_F(Console, EndOfSceneDrawsTheWindowIntoTheFrame) {
  bdEnableConsoleWindow(1);
  consoleWindow->font = loadSpec(recipe(1, {{27, 7}, {'A', 10}, {'B', 4}}));
  ASSERT_NE(consoleWindow->font, nullptr);
  bdConsoleWindowPrintf("A\nAB AB\nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\nA A A A\n");
  consoleWindow->colour[1] = 40;  // a yellow window on blue, drawn from the scene's perspective projection
  consoleWindow->colour[2] = 0;
  bdBeginScene();
  bdClear(40, 40, 120, 127, 1.0f, 0, 0x1F);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 1);
  bdEndScene();
  bdFlip(0, 0, 0, 127, 0);
  int w = 0, h = 0;
  const std::vector<uint8_t>& rgb = hostViPicture(&w, &h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // The window's corner (-100, 100) is pixel (220, 140); a crop around it keeps the file small.
  std::vector<uint8_t> crop;
  const int x0 = 210, y0 = 130, cw = 160, ch = 80;
  for (int y = y0; y < y0 + ch; ++y)
    for (int x = x0; x < x0 + cw; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      crop.insert(crop.end(), {p[0], p[1], p[2], 255});
    }
  expectMatchesGolden("console_window.png", cw, ch, crop, 3);
}

}  // namespace
