// The variable overlay on a stepped clock: smoothing, the short way round for
// angles, the warning overlay, update-every-frame and raw words, and the
// smoothing rate that would read past the power table.
#include <cmath>

#include "game/hud/overlays/CVariablePointer.h"
#include "game/minigames/CMiniGame_BusinessOwnership.h"
#include "game/minigames/CTrainStopersController.h"
#include "game/props/CPropPowerGenerator.h"
#include "tests/game/hud/hud_fixture.h"

namespace {
// Checks what the variable overlays share: reading a game value, smoothing the displayed one
// towards it, lighting a warning node and calling ValueChanged(). Most tests put a value in the
// player or in shared state, make the overlay, whose fix-up takes that value as the starting
// display, then change it and step with Update() or frame(). This type counts the ValueChanged()
// calls and passes them on, so the overlay behaves as usual. A CVariablePointer is also read
// directly, without an overlay.
struct Counting : COverlayVariableSet {
  void ValueChanged() override {
    ++changes;
    COverlayVariableSet::ValueChanged();
  }
  int changes = 0;
};
struct Warning : CFWorldNodeOverlay {
  Warning() : CFWorldNodeOverlay(0) {}
};
bool shown(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; }
}  // namespace

struct OverlayBaseTest : HudTest {
  // A warning is still set here when a test leaves it to the fixture; tests that make several
  // delete each one and clear the field themselves.
  void TearDown() override {
    if (warning) warning->Delete();
    HudTest::TearDown();
  }
  // The field holds one warning and is overwritten, so the previous one must be deleted before the
  // next call.
  Warning* makeWarning() {
    warning = GAME_NEW Warning();
    warning->InitialiseProperties();
    return warning;
  }
  /// Whether one update of a warning overlay of the variable, warning below warnBelow, shows its warning.
  bool warningShownAfterAnUpdate(int32_t variable, uint8_t warnBelow) {
    COverlayVariableSet* o = overlay(
        [&](TECVariableOverlaySetParameters& p) {
          p.variable = variable;
          p.warnBelow = warnBelow;
          p.noShowOnChange = 1;
        },
        true, makeWarning());
    // The fix-up leaves the warning hidden, so it takes an update to evaluate the value against
    // the threshold.
    o->Update();
    const bool on = shown(warning);
    // overlay() put this overlay last in the list. It is taken out before Delete(), or the base
    // teardown would delete it a second time.
    overlays.pop_back();
    o->Delete();
    warning->Delete();
    warning = nullptr;
    return on;
  }
  Warning* warning = nullptr;
};

TEST_F(OverlayBaseTest, ARateOfHalfCoversHalfTheGapInOneSixtiethAndThreeQuartersInTwo) {
  struct Case {
    float dt, expected;
  };
  // The gap left is (1 - rate) to the power of the step in sixtieths: 10 * 0.5 = 5 remains after
  // one, 10 * 0.25 = 2.5 after two.
  for (const Case& c : {Case{1.0f, 5.0f}, Case{2.0f, 7.5f}}) {
    // The display starts at the value found at fix-up, so this must be 0 before the overlay is
    // made for the gap to be a full 10.
    player->health = 0.0f;
    COverlayVariableSet* o = overlay([](TECVariableOverlaySetParameters& p) {
      p.variable = 5;
      p.smoothingRate = 0.5f;
      p.noShowOnChange = 1;
    });
    player->health = 10.0f;
    // Smoothing goes by deltaT60ths; deltaTSeconds keeps its value in both rounds.
    CFSystem::deltaT60ths = c.dt;
    o->Update();
    EXPECT_FLOAT_EQ(o->m_xDisplay.f, c.expected) << c.dt;
  }
}

// The power bar reads the fraction of the generator last powered up or run down.
TEST_F(OverlayBaseTest, ThePowerBarShowsTheGeneratorsSharedFraction) {
  CPropPowerGenerator::ms_fPowerGenerated = 0.25f;
  COverlayVariableSet* o = overlay([](TECVariableOverlaySetParameters& p) {
    p.variable = POWERGENERATOR_HUD_VARIABLE;
    p.noShowOnChange = 1;
  });
  EXPECT_FLOAT_EQ(o->m_xDisplay.f, 0.25f);
  // A static outlives the test and the fixture's SetUp() does not reset it.
  CPropPowerGenerator::ms_fPowerGenerated = 0.0f;
}

// The games played inside a level: the train's place and countdown text, the sign's tug, seconds left and
// info text, each read live from its game with the game's own upper limit.
TEST_F(OverlayBaseTest, TheMinigamesInsideALevelShowTheirOwnValues) {
  using Ownership = CMiniGame_BusinessOwnership;
  CTrainStopersController::ms_fTrainState = 0.25f;
  CTrainStopersController::ms_un32CountdownCRC = 0x1234u;
  // The two meters get different values, so reading the wrong index would show.
  Ownership::ms_afMeter[0] = 40.0f;
  Ownership::ms_afMeter[1] = 12.0f;
  Ownership::ms_unInfoStringCRC = 0x5678u;
  struct Case {
    EQMVGameVariable variable;
    float real;
    // A nonzero text makes the row a text variable, read as a CRC; its real and upper are then not
    // compared.
    uint32_t text;
    float upper;
  };
  for (const Case c : {Case{63, 0.25f, 0, 1.0f}, Case{24, 40.0f, 0, BUSINESSOWNERSHIP_TUG_FULL},
                       Case{19, 12.0f, 0, BUSINESSOWNERSHIP_SECONDS}, Case{64, 0.0f, 0x1234u, 0.0f},
                       Case{65, 0.0f, 0x5678u, 0.0f}}) {
    SCOPED_TRACE(c.variable);
    CVariablePointer v;
    // The variable is chosen before Reset(), and the value and limits are read after it.
    v.m_eVariable = c.variable;
    v.Reset();
    if (c.text) {
      EXPECT_EQ(v.ReturnVarAsCRC(), c.text);
    } else {
      EXPECT_FLOAT_EQ(v.ReturnVarAsFloat(), c.real);
      EXPECT_FLOAT_EQ(v.LimitAsFloat(v.m_xUpper), c.upper);
    }
  }
  // The fixture does not reset these statics, so they are put back for the tests that follow.
  CTrainStopersController::ms_fTrainState = 0.0f;
  CTrainStopersController::ms_un32CountdownCRC = 0;
  Ownership::ms_afMeter[0] = Ownership::ms_afMeter[1] = 0.0f;
  Ownership::ms_unInfoStringCRC = 0;
}

TEST_F(OverlayBaseTest, AnAngleTakesTheShortWayThroughPi) {
  g_xHudStaticValues.laserFilterAngle = 3.0f;
  COverlayVariableSet* o = overlay([](TECVariableOverlaySetParameters& p) {
    p.variable = 62;
    p.isAngle = 1;
    p.smoothingRate = 0.5f;
    p.noShowOnChange = 1;
  });
  EXPECT_FLOAT_EQ(o->m_xDisplay.f, 3.0f);
  g_xHudStaticValues.laserFilterAngle = -3.0f;
  // Half of the 0.283 rad gap each step, the short way: up to pi, then past it to just above -pi.
  o->Update();
  // The short gap is 2 pi - 6 = 0.283, and half of it added to 3 is pi. The long way would have
  // gone down through 0.
  EXPECT_NEAR(o->m_xDisplay.f, 3.14159265f, 1e-5f);
  o->Update();
  EXPECT_LT(o->m_xDisplay.f, -3.0f);
  // Two steps cover three quarters of the gap: 3 + 0.212 = 3.212, less one turn is -3.071.
  EXPECT_NEAR(o->m_xDisplay.f, 3.0f + 0.75f * (2.0f * 3.14159265f - 6.0f) - 2.0f * 3.14159265f, 1e-4f);
}

TEST_F(OverlayBaseTest, EqualLimitsLightTheWarningOnlyAboveAndOnlyWhileTheValueDiffers) {
  struct Case {
    bool warnBelow;
    float value;
    bool on;
  };
  // With both limits 0 there is no range to take a quarter of. A warning below stays dark for
  // either value, and a warning above lights for 2 but not for 0, the limit itself.
  for (const Case& c : {Case{true, 2.0f, false}, Case{true, 0.0f, false}, Case{false, 2.0f, true},
                        Case{false, 0.0f, false}}) {
    SCOPED_TRACE(std::to_string(c.warnBelow) + " " + std::to_string(c.value));
    CWakeyShakeyControllerRevolution::m_fTimeRemaining = c.value;  // variable 31: limits 0 and 0
    EXPECT_EQ(warningShownAfterAnUpdate(31, c.warnBelow), c.on);
  }
}

TEST_F(OverlayBaseTest, IntegerLimitsSetTheWarningThresholdAsNumbers) {
  struct Case {
    int32_t seeds;
    bool on;
  };
  // Variable 79 counts seeds against the integers 0 and 27: 5 is under a quarter of that, 20 is not.
  for (const Case& c : {Case{5, true}, Case{20, false}, Case{0, true}}) {
    SCOPED_TRACE(c.seeds);
    progress->m_nSeedCountA = c.seeds;
    EXPECT_EQ(warningShownAfterAnUpdate(79, 1), c.on);
  }
}

TEST_F(OverlayBaseTest, ATwoSecondWarningPulsesFadesAndComesBackOnlyAfterAFrameOff) {
  for (bool pulses : {true, false}) {
  SCOPED_TRACE(pulses);
  player->health = 0.5f;  // a tenth of 0 to 5: below 25 %
  COverlayVariableSet* o = overlay(
      [&](TECVariableOverlaySetParameters& p) {
        p.variable = 5;
        p.warningDuration = 2.0f;
        p.warningPulses = pulses;
        p.pulsePeriod = 0.5f;
        p.noShowOnChange = 1;
      },
      true, makeWarning());
  EXPECT_FALSE(shown(warning)) << "hidden at fix-up";
  o->Update();
  // Fatal on failure, since the alpha samples below mean nothing for a warning that never came on.
  ASSERT_TRUE(shown(warning));
  float lowest = 1.0f, highest = 0.0f;
  // 100 updates are about 1.67 s, still inside the 2 s of the warning and long enough for three
  // pulses of 0.5 s.
  for (int f = 0; f < 100; ++f) {
    o->Update();
    lowest = std::fmin(lowest, warning->properties[FOVERLAY_ALPHA].value);
    highest = std::fmax(highest, warning->properties[FOVERLAY_ALPHA].value);
  }
  if (pulses) {
    EXPECT_LT(lowest, 0.2f) << "it pulses";
    EXPECT_GT(highest, 0.8f);
  } else {
    EXPECT_EQ(lowest, 1.0f);
  }
  // Now about 2.2 s have passed since the warning came on, so it has run out. It fades by alpha
  // and the expired flag is set.
  for (int f = 0; f < 30; ++f) o->Update();
  EXPECT_EQ(o->m_boWarningExpired, 1);
  EXPECT_EQ(warning->properties[FOVERLAY_ALPHA].value, 0.0f);
  for (int f = 0; f < 30; ++f) o->Update();
  EXPECT_EQ(warning->properties[FOVERLAY_ALPHA].value, 0.0f) << "stays faded while the value stays low";
  // A value out of the warning range is what clears the expired flag; without this frame the low
  // value below would not light it again.
  player->health = 5.0f;
  o->Update();
  EXPECT_FALSE(shown(warning));
  EXPECT_EQ(o->m_boWarningExpired, 0);
  player->health = 0.5f;
  o->Update();
  EXPECT_TRUE(shown(warning));
  // Seen again: the pulse starts over, a steady warning is opaque (not left at the 0 it faded to).
  EXPECT_GT(warning->properties[FOVERLAY_ALPHA].value, pulses ? 0.05f : 0.99f);
  // Each round removes its overlay before its warning, and clears the field so that TearDown()
  // does not delete the node again.
  overlays.pop_back();
  o->Delete();
  warning->Delete();
  warning = nullptr;
  }
}

TEST_F(OverlayBaseTest, UpdateEveryFrameCallsValueChangedEachFrameAndNeverShowsOrWarns) {
  player->health = 0.1f;
  Counting* o = overlay<Counting>(
      [](TECVariableOverlaySetParameters& p) {
        p.variable = 5;
        p.updateEveryFrame = 1;
      },
      true, makeWarning());
  // Calls made during fix-up are left out of the count.
  const int atFixup = o->changes;
  for (int f = 0; f < 5; ++f) {
    // Health goes from 0.2 to 0.6, changing each frame and staying under a quarter of 5. An
    // ordinary overlay would come up and warn; this one must do neither.
    player->health = 0.1f * float(f + 2);
    frame();
  }
  EXPECT_EQ(o->changes - atFixup, 5);
  EXPECT_EQ(record(o)->m_eState, OVERLAYSTATE_HIDDEN);
  EXPECT_FALSE(shown(warning));
}

TEST_F(OverlayBaseTest, AnUnchangedBitWordNeverCallsValueChangedAndAChangedOneShowsTheOverlay) {
  options.m_unFlags = 0x10000000u;
  Counting* o = overlay<Counting>([](TECVariableOverlaySetParameters& p) {
    p.variable = 4;
    p.transitionTime = 0.5f;
  });
  EXPECT_EQ(o->changes, 1) << "once at the last fix-up pass";
  // The display holds the raw word. Read as floats, this word and the later 0x18000000 are both
  // vanishingly small, so the change has to be found by comparing bits.
  EXPECT_EQ(o->m_xDisplay.u, 0x10000000u);
  for (int f = 0; f < 10; ++f) frame();
  EXPECT_EQ(o->changes, 1);
  EXPECT_EQ(record(o)->m_eState, OVERLAYSTATE_HIDDEN);
  options.m_unFlags = 0x18000000u;
  frame();
  EXPECT_EQ(o->changes, 3) << "the change, then the refresh of the show";
  EXPECT_EQ(record(o)->m_eState, OVERLAYSTATE_FADINGIN);
}

TEST_F(OverlayBaseTest, ASmoothingRateOutsideZeroToOneIsClampedAndLogged) {
  struct Case {
    float rate, kept;
  };
  // NaN fails every ordered comparison, so a clamp has to treat it apart; here it becomes 0. A
  // rate already in range is kept and logs nothing.
  for (const Case& c : {Case{1.5f, 1.0f}, Case{-2.0f, 0.0f}, Case{std::nanf(""), 0.0f}, Case{0.25f, 0.25f}}) {
    COverlayVariableSet* o = nullptr;
    const std::string log = LogOf([&] {
      o = overlay([&](TECVariableOverlaySetParameters& p) {
        p.variable = 5;
        p.smoothingRate = c.rate;
      });
    });
    EXPECT_EQ(o->m_fSmoothingRate, c.kept);
    // NaN also compares unequal to what was kept, so its row expects the log line like the other
    // two corrected rates.
    EXPECT_EQ(log.find("smoothing rate") != std::string::npos, c.kept != c.rate) << log;
    player->health = 3.0f;
    o->Update();  // reads the table inside its columns
    EXPECT_TRUE(std::isfinite(o->m_xDisplay.f));
  }
}
