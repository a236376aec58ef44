// A copy of the demo disc for a test that damages or changes it: every file a
// link to the built disc's, but for the packages the test leaves out, and one
// world's script package packed again from the test's own script.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/demo/demo_run.h"

namespace demotest {

/// The script of data/demo/packages/world/`file`, as the disc was built from it.
inline std::string worldSource(const std::string& file) {
  std::ifstream in(std::string(TESS_SOURCE_DIR) + "/data/demo/packages/world/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// `from` found once in `script` and changed to `to`; a failure when it is not there once.
inline void changeOnce(std::string& script, const std::string& from, const std::string& to) {
  const size_t at = script.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  ASSERT_EQ(script.find(from, at + 1), std::string::npos) << from;
  script.replace(at, from.size(), to);
}

/// The world package a changed disc packs again: its file on the disc, the manifest's id and entry name, and
/// the script's file name under world/.
struct PackedWorld {
  std::string package;  // "buttonlevel_fetm.rev"
  std::string id;       // "0x1080"
  std::string entry;    // "buttonlevel.fetm"
  std::string file;     // "buttonlevel.txt"
};

/// The disc in run.out/disc: links to the built disc's files but `world`'s package and those `leftOut`, and
/// `world` packed from `script`.
inline fs::path changedDisc(const DemoRun& run, const PackedWorld& world, const std::string& script,
                            std::initializer_list<std::string> leftOut = {}) {
  const fs::path disc = run.out / "disc", sources = run.out / "sources";
  const fs::path packages = fs::path(TESS_DISC_DIR) / "PACKAGES_REV";
  fs::create_directories(disc / "PACKAGES_REV");
  fs::create_directories(sources / "world");
  for (const fs::directory_entry& e : fs::directory_iterator(TESS_DISC_DIR))
    if (e.path().filename() != "PACKAGES_REV") fs::create_symlink(e.path(), disc / e.path().filename());
  for (const fs::directory_entry& e : fs::directory_iterator(packages)) {
    const std::string name = e.path().filename().string();
    bool kept = name != world.package;
    for (const std::string& out : leftOut) kept = kept && name != out;
    if (kept) fs::create_symlink(e.path(), disc / "PACKAGES_REV" / name);
  }
  std::ofstream(sources / "world" / world.file, std::ios::binary) << script;
  const fs::path manifest = sources / "changed.manifest";
  std::ofstream(manifest) << "id " << world.id << "\nblocksize 2048\nworld \"" << world.entry << "\" world/"
                          << world.file << "\n";
  const fs::path revtool = fs::path(TESS_DISC_DIR).parent_path() / "revtool";
  const std::string command = revtool.string() + " pack " + manifest.string() + " \"" +
                              (disc / "PACKAGES_REV" / world.package).string() + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return disc;
}

}  // namespace demotest
