/*
 * Runs the disc calls against a temporary host folder that stands in for the disc. The fixture
 * fills it with one 200-byte file, points the disc layer at it and undoes both afterwards.
 * Synchronous calls are judged by their return value; asynchronous ones report through callbacks
 * into shared atomics, which a test reads once hostDvdWaitIdle or DVDCancel has returned. Disc
 * root, drive status and the disc-is-game flag outlive a single test, so whatever changes one has
 * to set it back.
 */
#include "platform/dvd/dvd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/os/os.h"

namespace {
class Disc : public ::testing::Test {
 protected:
  // The file is 100 'a' followed by 100 'b', so byte 99 is the last 'a' and byte 100 the first
  // 'b'. Tests find out from that edge whether a read began at the right offset.
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/discXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    previous = hostDvdRoot();
    mkdir((root + "/PACKAGES_REV").c_str(), 0755);
    write("PACKAGES_REV/Town.rev", std::string(100, 'a') + std::string(100, 'b'));
    hostDvdSetRoot(root);
    DVDInit();
  }
  // The drive goes back to ready first, because a request held by an open cover would otherwise
  // keep the wait from ending. The root and the file go after the wait, when no request can still
  // be using them. rmdir removes empty folders only, so a test has to delete the extra files it
  // made.
  void TearDown() override {
    hostDvdSetDriveStatus(DVD_STATE_END);
    hostDvdWaitIdle();
    hostDvdSetRoot(previous);
    std::remove((root + "/PACKAGES_REV/Town.rev").c_str());
    rmdir((root + "/PACKAGES_REV").c_str());
    rmdir(root.c_str());
  }
  void write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen((root + "/" + path).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string root, previous;
};

TEST_F(Disc, PathsAreMatchedWithoutCaseAndStayOnTheDisc) {
  DVDFileInfo f;
  // One file under four spellings: as stored, with a leading slash and other case, with a
  // backslash, and with "." and a doubled slash.
  for (const char* path : {"PACKAGES_REV/Town.rev", "/packages_rev/TOWN.REV", "packages_rev\\town.rev",
                           "./PACKAGES_REV//Town.rev"}) {
    ASSERT_TRUE(DVDOpen(path, &f)) << path;
    EXPECT_EQ(DVDGetLength(&f), 200u);
    EXPECT_TRUE(DVDClose(&f));
  }
  // A ".." is refused even where the path would lead back to a file on the disc, as in the third
  // entry. A folder and an empty path do not open either.
  for (const char* path : {"PACKAGES_REV/none.rev", "PACKAGES_REV", "PACKAGES_REV/../PACKAGES_REV/Town.rev", "",
                           "../etc/passwd"})
    EXPECT_FALSE(DVDOpen(path, &f)) << path;
  // After the failed opens there is nothing open in f, so closing it fails too.
  EXPECT_FALSE(DVDClose(&f));
}

// What is in a file's place decides why an open fails; none of them blocks (a FIFO once held open()).
TEST_F(Disc, OpenSaysWhyItFailed) {
  ASSERT_EQ(mkdir((root + "/folder").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (root + "/zero").c_str()), 0);
  ASSERT_EQ(symlink((root + "/nowhere").c_str(), (root + "/dangling").c_str()), 0);
  const struct {
    const char* path;
    const char* why;
  } cases[] = {{"absent", "not found"},
               {"folder", "is not a regular file"},
               {"pipe", "is not a regular file"},
               {"zero", "is not a regular file"},
               {"dangling", "cannot be read"}};
  DVDFileInfo f;
  for (const auto& c : cases) {
    EXPECT_FALSE(DVDOpen(c.path, &f)) << c.path;
    ASSERT_NE(hostDvdOpenFailure(), nullptr) << c.path;
    EXPECT_STREQ(hostDvdOpenFailure(), c.why) << c.path;
  }
  ASSERT_TRUE(DVDOpen("PACKAGES_REV/Town.rev", &f));
  // A successful open clears the reason left by the failure before it.
  EXPECT_EQ(hostDvdOpenFailure(), nullptr);
  DVDClose(&f);
  for (const char* name : {"/folder", "/pipe", "/zero", "/dangling"}) std::remove((root + name).c_str());
}

// A file without read permission cannot be read. Root reads it anyway, so as root the open runs in a
// child that has given root up.
TEST_F(Disc, FileWithoutReadPermissionCannotBeRead) {
  write("locked.rev", "secret");
  ASSERT_EQ(chmod((root + "/locked.rev").c_str(), 0), 0);
  // mkdtemp makes the folder with mode 0700. Without this the child, no longer root, could not
  // even enter it, and the open would not fail on account of the file's own mode.
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  // The return values double as the child's exit status, so both branches below end in the same
  // check.
  auto attempt = [] {
    DVDFileInfo f;
    if (DVDOpen("locked.rev", &f)) return 1;
    const char* why = hostDvdOpenFailure();
    return why && std::string(why) == "cannot be read" ? 0 : 2;
  };
  int result = 0;
  if (geteuid() != 0) {
    result = attempt();
  } else {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The group is given up before the user, since setgid needs the rights that setuid takes away.
    // _exit leaves without running the exit handlers and stream flushes that belong to the
    // parent's test run.
    if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? attempt() : 3);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    result = WEXITSTATUS(status);
  }
  EXPECT_EQ(result, 0) << "1: opened, 2: another reason, 3: could not give root up";
  std::remove((root + "/locked.rev").c_str());
}

TEST_F(Disc, ReadsRunToTheEndOfTheLastSector) {
  DVDFileInfo f;
  ASSERT_TRUE(DVDOpen("PACKAGES_REV/Town.rev", &f));
  std::vector<unsigned char> buf(256, 0xEE);
  // Bytes 96 to 127 are read, so buf[3] is byte 99 and buf[4] is byte 100, the edge between the
  // letters.
  EXPECT_EQ(DVDReadPrio(&f, buf.data(), 32, 96, 2), 32);
  EXPECT_EQ(buf[3], 'a');
  EXPECT_EQ(buf[4], 'b');
  // 200 bytes: a read of 224 is the whole last sector, the bytes past the end read as 0.
  EXPECT_EQ(DVDReadPrio(&f, buf.data(), 224, 0, 2), 224);
  EXPECT_EQ(buf[199], 'b');
  EXPECT_EQ(buf[200], 0);
  EXPECT_EQ(buf[223], 0);
  EXPECT_EQ(buf[224], 0xEE);
  // 256 goes beyond 224, which is 200 rounded up to a multiple of 32. The whole read fails instead
  // of being cut short.
  EXPECT_EQ(DVDReadPrio(&f, buf.data(), 256, 0, 2), DVD_RESULT_FATAL_ERROR);
  EXPECT_EQ(DVDReadPrio(&f, buf.data(), 32, -32, 2), DVD_RESULT_FATAL_ERROR);
  // A file that shrinks on the host after it was opened fails the reads that reach the lost bytes.
  ASSERT_EQ(truncate((root + "/PACKAGES_REV/Town.rev").c_str(), 150), 0);
  // The first read ends at byte 128, within the 150 left. The second would need bytes up to 192
  // and fails, although the length taken at opening still covers it.
  EXPECT_EQ(DVDReadPrio(&f, buf.data(), 64, 64, 2), 64);
  EXPECT_EQ(DVDReadPrio(&f, buf.data(), 64, 128, 2), DVD_RESULT_FATAL_ERROR);
  DVDClose(&f);
}

// 1234 is a marker that none of the expected results equals, so a test can tell "not called yet"
// from a result.
std::atomic<int32_t> lastResult{1234};
std::atomic<bool> calledAtInterruptLevel{false};
// The level is stored before the result, so whoever sees the new result also sees the level that
// belongs to it.
void readDone(int32_t result, DVDFileInfo*) {
  calledAtInterruptLevel = !OSInterruptsEnabled();
  lastResult = result;
}
void checkDone(int32_t result, DVDCommandBlock*) { lastResult = result; }

TEST_F(Disc, AsynchronousReadsCallBackAtInterruptLevel) {
  DVDFileInfo f;
  ASSERT_TRUE(DVDOpen("PACKAGES_REV/Town.rev", &f));
  std::vector<unsigned char> buf(64);
  lastResult = 1234;
  ASSERT_TRUE(DVDReadAsyncPrio(&f, buf.data(), 64, 64, readDone, 2));
  hostDvdWaitIdle();
  EXPECT_EQ(lastResult.load(), 64);
  EXPECT_TRUE(calledAtInterruptLevel.load());
  // The read began at byte 64, so buf[35] is byte 99 and buf[36] is byte 100.
  EXPECT_EQ(buf[35], 'a');
  EXPECT_EQ(buf[36], 'b');
  EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_END);
  ASSERT_TRUE(DVDSeekAsyncPrio(&f, 150, readDone, 2));
  hostDvdWaitIdle();
  EXPECT_EQ(lastResult.load(), DVD_RESULT_GOOD);
  // The file has 200 bytes, so 201 is past its end. The request is still accepted, and the failure
  // arrives through the callback.
  ASSERT_TRUE(DVDSeekAsyncPrio(&f, 201, readDone, 2));
  hostDvdWaitIdle();
  EXPECT_EQ(lastResult.load(), DVD_RESULT_FATAL_ERROR);
  DVDClose(&f);
}

TEST_F(Disc, AnOpenCoverHoldsRequestsAndCancelStopsThem) {
  DVDFileInfo f;
  ASSERT_TRUE(DVDOpen("PACKAGES_REV/Town.rev", &f));
  std::vector<unsigned char> buf(32);
  hostDvdSetDriveStatus(DVD_STATE_COVER_OPEN);
  lastResult = 1234;
  ASSERT_TRUE(DVDReadAsyncPrio(&f, buf.data(), 32, 0, readDone, 2));
  // Gives a worker thread time to serve the read by mistake; the marker must still be there
  // afterwards.
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_EQ(lastResult.load(), 1234);
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
  EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_WAITING);
  DVDCancel(&f.cb);
  // There is no wait before this check: the callback has to have run by the time DVDCancel
  // returns.
  EXPECT_EQ(lastResult.load(), DVD_RESULT_CANCELED);
  EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_CANCELED);

  // The same file record takes a new request after the cancel, without being opened again.
  ASSERT_TRUE(DVDReadAsyncPrio(&f, buf.data(), 32, 0, readDone, 2));
  hostDvdSetDriveStatus(DVD_STATE_END);  // cover closed: the read goes ahead
  hostDvdWaitIdle();
  EXPECT_EQ(lastResult.load(), 32);

  hostDvdSetDriveStatus(DVD_STATE_FATAL_ERROR);
  // A drive in the fatal state still accepts the request and reports the error through the
  // callback.
  ASSERT_TRUE(DVDReadAsyncPrio(&f, buf.data(), 32, 0, readDone, 2));
  hostDvdWaitIdle();
  EXPECT_EQ(lastResult.load(), DVD_RESULT_FATAL_ERROR);
  hostDvdSetDriveStatus(DVD_STATE_END);
  DVDClose(&f);
}

TEST_F(Disc, DiscCheckReportsWhetherTheDiscIsTheGames) {
  DVDCommandBlock block{};
  lastResult = 1234;
  ASSERT_TRUE(DVDCheckDiskAsync(&block, checkDone));
  hostDvdWaitIdle();
  EXPECT_EQ(lastResult.load(), 1);
  hostDvdSetDiskIsGame(false);
  ASSERT_TRUE(DVDCheckDiskAsync(&block, checkDone));
  hostDvdWaitIdle();
  // Set back after the wait, so that the second check has already seen the false, and before the
  // test ends, because TearDown does not restore this flag.
  hostDvdSetDiskIsGame(true);
  EXPECT_EQ(lastResult.load(), 0);
}
}  // namespace
