// Subtitle runs: items written with the SUBT writer, decoded, and updated on a
// headless display; drawing is counted from the graphics host's recorded calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/subtitle.h"
#include "display_fixture.h"
#include "kernel/crc.h"
#include "kernel/package.h"
#include "tests/support/package_entry.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/subt_writer.h"
#include "tests/support/log_capture.h"

namespace {

// Plays subtitle runs with a hand-driven clock: items are written to entry bytes, decoded into a
// run, started, and stepped a few milliseconds at a time. start hands the player the fixture as
// context, so callback can count the items, supply their text and accept or refuse them. update
// then tells from the recorded GXBegin calls whether that step drew. The player keeps its
// position, clock and colour in globals, which the tests read directly, and TearDown stops the run
// before deleting it.
struct Subtitles : DisplayTest {
  _TBSubtitle* run = nullptr;
  int calls = 0;
  // What callback returns to the player; false refuses the item, so it is not drawn.
  bool accept = true;

  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, 0);
  }
  // A test that never calls start arrives here with run still null, so bDeleteSubtitle must accept
  // null.
  void TearDown() override {
    bStopSubtitles();
    bDeleteSubtitle(run);
    DisplayTest::TearDown();
  }
  static int callback(int, _TBSubtitleParams* params, void* context) {
    Subtitles* t = static_cast<Subtitles*>(context);
    ++t->calls;
    // the text is the item's own string: big-endian in the entry, so the test keeps a native copy
    static std::vector<unsigned short> text;
    // The buffer is static because params->text is still read after the callback has returned,
    // while the item is drawn. Each call overwrites the text of the item before.
    text.clear();
    // Joins byte pairs high byte first, so 00 48 becomes 0x0048, the letter H. The loop ends at a
    // zero pair, or at once when the item has no string.
    for (const uint8_t* p = params->data[0]; p && (p[0] || p[1]); p += 2) text.push_back(uint16_t(p[0] << 8 | p[1]));
    text.push_back(0);
    params->text = params->data[0] ? text.data() : nullptr;
    return t->accept;
  }
  // A failed ASSERT leaves only this helper, not the test that called it.
  void start(const std::vector<tools::SubtitleItemSpec>& items, TBSubtitleCallback cb = callback) {
    const std::vector<uint8_t> bytes = tools::writeSubtitles(items);
    run = bDecodeSubtitle(bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(bStartSubtitles(run, nullptr, cb, this), 1);
  }
  // One update; whether it drew the box.
  static bool update(float ms) {
    hostGxRecord(true);
    // Drops calls left from earlier steps, so the count below belongs to this update alone.
    hostGxClearRecordedCalls();
    EXPECT_EQ(bVideoUpdateSubtitles(ms, nullptr), 1);
    const bool drew = hostGxCountCalls("GXBegin") > 0;
    hostGxRecord(false);
    return drew;
  }
  // The default colour of four zeros stands for an item without a colour of its own, which
  // ColourPersistence relies on.
  static tools::SubtitleItemSpec item(float start, float duration, std::u16string text = u"Hello",
                                      uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 0) {
    tools::SubtitleItemSpec s;
    s.startMs = start;
    s.durationMs = duration;
    s.colour[0] = r;
    s.colour[1] = g;
    s.colour[2] = b;
    s.colour[3] = a;
    s.text = text;
    return s;
  }
};

TEST_F(Subtitles, OffUntilARunStarts) {
  EXPECT_EQ(bVideoUpdateSubtitles(50, nullptr), 0);
}

// Both items are due within the first 50 ms, yet the second waits for the next update. Its
// startTime is then 50, the clock as that update began, not the 10 written in the item.
TEST_F(Subtitles, OneItemStartsPerUpdate) {
  start({item(0, 100), item(10, 100)});
  update(50);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(bSubtitleIndex, 1);
  EXPECT_EQ(bSubtitleParams.startTime, 0.0f);
  update(50);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(bSubtitleNext, nullptr);
  EXPECT_EQ(bSubtitleParams.startTime, 50.0f);
  update(50);
  EXPECT_EQ(calls, 2);  // nothing left to start
}

// 20 steps of 50 ms fill the 1000 ms exactly. The ten updates after that draw nothing, but the
// clock still runs on to 30 × 50 = 1500.
TEST_F(Subtitles, AnItemOf1000MsIsDrawnIn20UpdatesOf50) {
  start({item(0, 1000)});
  int drawn = 0;
  for (int i = 0; i < 30; ++i) drawn += update(50);
  EXPECT_EQ(drawn, 20);
  EXPECT_FLOAT_EQ(bSubtitlesTimeElapsed, 1500.0f);
}

TEST_F(Subtitles, ARefusedItemOrAMissingTextDrawsNothingButTimeCounts) {
  accept = false;
  start({item(0, 1000)});
  EXPECT_FALSE(update(50));
  // start overwrites run, so the first one has to be deleted here. The clock begins again with the
  // second run: 50 at the end, not 100.
  bDeleteSubtitle(run);
  accept = true;
  start({item(0, 1000, u"")});
  EXPECT_FALSE(update(50));
  EXPECT_FLOAT_EQ(bSubtitlesTimeElapsed, 50.0f);
}

TEST_F(Subtitles, ColourPersistence) {
  struct Case {
    // With 0 the red of the first item carries over to the one without a colour; with 1 the colour
    // returns to 127 in all four channels.
    int persistent;
    uint8_t expected[4];
  };
  for (const Case& c : {Case{0, {127, 0, 0, 127}}, Case{1, {127, 127, 127, 127}}}) {
    SCOPED_TRACE(c.persistent);
    bSubtitlePersistentColour = c.persistent;
    bDeleteSubtitle(run);
    start({item(0, 10, u"red", 127, 0, 0, 127), item(20, 10, u"plain")});
    update(50);
    EXPECT_EQ(std::vector<uint8_t>(bSubtitleColour, bSubtitleColour + 4), std::vector<uint8_t>({127, 0, 0, 127}));
    update(50);
    EXPECT_EQ(std::vector<uint8_t>(bSubtitleColour, bSubtitleColour + 4),
              std::vector<uint8_t>(c.expected, c.expected + 4));
  }
  // The setting is a global that outlives the fixture, so it is left at 1 for the tests that
  // follow.
  bSubtitlePersistentColour = 1;
}

// Without a callback nobody supplies a text, but the item is still taken from the run: the index
// moves on to 1.
TEST_F(Subtitles, ARunWithoutACallbackDrawsNothing) {
  start({item(0, 1000)}, nullptr);
  EXPECT_FALSE(update(50));
  EXPECT_FALSE(update(50));
  EXPECT_EQ(bSubtitleIndex, 1);
}

TEST_F(Subtitles, EntriesWhoseItemsDoNotFitAreRefused) {
  std::vector<uint8_t> bytes = tools::writeSubtitles({item(0, 10)});
  // The count is big-endian, so its low byte is the last one.
  bytes[0x23] = 9;  // nine items in an entry that holds one
  LogCapture capture;
  EXPECT_EQ(bDecodeSubtitle(bytes.data(), uint32_t(bytes.size())), nullptr);
  EXPECT_EQ(bDecodeSubtitle(bytes.data(), 0x10), nullptr);
  const std::string log = capture.Text();
  EXPECT_NE(log.find("bLoadSubtitleByCRC: ERROR - item count 9 does not fit the entry"), std::string::npos) << log;
  // a reference past the entry is dropped
  bytes[0x23] = 1;
  // Raises the top byte of the first item's reference far beyond the entry's size. The entry still
  // decodes; just that pointer becomes null.
  bytes[0x24 + 12] = 0x7F;
  _TBSubtitle* s = bDecodeSubtitle(bytes.data(), uint32_t(bytes.size()));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->items[0].data[0], nullptr);
  bDeleteSubtitle(s);
}

// A package's subtitle sets join the resource registry like its other resources and leave it with the package.
TEST_F(Subtitles, SetsInAPackageAreRegisteredAndFoundByName) {
  bkInitCRCTable();
  tools::PackageSpec recipe;
  recipe.id = 12;
  recipe.blockSize = 32;
  recipe.entries.push_back(entry("movie.uk", {"SUBT"}, tools::writeSubtitles({item(0, 500, u"One"), item(500, 500, u"Two")})));
  std::vector<uint8_t> bytes = tools::writePackage(recipe);
  ASSERT_FALSE(bytes.empty());
  LogCapture log;
  _TBPackageIndex* image = bFixupPackage("subs", BFIXUP_NOTOWNED, bytes.data(), unsigned(bytes.size()));
  ASSERT_NE(image, nullptr) << log.Text();
  EXPECT_EQ(bLoadPackageResources(image, 1u << EBRESTYPE_SUBTITLE, 3, 0), 1);
  const unsigned crc = tools::nameCrc("movie.uk");
  _TBSubtitle* set = reinterpret_cast<_TBSubtitle*>(bkFindResourceByCRC(EBRESTYPE_SUBTITLE, crc, image->id, 3, 0));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->resource.type, EBRESTYPE_SUBTITLE);
  EXPECT_EQ(set->resource.crc, crc);
  ASSERT_EQ(set->count, 2);
  EXPECT_EQ(set->items[1].startTime, 500.0f);
  // a set deleted while it plays ends the run first
  ASSERT_EQ(bStartSubtitles(set, nullptr, callback, this), 1);
  // The set belongs to the package, and run stays null, so TearDown does not delete it a second
  // time.
  bDeletePackageResources(image->id, 1u << EBRESTYPE_SUBTITLE);
  EXPECT_EQ(bSubtitlesEnabled, 0);
  EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_SUBTITLE, crc, image->id, 3, 0), nullptr);
  bkClosePackage(image);
}

}  // namespace
