/*
 * Drives the host-backed NAND library through its asynchronous calls and checks both the reported
 * results and the real files left under a temporary root directory. In most tests a call is only
 * queued when issued; hostNandPump() then runs its completion, and record() carries the result
 * into the fixture's Done through the command block's userData. Root, manual mode, injected faults
 * and room belong to the library rather than to the fixture, so SetUp sets them anew for each
 * test. One test turns manual mode off to let the library's own thread complete the call.
 */
#include "platform/nand/nand.h"
#include "platform/host/host_options.h"
#include "platform/os/os_system.h"
#include "platform/os/os_thread.h"
#include "platform/os/os_time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// The initial 1 means that no completion has come yet; it differs from NAND_RESULT_OK, so a
// callback that never ran cannot pass for success.
struct Done {
  int32_t result = 1;
  int calls = 0;
};
// Needs userData to point at a Done. The worker thread test leaves its block's userData unset,
// which is why it passes a callback of its own.
void record(int32_t result, NANDCommandBlock* block) {
  auto* d = static_cast<Done*>(block->userData);
  d->result = result;
  ++d->calls;
}

// One block and one file are shared by a test's calls, so each call must have completed before the
// next is issued.
struct NandHost : ::testing::Test {
  std::string root;
  Done done;
  NANDCommandBlock block;
  NANDFileInfo file;
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tess_nandhost_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    hostNandSetRoot(root);
    hostNandSetManual(true);
    // Clears what an earlier test left behind: InjectedResults, for one, ends with the medium
    // still full.
    hostNandResetControls();
    block.userData = &done;
  }
  void TearDown() override {
    // A completion still queued points at this fixture's block and done, so it has to run before
    // they are destroyed.
    hostNandPump();
    fs::remove_all(root);
  }
  // Issues a call and completes it: the completion result.
  int32_t complete(int32_t issued) {
    EXPECT_EQ(issued, NAND_RESULT_OK);
    // The argument was evaluated before this body, so the call is already issued. Zeroing the
    // counter here loses nothing, because in manual mode the completion waits for the pump.
    done.calls = 0;
    hostNandPump();
    EXPECT_EQ(done.calls, 1);
    // For reads and writes this is a byte count and for seeks the new position; otherwise it is a
    // result code.
    return done.result;
  }
  // Reads the host file directly, past the library. A missing file also gives "", so callers that
  // must tell missing from empty use fs::exists.
  std::string slurp(const std::string& nandPath) {
    std::ifstream in(root + nandPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(NandHost, PathsAreChecked) {
  EXPECT_EQ(hostNandHostPath("/title/abc"), root + "/title/abc");
  EXPECT_EQ(hostNandHostPath("relative"), "");
  EXPECT_EQ(hostNandHostPath("/a/../b"), "");
  // The name has 13 characters, one more than the 12-character names used in the next case.
  EXPECT_EQ(hostNandHostPath("/a/thirteenchars"), "");
  // Five times a slash and 12 characters makes 65. Each name is short enough by itself, so the
  // refusal comes from the total length.
  EXPECT_EQ(hostNandHostPath(("/" + std::string(12, 'a') + "/" + std::string(12, 'b') + "/" + std::string(12, 'c') +
                              "/" + std::string(12, 'd') + "/" + std::string(12, 'e')).c_str()),
            "");  // 65 characters
  // The refusal is the return value of the call itself, so it is compared directly; complete()
  // would expect the issue to succeed.
  EXPECT_EQ(NANDOpenAsync("/bad/../x", &file, NAND_ACCESS_READ, record, &block), NAND_RESULT_INVALID);
  char dir[NAND_MAX_PATH + 1];
  EXPECT_EQ(NANDGetCurrentDir(dir), NAND_RESULT_OK);
  EXPECT_EQ(dir[0], '/');
}

TEST_F(NandHost, CreateWriteReadSeekDelete) {
  EXPECT_EQ(complete(NANDOpenAsync("/d/f", &file, NAND_ACCESS_READ, record, &block)), NAND_RESULT_NOEXISTS);
  // Nothing has made /d beforehand; the creation succeeds all the same.
  EXPECT_EQ(complete(NANDCreateAsync("/d/f", 0x34, 0, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(complete(NANDCreateAsync("/d/f", 0x34, 0, record, &block)), NAND_RESULT_EXISTS);
  EXPECT_EQ(complete(NANDOpenAsync("/d/f", &file, NAND_ACCESS_RW, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(complete(NANDWriteAsync(&file, "hello world", 11, record, &block)), 11);
  EXPECT_EQ(complete(NANDSeekAsync(&file, 0, NAND_SEEK_END, record, &block)), 11);
  EXPECT_EQ(complete(NANDSeekAsync(&file, 6, NAND_SEEK_SET, record, &block)), 6);
  // The zeros terminate the string compared below, since the read delivers only characters.
  char buffer[16] = {};
  // From position 6 the file holds "world"; of the 5 bytes asked for, 3 arrive, giving "wor".
  hostNandShortNext(HOST_NAND_READ, 3);
  EXPECT_EQ(complete(NANDReadAsync(&file, buffer, 5, record, &block)), 3);
  EXPECT_STREQ(buffer, "wor");
  EXPECT_EQ(complete(NANDCloseAsync(&file, record, &block)), NAND_RESULT_OK);
  uint32_t count = 0;
  // With a null name buffer the call only counts the entries.
  EXPECT_EQ(complete(NANDReadDirAsync("/d", nullptr, &count, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(complete(NANDDeleteAsync("/d/f", record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(complete(NANDDeleteAsync("/d/f", record, &block)), NAND_RESULT_NOEXISTS);
}

// A FIFO, folder or device under a save's name is no file: both opens refuse it at once (a FIFO once held
// open() until a writer came). Run in a child with an alarm, so that an open that blocks fails the test.
TEST_F(NandHost, OnlyFilesOpen) {
  fs::create_directories(root + "/d/folder");
  ASSERT_EQ(mkfifo((root + "/d/pipe").c_str(), 0644), 0);
  // A link to a device gives a device under a save's name without the privileges that mknod would
  // need.
  fs::create_symlink("/dev/zero", root + "/d/zero");
  // Only the forking thread exists in the child, so the calls there are completed by the child's
  // own pump.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGALRM ends a blocked child by signal, which makes WIFEXITED false in the parent.
    alarm(10);
    // Test failures recorded in the child would not reach the parent, so they are counted and
    // returned as the exit status. The most is 3 names * 2 accesses * 2 opens * 2 checks = 24,
    // which fits in a status byte.
    int wrong = 0;
    for (const char* name : {"/d/folder", "/d/pipe", "/d/zero"}) {
      for (uint8_t access : {NAND_ACCESS_READ, NAND_ACCESS_WRITE}) {
        done.result = 1;
        if (NANDOpenAsync(name, &file, access, record, &block) != NAND_RESULT_OK) ++wrong;
        hostNandPump();
        if (done.result != NAND_RESULT_ACCESS) ++wrong;
        // Without this reset the refusal of the plain open would still be stored and could pass
        // for that of the safe open.
        done.result = 1;
        if (NANDSafeOpenAsync(name, &file, access, nullptr, 0, record, &block) != NAND_RESULT_OK) ++wrong;
        hostNandPump();
        if (done.result != NAND_RESULT_ACCESS) ++wrong;
      }
    }
    // Returning instead would run TearDown in the child and remove the directory the parent still
    // uses.
    _exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "an open blocked";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "opens that did not refuse";
}

TEST_F(NandHost, ReadDirNamesZeroSeparated) {
  for (const char* n : {"b", "a", "ccc"}) EXPECT_EQ(complete(NANDCreateAsync(("/d/" + std::string(n)).c_str(), 0x34, 0, record, &block)), 0);
  char names[3 * 13];
  // On entry the count is the number of names wanted, on return the number given: 2, although
  // three files exist.
  uint32_t count = 2;
  EXPECT_EQ(complete(NANDReadDirAsync("/d", names, &count, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_STREQ(names, "a");
  // The buffer holds "a", a zero, then "b", so the second name starts at offset 2. The files were
  // created as b, a, ccc, so the names come back sorted.
  EXPECT_STREQ(names + 2, "b");
}

TEST_F(NandHost, SafeWriteReplacesOnlyOnClose) {
  ASSERT_EQ(complete(NANDCreateAsync("/d/s", 0x34, 0, record, &block)), 0);
  ASSERT_EQ(complete(NANDSafeOpenAsync("/d/s", &file, NAND_ACCESS_WRITE, nullptr, 0, record, &block)), 0);
  EXPECT_EQ(complete(NANDWriteAsync(&file, "first", 5, record, &block)), 5);
  EXPECT_EQ(slurp("/d/s"), "");  // not in place before the close
  EXPECT_EQ(complete(NANDSafeCloseAsync(&file, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(slurp("/d/s"), "first");
  // A failure between the write and the rename keeps the old contents.
  ASSERT_EQ(complete(NANDSafeOpenAsync("/d/s", &file, NAND_ACCESS_WRITE, nullptr, 0, record, &block)), 0);
  EXPECT_EQ(complete(NANDWriteAsync(&file, "second", 6, record, &block)), 6);
  hostNandFailBeforeRename();
  EXPECT_NE(complete(NANDSafeCloseAsync(&file, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(slurp("/d/s"), "first");
  // The failed close must also remove the temporary copy that held "second".
  EXPECT_TRUE(fs::is_empty(root + "/tmp"));
  // A safe open needs the file to exist.
  EXPECT_EQ(complete(NANDSafeOpenAsync("/d/none", &file, NAND_ACCESS_WRITE, nullptr, 0, record, &block)),
            NAND_RESULT_NOEXISTS);
}

TEST_F(NandHost, InjectedResults) {
  // A refusal is returned by the issuing call, here twice before the third attempt goes through;
  // hostNandFailNext below lets the issue succeed and delivers its error through the callback.
  hostNandRefuseNext(HOST_NAND_CREATE, NAND_RESULT_BUSY, 2);
  EXPECT_EQ(NANDCreateAsync("/d/x", 0x34, 0, record, &block), NAND_RESULT_BUSY);
  EXPECT_EQ(NANDCreateAsync("/d/x", 0x34, 0, record, &block), NAND_RESULT_BUSY);
  EXPECT_EQ(complete(NANDCreateAsync("/d/x", 0x34, 0, record, &block)), NAND_RESULT_OK);
  // The file was just created, so this result can only come from the injection.
  hostNandFailNext(HOST_NAND_OPEN, NAND_RESULT_NOEXISTS);
  EXPECT_EQ(complete(NANDOpenAsync("/d/x", &file, NAND_ACCESS_READ, record, &block)), NAND_RESULT_NOEXISTS);
  // A full medium: writes fail, a check answers full, no file can be made.
  hostNandSetRoom(0, 0, 100, 100);
  uint32_t answer = 0;
  // The check itself succeeds even when there is no room; the shortage is told by the bits in
  // answer.
  EXPECT_EQ(complete(NANDCheckAsync(1, 1, &answer, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(answer, NAND_CHECK_HOME_NOSPACE | NAND_CHECK_HOME_NOINODE);
  EXPECT_EQ(complete(NANDCreateAsync("/d/y", 0x34, 0, record, &block)), NAND_RESULT_MAXFILES);
  ASSERT_EQ(complete(NANDOpenAsync("/d/x", &file, NAND_ACCESS_WRITE, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(complete(NANDWriteAsync(&file, "z", 1, record, &block)), NAND_RESULT_MAXBLOCKS);
  EXPECT_EQ(complete(NANDCloseAsync(&file, record, &block)), NAND_RESULT_OK);
}

TEST_F(NandHost, TheRoomOptionIsTheDefaultRoom) {
  HostOptions options = hostOptions();
  options.nandRoomBlocks = 0;
  options.nandRoomFiles = 0;
  hostSetOptions(options);
  // Drops the room in force so that the default applies again, which the options now put at no
  // blocks and no files.
  hostNandResetControls();
  uint32_t answer = 0;
  EXPECT_EQ(complete(NANDCheckAsync(1, 1, &answer, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(answer, NAND_CHECK_HOME_NOSPACE | NAND_CHECK_HOME_NOINODE);
  // With -1 in both the check finds no shortage. This also keeps the zeros from reaching later
  // tests, as the options outlive the fixture.
  options.nandRoomBlocks = options.nandRoomFiles = -1;
  hostSetOptions(options);
  hostNandResetControls();
  EXPECT_EQ(complete(NANDCheckAsync(1, 1, &answer, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(answer, 0u);
}

TEST_F(NandHost, WorkerThreadCompletesAtInterruptLevel) {
  hostNandSetManual(false);
  // Static, so that the lambda needs no capture and still converts to a plain callback pointer;
  // atomic, because another thread writes them.
  static std::atomic<int> level{-1};
  static std::atomic<int> result{1};
  NANDCommandBlock b;
  ASSERT_EQ(NANDCreateAsync("/d/w", 0x34, 0, [](int32_t r, NANDCommandBlock*) {
              // Stored before result, so once the loop below sees result change, level is set too.
              level = OSInterruptsEnabled() ? 1 : 0;
              result = r;
            }, &b),
            NAND_RESULT_OK);
  // Waits about two seconds at most, in steps of one millisecond.
  for (int i = 0; i < 2000 && result == 1; ++i) OSSleepTicks(OSMillisecondsToTicks(1));
  EXPECT_EQ(result, NAND_RESULT_OK);
  EXPECT_EQ(level, 0);
  hostNandSetManual(true);
}
}  // namespace

// A fresh medium presents the title's data directory as the console's does, and the copies that safe
// writes of a stopped program left behind are gone once the library starts; a running program's stay.
TEST_F(NandHost, StartOnAFreshOrLitteredMedium) {
  char current[NAND_MAX_PATH + 1];
  NANDGetCurrentDir(current);
  EXPECT_TRUE(fs::is_directory(root + current));

  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // Reaping the child matters: until then its process id still exists and would count as a running
  // program.
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  fs::create_directories(root + "/tmp");
  const std::string stale = root + "/tmp/safe" + std::to_string(gone) + "_3";
  // Carries this process's own id, so its owner is running; the number after the underscore plays
  // no part in the expectation.
  const std::string live = root + "/tmp/safe" + std::to_string(getpid()) + "_9";
  const std::string other = root + "/tmp/notes";
  for (const std::string& f : {stale, live, other}) std::ofstream(f) << "copy";
  hostNandSetRoot(root);  // the library starts again on this medium
  NANDGetCurrentDir(current);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
}

namespace {
// A created file is on the medium only once written whole: a run stopped before that (the library started
// again on the medium) finds nothing; a plain open for writing puts it there empty.
TEST_F(NandHost, ACreatedFileReachesTheMediumWhole) {
  ASSERT_EQ(complete(NANDCreateAsync("/d/new", 0x34, 0, record, &block)), 0);
  EXPECT_FALSE(fs::exists(root + "/d/new"));
  // The library already knows the name although the host directory does not show it yet.
  EXPECT_EQ(complete(NANDCreateAsync("/d/new", 0x34, 0, record, &block)), NAND_RESULT_EXISTS);
  ASSERT_EQ(complete(NANDSafeOpenAsync("/d/new", &file, NAND_ACCESS_WRITE, nullptr, 0, record, &block)), 0);
  EXPECT_EQ(complete(NANDWriteAsync(&file, "whole", 5, record, &block)), 5);
  EXPECT_FALSE(fs::exists(root + "/d/new"));
  hostNandSetRoot(root);  // stopped here: the next run
  EXPECT_FALSE(fs::exists(root + "/d/new"));
  // Before the restart the same name answered EXISTS; the pending creation has been forgotten
  // along with the unfinished write.
  EXPECT_EQ(complete(NANDOpenAsync("/d/new", &file, NAND_ACCESS_READ, record, &block)), NAND_RESULT_NOEXISTS);
  ASSERT_EQ(complete(NANDCreateAsync("/d/new", 0x34, 0, record, &block)), 0);
  ASSERT_EQ(complete(NANDSafeOpenAsync("/d/new", &file, NAND_ACCESS_WRITE, nullptr, 0, record, &block)), 0);
  EXPECT_EQ(complete(NANDWriteAsync(&file, "whole", 5, record, &block)), 5);
  EXPECT_EQ(complete(NANDSafeCloseAsync(&file, record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(slurp("/d/new"), "whole");
  // Deleted before it was written, it was never there.
  ASSERT_EQ(complete(NANDCreateAsync("/d/gone", 0x34, 0, record, &block)), 0);
  EXPECT_EQ(complete(NANDDeleteAsync("/d/gone", record, &block)), NAND_RESULT_OK);
  EXPECT_EQ(complete(NANDDeleteAsync("/d/gone", record, &block)), NAND_RESULT_NOEXISTS);
  ASSERT_EQ(complete(NANDCreateAsync("/d/plain", 0x34, 0, record, &block)), 0);
  ASSERT_EQ(complete(NANDOpenAsync("/d/plain", &file, NAND_ACCESS_WRITE, record, &block)), 0);
  // The open alone puts the file there, before anything is written.
  EXPECT_TRUE(fs::exists(root + "/d/plain"));
  EXPECT_EQ(complete(NANDCloseAsync(&file, record, &block)), NAND_RESULT_OK);
}
}  // namespace
