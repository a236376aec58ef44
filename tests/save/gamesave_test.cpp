/*
 * Drives the save library's state machine against a scratch directory that stands for the flash
 * medium. A test puts files there, sets the global status to an operation and steps it, pumping
 * the host NAND after each step, until the status changes; then it compares that status, the
 * listing and the files on disk with what it expects. The library keeps its state in globals, so
 * order counts: a check fills the match records and the banner flag that a later save goes by.
 * Host controls inject busy answers, failures, short transfers and a lack of room.
 */
#include "save/gamesave.h"

#include "display/texture.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "platform/os/os_calendar.h"
#include "platform/nand/nand.h"
#include "tools/savefile_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The banner the title writes (one icon): one of another length is not whole.
constexpr size_t kWholeBanner = 0x60A0 + 0x1200;
// Widens one byte at a time, so it is right for ASCII text only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::vector<uint16_t> wideZ(const std::string& s) {
  std::vector<uint16_t> w(s.begin(), s.end());
  w.push_back(0);
  return w;
}
// Reads up to the terminator and keeps the low byte of each character, so the text must end in 0
// and be ASCII.
std::string narrow(const uint16_t* w) {
  std::string s;
  while (*w) s += char(*w++);
  return s;
}
// A repeatable pattern that wraps at 256: bytes(3, 250) gives 250, 1, 8. Different seeds give
// different contents, so a test can tell whose data a file holds.
std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
  return v;
}

// A medium of its own in a temporary directory; NAND calls complete when pumped.
struct SaveTest : ::testing::Test {
  std::string root, dir;
  _TBGameSaveDirEntry entries[64];
  // No listing gives -1, so a check that never wrote the count would show.
  int found = -1;
  _TBGameSaveInfo info{};

  void SetUp() override {
    bkInitCRCTable();
    char tmpl[] = "/tmp/tess_nand_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    hostNandSetRoot(root);
    hostNandSetManual(true);
    hostNandResetControls();
    bGameSaveInit();
    // Put together after bGameSaveInit, once the library has been started on the new root, because
    // the path includes its current directory.
    dir = root + nandCurrentDir;
    fs::create_directories(dir);
    std::snprintf(info.title, sizeof info.title, "Tessary");
    std::snprintf(info.comment, sizeof info.comment, "Save data");
    // These globals outlive a test. A banner flag left at 1 by the one before would make a first
    // save skip the banner.
    bNandBannerFileExists = 0;
    bNoofMatchFiles = 0;
    bRvlNandEnableCheckMediaLoad = 1;
  }
  void TearDown() override {
    hostNandResetControls();
    // Lets any call still under way complete, with no injected fault, before its directory is
    // removed.
    hostNandPump();
    fs::remove_all(root);
  }

  // Writes past the library, so a test can plant any contents. The stream is a temporary, closed
  // at the end of the statement, so the file is complete when the library opens it.
  void put(const std::string& name, const std::vector<uint8_t>& data) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
  }
  std::vector<uint8_t> get(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& name) { return fs::exists(dir + "/" + name); }

  // Starts an operation by setting its status and clearing the inner state, the pending status and
  // the retry count, then steps it until the status moves on. After 1000 rounds it gives up and
  // returns the starting status, so an operation that hangs fails the comparison instead of
  // blocking the run.
  template <typename Step>
  int run(int status, Step step) {
    bCurrentGameSaveStatus = status;
    nandCurState = nandPendGameSaveStatus = nandNoofRetries = 0;
    for (int i = 0; i < 1000 && bCurrentGameSaveStatus == status; ++i) {
      // The step issues a call or takes up the result of the last one; the pump then completes
      // what was issued, ready for the next step.
      step();
      hostNandPump();
    }
    return bCurrentGameSaveStatus;
  }
  int check(int mode, const std::string& prefix, int size = 100, int maxEntries = 64) {
    bCurrentGameSaveMode = mode;
    // Kept in a local because every step is handed this pointer again until run returns; the
    // helpers below do the same with their names.
    std::vector<uint16_t> p = wideZ(prefix);
    return run(BGAMESAVE_CHECKINGMEDIA,
               [&] { bGameSaveCheckingMedia(p.data(), size, entries, maxEntries, &found, &info); });
  }
  // A deleteIndex of -1 deletes nothing; another value picks a record of the last check, whose
  // file is deleted before the new one is written.
  int save(const std::string& name, const std::vector<uint8_t>& data, int deleteIndex = -1) {
    std::vector<uint16_t> n = wideZ(name);
    return run(BGAMESAVE_SAVEINPROGRESS, [&] {
      bGameSaveSave(const_cast<uint8_t*>(data.data()), n.data(), int(data.size()), &info, deleteIndex);
    });
  }
  // The caller sizes out beforehand: its size is the length asked for, and a file holding more or
  // less data is refused.
  int load(const std::string& name, std::vector<uint8_t>& out) {
    std::vector<uint16_t> n = wideZ(name);
    return run(BGAMESAVE_LOADINPROGRESS, [&] { bGameSaveLoad(out.data(), n.data(), int(out.size())); });
  }
  int remove(const std::string& name) {
    std::vector<uint16_t> n = wideZ(name);
    return run(BGAMESAVE_DELETEINPROGRESS, [&] { bGameSaveDelete(n.data()); });
  }
};

TEST_F(SaveTest, CheckListsMatchingFilesWithHeaders) {
  put("banner.bin", bytes(kWholeBanner, 1));
  const uint64_t t1 = uint64_t(60750000) * 3600;  // one hour after the time base
  put("TessA01", tools::writeSaveFile(t1, u"First slot", bytes(100, 2)));
  // 60750000 ticks are one second, so this save is a second younger than the first.
  put("TessA02", tools::writeSaveFile(t1 + 60750000, u"Second slot", bytes(100, 3)));
  put("Other", tools::writeSaveFile(0, u"not ours", bytes(10, 4)));
  // No room left: a space check would fail, so SAVEYN shows there was none.
  hostNandSetRoom(0, 0, 0, 0);
  EXPECT_EQ(check(BGAMESAVEMODE_SAVE, "TessA"), BGAMESAVE_SAVEYN);
  EXPECT_EQ(nandCurState, 0);
  ASSERT_EQ(found, 2);
  EXPECT_EQ(bNoofMatchFiles, 2);
  EXPECT_EQ(bNandBannerFileExists, 1);
  EXPECT_EQ(narrow(entries[0].fileName), "TessA01");
  EXPECT_EQ(narrow(entries[0].description), "First slot");
  EXPECT_EQ(narrow(entries[1].description), "Second slot");
  EXPECT_EQ(entries[0].status, 0);
  OSCalendarTime expected{};
  OSTicksToCalendarTime(OSTime(t1), &expected);
  EXPECT_EQ(entries[0].created.hour, expected.hour);
  // OSCalendarTime counts months from 0, the entry from 1.
  EXPECT_EQ(entries[0].created.month, expected.mon + 1);
  EXPECT_EQ(entries[0].created.year, expected.year);
  EXPECT_EQ(entries[0].modified.minute, entries[0].created.minute);
  // The match records keep the raw ticks, while the entries hold the time broken up into a
  // calendar date.
  EXPECT_EQ(bMatchFiles[1].saveTime, t1 + 60750000);
  EXPECT_STREQ(bMatchFiles[1].name, "TessA02");
  EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "TessA"), BGAMESAVE_LOADYN);
  EXPECT_EQ(check(BGAMESAVEMODE_DELETE, "TessA"), BGAMESAVE_DELETEYN);
  EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "Nothing"), BGAMESAVE_LOADNOTFOUND);
  EXPECT_EQ(check(BGAMESAVEMODE_DELETE, "Nothing"), BGAMESAVE_DELETENOTFOUND);
  EXPECT_EQ(check(BGAMESAVEMODE_DETECT, "Nothing"), BGAMESAVE_SAVEFAILED);
}

TEST_F(SaveTest, DamagedHeaderIsListedWithoutDescription) {
  std::vector<uint8_t> file = tools::writeSaveFile(12345, u"Broken", bytes(20, 5));
  // One bit of the header is flipped and its CRC left as it was, so the two no longer agree.
  file[0x12] ^= 0x01;
  put("TessB", file);
  put("TessC", std::vector<uint8_t>(50, 0));  // shorter than a header
  // Damage doesn't hide a file: both are listed and the check still answers that there is
  // something to load.
  EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "Tess"), BGAMESAVE_LOADYN);
  ASSERT_EQ(found, 2);
  EXPECT_EQ(entries[0].description[0], 0);
  // Nothing is taken from a header that fails: the file was written with time 12345, yet both the
  // date and the raw time read 0.
  EXPECT_EQ(entries[0].created.year, 0);
  EXPECT_EQ(bMatchFiles[0].saveTime, 0u);
  EXPECT_EQ(entries[1].description[0], 0);
  EXPECT_EQ(entries[0].status, -1);
  EXPECT_EQ(entries[1].status, -1);
}

// The listing marks a save damaged when its header fails its CRC, format or size, or the file's length
// is not the size the header names; a whole save lists as valid.
TEST_F(SaveTest, ListingMarksDamagedSaves) {
  const std::vector<uint8_t> good = tools::writeSaveFile(12345, u"Whole", bytes(40, 5));
  std::vector<uint8_t> longer = good, sized = good;
  longer.push_back(1);
  // The size word now says 41 for 40 bytes of data. The header's CRC at 0x5C is worked out again
  // over the bytes before it, so only the comparison with the file's length can catch this one.
  bePut32(sized.data() + 0x0C, 41);
  bePut32(sized.data() + 0x5C, bkCRC32(sized.data(), 0x5C, 0));
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    int status;
  } cases[] = {{"TessGood", good, 0},
               {"TessZero", std::vector<uint8_t>(good.size(), 0), -1},
               {"TessLong", longer, -1},
               {"TessShort", std::vector<uint8_t>(good.begin(), good.end() - 1), -1},
               {"TessSized", sized, -1}};
  for (const auto& c : cases) put(c.name, c.file);
  EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "Tess"), BGAMESAVE_LOADYN);
  ASSERT_EQ(found, 5);
  // Entries are matched to cases by name, so the test doesn't depend on the order in which the
  // directory is read.
  for (int i = 0; i < found; ++i) {
    const std::string name = narrow(entries[i].fileName);
    for (const auto& c : cases) {
      if (name == c.name) {
        EXPECT_EQ(entries[i].status, c.status) << name;
      }
    }
  }
}

// The header holds 36 characters, the entry 32: the copy is bounded.
TEST_F(SaveTest, LongDescriptionIsCutToTheEntry) {
  // 35 characters and a terminator fill the header's 36. The entry keeps 31 of them and a
  // terminator, while the match record keeps all 35, the last at index 34.
  const std::string text(35, 'D');
  put("TessLong", tools::writeSaveFile(1, wide(text), bytes(8, 6)));
  EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "Tess"), BGAMESAVE_LOADYN);
  EXPECT_EQ(narrow(entries[0].description), std::string(31, 'D'));
  EXPECT_EQ(bMatchFiles[0].description[34], u'D');
  EXPECT_EQ(bMatchFiles[0].description[35], 0);
}

TEST_F(SaveTest, AtMost32EntriesListed) {
  for (int i = 0; i < 40; ++i) put("Tess" + std::to_string(100 + i), tools::writeSaveFile(1, u"x", bytes(4, 7)));
  // The caller has room for 64, so the 32 is the library's own limit; with room for 3 the smaller
  // number wins.
  EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "Tess", 100, 64), BGAMESAVE_LOADYN);
  EXPECT_EQ(found, 32);
  EXPECT_EQ(bNoofMatchFiles, 32);
  EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "Tess", 100, 3), BGAMESAVE_LOADYN);
  EXPECT_EQ(found, 3);
}

TEST_F(SaveTest, SpaceCheckWhenNothingFound) {
  struct Case {
    // The home pair is the room left to the title, the system pair what the whole medium has left.
    // After the first, roomy case each row runs short of one thing, and the last of everything.
    uint32_t homeBlocks, homeFiles, systemBlocks, systemFiles;
    int status;
  } cases[] = {
      {4096, 64, 65536, 4096, BGAMESAVE_SAVEYN},
      {0, 64, 65536, 4096, BGAMESAVE_MEDIAFULL},
      {4096, 1, 65536, 4096, BGAMESAVE_MEDIAFULL},  // save and banner: two files
      {4096, 64, 1, 4096, BGAMESAVE_MEDIAFULL_MANAGEYN},
      {4096, 64, 65536, 0, BGAMESAVE_MEDIAFULL_MANAGEYNFILES},
      {0, 0, 0, 0, BGAMESAVE_MEDIAFULL},  // the title's own bits win
  };
  for (const Case& c : cases) {
    hostNandSetRoom(c.homeBlocks, c.homeFiles, c.systemBlocks, c.systemFiles);
    EXPECT_EQ(check(BGAMESAVEMODE_SAVE, "Tess"), c.status) << c.homeBlocks << " " << c.homeFiles << " "
                                                            << c.systemBlocks << " " << c.systemFiles;
  }
}

// A fresh machine: the flash directory is empty, without even the title's data directory.
TEST_F(SaveTest, FirstSaveOnAnEmptyMedium) {
  // SetUp has already made the data directory, which would hide this case. The root is wiped and
  // the library started again on the bare one.
  fs::remove_all(root);
  fs::create_directories(root);
  hostNandSetRoot(root);
  bGameSaveInit();
  EXPECT_EQ(check(BGAMESAVEMODE_SAVE, "Tess"), BGAMESAVE_SAVEYN);
  EXPECT_EQ(save("TessA", bytes(64, 5)), BGAMESAVE_SAVEOK);
  EXPECT_TRUE(exists("TessA"));
  EXPECT_TRUE(exists("banner.bin"));
}

TEST_F(SaveTest, BusyLibraryIsRetriedFiveTimes) {
  struct Case {
    // Five retries make six tries: after 5 busy answers the sixth try goes through, after 6 none
    // is left.
    int busies;
    int status;
  } cases[] = {{5, BGAMESAVE_LOADNOTFOUND}, {6, BGAMESAVE_LOADFAILED}};
  for (const Case& c : cases) {
    hostNandRefuseNext(HOST_NAND_OPEN, NAND_RESULT_BUSY, c.busies);
    EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "Tess"), c.status) << c.busies;
  }
  // Busy completions count the same way.
  put("TessX", tools::writeSaveFile(1, u"x", bytes(16, 1)));
  EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "Tess"), BGAMESAVE_LOADYN);
  std::vector<uint8_t> out(16);
  // The refusals now come in the middle of a load. run clears the retry count, so each operation
  // has its five retries afresh.
  hostNandRefuseNext(HOST_NAND_SEEK, NAND_RESULT_BUSY, 5);
  EXPECT_EQ(load("TessX", out), BGAMESAVE_LOADOK);
  hostNandRefuseNext(HOST_NAND_SEEK, NAND_RESULT_BUSY, 6);
  EXPECT_EQ(load("TessX", out), BGAMESAVE_LOADFAILED);
}

// A completion with a positive result where none is expected ends the check as a failure.
TEST_F(SaveTest, PositiveResultWhereNoneIsExpected) {
  struct Case {
    HostNandOp op;
    int mode, status;
  } cases[] = {
      {HOST_NAND_OPEN, BGAMESAVEMODE_SAVE, BGAMESAVE_SAVEFAILED},
      {HOST_NAND_READDIR, BGAMESAVEMODE_LOAD, BGAMESAVE_LOADFAILED},
      {HOST_NAND_CHECK, BGAMESAVEMODE_SAVE, BGAMESAVE_SAVEFAILED},
  };
  for (const Case& c : cases) {
    hostNandFailNext(c.op, 7);
    EXPECT_EQ(check(c.mode, "Tess"), c.status) << c.op;
    // A failed check goes back to the first state, so the next one can start from there.
    EXPECT_EQ(nandCurState, 0);
  }
  hostNandFailNext(HOST_NAND_READDIR, NAND_RESULT_FATAL_ERROR);
  EXPECT_EQ(check(BGAMESAVEMODE_DELETE, "Tess"), BGAMESAVE_DELETEFAILED);
}

TEST_F(SaveTest, FirstSaveWritesTheBannerThenTheSave) {
  // The medium is empty, so this check leaves the banner flag at 0, and that is what makes the
  // save below write a banner.
  EXPECT_EQ(check(BGAMESAVEMODE_SAVE, "Tess"), BGAMESAVE_SAVEYN);
  EXPECT_EQ(bNandBannerFileExists, 0);
  const std::string description = "Chapter 3, 42%";
  // All 36 characters are set, the rest to 0, so nothing from an earlier description follows the
  // text and the comparison with the writer's file holds.
  for (size_t i = 0; i < 36; ++i) bGameSaveDescription[i] = i < description.size() ? uint16_t(description[i]) : 0;
  const std::vector<uint8_t> data = bytes(1000, 9);
  EXPECT_EQ(save("TessSlot1", data), BGAMESAVE_SAVEOK);
  EXPECT_EQ(nandCurState, 1);
  EXPECT_EQ(bNandBannerFileExists, 1);
  const std::vector<uint8_t> banner = get("banner.bin");
  EXPECT_EQ(banner.size(), size_t(0x60A0 + 0x1200));
  EXPECT_EQ(beGet32(banner.data() + 4), 16u);  // the flag
  EXPECT_EQ(beGet16(banner.data() + 32), u'T');  // the title
  const std::vector<uint8_t> written = get("TessSlot1");
  ASSERT_EQ(written.size(), 96 + data.size());
  // The time of saving comes from the clock and can't be foretold. It is read from the first eight
  // bytes, high word first, and given to the writer, so that the rest can be compared byte for
  // byte.
  const uint64_t time = uint64_t(beGet32(written.data())) << 32 | beGet32(written.data() + 4);
  // The same file as the writer makes (its CRCs computed independently).
  EXPECT_EQ(written, tools::writeSaveFile(time, wide(description), data));
  // Passes when the temporary directory is missing or empty: the finished save must leave no
  // working copy behind.
  EXPECT_FALSE(fs::exists(root + "/tmp") && !fs::is_empty(root + "/tmp"));

  // A second save finds the banner and writes only the save file.
  put("banner.bin", bytes(kWholeBanner, 3));
  EXPECT_EQ(check(BGAMESAVEMODE_SAVE, "Tess"), BGAMESAVE_SAVEYN);
  EXPECT_EQ(bNandBannerFileExists, 1);
  EXPECT_EQ(save("TessSlot2", bytes(10, 1)), BGAMESAVE_SAVEOK);
  EXPECT_EQ(get("banner.bin"), bytes(kWholeBanner, 3));
  std::vector<uint8_t> back(1000);
  EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "Tess"), BGAMESAVE_LOADYN);
  EXPECT_EQ(load("TessSlot1", back), BGAMESAVE_LOADOK);
  EXPECT_EQ(back, data);
  // A save without data to write fails at once.
  std::vector<uint16_t> n = wideZ("TessBad");
  // Calls the library directly, because the save helper always passes a vector's own pointer and
  // size.
  EXPECT_EQ(run(BGAMESAVE_SAVEINPROGRESS, [&] { bGameSaveSave(nullptr, n.data(), 10, &info, -1); }),
            BGAMESAVE_SAVEFAILED);
  EXPECT_FALSE(exists("TessBad"));
  // Saving over an existing name without deleting it first fails.
  EXPECT_EQ(save("TessSlot1", data), BGAMESAVE_SAVEFAILED);
}

TEST_F(SaveTest, SaveWithDeleteIndexDeletesFirstAndSkipsTheSpaceCheck) {
  put("banner.bin", bytes(kWholeBanner, 3));
  put("TessOld", tools::writeSaveFile(5, u"old", bytes(10, 1)));
  EXPECT_EQ(check(BGAMESAVEMODE_SAVE, "Tess"), BGAMESAVE_SAVEYN);
  hostNandSetRoom(4096, 64, 0, 4096);  // a space check would answer "full"
  // Index 0 is TessOld's record from the check above, the only match.
  EXPECT_EQ(save("TessOld", bytes(20, 2), 0), BGAMESAVE_SAVEOK);
  // The old file had 96 + 10 bytes, so 116 shows that it was replaced.
  EXPECT_EQ(get("TessOld").size(), 96u + 20u);
  // An index without a record goes through the space check.
  EXPECT_EQ(save("TessNew", bytes(20, 2), 5), BGAMESAVE_MEDIAFULL_MANAGEYN);
  EXPECT_FALSE(exists("TessNew"));
}

TEST_F(SaveTest, FailedWritesStillSafeClose) {
  put("banner.bin", bytes(kWholeBanner, 3));
  EXPECT_EQ(check(BGAMESAVEMODE_SAVE, "Tess"), BGAMESAVE_SAVEYN);
  struct Case {
    const char* name;
    // The fault number picks what goes wrong: 0 cuts a write to 10 bytes, 1 completes it with an
    // error, 2 stops before the rename and 3 refuses the call itself.
    int fault;
    int status;  // a write the medium had no room for says it is full
  } cases[] = {{"TessShort", 0, BGAMESAVE_SAVEFAILED},
               {"TessFull", 1, BGAMESAVE_MEDIAFULL},
               {"TessRename", 2, BGAMESAVE_SAVEFAILED},
               {"TessRefused", 3, BGAMESAVE_SAVEFAILED}};
  for (const Case& c : cases) {
    if (c.fault == 0) hostNandShortNext(HOST_NAND_WRITE, 10);
    if (c.fault == 1) hostNandFailNext(HOST_NAND_WRITE, NAND_RESULT_MAXBLOCKS);
    if (c.fault == 2) hostNandFailBeforeRename();
    if (c.fault == 3) hostNandRefuseNext(HOST_NAND_WRITE, NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(save(c.name, bytes(100, 1)), c.status) << c.name;
    // A fault that this case didn't use up would otherwise strike the next one.
    hostNandResetControls();
    // A failed new save leaves no file behind, not even the empty one it created.
    EXPECT_FALSE(exists(c.name)) << c.name;
  }
  EXPECT_TRUE(fs::is_empty(root + "/tmp"));
}

TEST_F(SaveTest, LoadChecksLengthAndBothCrcs) {
  const std::vector<uint8_t> data = bytes(200, 11);
  const std::vector<uint8_t> good = tools::writeSaveFile(77, u"Level 2", data);
  // Each damaged case changes one thing. For the size and format words the header's CRC is worked
  // out again, so only the check of the field itself can refuse them; the two flipped bits leave
  // the CRCs as they were.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int status;
  } cases[] = {
      {"good", good, BGAMESAVE_LOADOK},
      // Cut short, as a save stopped part-way leaves it: damaged, so that the menu offers to delete it.
      {"empty", {}, BGAMESAVE_LOADFAILEDCRC},
      {"95 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 95), BGAMESAVE_LOADFAILEDCRC},
      {"one byte less", std::vector<uint8_t>(good.begin(), good.end() - 1), BGAMESAVE_LOADFAILEDCRC},
      {"one byte more", [&] { auto f = good; f.push_back(0); return f; }(), BGAMESAVE_LOADFAILEDCRC},
      // Zeros pass both CRCs (0 over zeros), but not the format and size the header was written with.
      {"zeroed", std::vector<uint8_t>(good.size(), 0), BGAMESAVE_LOADFAILEDCRC},
      {"size word", [&] { auto f = good; bePut32(f.data() + 0x0C, 100); bePut32(f.data() + 0x5C, bkCRC32(f.data(), 0x5C, 0)); return f; }(), BGAMESAVE_LOADFAILEDCRC},
      {"format word", [&] { auto f = good; bePut32(f.data() + 0x08, 3); bePut32(f.data() + 0x5C, bkCRC32(f.data(), 0x5C, 0)); return f; }(), BGAMESAVE_LOADFAILEDCRC},
      {"description bit", [&] { auto f = good; f[0x14] ^= 0x10; return f; }(), BGAMESAVE_LOADFAILEDCRC},
      {"data bit", [&] { auto f = good; f[0x60 + 150] ^= 0x01; return f; }(), BGAMESAVE_LOADFAILEDCRC},
  };
  for (const Case& c : cases) {
    put("TessL", c.file);
    // Run for every case, since the file behind the name has changed and the load should meet a
    // fresh listing.
    EXPECT_EQ(check(BGAMESAVEMODE_LOAD, "Tess"), BGAMESAVE_LOADYN) << c.what;
    std::vector<uint8_t> out(data.size());
    EXPECT_EQ(load("TessL", out), c.status) << c.what;
    if (c.status == BGAMESAVE_LOADOK) {
      EXPECT_EQ(out, data);
    }
  }
  std::vector<uint8_t> out(data.size());
  EXPECT_EQ(load("TessMissing", out), BGAMESAVE_LOADNOTFOUND);
  // A short read of the data fails the load.
  put("TessL", good);
  check(BGAMESAVEMODE_LOAD, "Tess");
  hostNandShortNext(HOST_NAND_READ, 0x60);
  EXPECT_EQ(load("TessL", out), BGAMESAVE_LOADOK);  // the header read is the one cut, to its own size
  hostNandResetControls();
  // The check has listed TessL, so an open that now reports no such file is a failure. A name the
  // check never listed, such as TessMissing, gives LOADNOTFOUND instead.
  hostNandFailNext(HOST_NAND_OPEN, NAND_RESULT_NOEXISTS);
  EXPECT_EQ(load("TessL", out), BGAMESAVE_LOADFAILED);
}

TEST_F(SaveTest, Delete) {
  put("TessD", tools::writeSaveFile(1, u"d", bytes(4, 1)));
  EXPECT_EQ(remove("TessD"), BGAMESAVE_DELETEOK);
  EXPECT_FALSE(exists("TessD"));
  // The file is gone by now, and deleting a missing one is reported as a failure.
  EXPECT_EQ(remove("TessD"), BGAMESAVE_DELETEFAILED);
}

TEST_F(SaveTest, ActiveAndPollDispatch) {
  struct Case {
    // The sign tells the kinds of work apart: 1 while loading, -1 while saving or deleting, 0 for
    // a media check or a finished operation.
    int status, active;
  } cases[] = {{BGAMESAVE_LOADINPROGRESS, 1}, {BGAMESAVE_SAVEINPROGRESS, -1}, {BGAMESAVE_DELETEINPROGRESS, -1},
               {BGAMESAVE_CHECKINGMEDIA, 0}, {BGAMESAVE_SAVEOK, 0}};
  for (const Case& c : cases) {
    bCurrentGameSaveStatus = c.status;
    EXPECT_EQ(bGameSaveActive(), c.active);
  }
  // The menu's request through biGameSaveGetStatus.
  put("TessM", tools::writeSaveFile(1, u"menu", bytes(4, 1)));
  std::vector<uint16_t> prefix = wideZ("Tess");
  // The global points into a local vector, so it must be cleared before the test returns or it
  // would dangle.
  bGameSavePrefix = prefix.data();
  bCurrentGameSaveMode = BGAMESAVEMODE_LOAD;
  bCurrentGameSaveStatus = BGAMESAVE_CHECKINGMEDIA;
  nandCurState = 0;
  int status = BGAMESAVE_CHECKINGMEDIA;
  for (int i = 0; i < 100 && status == BGAMESAVE_CHECKINGMEDIA; ++i) {
    // Each call moves the check on by one step and returns the status; the pump after it completes
    // the NAND call, as in run.
    status = biGameSaveGetStatus(entries, 64, &found, &info);
    hostNandPump();
  }
  EXPECT_EQ(status, BGAMESAVE_LOADYN);
  EXPECT_EQ(found, 1);
  bGameSavePrefix = nullptr;
}

TEST_F(SaveTest, BannerLengthFollowsTheIcons) {
  static NANDBanner banner;
  _TBTexture icon{};
  struct Case {
    // A fixed part of 0x60A0 bytes and 0x1200 for each icon, up to eight: 0x60A0 + 8 * 0x1200 =
    // 0xF0A0, so 12 frames give no more than 8.
    int frames, length;
  } cases[] = {{1, 0x60A0 + 0x1200}, {3, 0x60A0 + 3 * 0x1200}, {8, 0xF0A0}, {12, 0xF0A0}};
  for (const Case& c : cases) {
    icon.frameCount = uint8_t(c.frames);
    EXPECT_EQ(nandPrepareBanner(&banner, nullptr, &icon, "Title", "Comment"), c.length) << c.frames;
  }
  // No icon texture still counts as one icon.
  EXPECT_EQ(nandPrepareBanner(&banner, nullptr, nullptr, std::string(40, 'T').c_str(), "C"), 0x60A0 + 0x1200);
  EXPECT_EQ(beGet32(banner.flag), 16u);
  // The title of 40 is cut to 31 characters of two bytes: the last stands at byte 60, the
  // terminator at byte 62, and the second line is untouched.
  EXPECT_EQ(beGet16(banner.comment[0] + 60), u'T');
  EXPECT_EQ(beGet16(banner.comment[0] + 62), 0);
  EXPECT_EQ(beGet16(banner.comment[1]), u'C');
}
// The pictures come from the textures' first rows as far as they reach; a texture narrower than a byte a
// row gives none (a fuzzed one-texel-wide 4-bit texture once had a slot's worth read past its pixels).
TEST_F(SaveTest, BannerPicturesCopyNoMoreThanTheTextureHolds) {
  static NANDBanner banner;
  struct Case {
    int format, width, height;
    // The expected count is bytes a row times rows. Format 16 at 16 x 4 gives 32 * 4 = 128; format
    // 22 has half a byte a texel, so a width of 1 gives 0 and 8 x 8 gives 4 * 8 = 32.
    size_t copied;
  } cases[] = {{16, 16, 4, 16 * 2 * 4}, {22, 1, 8, 0}, {22, 8, 8, 4 * 8}, {15, 192, 64, 0x6000}};
  for (const Case& c : cases) {
    // Four bytes a texel is more than these formats use, so copying too much stays within the
    // buffer and shows as extra 0xAB bytes in the count.
    std::vector<uint8_t> pixels(size_t(c.width) * c.height * 4, 0xAB);
    _TBTexture picture{};
    picture.format = c.format;
    picture.width = c.width;
    picture.height = c.height;
    picture.frameCount = 1;
    picture.pixelsPerFrame = c.width * c.height;
    picture.pixels = pixels.data();
    // Cleared for each case, or the bytes of a larger picture before it would be counted as
    // copied.
    std::memset(&banner, 0, sizeof banner);
    nandPrepareBanner(&banner, &picture, nullptr, "Title", "Comment");
    size_t copied = 0;
    while (copied < sizeof banner.bannerTexture && banner.bannerTexture[copied] == 0xAB) ++copied;
    EXPECT_EQ(copied, c.copied) << c.format << " " << c.width << "x" << c.height;
  }
}
}  // namespace

namespace {
// A "banner.bin" of another length than the banner (one a stopped first save cut short, an empty one) is
// taken as missing: the space check counts it, and the next save writes it again whole.
TEST_F(SaveTest, ABannerNotWholeIsWrittenAgainByTheNextSave) {
  // An empty file, a short one, and one byte either side of the whole length, since the length is
  // what decides.
  for (size_t length : {size_t(0), size_t(100), kWholeBanner - 1, kWholeBanner + 1}) {
    SCOPED_TRACE(length);
    // Each round needs an empty directory: TessSlot1 from the round before would make the save
    // fail, as its name would be taken.
    fs::remove_all(dir);
    fs::create_directories(dir);
    put("banner.bin", bytes(length, 5));
    EXPECT_EQ(check(BGAMESAVEMODE_SAVE, "Tess"), BGAMESAVE_SAVEYN);
    EXPECT_EQ(bNandBannerFileExists, 0);
    EXPECT_EQ(save("TessSlot1", bytes(100, 9)), BGAMESAVE_SAVEOK);
    EXPECT_EQ(get("banner.bin").size(), kWholeBanner);
    EXPECT_EQ(bNandBannerFileExists, 1);
    // The save set the flag itself; checking again shows that the banner now on disk is also
    // recognised as whole.
    EXPECT_EQ(check(BGAMESAVEMODE_SAVE, "Tess"), BGAMESAVE_SAVEYN);
    EXPECT_EQ(bNandBannerFileExists, 1);
  }
}
}  // namespace
