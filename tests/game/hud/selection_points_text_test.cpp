// The selection world's points text: a disc format is used only with exactly
// two integer conversions, and the result stays within its 16 characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hud/frontend/fSelectionPointsText.h"

namespace {

std::u16string points(const char16_t* format, int count, int need, bool* used = nullptr) {
  unsigned short out[SELECTION_POINTS_TEXT_SIZE + 4];
  for (unsigned short& c : out) c = 0xEEEE;  // to see a write past the text
  const bool u = fFormatSelectionPoints(reinterpret_cast<const unsigned short*>(format), count, need, out);
  if (used) *used = u;
  for (int i = SELECTION_POINTS_TEXT_SIZE; i < SELECTION_POINTS_TEXT_SIZE + 4; ++i) EXPECT_EQ(out[i], 0xEEEE);
  return std::u16string(reinterpret_cast<const char16_t*>(out));
}

TEST(SelectionPointsText, FormatsOnlyTwoIntegerConversions) {
  struct Case {
    const char16_t* format;
    bool used;
    const char16_t* want;
  };
  const std::vector<Case> cases = {
      {u"%d/%d", true, u"24/27"},
      {u"Seeds %i of %02d", true, u"Seeds 24 of 27"},
      {u"%d%% of %d", true, u"24% of 27"},
      {u"\u00e9%d \u4e00 %d", true, u"\u00e924 \u4e00 27"},  // text past 8 bits kept
      {u"%s/%d", false, u"24/27"},
      {u"%d", false, u"24/27"},
      {u"%d/%d/%d", false, u"24/27"},
      {u"%n%d%d", false, u"24/27"},
      {u"%999d/%d", false, u"24/27"},
      {u"%-----d/%d", false, u"24/27"},
      {u"%ld/%d", false, u"24/27"},
      {u"%d/%d%", false, u"24/27"},
      {u"", false, u"24/27"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format)).c_str());
    bool used = false;
    EXPECT_EQ(points(c.format, 24, 27, &used), c.want);
    EXPECT_EQ(used, c.used);
  }
  EXPECT_EQ(points(nullptr, 0, 0), u"0/0");
}

// A long result is cut to 15 characters and its terminator.
TEST(SelectionPointsText, CutToSixteenCharacters) {
  EXPECT_EQ(points(u"Seeds collected: %d of %d", 24, 27), u"Seeds collected");
  EXPECT_EQ(points(u"%99d%d", -2147483647 - 1, 27), std::u16string(15, u' '));
}

}  // namespace
