// Disc errors, resets and the controller status: the message of each code and
// language drawn on black, the pause that a repeated report does not repeat,
// the immediate and the deferred reset, the removal grace and the range check.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/CFModeStack.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CQLController.h"
#include "game/core/DiscErrorCallbacks.h"
#include "game/core/DiscErrorStrings.h"
#include "platform/os/os_reset.h"
#include "tests/display/display_fixture.h"

namespace {
// Lit pixels of the picture's row y (text is yellow on black).
int inkOfRow(int y) {
  // The picture is read afresh on each call, so a count describes whatever was displayed last.
  int w = 0, h = 0;
  const std::vector<uint8_t>& rgb = hostViPicture(&w, &h);
  int n = 0;
  // Rows outside the picture count as empty, so callers can scan past an edge without a check of
  // their own.
  if (y < 0 || y >= h) return 0;
  for (int x = 0; x < w; ++x) {
    // Pixels are packed row by row at three bytes each: in a 640-wide picture, pixel x = 2 of row
    // 1 starts at byte 3 * 642 = 1926.
    const uint8_t* p = &rgb[size_t(3 * (y * w + x))];
    // Yellow is red plus green, so either channel at 64 or more counts as lit and blue is not
    // looked at.
    if (p[0] >= 64 || p[1] >= 64) ++n;
  }
  return n;
}

// Which of the message's three lines (baselines at y 16, 0 and -16 of a 480-line picture: rows 224,
// 240 and 256 down) show text above their baseline.
std::vector<int> linesShown() {
  std::vector<int> shown(3, 0);
  // The bands are rows 212 to 221, 228 to 237 and 244 to 253. Each starts four rows below the
  // previous baseline, so short descenders of one line (rows 224 to 227, say) are not taken for
  // text of the next.
  for (int line = 0; line < 3; ++line)
    for (int y = 212 + 16 * line; y <= 221 + 16 * line; ++y)
      if (inkOfRow(y) > 0) shown[size_t(line)] = 1;
  return shown;
}

// Ink within `rows` above row `baseline` and within `rows` from it down.
std::pair<int, int> inkAboveAndBelow(int baseline, int rows) {
  std::pair<int, int> ink{0, 0};
  // The baseline row itself counts as below: for baseline 256 and 12 rows, above is 244 to 255 and
  // below is 256 to 267.
  for (int i = 1; i <= rows; ++i) ink.first += inkOfRow(baseline - i);
  for (int i = 0; i < rows; ++i) ink.second += inkOfRow(baseline + i);
  return ink;
}

// Raised by the hook that SetUp installs, so its value is the number of times the code under test
// asked for a controller, which the tests read as the number of times rumble was stopped.
int g_controllerAsks = 0;
CQLController g_controller;
}  // namespace

struct DiscErrorTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
    saved = bLanguage;
    g_controllerAsks = 0;
    g_levelHooks.controller = [](CFWorldNode*) {
      ++g_controllerAsks;
      return &g_controller;
    };
    // The pointer is not a real node. It only has to be non-null, and code that reads node fields
    // through it would read the controller's memory instead.
    g_globalData.m_apxPlayers[0] = reinterpret_cast<CFWorldNode*>(&g_controller);  // only passed to the hook
  }
  void TearDown() override {
    bLanguage = saved;
    g_levelHooks.controller = nullptr;
    g_globalData.m_apxPlayers[0] = nullptr;
    // A test may have pointed this at a handler on its own stack, which is already gone by the
    // time TearDown runs.
    g_globalData.m_pxMusicHandler = nullptr;
    g_globalData.m_unDiskErrorFlags = 0;
    g_globalData.m_ulDiskErrorTime = 0;
    g_globalData.m_unResetFlags = 0;
    hostOsClearSystemRequest();
    DisplayTest::TearDown();
  }
  static std::string report(int code) {
    // The callback takes the code as text, here a single digit, so only codes 0 to 9 can be
    // reported this way: 5 becomes "5".
    char text[2] = {char('0' + code), 0};
    return LogOf([&] { DiskErrorCallback(nullptr, text, nullptr, nullptr); });
  }
  EBLanguageID saved{};
};

TEST_F(DiscErrorTest, EachCodeAndLanguageDrawsItsLinesOnBlack) {
  struct Case {
    const char* label;
    EBLanguageID language;
    int code;
    std::vector<int> lines;  // slots with text
  };
  // The order matters: the Spanish case follows a three-line German message, so it passes only if
  // the old text is wiped from the picture.
  const Case cases[] = {
      {"English read error: two lines and an empty one", BLANGUAGE_UK, 4, {1, 1, 0}},
      {"US English fatal error: three lines", BLANGUAGE_US, 5, {1, 1, 1}},
      {"Dutch cover open", BLANGUAGE_DUTCH, 1, {1, 1, 0}},
      {"German read error: three lines", BLANGUAGE_GERMAN, 4, {1, 1, 1}},
      {"Spanish: black", BLANGUAGE_SPANISH, 4, {0, 0, 0}},
      {"Italian: black", BLANGUAGE_ITALIAN, 5, {0, 0, 0}},
      {"Swedish: black", BLANGUAGE_SWEDISH, 1, {0, 0, 0}},
      {"Danish: black", BLANGUAGE_DANISH, 2, {0, 0, 0}},
      {"Japanese: black", BLANGUAGE_JAPANESE, 3, {0, 0, 0}},
      {"Korean: black", BLANGUAGE_KOREAN, 4, {0, 0, 0}},
      {"a code the kernel never sends: black", BLANGUAGE_UK, 6, {0, 0, 0}},
      {"code 0: black", BLANGUAGE_UK, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bLanguage = c.language;
    LogOf([&] { DisplayDiskError(c.code); });
    EXPECT_EQ(linesShown(), c.lines);
  }
  // Upright: the last line's letters stand on its baseline, and only descenders go below.
  bLanguage = BLANGUAGE_US;
  LogOf([] { DisplayDiskError(5); });
  const auto [above, below] = inkAboveAndBelow(256, 12);
  // Upside-down text would put most of its ink below the baseline. The strict comparison also
  // fails on a blank picture, where both counts are 0.
  EXPECT_GT(above, 4 * below) << "above " << above << ", below " << below;
  EXPECT_STRNE(DiscErrorLine(g_discStringsNL, 1, 0), DiscErrorLine(g_discStringsUS, 1, 0))
      << "Dutch has a cover-open text of its own";
  EXPECT_STREQ(DiscErrorLine(g_discStringsUS, 4, 0), "The Game Disc could not be read. Please read the");
  EXPECT_STREQ(DiscErrorLine(g_discStringsUS, 4, 2), "");
  // A code or a line index out of range gives an empty string rather than null, which EXPECT_STREQ
  // would tell apart.
  EXPECT_STREQ(DiscErrorLine(g_discStringsUS, -1, 0), "");
  EXPECT_STREQ(DiscErrorLine(g_discStringsUS, 4, 3), "");
}

TEST_F(DiscErrorTest, RepeatedReportsPauseOnceAndTheFlagsSayWhichError) {
  CMusicHandler music;
  g_globalData.m_pxMusicHandler = &music;
  bLanguage = BLANGUAGE_UK;
  report(1);
  EXPECT_EQ(g_controllerAsks, 1) << "the player's rumble stopped";
  EXPECT_EQ(music.m_boPausedByCutscene, 1);
  EXPECT_EQ(g_globalData.m_unDiskErrorFlags, DISKERROR_SHOWING | DISKERROR_COVEROPEN);
  EXPECT_NE(g_globalData.m_ulDiskErrorTime, 0u);
  // Cleared by hand so that a second pause would show up as a 1 again.
  music.m_boPausedByCutscene = 0;
  const std::string second = report(5);
  EXPECT_EQ(g_controllerAsks, 1) << "a second report does not pause again";
  EXPECT_EQ(music.m_boPausedByCutscene, 0);
  // Error bits accumulate: the cover-open bit of the first report stays set beside the fatal one.
  EXPECT_EQ(g_globalData.m_unDiskErrorFlags, DISKERROR_SHOWING | DISKERROR_COVEROPEN | DISKERROR_FATAL);
  EXPECT_NE(second.find("DiskErrorCallback: disc error 5"), std::string::npos) << second;
  EXPECT_EQ(linesShown(), (std::vector<int>{1, 1, 1})) << "but it is drawn again";
}

TEST_F(DiscErrorTest, AResetBeforeGameStartOrSoonAfterADiscErrorIsImmediate) {
  struct Case {
    const char* label;
    uint32_t resetFlags;
    uint64_t discErrorTime;
    HostSystemRequest request;
  };
  // The second row has a disc error time but no started flag and still expects a restart, so the
  // started flag decides before the time does. A time of 0 means no disc error.
  const Case cases[] = {
      {"before game start: restart", 0, 0, HOST_REQUEST_RESTART},
      {"before game start, after a disc error: restart", 0, 1234, HOST_REQUEST_RESTART},
      {"started, within 8 s of a disc error: reboot", RESETFLAG_GAMESTARTED, 1234, HOST_REQUEST_REBOOT},
      {"started, no disc error: deferred", RESETFLAG_GAMESTARTED, 0, HOST_REQUEST_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    hostOsClearSystemRequest();
    g_globalData.m_unResetFlags = c.resetFlags;
    g_globalData.m_ulDiskErrorTime = c.discErrorTime;
    // Both values are set beforehand so that the deferred reset has something to clear.
    g_globalData.m_unGameFlags = GAMEFLAG_CONTROLLERCHECKS;
    g_globalData.m_boNunchukRequired = 1;
    g_controllerAsks = 0;
    hostGxRecord(true);
    LogOf([] { ClientResetCallback(nullptr, nullptr, nullptr, nullptr); });
    std::vector<std::string> vi;
    // Only calls whose name begins with VI are kept, so other recorded graphics calls cannot
    // disturb the order compared below.
    for (const std::string& call : hostGxRecordedCalls())
      if (call.rfind("VI", 0) == 0) vi.push_back(call);
    hostGxRecord(false);
    EXPECT_EQ(g_controllerAsks, 1) << "rumble stops either way";
    EXPECT_EQ(hostOsSystemRequest(), c.request);
    if (c.request == HOST_REQUEST_NONE) {
      EXPECT_TRUE(vi.empty());
      EXPECT_EQ(g_globalData.m_unResetFlags,
                RESETFLAG_GAMESTARTED | RESETFLAG_REQUESTED | RESETFLAG_AFTERRESET);
      EXPECT_EQ(g_globalData.m_unGameFlags & GAMEFLAG_CONTROLLERCHECKS, 0u);
      EXPECT_EQ(g_globalData.m_boNunchukRequired, 0);
      // With a reset already running, the controller checks are switched back on; a callback that
      // was not ignored would clear them and add the requested bit.
      g_globalData.m_unResetFlags = RESETFLAG_GAMESTARTED | RESETFLAG_RUNNING;
      g_globalData.m_unGameFlags = GAMEFLAG_CONTROLLERCHECKS;
      LogOf([] { ClientResetCallback(nullptr, nullptr, nullptr, nullptr); });
      EXPECT_EQ(g_globalData.m_unResetFlags, RESETFLAG_GAMESTARTED | RESETFLAG_RUNNING) << "a second is ignored";
      EXPECT_EQ(g_globalData.m_unGameFlags, GAMEFLAG_CONTROLLERCHECKS);
    } else {
      // Guards the begin() + 3 below, which would run past the end of a shorter list.
      ASSERT_GE(vi.size(), 3u);
      EXPECT_EQ(std::vector<std::string>(vi.begin(), vi.begin() + 3),
                (std::vector<std::string>{"VISetBlack(1)", "VIFlush()", "VIWaitForRetrace()"}))
          << "black before the system is prepared";
      if (c.request == HOST_REQUEST_RESTART) {
        EXPECT_EQ(hostOsResetCode(), 0u);
      }
      EXPECT_EQ(bDisplayInfo.started, 0);
      // The immediate reset left the display marked as stopped; the next case needs it marked as
      // started again.
      bDisplayInfo.started = 1;
    }
  }
}

// The status function remembers the last status and the frame of the removal between calls, so
// these steps depend on their order. No fixture is used, hence the reset at both ends.
TEST(ControllerStatus, RemovalGraceNunchukAndRange) {
  ResetControllerStatus();
  g_globalData.m_unResetFlags = 0;
  g_globalData.m_unFrameCounter = 100;
  // At program start a fresh removal reports the settled status 1 and logs the frames passed.
  std::string log = LogOf([] { EXPECT_EQ(GetControllerStatus(EBIDEVICETYPE_UNCONNECTED, 0), 1); });
  EXPECT_NE(log.find("Frames since controller disconnected: 0 \n"), std::string::npos) << log;
  EXPECT_EQ(GetControllerStatus(EBIDEVICETYPE_GCREVFREESTYLE, 0), 0);
  // A removal of fewer than 10 frames keeps the last status (0 now), every frame logged.
  for (int frame = 0; frame < 10; ++frame) {
    // The removal is first seen at frame 200, so frame 209 is 9 frames in and still within the
    // grace, while 210 makes 10.
    g_globalData.m_unFrameCounter = 200 + frame;
    log = LogOf([] { EXPECT_EQ(GetControllerStatus(EBIDEVICETYPE_UNCONNECTED, 0), 0); });
    EXPECT_NE(log.find("Frames since controller disconnected: " + std::to_string(frame) + " \n"), std::string::npos);
  }
  g_globalData.m_unFrameCounter = 210;
  EXPECT_EQ(GetControllerStatus(EBIDEVICETYPE_UNCONNECTED, 0), 1) << "the tenth frame settles it";
  // Nunchuk required: only a remote with the nunchuk will do.
  EXPECT_EQ(GetControllerStatus(EBIDEVICETYPE_GCREVFREESTYLE, 1), 0);
  // A remote without the nunchuk gives 2 when the nunchuk is required and 0 when it is not.
  EXPECT_EQ(GetControllerStatus(EBIDEVICETYPE_GCREVCORE, 1), 2);
  EXPECT_EQ(GetControllerStatus(EBIDEVICETYPE_GCREVCORE, 0), 0);
  // A reset reports 0 and forgets the removal.
  GetControllerStatus(EBIDEVICETYPE_UNCONNECTED, 0);
  g_globalData.m_unResetFlags = RESETFLAG_RUNNING;
  EXPECT_EQ(GetControllerStatus(EBIDEVICETYPE_UNCONNECTED, 0), 0);
  g_globalData.m_unResetFlags = 0;
  // The earlier removal was seen at frame 210. Had it been remembered, 290 frames would have
  // passed and the status would be 1.
  g_globalData.m_unFrameCounter = 500;
  EXPECT_EQ(GetControllerStatus(EBIDEVICETYPE_UNCONNECTED, 0), 0) << "a new removal keeps the 0 of the reset";
  // The range check against the limit 4.0.
  struct Range {
    // Above the limit the verdict is 4, whether or not the message shows. A showing message gets 0
    // only once the distance is clearly inside (3.9, not yet 3.95), which avoids flicker at the
    // limit; the other cases give -1.
    float distance;
    int showing, verdict;
  } const ranges[] = {{3.9f, 1, 0}, {3.95f, 1, -1}, {4.0f, 1, -1}, {4.05f, 0, 4}, {4.05f, 1, 4}, {3.0f, 0, -1}};
  for (const Range& r : ranges)
    EXPECT_EQ(RemoteDistanceVerdict(r.distance, 4.0f, r.showing), r.verdict) << r.distance << " " << r.showing;
  ResetControllerStatus();
}
