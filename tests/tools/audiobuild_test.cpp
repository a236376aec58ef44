// audiobuild, run as the disc's build runs it: a recipe's effects and a
// composed music loop of four sub-streams come out as WAV files of the
// loop's length; a second run renders nothing (the cache answers); a MIDI
// file or SoundFont it cannot read fails the run with that file's name.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/wav_file.h"

namespace {

namespace fs = std::filesystem;

const char* const kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

struct ToolRun {
  fs::path dir;
  ToolRun() {
    char pattern[] = "/tmp/tess-audiobuild-XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~ToolRun() { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
  // The exit status; the tool's output in out.txt.
  int run(const std::string& soundFont = kSoundFont) const {
    const fs::path tool = fs::path(TESS_DISC_DIR).parent_path() / "audiobuild";
    const std::string command = tool.string() + " " + (dir / "recipe.txt").string() + " " + soundFont + " " +
                                (dir / "cache").string() + " " + (dir / "out").string() + " > " +
                                (dir / "out.txt").string() + " 2>&1";
    return std::system(command.c_str());
  }
  std::string output() const {
    std::ifstream in(dir / "out.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

}  // namespace

TEST(AudioBuild, MakesEffectsAndFourSubStreamsAndTheCacheAnswersTheSecondRun) {
  ToolRun r;
  r.write("recipe.txt",
          "sound s_a.wav tone 440 880 100\nsound s_b.wav noise 90 2500 150\nsound s_c.wav drum 38 200\n"
          "music mu_x.wav 120 60 minor 2 89 73 48\n");
  ASSERT_EQ(r.run(), 0) << r.output();
  EXPECT_NE(r.output().find("0 MIDI renderings from the cache, 5 made"), std::string::npos) << r.output();
  tools::WavData wav;
  ASSERT_TRUE(tools::readWavFile((r.dir / "out/s_a.wav").string(), wav));
  EXPECT_EQ(wav.rate, 32000u);
  EXPECT_EQ(wav.frames(), 3200u);
  for (const char* part : {"calm", "drums", "lead", "danger"}) {
    ASSERT_TRUE(tools::readWavFile((r.dir / ("out/mu_x." + std::string(part) + ".wav")).string(), wav)) << part;
    EXPECT_EQ(wav.frames(), 4u * 32000u) << part << ": two bars at 120 beats a minute";
    int loudest = 0;
    for (int16_t s : wav.samples) loudest = std::max(loudest, std::abs(int(s)));
    EXPECT_GT(loudest, 3000) << part;
  }
  ASSERT_EQ(r.run(), 0) << r.output();
  EXPECT_NE(r.output().find("5 MIDI renderings from the cache, 0 made"), std::string::npos) << r.output();
}

TEST(AudioBuild, AFileItCannotReadFailsTheRunWithItsName) {
  ToolRun r;
  const struct {
    const char* recipe;
    std::string soundFont;
    const char* named;
  } cases[] = {
      {"midi mu_y.wav broken.mid 2\n", kSoundFont, "broken.mid"},
      {"midi mu_y.wav cut.mid 2\n", kSoundFont, "cut.mid"},
      {"sound s_c.wav drum 38 200\n", (r.dir / "bad.sf2").string(), "bad.sf2"},
      {"sound s_c.wav drum 38 200\n", (r.dir / "none.sf2").string(), "none.sf2"},
  };
  r.write("broken.mid", "not a MIDI file at all");
  // A header and a track whose length runs past the file.
  r.write("cut.mid", std::string("MThd\0\0\0\6\0\1\0\1\1\xE0MTrk\0\0\1\0\0\x90", 24));
  r.write("bad.sf2", "RIFF....sfbk but nothing else");
  for (const auto& c : cases) {
    r.write("recipe.txt", c.recipe);
    EXPECT_EQ(WEXITSTATUS(r.run(c.soundFont)), 1) << c.named;
    EXPECT_NE(r.output().find(c.named), std::string::npos) << r.output();
  }
}
