// The band game on "FennBand World", played by its input script: the synth
// chosen with its music, the star and the stage set, two held notes; back to
// the choice, the drums struck three times; the band's pause page silencing
// the drums; leaving by the quit question. Golden frames of the instrument
// and the music choice, each instrument's HUD in play (a cymbal struck) and
// the pause page, the stage's four flowers turning in each, seen by the band
// camera aimed at Fenn and gliding on the played instrument's shots; the
// mixed sound silent until the music starts, the notes loud over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::HeardSound;

namespace {
constexpr int kFrames = 900;
constexpr int kChoosing = 280, kMusicChoice = 320, kSynth = 400, kDrums = 660, kCymbal = 637, kPaused = 720;
// The sound's 1/60 s windows: the first piece fades in from 403, the synth's notes sound from 427 to 489 and
// the music alone after them; the cymbal's stroke lands at 640.
constexpr size_t kMusicIn = 403, kNotesFrom = 427, kNotesTo = 489, kMusicAloneTo = 520, kCymbalSound = 640;

// Each line found after the one before it.
void expectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << "\n" << log;
    if (found != std::string::npos) at = found + line.size();
  }
}
}  // namespace

TEST(BandGame, TwoInstrumentsPlayedPausedAndLeft) {
  DemoRun game("band_game");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/band_input.txt", "\"level=FennBand World\""), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  expectInOrder(log, {
      "CFMode_World: world \"FennBand World\" running: 1 sectors, 124 nodes, 380 classes, 0 errors",
      "CGameMode_FennBand: state 1",
      "CGameMode_FennBand: instrument 3, music 0, star 1",  // Wren leads the synth
      "CPropBandInstrument: instrument 3 taken",
      "CGameMode_FennBand: music \"mu_band_piece_1.wav\"",
      "CGameMode_FennBand: state 3",
      "CPropBandInstrument: instrument 3 voice 0 sound 0x0B5994C2 pitch 3.0",  // the lead, the pointer high
      "CPropBandInstrument: instrument 3 voice 1 sound 0xC1114A95 pitch 3.0",  // the bass over it
      "CGameMode_FennBand: music stopped",
      "CGameMode_FennBand: state 0",
      "CGameMode_FennBand: instrument 7, music 0, star 0",  // Fenn leads the drums
      "CGameMode_FennBand: music \"mu_band_piece_1.wav\"",
      "CPropBandInstrument: instrument 7 voice 0 sound 0x43BF1D53 pitch 0.0",  // the low tom
      "CPropBandInstrument: instrument 7 voice 1 sound 0x43BF1D53 pitch 0.0",
      "CPropBandInstrument: instrument 7 voice 2 sound 0x30A3074B pitch 0.0",  // the cymbal, B held
      "CGameMode_FennBand: instrument 7 silenced",
      "CGameMode_ScreenFade::StartFade: to black over 1.0 s",
      "CGameMode_FennBand: music stopped",  // the band's mode goes with its piece
      "CGameMode_FullFrontEnd: new game",
  });
  // Every instrument of the world has its HUD set, and the choice screens have all they need.
  EXPECT_EQ(log.find("no HUD set"), std::string::npos);
  EXPECT_EQ(log.find("CBandSelectionOverlaySet: ERROR"), std::string::npos);
  HeardSound heard;
  ASSERT_TRUE(heard.read(game));
  ASSERT_GT(heard.peaks.size(), kCymbalSound + 5);
  const auto loudestIn = [&](size_t from, size_t to) {
    int peak = 0;
    for (size_t w = from; w < to; ++w) peak = std::max(peak, heard.peaks[w]);
    return peak;
  };
  EXPECT_EQ(loudestIn(0, kMusicIn), 0);                      // nothing sounds while the player chooses
  const int musicAlone = loudestIn(kMusicIn, kNotesFrom);   // the piece fading in
  EXPECT_GT(musicAlone, 500);
  EXPECT_GT(loudestIn(kNotesFrom, kNotesTo), 8 * musicAlone);  // the lead and the bass over it
  EXPECT_GT(loudestIn(kNotesTo + 2, kMusicAloneTo), musicAlone);  // the piece, heard whole, after the notes
  EXPECT_GT(loudestIn(kCymbalSound - 3, kCymbalSound + 3), 20000);
  const int w = 320, h = 240;
  const std::vector<uint8_t> choosing = halfFrame(game, kChoosing), music = halfFrame(game, kMusicChoice),
                             synth = halfFrame(game, kSynth), drums = halfFrame(game, kDrums),
                             cymbal = halfFrame(game, kCymbal), paused = halfFrame(game, kPaused);
  ASSERT_FALSE(choosing.empty() || music.empty() || synth.empty() || drums.empty() || cymbal.empty() ||
               paused.empty());
  EXPECT_NE(choosing, music);
  EXPECT_NE(choosing, synth);
  EXPECT_NE(synth, drums);
  EXPECT_NE(drums, cymbal);
  expectMatchesGolden("band_choosing.png", w, h, choosing);
  expectMatchesGolden("band_music.png", w, h, music);
  expectMatchesGolden("band_synth.png", w, h, synth);
  expectMatchesGolden("band_drums.png", w, h, drums);
  expectMatchesGolden("band_cymbal.png", w, h, cymbal);
  expectMatchesGolden("band_paused.png", w, h, paused);
}

// Every instrument of the world taken in turn, each showing its own HUD set while it plays.
TEST(BandGame, EachInstrumentShowsItsHudWhilePlayed) {
  constexpr int kFirst = 250, kEach = 90, kInPlay = 60;  // an instrument's frame in play, from its A
  DemoRun game("band_huds");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFirst + 8 * kEach, "tests/demo/band_huds_input.txt", "\"level=FennBand World\""), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  std::vector<std::string> taken;
  for (int k = 0; k < 8; ++k) taken.push_back("CPropBandInstrument: instrument " + std::to_string(k) + " taken");
  expectInOrder(log, taken);
  EXPECT_EQ(log.find("no HUD set"), std::string::npos);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  // The six not played by the other test; each frame its own.
  const struct {
    int index;
    const char* golden;
  } kHuds[] = {{0, "band_hud_trombone.png"}, {1, "band_hud_whistle.png"}, {2, "band_hud_ukulele.png"},
               {4, "band_hud_harp.png"},     {5, "band_hud_maracas.png"}, {6, "band_hud_harmonica.png"}};
  std::vector<std::vector<uint8_t>> frames;
  for (const auto& hud : kHuds) {
    frames.push_back(halfFrame(game, kFirst + hud.index * kEach + kInPlay));
    ASSERT_FALSE(frames.back().empty()) << hud.golden;
    for (size_t other = 0; other + 1 < frames.size(); ++other) EXPECT_NE(frames[other], frames.back()) << hud.golden;
    expectMatchesGolden(hud.golden, 320, 240, frames.back());
  }
}
