/*
 * Opens, searches, seeks and reads files that each test first writes to the fixture's disc, then
 * sets drive states to exercise the disc-error check. Data comes from pattern(), so a read can be
 * checked against the same bytes at the same offset. Search order is checked through the captured
 * log, which takeLog() returns and empties; a call just before a search drops older lines. Drive
 * errors arrive as "_DiskError" events, and the test's own callback ends them by setting the drive
 * back to DVD_STATE_END.
 */
#include <numeric>

#include "platform/os/os_thread.h"
#include "tests/kernel/package_test_util.h"

namespace {
using namespace packagetest;

struct Files : DiscFixture {};

std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> v(n);
  // i * 7 alone repeats every 256 bytes; adding i >> 8 makes neighbouring blocks differ. Byte 0 is
  // 0 and byte 256 is 1, so data read 256 bytes off doesn't match.
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 7 + (i >> 8));
  return v;
}

TEST_F(Files, BackslashesOpenTheSameFile) {
  writeDiscFile("levels/one/data.bin", pattern(10));
  for (const char* path : {"levels/one/data.bin", "levels\\one\\data.bin"}) {
    _TBFileHandleType* h = nullptr;
    ASSERT_EQ(bkOpenFileReadOnly(path, &h), 1) << path;
    EXPECT_EQ(h->position, 0u);
    EXPECT_EQ(bkFileLength(h), 10u);
    bkCloseFile(h);
  }
  _TBFileHandleType* h = nullptr;
  EXPECT_EQ(bkOpenFileReadOnly("levels/none.bin", &h), 0);
  EXPECT_EQ(h, nullptr);
}

TEST_F(Files, CallersHandleIsUsedAndKept) {
  writeDiscFile("a.bin", pattern(64));
  _TBFileHandleType own{};
  _TBFileHandleType* h = &own;
  // h already points to a record, so the open must fill that one and leave the pointer alone.
  ASSERT_EQ(bOpenFileReadOnly("a.bin", &h, 0), 1);
  EXPECT_EQ(h, &own);
  bCloseFile(h, 0);
}

// The game's search: home first, then "PACKAGES_REV" and "AUDIOREV".
TEST_F(Files, SearchFindsTheSecondDirectoryOnTheThirdAttempt) {
  writeDiscFile("AUDIOREV/music.rev", pattern(32));
  // Filled beforehand so that a search which fails to write the buffer shows up in the comparison.
  char found[64] = "stale";
  _TBFileHandleType* h = nullptr;
  takeLog();
  ASSERT_EQ(bkOpenFileReadOnlyWithSearch("music.rev", &h, found, sizeof found, 1), 1);
  bkCloseFile(h);
  EXPECT_STREQ(found, "AUDIOREV");
  EXPECT_EQ(takeLog(),
            "bkOpenFileReadOnlyWithSearch: music.rev\n"
            "bkOpenFileReadOnlyWithSearch: search first: music.rev\n"
            "bkOpenFileReadOnlyWithSearch: search: PACKAGES_REV\\music.rev\n"
            "bkOpenFileReadOnlyWithSearch: search: AUDIOREV\\music.rev\n");

  // Without flags bit 0 the buffer receives the whole path, bounded by its size.
  ASSERT_EQ(bkOpenFileReadOnlyWithSearch("music.rev", &h, found, sizeof found, 0), 1);
  bkCloseFile(h);
  EXPECT_STREQ(found, "AUDIOREV\\music.rev");
  char small[6];
  ASSERT_EQ(bkOpenFileReadOnlyWithSearch("music.rev", &h, small, sizeof small, 0), 1);
  bkCloseFile(h);
  // Six bytes hold five characters and the terminator, so the path is cut but the open still
  // succeeds.
  EXPECT_STREQ(small, "AUDIO");
  EXPECT_EQ(bkOpenFileReadOnlyWithSearch("none.rev", &h, found, sizeof found, 1), 0);
}

TEST_F(Files, SearchModes) {
  // The same name exists in both places with different lengths, so the length of the opened file
  // tells which directory won.
  writeDiscFile("top.bin", pattern(32));
  writeDiscFile("PACKAGES_REV/top.bin", pattern(64));
  struct Case {
    int mode;
    uint32_t length;  // of the file found: 32 at home, 64 in PACKAGES_REV
    const char* lastTry;
  } cases[] = {
      {0, 32, "search first: top.bin"},
      {1, 64, "search: PACKAGES_REV\\top.bin"},
      {2, 64, "search: PACKAGES_REV\\top.bin"},
  };
  for (const Case& c : cases) {
    // The 2 is the number of directory names that follow it.
    bkSetFileSearchPath(c.mode, 2, "PACKAGES_REV", "AUDIOREV");
    _TBFileHandleType* h = nullptr;
    takeLog();
    ASSERT_EQ(bkOpenFileReadOnlyWithSearch("top.bin", &h, nullptr, 0, 0), 1);
    EXPECT_EQ(bkFileLength(h), c.length) << c.mode;
    bkCloseFile(h);
    std::string log = takeLog();
    EXPECT_NE(log.find(c.lastTry), std::string::npos) << log;
  }
  // Only mode 1 tries home last; mode 2 never tries it.
  writeDiscFile("only-home.bin", pattern(32));
  _TBFileHandleType* h = nullptr;
  bkSetFileSearchPath(1, 2, "PACKAGES_REV", "AUDIOREV");
  takeLog();
  ASSERT_EQ(bkOpenFileReadOnlyWithSearch("only-home.bin", &h, nullptr, 0, 0), 1);
  bkCloseFile(h);
  EXPECT_NE(takeLog().find("search last: only-home.bin"), std::string::npos);
  bkSetFileSearchPath(2, 2, "PACKAGES_REV", "AUDIOREV");
  EXPECT_EQ(bkOpenFileReadOnlyWithSearch("only-home.bin", &h, nullptr, 0, 0), 0);
  // A leading backslash names the file from home.
  takeLog();
  // Mode 2 is still set, so the plain name failed just above; the leading backslash is what makes
  // the file reachable.
  ASSERT_EQ(bkOpenFileReadOnlyWithSearch("\\only-home.bin", &h, nullptr, 0, 0), 1);
  bkCloseFile(h);
  EXPECT_NE(takeLog().find("parent file: \\only-home.bin"), std::string::npos);
  // A name longer than the path buffers is not opened.
  std::string longName(300, 'x');
  // 300 characters must be refused with 0 by the search and by the plain open alike.
  EXPECT_EQ(bkOpenFileReadOnlyWithSearch(longName.c_str(), &h, nullptr, 0, 0), 0);
  EXPECT_EQ(bkOpenFileReadOnly(longName.c_str(), &h), 0);
}

// Reads into unaligned buffers go through the bounce buffer in 64 KB pieces, copying only the bytes asked for.
TEST_F(Files, ReadsOfEveryShape) {
  const std::vector<uint8_t> data = pattern(140000);
  writeDiscFile("big.bin", data);
  struct Case {
    uint32_t start;
    int size;
    size_t misalign;
  } cases[] = {
      {0, 100, 1}, {0, 70000, 3}, {0, 64, 0}, {32, 65536 * 2, 0}, {5, 131072 + 17, 7}, {139900, 100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    _TBFileHandleType* h = nullptr;
    ASSERT_EQ(bkOpenFileReadOnly("big.bin", &h), 1);
    ASSERT_EQ(bkSeekFile(h, int(c.start), BHOSTSEEK_SET), 1);
    // The spare 128 bytes cover up to 31 for alignment, up to 7 for the misalignment and the guard
    // byte after the data.
    std::vector<uint8_t> space(size_t(c.size) + 64 + 64, 0xCD);
    // Moves up to the next 32-byte boundary: an address with remainder 16 gains 16. The outer % 32
    // keeps an address already on a boundary from gaining 32.
    uint8_t* base = space.data() + (32 - reinterpret_cast<uintptr_t>(space.data()) % 32) % 32;
    uint8_t* buffer = base + c.misalign;
    EXPECT_EQ(bkReadFromFile(h, buffer, c.size), c.size);
    EXPECT_EQ(h->position, c.start + uint32_t(c.size));
    EXPECT_TRUE(std::equal(buffer, buffer + c.size, data.begin() + c.start));
    EXPECT_EQ(buffer[c.size], 0xCD);  // nothing past the bytes asked for
    bkCloseFile(h);
  }
}

// A read and a seek wait for the disc's thread to end them, woken by it rather than yielding until then.
TEST_F(Files, RequestsWaitForTheDiscWithoutYielding) {
  const std::vector<uint8_t> data = pattern(8192);
  writeDiscFile("wait.bin", data);
  _TBFileHandleType* h = nullptr;
  ASSERT_EQ(bkOpenFileReadOnly("wait.bin", &h), 1);
  // Counted after the open, so yields made while opening don't matter; only the seeks and reads
  // below must add none.
  const uint64_t yields = hostThreadYieldCount();
  std::vector<uint8_t> buffer(4096);
  for (int i = 0; i < 20; ++i) {
    // Alternates between the two halves, whose contents differ (byte 0 is 0, byte 4096 is 16), so
    // data left from the previous pass would not match.
    ASSERT_EQ(bkSeekFile(h, 4096 * (i % 2), BHOSTSEEK_SET), 1);
    ASSERT_EQ(bkReadFromFile(h, buffer.data(), 4096), 4096);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), data.begin() + 4096 * (i % 2)));
  }
  EXPECT_EQ(hostThreadYieldCount(), yields);
  bkCloseFile(h);
}

TEST_F(Files, ReadsPastTheEnd) {
  writeDiscFile("small.bin", pattern(100));
  _TBFileHandleType* h = nullptr;
  ASSERT_EQ(bkOpenFileReadOnly("small.bin", &h), 1);
  std::vector<uint8_t> buffer(4096);
  EXPECT_EQ(bkReadFromFile(h, buffer.data() + 1, 100), 100);  // one 128-byte request inside the last sector
  // The position is already at the end, so nothing is read and it stays at 100.
  EXPECT_EQ(bkReadFromFile(h, buffer.data() + 1, 1000), 0);
  EXPECT_EQ(h->position, 100u);
  EXPECT_EQ(bkReadFromFile(h, buffer.data(), 0), 0);
  bkCloseFile(h);
}

TEST_F(Files, SeekModes) {
  writeDiscFile("s.bin", pattern(1000));
  _TBFileHandleType* h = nullptr;
  ASSERT_EQ(bkOpenFileReadOnly("s.bin", &h), 1);
  struct Step {
    int offset;
    int mode;
    int result;
    // All steps share one handle, so each starts where the last one left it. From 990, -991 would
    // give -1 and is refused, as are the unknown mode 3 and 5000 in a 1000-byte file. A refused
    // seek leaves the position at 990, while seeking exactly to the end, 1000, is allowed.
    uint32_t position;
  } steps[] = {
      {100, BHOSTSEEK_SET, 1, 100}, {50, BHOSTSEEK_CURRENT, 1, 150}, {-10, BHOSTSEEK_END, 1, 990},
      {-991, BHOSTSEEK_CURRENT, 0, 990}, {1, 3, 0, 990}, {5000, BHOSTSEEK_SET, 0, 990}, {0, BHOSTSEEK_END, 1, 1000},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(bkSeekFile(h, s.offset, EBHostSeekMode(s.mode)), s.result) << s.offset << " " << s.mode;
    EXPECT_EQ(h->position, s.position);
  }
  bkCloseFile(h);
}

// The disc-error check: the drive's states give the codes, raised as "_DiskError" until the drive is well.
struct DiskErrorLog {
  std::vector<std::string> strings;
  // Number of raises after which the callback makes the drive well again; with 1, the first raise
  // ends the error.
  int clearAfter = 1;
};
void recordDiskError(char*, char* string, void*, void* context) {
  auto* log = static_cast<DiskErrorLog*>(context);
  log->strings.push_back(string);
  // The check keeps raising the event while the error lasts, so this line is what lets it return.
  if (int(log->strings.size()) >= log->clearAfter) hostDvdSetDriveStatus(DVD_STATE_END);
}

TEST_F(Files, DriveStatesGiveTheirCodes) {
  DiskErrorLog log;
  ASSERT_NE(bkTrapEventCallback("_DiskError", recordDiskError, &log), nullptr);
  struct Case {
    int32_t status;
    const char* code;
    int paused;
  } cases[] = {
      {DVD_STATE_COVER_OPEN, "1", 1}, {DVD_STATE_NO_DISK, "2", 0}, {DVD_STATE_WRONG_DISK, "3", 0},
      {DVD_STATE_RETRY, "4", 1},      {DVD_STATE_FATAL_ERROR, "5", 1},
  };
  for (const Case& c : cases) {
    // Emptied for each state, because recordDiskError() compares the total number of strings with
    // clearAfter.
    log.strings.clear();
    hostDvdSetDriveStatus(c.status);
    // The return value is not simply "an error was seen": a missing or wrong disc raises its code
    // but returns 0, while an open cover, a retry and a fatal error return 1.
    EXPECT_EQ(bHandleDVDErrors(nullptr), c.paused) << c.code;
    ASSERT_EQ(log.strings.size(), 1u);
    EXPECT_EQ(log.strings[0], c.code);
    // The callback has already made the drive well, so by now the code is back to "0".
    EXPECT_STREQ(bDiskErrorString, "0");
    EXPECT_EQ(bkDiskErrorCode(), BDISKERR_NONE);
  }
  log.strings.clear();
  // A stopped motor is not an error: no event is raised and the caller's buffer, one digit and a
  // terminator, gets "0".
  hostDvdSetDriveStatus(DVD_STATE_MOTOR_STOPPED);
  char code[2];
  EXPECT_EQ(bHandleDVDErrors(code), 0);
  EXPECT_TRUE(log.strings.empty());
  EXPECT_STREQ(code, "0");
}

// Adding 10 tells the outcomes apart: -1 means the callback never ran, 10 that the check returned
// 0, and 11 that it returned 1 as it does for an open cover.
void checkFromCallback(char*, char*, void*, void* context) { *static_cast<int*>(context) = bHandleDVDErrors(nullptr) + 10; }

TEST_F(Files, CheckIsNotReenteredFromAnEventCallback) {
  int result = -1;
  bkCreateEvent("Probe");
  bkTrapEventCallback("Probe", checkFromCallback, &result);
  // Gives the check a real error to find, so the 0 it returns comes from being called inside a
  // callback.
  hostDvdSetDriveStatus(DVD_STATE_COVER_OPEN);
  bkGenerateEvent("Probe", "", nullptr, 0);
  EXPECT_EQ(result, 10);
  hostDvdSetDriveStatus(DVD_STATE_END);
}

// With the cover open during a read, "_DiskError" is raised with "1" on every pass until the cover closes; then
// the read finishes.
TEST_F(Files, OpenCoverDuringARead) {
  const std::vector<uint8_t> data = pattern(4096);
  writeDiscFile("cover.bin", data);
  _TBFileHandleType* h = nullptr;
  ASSERT_EQ(bkOpenFileReadOnly("cover.bin", &h), 1);
  DiskErrorLog log;
  log.clearAfter = 5;
  bkTrapEventCallback("_DiskError", recordDiskError, &log);
  // Set after the open, so only the read meets the open cover.
  hostDvdSetDriveStatus(DVD_STATE_COVER_OPEN);
  std::vector<uint8_t> buffer(4096 + 1);
  // The callback runs inside this call and closes the cover on the fifth raise; the read then
  // completes in full, with no retry by the caller.
  EXPECT_EQ(bkReadFromFile(h, buffer.data() + 1, 4096), 4096);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin() + 1));
  ASSERT_EQ(log.strings.size(), 5u);
  for (const std::string& s : log.strings) EXPECT_EQ(s, "1");
  bkCloseFile(h);
}

}  // namespace
