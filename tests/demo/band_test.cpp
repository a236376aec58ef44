// The band game on "FennBand World", played by its input script: the synth
// chosen with its music, the star and the stage set, two held notes; back to
// the choice, the drums struck three times; the band's pause page silencing
// the drums; leaving by the quit question. Golden frames of the choice, each
// instrument in play and the pause page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 900;
constexpr int kChoosing = 280, kSynth = 440, kDrums = 660, kPaused = 720;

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
      "CFMode_World: world \"FennBand World\" running: 1 sectors, 15 nodes, 380 classes, 0 errors",
      "CGameMode_FennBand: state 1",
      "CGameMode_FennBand: instrument 3, music 0, star 1",  // Wren leads the synth
      "CPropBandInstrument: instrument 3 taken",
      "CGameMode_FennBand: state 3",
      "CPropBandInstrument: instrument 3 voice 0 sound 0x0B5994C2 pitch 3.0",  // the lead, the pointer high
      "CPropBandInstrument: instrument 3 voice 1 sound 0xC1114A95 pitch 3.0",  // the bass over it
      "CGameMode_FennBand: state 0",
      "CGameMode_FennBand: instrument 7, music 0, star 0",  // Fenn leads the drums
      "CPropBandInstrument: instrument 7 voice 0 sound 0x43BF1D53 pitch 0.0",  // the low tom
      "CPropBandInstrument: instrument 7 voice 1 sound 0x43BF1D53 pitch 0.0",
      "CPropBandInstrument: instrument 7 voice 2 sound 0x30A3074B pitch 0.0",  // the cymbal, B held
      "CGameMode_FennBand: instrument 7 silenced",
      "CGameMode_ScreenFade::StartFade: to black over 1.0 s",
      "CGameMode_FullFrontEnd: new game",
  });
  // The world has no HUD sets: said once for each instrument at each load.
  EXPECT_NE(log.find("CGameMode_FennBand: ERROR - no HUD set for instrument 3: left out"), std::string::npos);
  const int w = 320, h = 240;
  const std::vector<uint8_t> choosing = halfFrame(game, kChoosing), synth = halfFrame(game, kSynth),
                             drums = halfFrame(game, kDrums), paused = halfFrame(game, kPaused);
  ASSERT_FALSE(choosing.empty() || synth.empty() || drums.empty() || paused.empty());
  EXPECT_NE(choosing, synth);
  EXPECT_NE(synth, drums);
  expectMatchesGolden("band_choosing.png", w, h, choosing);
  expectMatchesGolden("band_synth.png", w, h, synth);
  expectMatchesGolden("band_drums.png", w, h, drums);
  expectMatchesGolden("band_paused.png", w, h, paused);
}
