// Saves stopped for good: a child process writes a first save or replaces one and is sent SIGKILL
// at points spread over its write. Afterwards the old save or the new one loads whole, never a
// mix; a first save leaves nothing or whole files (no empty save, no banner cut short), and the
// next start of the flash library leaves no temporaries behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kernel/crc.h"
#include "platform/nand/nand.h"
#include "save/gamesave.h"
#include "tools/savefile_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kDataBytes = 512 * 1024;

std::vector<uint8_t> content(uint8_t seed) {
  std::vector<uint8_t> v(kDataBytes);
  for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(seed + i * 13 + (i >> 9));
  return v;
}

uint16_t saveName[] = {'T', 'e', 's', 's', 'A', 0};

// Polls the save layer until the operation that status names has ended; the status it ended with.
template <typename Step>
int drive(int status, Step step, bool pump) {
  bCurrentGameSaveStatus = status;
  nandCurState = nandPendGameSaveStatus = nandNoofRetries = 0;
  for (int i = 0; i < 200000 && bCurrentGameSaveStatus == status; ++i) {
    step();
    if (pump) hostNandPump();
    else std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  return bCurrentGameSaveStatus;
}

// The child: saves the new content with the flash library's own worker thread, over the old save
// when there is one (as the save menu does), saying on the pipe when it starts and when it has ended.
TEST(SaveKillChild, DISABLED_SavesUntilKilled) {
  const char* root = std::getenv("TESS_KILL_ROOT");
  const char* fd = std::getenv("TESS_KILL_PIPE");
  if (!root || !fd) GTEST_SKIP() << "run by SaveKill";
  const int pipe = std::atoi(fd);
  bkInitCRCTable();
  hostNandSetRoot(root);
  bGameSaveInit();
  std::vector<uint8_t> data = content(2);
  _TBGameSaveInfo info{};
  std::snprintf(info.title, sizeof info.title, "Tessary");
  uint16_t prefix[] = {'T', 'e', 's', 's', 0};
  _TBGameSaveDirEntry entries[4];
  int found = 0;
  bCurrentGameSaveMode = BGAMESAVEMODE_SAVE;
  ASSERT_EQ(drive(
                BGAMESAVE_CHECKINGMEDIA,
                [&] { bGameSaveCheckingMedia(prefix, int(data.size()), entries, 4, &found, &info); }, false),
            BGAMESAVE_SAVEYN);
  ASSERT_EQ(write(pipe, "r", 1), 1);
  const int result = drive(
      BGAMESAVE_SAVEINPROGRESS,
      [&] { bGameSaveSave(data.data(), saveName, int(data.size()), &info, found > 0 ? 0 : -1); }, false);
  ASSERT_EQ(write(pipe, result == BGAMESAVE_SAVEOK ? "d" : "f", 1), 1);
}

struct Outcome {
  bool ended = false;  // the child reported the end of its save before the kill
  char report = 0;
  std::chrono::microseconds took{};  // from its start to its end report, when not killed
};

// Runs the child on root; kills it after delay (none: lets it end). What it reported.
Outcome runChild(const std::string& root, std::chrono::microseconds delay, bool kill) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    setenv("TESS_KILL_ROOT", root.c_str(), 1);
    setenv("TESS_KILL_PIPE", std::to_string(fds[1]).c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execl("/proc/self/exe", "savekill-child", "--gtest_filter=SaveKillChild.DISABLED_SavesUntilKilled",
          "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  Outcome out;
  char c = 0;
  EXPECT_EQ(read(fds[0], &c, 1), 1) << "the child did not start";
  const auto started = std::chrono::steady_clock::now();
  if (kill) {
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
  }
  if (read(fds[0], &c, 1) == 1) {
    out.ended = true;
    out.report = c;
    out.took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  if (!kill) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return out;
}

struct SaveKill : ::testing::Test {
  std::string root, dir;
  void SetUp() override {
    bkInitCRCTable();
    char pattern[] = "/tmp/tess_kill_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    char current[NAND_MAX_PATH + 1];
    NANDGetCurrentDir(current);
    dir = root + current;
  }
  void TearDown() override {
    hostNandResetControls();
    fs::remove_all(root);
  }
  void fresh(bool withOld) {
    fs::remove_all(root);
    fs::create_directories(dir);
    if (!withOld) return;
    const std::vector<uint8_t> old = tools::writeSaveFile(60750000, u"old", content(1));
    std::ofstream(dir + "/TessA", std::ios::binary).write(reinterpret_cast<const char*>(old.data()), old.size());
    std::ofstream(dir + "/banner.bin", std::ios::binary) << std::string(0x60A0 + 0x1200, 'b');
  }
  // The flash library starts again on root (as the next run of the game does): no temporaries are
  // left, and the save loads as the old, the new, or (a first save) not at all.
  void checkAfterKill(bool withOld, const std::string& point) {
    hostNandSetRoot(root);
    hostNandSetManual(true);
    bGameSaveInit();
    hostNandPump();
    std::vector<std::string> left;
    if (fs::exists(root + "/tmp"))
      for (const auto& e : fs::directory_iterator(root + "/tmp")) left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << point << ": " << left.size() << " temporaries, " << left.front();
    std::vector<uint8_t> loaded(kDataBytes);
    const bool present = fs::exists(dir + "/TessA");
    const uintmax_t bytes = present ? fs::file_size(dir + "/TessA") : 0;
    // The game checks the medium first, which lists the title's saves.
    uint16_t prefix[] = {'T', 'e', 's', 's', 0};
    _TBGameSaveDirEntry entries[4];
    _TBGameSaveInfo info{};
    int found = 0;
    bCurrentGameSaveMode = BGAMESAVEMODE_LOAD;
    bRvlNandEnableCheckMediaLoad = 1;
    const int checked = drive(
        BGAMESAVE_CHECKINGMEDIA, [&] { bGameSaveCheckingMedia(prefix, int(kDataBytes), entries, 4, &found, &info); },
        true);
    const int result = present ? drive(
                                     BGAMESAVE_LOADINPROGRESS,
                                     [&] { bGameSaveLoad(loaded.data(), saveName, int(loaded.size())); }, true)
                               : 0;
    if (withOld || present) {
      ASSERT_EQ(result, BGAMESAVE_LOADOK) << point << ": " << bytes << " bytes, the check gave "
                                          << checked;
      EXPECT_TRUE(loaded == content(1) || loaded == content(2)) << point << ": a mix of the old and the new";
      if (!withOld) {
        EXPECT_EQ(loaded, content(2)) << point;
      }
    }
    if (fs::exists(dir + "/banner.bin")) {
      EXPECT_EQ(fs::file_size(dir + "/banner.bin"), uintmax_t(0x60A0 + 0x1200)) << point << ": a banner cut short";
    }
    hostNandSetManual(false);
  }
};

TEST_F(SaveKill, KilledAtPointsOfTheWriteLeavesTheOldOrTheNewSave) {
  for (bool withOld : {true, false}) {
    SCOPED_TRACE(withOld ? "replacing a save" : "a first save");
    // How long a whole save takes here, to spread the kills over it.
    fresh(withOld);
    const Outcome whole = runChild(root, {}, false);
    ASSERT_TRUE(whole.ended && whole.report == 'd') << whole.report;
    const std::chrono::microseconds span = whole.took;
    checkAfterKill(withOld, "no kill");
    std::mt19937 random(53);
    int beforeTheEnd = 0;
    constexpr int kPoints = 24;
    for (int point = 0; point < kPoints; ++point) {
      fresh(withOld);
      const auto delay = std::chrono::microseconds(
          std::uniform_int_distribution<long>(span.count() * point / kPoints, span.count() * (point + 1) / kPoints)(
              random));
      const Outcome killed = runChild(root, delay, true);
      if (!killed.ended) ++beforeTheEnd;
      checkAfterKill(withOld, "kill after " + std::to_string(delay.count()) + " us");
    }
    EXPECT_GT(beforeTheEnd, 0) << "no kill landed during the save";
  }
}

}  // namespace
