// "FennBand World" as a careless edit would leave it, on a copy of the demo
// disc: a band member in slot 5 (so slot 1 stays empty), the harp at index 9,
// the trombone without its HUD set, and the band's sound package missing.
// Each fault is logged once and its part left out; the band is still played
// (the trombone, then the synth) and left by its pause page.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/demo/changed_disc.h"
#include "tests/demo/demo_run.h"

namespace {

using demotest::DemoRun;
namespace fs = std::filesystem;

const demotest::PackedWorld kBandWorld{"fennband world_fetm.rev", "0x1430", "fennband world.fetm", "fennband.txt"};

int count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(BandBadWorld, EachFaultIsLoggedOnceAndTheBandIsStillPlayedAndLeft) {
  std::string script = demotest::worldSource(kBandWorld.file);
  demotest::changeOnce(script, "prop Wren \"FennBand Character\" 1 0x21c33d72 0x58ea5d42 5 1 ",
         "prop Wren \"FennBand Character\" 1 0x21c33d72 0x58ea5d42 5 5 ");
  demotest::changeOnce(script, "\"FennBand Instrument Harp\" 1 0x48a8e7bd 0xc7b8d17b 8 4 ",
         "\"FennBand Instrument Harp\" 1 0x48a8e7bd 0xc7b8d17b 8 9 ");
  demotest::changeOnce(script, "0x00000000 0x00000000 0xda2b3285\n", "0x00000000 0x00000000 0x00000000\n");  // the trombone's HUD
  DemoRun game("band_bad_world");
  game.gameBoot = true;
  game.timeLimit = 300;
  game.disc = demotest::changedDisc(game, kBandWorld, script, {"s_band.rev"}).string();
  const int status = game.run(700, "tests/demo/band_bad_input.txt", "\"level=FennBand World\"");
  ASSERT_TRUE(WIFEXITED(status)) << game.text("log.txt");
  EXPECT_EQ(WEXITSTATUS(status), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  // The band's one stay: from the boot's new game to the one its quit question starts (which loads it again).
  const std::string newGame = "CGameMode_FullFrontEnd: new game";
  const size_t from = log.find(newGame), to = log.find(newGame, from + 1);
  ASSERT_NE(to, std::string::npos) << log;
  const std::string stay = log.substr(from, to - from);
  for (const char* fault : {"CGameMode_FennBand: ERROR - character slot 5: left out\n",
                            "CGameMode_FennBand: ERROR - instrument index 9: left out\n",
                            "CGameMode_FennBand: ERROR - no HUD set for instrument 0: left out\n",
                            "CGameMode_FennBand: ERROR - no band member in character slot 1: left out\n"})
    EXPECT_EQ(count(stay, fault), 1) << fault << stay;
  EXPECT_TRUE(demotest::inOrder(stay, {
      "CGameMode_FennBand: instrument 0, music 0, star 0",  // no HUD set, still taken
      "CPropBandInstrument: instrument 0 taken",
      "CPropBandInstrument: instrument 0 voice 0",
      "CSFXManager: no sound 0x",  // the band's sounds are not on the disc
      "CGameMode_FennBand: state 0",
      "CGameMode_FennBand: instrument 3, music 0, star 2",  // its leader gone, the synth's own player
      "CPropBandInstrument: instrument 3 taken",
      "CGameMode_FennBand: instrument 3 silenced",
  })) << stay;
  EXPECT_EQ(stay.find("instrument 4 taken"), std::string::npos);
  EXPECT_EQ(game.text("log.txt").find("AddressSanitizer"), std::string::npos);
}
