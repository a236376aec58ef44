// The sound-name census: every sound file the game's code names ("s_….wav",
// "mu_….wav" in its sources) and every one the disc's world scripts and the
// actors' animation events name is an entry of a package on the built disc (a
// sample, or a stream of a stream package); and the first story level is
// heard: its music plays from its first second, over its whole run, and the
// player's footsteps, its landing after a jump, its punch and the Z it takes
// near the start rise loud above the music at their frames; in the pickup level each Z
// taken is heard, a rising run of tones, and each punch of the player, by its
// clip's sound event at full reach; the front end's selection and going back
// are heard over its music.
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
  namesIn(source / "data/demo/generated", {".events"}, wanted);  // the clips' sound events name theirs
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

TEST(SoundCensus, TheFirstStoryLevelsFootstepsLandingPunchAndPickupAreHeardAtTheirFrames) {
  demotest::DemoRun game("level_sounds");
  game.gameBoot = true;
  ASSERT_EQ(game.run(560, "tests/demo/level_sounds_input.txt", "--capture-every 1000"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_NE(log.find("footstep 0x16AA7738"), std::string::npos) << "\"s_footstep_grass.wav\"" << log;
  EXPECT_EQ(log.find("CSFXManager: no sound"), std::string::npos) << log;
  // The story's first level is on foot with the punch: B on the ground starts one.
  const size_t attack = log.find("\"Attack\"");
  ASSERT_NE(attack, std::string::npos) << log;
  EXPECT_EQ(log.find("\"Attack\"", attack + 1), std::string::npos) << log;
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  // The sound's 1/60 s windows run 66 ahead of the captures. The effects peak near full scale; the music, four
  // sub-streams mixed, stays below a third of it.
  const struct {
    const char* what;
    size_t window;
  } heard[] = {{"the first footstep, walking off (capture 243)", 309},
               {"the second footstep (capture 303)", 369},
               {"the landing after the jump (capture 405)", 471},
               {"a footstep after the landing (capture 423)", 489},
               {"the punch at full reach, its clip's event after B at 440 (capture 445)", 511}};
  ASSERT_GT(sound.peaks.size(), 530u);
  for (const auto& h : heard) {
    int peak = 0;
    for (size_t w = h.window - 1; w <= h.window + 1; ++w) peak = std::max(peak, sound.peaks[w]);
    EXPECT_GT(peak, 20000) << h.what;
  }
  // Between them only the music: the stretch while the player stands and jumps.
  for (size_t w = 375; w < 468; ++w) EXPECT_LT(sound.peaks[w], 12000) << "window " << w;
  // The Z beside the start, within reach as the level begins (capture 215): the first of its run of tones,
  // 988 Hz (79 zero crossings in 40 ms), loud before the first footstep's noise.
  const size_t taken = log.find("ProcessPickup: type 1 amount 1 taken");
  ASSERT_NE(taken, std::string::npos) << log;
  EXPECT_EQ(log.find("ProcessPickup:", taken + 1), std::string::npos) << log;
  bool tone = false;
  for (size_t w = 260; w < 308 && !tone; ++w)
    tone = sound.peaks[w] > 20000 && sound.crossings(w) >= 70 && sound.crossings(w) <= 100;
  EXPECT_TRUE(tone) << "no 988 Hz tone in windows 260 to 307";
}

TEST(SoundCensus, EachZTakenInThePickupLevelIsHeard) {
  demotest::DemoRun game("pickup_sounds");
  game.gameBoot = true;
  ASSERT_EQ(game.run(420, "tests/demo/pickup_input.txt", "level=pickuplevel --capture-every 1000"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  int taken = 0;
  for (size_t at = log.find("ProcessPickup: type 1 amount 1 taken"); at != std::string::npos;
       at = log.find("ProcessPickup: type 1 amount 1 taken", at + 1))
    ++taken;
  ASSERT_GE(taken, 5) << log;
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  // The level has no music: what is heard is the Zs' sound, runs of three tones from 988 to 1760 Hz (79 to 141
  // zero crossings in 40 ms), one run (three loud tones) for each Z, the runs overlapping as the Zs come in.
  size_t first = 0, loud = 0;
  while (first < sound.peaks.size() && sound.peaks[first] == 0) ++first;
  ASSERT_LT(first, sound.peaks.size()) << "nothing heard";
  for (int peak : sound.peaks) loud += peak > 15000;
  EXPECT_GE(loud, size_t(3 * taken));
  EXPECT_GE(sound.crossings(first), 70);
  EXPECT_LE(sound.crossings(first), 150);
}

TEST(SoundCensus, EachPunchIsHeardAtItsClipsSoundEvent) {
  demotest::DemoRun game("punch_sounds");
  game.gameBoot = true;
  ASSERT_EQ(game.run(400, "tests/demo/punch_sounds_input.txt", "level=pickuplevel --capture-every 1000"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  size_t attacks = 0;
  for (size_t at = log.find("\"Attack\""); at != std::string::npos; at = log.find("\"Attack\"", at + 1)) ++attacks;
  ASSERT_EQ(attacks, 2u) << log;
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  // The level has no music. B at 240 and 320 starts the punches; each clip's event a tenth of a second in plays
  // "s_ql_punch.wav" at the player, heard 80 windows after the press (the sound runs 66 ahead of the captures).
  ASSERT_GT(sound.peaks.size(), 420u);
  for (size_t w = 0; w < 420; ++w) {
    const bool punch = (w >= 320 && w < 323) || (w >= 400 && w < 403);
    const bool quiet = w < 318 || (w > 330 && w < 398);
    if (punch) {
      EXPECT_GT(sound.peaks[w], 7000) << "window " << w;
    } else if (quiet) {
      EXPECT_EQ(sound.peaks[w], 0) << "window " << w;
    }
  }
}

TEST(SoundCensus, TheFrontEndsSelectionAndGoingBackAreHeardOverItsMusic) {
  demotest::DemoRun game("menu_sounds");
  game.gameBoot = true;
  game.frontEnd = true;
  ASSERT_EQ(game.run(792, "tests/demo/frontend_input.txt", "--capture-every 1000"), 0) << game.text("log.txt");
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  // The sound runs 67 windows ahead of the captures here. A at 362 opens "More Levels Bubble"'s sub-menu (its
  // select and its burst), B at 502 goes back: each near full scale on both channels. The ring's turns (LEFT
  // at 322, RIGHT at 632 and 677) make no sound, and the music, loud as it is, stays below two thirds of that.
  // A at 722 opens the options page over the front end: its select is heard though the page pauses the sounds
  // that were playing.
  ASSERT_GT(sound.peaks.size(), 792u);
  const struct {
    const char* what;
    size_t window;
  } heard[] = {{"the select and burst of A at 362", 429},
               {"the going back of B at 502", 569},
               {"the options page's select of A at 722", 789}};
  for (const auto& h : heard) {
    int peak = 0;
    for (size_t w = h.window - 1; w <= h.window + 1; ++w) peak = std::max(peak, sound.peaks[w]);
    EXPECT_GT(peak, 55000) << h.what;
  }
  for (size_t w = 300; w < 780; ++w)
    if (w < 427 || (w > 432 && w < 567) || w > 573) {
      EXPECT_LT(sound.peaks[w], 40000) << "window " << w;
    }
  // The menu's music plays under it all, from the ring's rise on.
  for (size_t w = 300; w < 780; ++w) EXPECT_GT(sound.peaks[w], 10000) << "window " << w;
}
