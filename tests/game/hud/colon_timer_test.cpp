// The colon-aligned timer: minutes or seconds left of the colon, the two
// digits after it, zeros while the timers are frozen, and an integer
// variable read as its number.
#include <string>

#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "game/hud/overlays/COverlayColonAlignedTimer.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/game/hud/hud_fixture.h"

// Checks how one timer value is split over two texts, one before the colon and one that starts
// with it. Each case sets the frozen flag and calls shown(), which builds a new overlay on the
// same two texts and returns what was written into them. The overlay finds the texts by name CRC
// in the small world made here.
struct ColonTimerTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    world = bkNew(0x100D) CGameMode_World();
    fixupWorld = world;
    descriptor = &fVariableColonAlignedTimerDescriptor;
    for (int i = 0; i < 2; ++i) {
      texts[i] = bkNew(0x100D) CFWorldNodeStringOverlay();
      texts[i]->InitialiseProperties();
      texts[i]->nameCrc = 0x7100u + uint32_t(i);
    }
    // The tree is linked by hand, with the higher name CRC on the right as a search tree needs.
    world->treeRoot = texts[0];
    texts[0]->treeRight = texts[1];
  }
  void TearDown() override {
    // The overlays go before the texts they write to, and the root is cleared before the world is
    // released because its nodes are gone by then.
    HudTest::TearDown();
    for (CFWorldNodeStringOverlay* t : texts) t->Delete();
    world->treeRoot = nullptr;
    LogOf([&] { world->Release(); });
  }
  std::pair<std::string, std::string> shown(int variable, bool minutes) {
    overlay<COverlayColonAlignedTimer>([&](TECVariableOverlaySetParameters& p) {
      p.variable = variable;
      p.noShowOnChange = 1;
      auto& t = reinterpret_cast<TECVariableColonAlignedTimerParameters&>(p);
      t.beforeColon.crc = texts[0]->nameCrc, t.fromColon.crc = texts[1]->nameCrc;
      t.minutesMode = minutes;
    });
    return {narrow(texts[0]->textBuffer), narrow(texts[1]->textBuffer)};
  }
  CGameMode_World* world = nullptr;
  CFWorldNodeStringOverlay* texts[2] = {};
};

TEST_F(ColonTimerTest, MinutesSecondsFrozenAndAnIntegerVariable) {
  struct Case {
    int variable;
    bool minutes, frozen;
    const char *left, *right;
  };
  // 83.456 seconds are 1 minute and 23 seconds in minutes mode. In seconds mode they are 83 and
  // 45, with the rest of the fraction cut off, not rounded.
  CWakeyShakeyControllerRevolution::m_fTimeRemaining = 83.456f;  // variable 31, a real
  // 75 is taken as whole seconds, giving 1 and 15.
  player->states.Drive.checkpointTimer.lap = 75;                      // variable 14, an integer
  for (const Case& c : {Case{31, true, false, "1", ":23"}, Case{31, false, false, "83", ":45"},
                        Case{31, true, true, "0", ":00"}, Case{14, true, false, "1", ":15"}}) {
    SCOPED_TRACE(std::to_string(c.variable) + " " + std::to_string(c.minutes) + " " + std::to_string(c.frozen));
    progress->m_bTimerCheat = c.frozen;
    const auto [left, right] = shown(c.variable, c.minutes);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
  }
}
