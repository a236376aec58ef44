/*
 * Prints through the debug log and compares, character for character, what reaches the log file
 * and the captured console. A test calls start() with the init flags it needs, prints, then takes
 * the console report. Taking the report also empties it, so a test that takes it right after
 * start() discards the banner and later sees only its own text. The comparisons can be exact
 * because the fixture pins clock and calendar, which fixes the time in the banner. Init flags and
 * home directory are globals that teardown clears for the next test.
 */
#include "kernel/debug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "platform/os/os.h"

namespace {
std::string readFile(const std::string& path) {
  // A file that can't be opened gives an empty string, just as an empty file does, so tests about
  // absence ask logExists() instead.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Brings the log up with the given kernel init flags, in a scratch home directory.
class DebugLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/debuglogXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // The trailing slash is needed because file names follow this directory directly:
    // "stamped.txt" becomes dir + "/stamped.txt".
    std::snprintf(bHomeDirectory, sizeof bHomeDirectory, "%s/", dir.c_str());
    hostOsCaptureReport(true);
    // The calendar is pinned at tick 0, so the clock stands there: earlier tests in the program moved it on.
    hostClockUseFake(true, 0);
    hostCalendarSetBase(1790000000);  // 2026-09-21 14:13:20 UTC, a Monday
  }
  void TearDown() override {
    bShutdownDebug();
    bBkInitFlags = 0;
    bHomeDirectory[0] = 0;
    hostCalendarUseReal();
    hostClockUseFake(false);
    hostOsCaptureReport(false);
    // rmdir() removes only an empty directory, so the log goes first. A test that makes another
    // file there has to delete it itself.
    std::remove(logPath().c_str());
    rmdir(dir.c_str());
  }
  void start(uint32_t initFlags) {
    // bInitDebug() takes no arguments, so the flags that choose the outputs must be in place
    // before it runs.
    bBkInitFlags = initFlags;
    bInitDebug();
  }
  std::string logPath() const { return dir + "/debugLog.txt"; }
  bool logExists() const { return access(logPath().c_str(), F_OK) == 0; }
  std::string dir;
};

// The time is the pinned one: 1790000000 leaves 51200 seconds after whole days, which is 14 h 13
// min 20 s.
const char* const kBanner =
    "\n-----------------------------------------\n"
    "  Tessary 125.0.210 \n"
    "-----------------------------------------\n"
    "Current time is 14:13:20, 21 Sep 2026\n";

TEST_F(DebugLog, DefaultFlagsWriteTheFileAndTheConsole) {
  start(0x204);
  bkPrintf("hello %d\n", 7);
  EXPECT_EQ(bDefaultDebugStream.flags, uint32_t(BDEBUGSTREAM_CONSOLE | BDEBUGSTREAM_WINDOW));
  EXPECT_EQ(readFile(logPath()), std::string(kBanner) + "hello 7\n");
  EXPECT_EQ(hostOsTakeReport(), std::string(kBanner) + "hello 7\n");
}

TEST_F(DebugLog, NoOutputFlagWritesNothingAnywhere) {
  start(0x8);
  bkPrintf("quiet\n");
  EXPECT_FALSE(logExists());
  EXPECT_EQ(hostOsTakeReport(), "");
  EXPECT_EQ(bDefaultDebugStream.flags, 0u);
}

TEST_F(DebugLog, ConsoleOnlyFlagMakesNoFile) {
  start(0x100);
  bkPrintf("console\n");
  EXPECT_FALSE(logExists());
  EXPECT_EQ(bDefaultDebugStream.flags, uint32_t(BDEBUGSTREAM_CONSOLE));
  EXPECT_EQ(hostOsTakeReport(), std::string(kBanner) + "console\n");
}

TEST_F(DebugLog, AfterShutdownTextGoesToTheConsoleOnly) {
  start(0x4);
  bShutdownDebug();
  bkPrintf("late\n");
  EXPECT_EQ(readFile(logPath()), kBanner);
  // The report was not taken before the shutdown, so it still holds the banner ahead of the late
  // line.
  EXPECT_EQ(hostOsTakeReport(), std::string(kBanner) + "late\n");
}

TEST_F(DebugLog, TimeStampedStream) {
  start(0x100);
  hostOsTakeReport();
  // Given no record, the call allocates one and marks it BDEBUGSTREAM_ALLOCATED, so the test
  // closes the file and frees the record itself.
  _TBDebugStream* stream = bkCreateDebugStream(nullptr, "stamped.txt", BDEBUGSTREAM_TIMESTAMP);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->flags, uint32_t(BDEBUGSTREAM_TIMESTAMP | BDEBUGSTREAM_ALLOCATED));
  EXPECT_EQ(std::string(stream->name), dir + "/stamped.txt");
  bCurrentDebugStream = stream;
  bkPrintf("line\n");
  // Goes back to the default stream before the record is freed, or later prints would use released
  // memory.
  bCurrentDebugStream = &bDefaultDebugStream;
  std::fclose(stream->file);
  bkHeapFree(stream);
  EXPECT_EQ(readFile(dir + "/stamped.txt"), "21/09/26 14:13:20 line\n");
  EXPECT_EQ(hostOsTakeReport(), "");
  std::remove((dir + "/stamped.txt").c_str());
}

TEST_F(DebugLog, UncreatableFileIsReported) {
  start(0x100);
  hostOsTakeReport();
  _TBDebugStream stream;
  EXPECT_EQ(bkCreateDebugStream(&stream, "no/such/dir/x.txt", BDEBUGSTREAM_CONSOLE), nullptr);
  EXPECT_EQ(hostOsTakeReport(), "Unable to create: " + dir + "/no/such/dir/x.txt\n");
}

TEST_F(DebugLog, PathTooLongForTheRecordIsNotCut) {
  start(0x100);
  hostOsTakeReport();
  _TBDebugStream stream;
  const std::string name(300, 'n');
  EXPECT_EQ(bkCreateDebugStream(&stream, name.c_str(), BDEBUGSTREAM_CONSOLE), nullptr);
  EXPECT_EQ(hostOsTakeReport(), "Unable to create: " + dir + "/" + name + "\n");
}

TEST_F(DebugLog, LongTextIsCutAtTheBuffer) {
  start(0x100);
  hostOsTakeReport();
  std::string big(5000, 'x');
  bkPrintf("%s", big.c_str());
  // 2047 characters and a terminator make 2048 bytes; the other 2953 characters are dropped
  // without a message.
  EXPECT_EQ(hostOsTakeReport(), std::string(2047, 'x'));
}

// Text printed at interrupt level on one thread while another prints stays whole: on the host an
// interrupt-level caller runs beside the other threads (ThreadSanitizer watches the shared buffer).
TEST_F(DebugLog, LinesFromInterruptLevelAndAThreadStayWhole) {
  start(0x100);
  hostOsTakeReport();
  std::thread other([] {
    for (int i = 0; i < 200; ++i) bkPrintf("%s\n", "thread line");
  });
  for (int i = 0; i < 200; ++i) {
    // Interrupts are off for one print at a time, so the two kinds of line may come in any order;
    // only their wholeness and number are checked.
    const BOOL level = OSDisableInterrupts();
    bkPrintf("%s\n", "interrupt line");
    OSRestoreInterrupts(level);
  }
  other.join();
  std::istringstream lines(hostOsTakeReport());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_TRUE(line == "thread line" || line == "interrupt line") << line;
  EXPECT_EQ(count, 400);
}

TEST_F(DebugLog, VerboseLevelsPushAndPop) {
  start(0x100);
  hostOsTakeReport();
  bkSetVerboseLevel(BDVERBOSE_ALL, 0xFFFFFFFFu, 1);
  bkPushVerboseLevel(BDVERBOSE_INFO, 0x10, 3);
  EXPECT_EQ(hostOsTakeReport(), "");
  EXPECT_EQ(bVerboseLevel, BDVERBOSE_INFO);
  // This push warns but still takes effect, so two levels are now saved: the first pop returns
  // INFO, 0x10 and 3, the second ALL, 0xFFFFFFFF and 1.
  bkPushVerboseLevel(BDVERBOSE_ERRORS, 0x20, 4);
  EXPECT_EQ(hostOsTakeReport(), "*WARNING* bkSetVerboseLevel: Setting level < BDVERBOSE_ASSERTS could cause problems\n");
  EXPECT_EQ(bVerboseLevel, BDVERBOSE_ERRORS);  // still taken
  bkPopVerboseLevel();
  EXPECT_EQ(bVerboseLevel, BDVERBOSE_INFO);
  EXPECT_EQ(bVerboseModule, 0x10u);
  EXPECT_EQ(bVerboseFlags, 3u);
  bkPopVerboseLevel();
  EXPECT_EQ(bVerboseLevel, BDVERBOSE_ALL);
  EXPECT_EQ(bVerboseModule, 0xFFFFFFFFu);
  EXPECT_EQ(bVerboseFlags, 1u);
}

TEST_F(DebugLog, AlertPrefix) {
  start(0x100);
  hostOsTakeReport();
  bkAlert("boom");
  EXPECT_EQ(hostOsTakeReport(), "bkAlert: boom");
}
}  // namespace
