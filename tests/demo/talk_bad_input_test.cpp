// The talk level's conversation over bad input, each on a copy of the demo disc: the guide's node gone from the
// script, the speech package missing, or cut short. Each run logs what was missing, shows its lines for their
// text's time, and ends the conversation normally: its end action opens the door.
#include <gtest/gtest.h>

#include <string>

#include "tests/demo/changed_disc.h"
#include "tests/demo/demo_run.h"

namespace {

using demotest::DemoRun;
namespace fs = std::filesystem;

enum class Speech { kKept, kMissing, kCut };

struct BadTalk {
  const char* name;
  const char* from;  // the script's text, found once (none: the script as it is)
  const char* to;
  Speech speech;
  const char* line;  // the log line it adds
};

void PrintTo(const BadTalk& b, std::ostream* out) { *out << b.name; }

const demotest::PackedWorld kTalkLevel{"talklevel_fetm.rev", "0x1322", "talklevel.fetm", "talklevel.txt"};

// The demo disc with the talk level's script packed from `script` and the speech package as the case says.
fs::path discWith(const DemoRun& run, const std::string& script, Speech speech) {
  const fs::path packages = fs::path(TESS_DISC_DIR) / "PACKAGES_REV";
  const fs::path disc = demotest::changedDisc(run, kTalkLevel, script, {"speech00.rev"});
  if (speech == Speech::kKept) fs::create_symlink(packages / "speech00.rev", disc / "PACKAGES_REV" / "speech00.rev");
  if (speech == Speech::kCut) {
    fs::copy_file(packages / "speech00.rev", disc / "PACKAGES_REV" / "speech00.rev");
    fs::resize_file(disc / "PACKAGES_REV" / "speech00.rev", fs::file_size(packages / "speech00.rev") / 2);
  }
  return disc;
}

class TalkBadInput : public testing::TestWithParam<BadTalk> {};

TEST_P(TalkBadInput, SaysWhatIsMissingAndEndsTheConversationWithItsEndAction) {
  const BadTalk& b = GetParam();
  std::string script = demotest::worldSource(kTalkLevel.file);
  if (*b.from) demotest::changeOnce(script, b.from, b.to);
  DemoRun game(std::string("talk_bad_") + b.name);
  game.gameBoot = true;
  game.timeLimit = 300;
  game.disc = discWith(game, script, b.speech).string();
  ASSERT_EQ(game.run(1000, "tests/demo/talk_input.txt", "level=talklevel"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_NE(log.find(b.line), std::string::npos) << log;
  EXPECT_TRUE(demotest::inOrder(log, {"CConversationManager: 0xD59A9FC2 starts at priority 249, 3 lines\n",
                                      "CConversationManager: line 3 of 3, 0xE0D3BE73",
                                      "CConversationManager: 0xD59A9FC2 ends\n", "CPropSmartDoor: 0x34AB49E7 opens\n"}))
      << log;
  EXPECT_EQ(game.text("log.txt").find("AddressSanitizer"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TalkBadInput,
    testing::Values(BadTalk{"speaker_gone", "prop Guide <noentclass>", "prop Guida <noentclass>", Speech::kKept,
                            "CConversationManager: line 0xD59A9FC2: the node of speaker 0 is gone\n"},
                    BadTalk{"speech_missing", "", "", Speech::kMissing,
                            "CSpeechManager: line 0xD59A9FC2 has no stream that plays: its subtitle shows for"},
                    BadTalk{"speech_cut", "", "", Speech::kCut,
                            "CSpeechManager: line 0xD59A9FC2 has no stream that plays: its subtitle shows for"}),
    [](const testing::TestParamInfo<BadTalk>& info) { return std::string(info.param.name); });

}  // namespace
