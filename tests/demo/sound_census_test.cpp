// The sound-name census: every sound file the game's code names ("s_….wav",
// "mu_….wav" in its sources) and every one the disc's world scripts name is an
// entry of a package on the built disc (a sample, or a stream of a stream
// package); and the first story level is heard: its music plays from its
// first second, over its whole run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"
#include "tools/manifest.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Quoted sound-file names ("s_….wav", "mu_….wav") in a text.
void namesInText(const std::string& text, std::set<std::string>& names) {
  for (size_t q = text.find('"'); q != std::string::npos; q = text.find('"', q + 1)) {
    size_t end = q + 1;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '.'))
      ++end;
    if (end >= text.size() || text[end] != '"') continue;
    const std::string name = text.substr(q + 1, end - q - 1);
    if ((name.starts_with("s_") || name.starts_with("mu_")) && name.ends_with(".wav") && name.size() > 6)
      names.insert(name);
    q = end;
  }
}

// The names in the files under `folder` with one of the extensions.
void namesIn(const fs::path& folder, const std::vector<std::string>& extensions, std::set<std::string>& names) {
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() &&
        std::find(extensions.begin(), extensions.end(), e.path().extension().string()) != extensions.end())
      namesInText(fileText(e.path()), names);
}

}  // namespace

TEST(SoundCensus, EverySoundTheCodeAndTheWorldsNameIsOnTheDisc) {
  std::set<std::string> wanted;
  const fs::path source = TESS_SOURCE_DIR;
  for (const char* folder : {"game", "framework", "world", "nodes", "actor", "sound", "demo", "platform", "kernel"})
    namesIn(source / folder, {".cpp", ".h"}, wanted);
  const size_t inCode = wanted.size();
  namesIn(source / "data/demo/packages/world", {".txt"}, wanted);
  EXPECT_GT(inCode, 150u) << "the census reads the game's code";

  std::set<std::string> onDisc;
  for (const auto& e : fs::recursive_directory_iterator(TESS_DISC_DIR)) {
    if (e.path().extension() != ".rev") continue;
    const std::string bytes = fileText(e.path());
    uint32_t id = 0;
    std::vector<tools::PackageListing> entries;
    std::string why;
    ASSERT_TRUE(tools::readPackage(std::vector<uint8_t>(bytes.begin(), bytes.end()), &id, &entries, &why))
        << e.path() << ": " << why;
    for (const tools::PackageListing& entry : entries) {
      // A stream's data entry is its name and ".str".
      const std::string& n = entry.name;
      onDisc.insert(n.ends_with(".str") ? n.substr(0, n.size() - 4) : n);
    }
  }
  std::string missing;
  for (const std::string& name : wanted)
    if (!onDisc.count(name)) missing += " " + name;
  EXPECT_TRUE(missing.empty()) << "named but on no package of the disc:" << missing;
}

TEST(SoundCensus, TheFirstStoryLevelsMusicPlaysFromItsFirstSecond) {
  demotest::DemoRun game("level_music");
  game.gameBoot = true;
  ASSERT_EQ(game.run(480, "tests/demo/demo_input.txt", "--capture-every 1000"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("no music stream"), std::string::npos) << log;
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  // Nothing before the level plays; its music fades in over its first second and holds.
  size_t first = 0;
  while (first < sound.peaks.size() && sound.peaks[first] == 0) ++first;
  ASSERT_LT(first + 120, sound.peaks.size()) << "the level is silent";
  EXPECT_LT(first, 300u) << "the music starts with the level";
  for (size_t w = first + 60; w < sound.peaks.size() - 2; ++w) EXPECT_GT(sound.peaks[w], 500) << "window " << w;
}
