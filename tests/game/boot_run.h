// Runs the whole game in a child process (a gtest death test: the boot's
// state is global and lives once per process), headless on the demo disc,
// with probes on the five hooks that write what they see as "key=value"
// lines; the parent reads them back.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace gametest {

namespace fs = std::filesystem;

struct BootRun {
  int frames = 1;
  std::string disc = TESS_DISC_DIR;
  std::vector<std::string> settings;  // console settings (--sc)
  std::vector<std::string> system;    // the system's command line after the program name

  fs::path out;  // the run's folder: its debug log and the probes' file
  std::map<std::string, std::string> seen;

  explicit BootRun(const std::string& name)
      : out(fs::path(testing::TempDir()) / (name + "." + std::to_string(getpid()))) {
    fs::remove_all(out);
    fs::create_directories(out / "nand");
  }
  ~BootRun() {
    if (testing::UnitTest::GetInstance()->failed_test_count() == 0) fs::remove_all(out);
  }

  /// Runs the game (the child exits with the game's status); reads the probes' lines.
  void run();

  std::string at(const std::string& key) const {
    auto it = seen.find(key);
    return it == seen.end() ? "(not seen)" : it->second;
  }
  std::string debugLog() const {
    std::ifstream in(out / "debugLog.txt");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

}  // namespace gametest
