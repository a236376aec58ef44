// The button level's script changed as a damaged or careless edit would change it, each on a copy of the demo
// disc: every change that alters the run says so in the log, naming what was wrong and where, and the run goes
// on or ends with its own status. Unchanged, the run logs none of those lines.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/wait.h>

#include "tests/demo/changed_disc.h"
#include "tests/demo/demo_run.h"

namespace {

using demotest::DemoRun;
namespace fs = std::filesystem;

struct Mutation {
  const char* name;
  const char* from;  // the script's text, found once
  const char* to;
  int status;        // the run's exit status
  const char* line;  // the log line it adds
};

void PrintTo(const Mutation& m, std::ostream* out) { *out << m.name; }

const demotest::PackedWorld kButtonLevel{"buttonlevel_fetm.rev", "0x1080", "buttonlevel.fetm", "buttonlevel.txt"};

int runOn(DemoRun& game, const std::string& script) {
  game.gameBoot = true;
  game.timeLimit = 300;
  game.disc = demotest::changedDisc(game, kButtonLevel, script).string();
  const fs::path input = game.out / "input.txt";
  std::ofstream(input) << "frame 0\nport 0 type nunchuk\n";
  const int status = game.run(300, input.string(), "level=buttonlevel");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WorldMutation : public testing::TestWithParam<Mutation> {};

TEST_P(WorldMutation, SaysWhatChanged) {
  const Mutation& m = GetParam();
  std::string script = demotest::worldSource(kButtonLevel.file);
  ASSERT_NE(script.find(m.from), std::string::npos) << m.from;
  // The unchanged script's run, once for the table.
  static const std::string plainLog = [&] {
    DemoRun plain("mutation_plain");
    EXPECT_EQ(runOn(plain, script), 0) << plain.text("log.txt");
    return plain.text("log.txt");
  }();
  EXPECT_EQ(plainLog.find(m.line), std::string::npos);
  demotest::changeOnce(script, m.from, m.to);
  DemoRun game(std::string("mutation_") + m.name);
  EXPECT_EQ(runOn(game, script), m.status) << game.text("log.txt");
  const std::string log = game.text("log.txt");
  EXPECT_NE(log.find(m.line), std::string::npos) << log;
  EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WorldMutation,
    testing::Values(
        Mutation{"sector_class", "\"World Sector\"", "\"World Sextor\"", 0,
                 "(line 29): unknown entity class \"World Sextor\" refused: sector \"World\" goes without it, its "
                 "nodes kept\n"},
        Mutation{"signature_nan", "0x401e20c4 100", "nan 100", 4,
                 "refused (line 29): \"nan\" where a hex word (\"0x\" and eight digits) belongs\n"},
        Mutation{"ambient_byte", "40 40 40 1", "40 300 40 1", 4,
                 "refused (line 40): \"300\" where a whole number of 0 to 255 belongs\n"},
        Mutation{"node_count", "\n0\n11\n", "\n0\n1x\n", 4, "refused (line 44): \"1x\" where a whole number"},
        Mutation{"class_float_nan", "1  300.0 0.0 -360.0", "1  nan 0.0 -360.0", 4,
                 "refused (line 20): \"nan\" where a finite number belongs\n"},
        Mutation{"class_int_abc", "0x00000000 4 1  0.0 360.0", "0x00000000 abc 1  0.0 360.0", 4,
                 "refused (line 30): \"abc\" where a whole number of 32 bits belongs\n"},
        Mutation{"class_byte_past_range", "180 180 180 255", "180 180 180 256", 4,
                 "refused (line 37): \"256\" where a whole number of 0 to 255 belongs\n"},
        Mutation{"class_byte_below_range", "180 180 180 255", "180 -1 180 255", 4,
                 "refused (line 37): \"-1\" where a whole number of 0 to 255 belongs\n"},
        Mutation{"class_int_empty", "3  256 224", "\"\"  256 224", 4,
                 "refused (line 37): \"\" where a whole number of 32 bits belongs\n"},
        Mutation{"node_hex_bad_digit", "0x00000fff 0xffffffff", "0x00000fgf 0xffffffff", 4,
                 "refused (line 65): \"0x00000fgf\" where a hex word (\"0x\" and eight digits) belongs\n"},
        Mutation{"node_hex_short", "0x00000fff 0xffffffff", "0x00000fff 0xfffffff", 4,
                 "refused (line 65): \"0xfffffff\" where a hex word (\"0x\" and eight digits) belongs\n"},
        Mutation{"light_byte_past_range", "127 127 127  1", "127 300 127  1", 4,
                 "refused (line 66): \"300\" where a whole number of 0 to 255 belongs\n"}),
    [](const testing::TestParamInfo<Mutation>& info) { return std::string(info.param.name); });

}  // namespace
