// The race overlays: the start countdown's steps, texts, announcer sounds
// and effects as the player's countdown time falls, and the message set's
// order, flashing and number lines, with a format from the level's table
// used only while it takes one integer.
#include <string>
#include <vector>

#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "game/entityclasses/overlays/CECWorldOverlayClasses.h"
#include "game/hud/overlays/COverlayDrivingGeneralMessage.h"
#include "game/hud/overlays/COverlayDrivingStartCountdown.h"
#include "game/hud/overlays/DrivingNumberLine.h"
#include "kernel/crc.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/game/hud/world_overlay_fixture.h"
#include "tests/game/string_table_package.h"
#include "world/CFWorldSector.h"

namespace {
// Runs the start countdown and the race message set frame by frame and checks the texts,
// visibility, effects and sounds that result. The fixture makes each set with its child nodes,
// names the children by CRC in an entity class and runs the fixup; a test then writes the
// countdown, flags or timers into player->states.Drive and calls Update. Sounds end in a context
// that plays nothing and keeps each name's CRC in order, so a test can compare the whole sequence.
// The number line's formatting is tested alone, without the fixture.
struct RecordingSounds : CFSoundContext {
  RecordingSounds() : CFSoundContext("test sounds") {}
  int PlaySound(unsigned int nameCrc, int, unsigned int) override {
    played.push_back(nameCrc);
    return 0;
  }
  std::vector<unsigned> played;
};

// Each byte becomes one UTF-16 unit with no decoding, so this suits ASCII texts only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
unsigned crc(const char* name) { return bkStringCRC(name, 0); }
bool shown(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; }
// An effect that is still fading out already counts as off, so a switch can be seen in the same
// frame as the Update that made it.
bool on(const CFWorldNodeEffect* e) { return !(e->effectFlags & (FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF)); }
}  // namespace

// Adds to the world overlay fixture what the race overlays read: a sound context, a global sector
// for the go text, a running race clock and, on request, a level string table.
struct DrivingOverlayTest : WorldOverlayTest {
  void SetUp() override {
    WorldOverlayTest::SetUp();
    world->soundContext = &sounds;
    g_globalData.m_pxCurrentWorld = world;
    global = bkNew(0x100D) CFWorldSector("Global", nullptr, world);
    world->globalSector = global;
    // The clock has to be above 0: at 0 the countdown neither changes its digits nor plays its
    // sounds, and most of the countdown checks would fail.
    player->states.Drive.checkpointTimer.clock = 30.0f;
  }
  void TearDown() override {
    // The world must not keep a pointer to the sector deleted just below.
    world->globalSector = nullptr;
    if (goText) goText->sector = nullptr;  // out of the sector before it goes
    delete global;
    // The base teardown comes before the table is deleted, as the world may still point to it
    // through m_pxLevelStringTable.
    WorldOverlayTest::TearDown();
    if (table) {
      bDeleteStringTable(table->table);
      // Cleared so that the resource does not hold a deleted table when it is released; the
      // package is closed last, after everything loaded from it.
      table->table = nullptr;
      table->Release();
      bClosePackage(package, 1);
    }
    // The language is a global that one test changes, so each test puts it back for the next.
    bLanguage = BLANGUAGE_UK;
  }
  /// The level's string table with these entries.
  void levelTexts(const std::vector<std::pair<std::string, std::string>>& entries) {
    tools::StringTableSpec strings;
    for (const auto& [name, text] : entries) strings.entries.push_back({name, {}, wide(text), {}, {}, 0, {}});
    package = gPackStringTables({{"level", strings}});
    // ASSERT_NE returns from the function it stands in, so this helper has to return void, and a
    // failure ends the helper but not the test that called it.
    ASSERT_NE(package, nullptr);
    table = gStringTableResource(package, "level");
    world->m_pxLevelStringTable = table;
  }
  COverlayDrivingStartCountdown* countdown(bool withGoEffect = true) {
    // The go text is made under a fixed name and put in the global sector, and the parameters do
    // not mention it; only the two effects are given to the set by CRC.
    goText = node<CFWorldNodeStringOverlay>(0, 0, 0, bkStringLwrCRC("Go String Overlay", 0));
    goText->sector = global;
    waiting = node<CFWorldNodeEffect>();
    go = withGoEffect ? node<CFWorldNodeEffect>() : nullptr;
    auto* set = node<COverlayDrivingStartCountdown>();
    set->entityClass = classOf<TECDrivingOverlayParameters>(fDrivingCountdownOverlayDescriptor,
                                                            [&](TECDrivingOverlayParameters& p) {
                                                              p.first.crc = waiting->nameCrc;
                                                              // Without a go effect the CRC is one that no node
                                                              // here carries, so the set has to work with that
                                                              // reference unresolved.
                                                              p.second.crc = go ? go->nameCrc : 0xDEAD0002u;
                                                            });
    // The fixup comes last, since it needs the entity class and the nodes its CRCs name to exist
    // already.
    fixup(set);
    return set;
  }
  COverlayDrivingGeneralMessage* messages() {
    mainText = node<CFWorldNodeStringOverlay>();
    numberText = node<CFWorldNodeStringOverlay>();
    auto* set = node<COverlayDrivingGeneralMessage>();
    // The first reference is the message itself and the second its number line, the same two
    // parameter fields that hold the effects in the countdown's class.
    set->entityClass = classOf<TECDrivingOverlayParameters>(fDrivingGeneralMessageOverlaySetDescriptor,
                                                            [&](TECDrivingOverlayParameters& p) {
                                                              p.first.crc = mainText->nameCrc;
                                                              p.second.crc = numberText->nameCrc;
                                                            });
    fixup(set);
    return set;
  }

  RecordingSounds sounds;
  CFWorldSector* global = nullptr;
  CFStringTableResource* table = nullptr;
  _TBPackageIndex* package = nullptr;
  CFWorldNodeStringOverlay* goText = nullptr;
  CFWorldNodeStringOverlay* mainText = nullptr;
  CFWorldNodeStringOverlay* numberText = nullptr;
  CFWorldNodeEffect* waiting = nullptr;
  CFWorldNodeEffect* go = nullptr;
};

namespace {
const std::vector<std::pair<std::string, std::string>> kCountdownTexts = {
    {"DRIVING_START_THREE", "3"}, {"DRIVING_START_TWO", "2"}, {"DRIVING_START_ONE", "1"}, {"DRIVING_START_GO", "GO"}};
}  // namespace

// Frames a tenth of a second apart from 3.0: THREE at once; each step's text and sound as c falls below 3, 2, 1
// and 0; the effects switched at 0; the countdown over at -1.
TEST_F(DrivingOverlayTest, ACountdownFromThreeShowsEachStepWithItsSoundAndEndsAtMinusOne) {
  levelTexts(kCountdownTexts);
  COverlayDrivingStartCountdown* set = countdown();
  EXPECT_FALSE(on(go)) << "the go effect off at the last pass";
  CMainCharacterStateDrive& drive = player->states.Drive;
  drive.countdownRunning = 1;
  drive.countdown = 3.0f;
  CFSystem::deltaTSeconds = 0.1f;
  // At exactly 3.0 the digit is up but silent, because a step's sound needs the countdown to be
  // below its limit.
  set->Update();
  EXPECT_EQ(narrow(goText->textBuffer), "3");
  EXPECT_TRUE(shown(goText));
  EXPECT_TRUE(sounds.played.empty()) << "the first sound as c drops below 3";
  EXPECT_TRUE(on(waiting));
  std::vector<std::pair<int, std::string>> steps;
  int goOnAt = -1, frame = 0;
  // The cap of 60 frames ends the loop even if the countdown never stops; the check for 40 below
  // then fails instead of the test hanging.
  while (drive.countdownRunning && frame < 60) {
    ++frame;
    // The test sets the countdown itself, so the steps do not rest on summed rounding. The extra
    // 0.01 keeps each value clear of a limit: frame 10 gives 1.99, frame 20 gives 0.99, frame 30
    // gives -0.01 and frame 40 gives -1.01.
    drive.countdown = 3.0f - 0.1f * float(frame) - 0.01f;
    // A step is noticed by its sound: the frame and text are noted only when the list has grown,
    // so a sound repeated within a step would add an entry and fail the comparison.
    const size_t before = sounds.played.size();
    set->Update();
    if (sounds.played.size() != before) steps.push_back({frame, narrow(goText->textBuffer)});
    if (goOnAt < 0 && on(go)) goOnAt = frame;
  }
  EXPECT_EQ(steps, (std::vector<std::pair<int, std::string>>{{1, "3"}, {10, "2"}, {20, "1"}, {30, "GO"}}));
  EXPECT_EQ(sounds.played, (std::vector<unsigned>{crc("s_race_announcer_3.wav"), crc("s_race_announcer_2.wav"),
                                                  crc("s_race_announcer_1.wav"), crc("s_race_announcer_go.wav")}));
  EXPECT_EQ(goOnAt, 30) << "the go effect once c is 0 or less";
  EXPECT_FALSE(on(waiting));
  EXPECT_EQ(frame, 40) << "ended when c reached -1";
  EXPECT_EQ(drive.countdownRunning, 0);
}

TEST_F(DrivingOverlayTest, OtherLanguagesHearThePlainAnnouncer) {
  struct Case {
    EBLanguageID language;
    const char* two;
  } cases[] = {{BLANGUAGE_FRENCH, "s_sfx_race_announcer_2.wav"},
               {BLANGUAGE_US, "s_race_announcer_2.wav"},
               {BLANGUAGE_GERMAN, "s_sfx_race_announcer_2.wav"}};
  for (const Case& c : cases) {
    bLanguage = c.language;
    EXPECT_STREQ(COverlayDrivingStartCountdown::StepSound(2, bLanguage == BLANGUAGE_UK || bLanguage == BLANGUAGE_US),
                 c.two);
  }
  bLanguage = BLANGUAGE_FRENCH;
  COverlayDrivingStartCountdown* set = countdown();
  player->states.Drive.countdownRunning = 1;
  // Starting at 1.5 goes straight to step 2, and the skipped step 3 is not sounded afterwards.
  player->states.Drive.countdown = 1.5f;
  set->Update();
  EXPECT_EQ(sounds.played, (std::vector<unsigned>{crc("s_sfx_race_announcer_2.wav")}));
}

TEST_F(DrivingOverlayTest, WithTheRaceClockAtNoneTheDigitsNeitherChangeNorSoundButTheEffectsSwitch) {
  levelTexts(kCountdownTexts);
  COverlayDrivingStartCountdown* set = countdown();
  CMainCharacterStateDrive& drive = player->states.Drive;
  drive.checkpointTimer.clock = 0.0f;
  drive.countdownRunning = 1;
  // One value for each step, 3 to GO: the text stays at "3" throughout, while the go effect still
  // comes on at -0.5, so the effects follow the countdown and not the race clock.
  for (float c : {2.5f, 1.5f, 0.5f, -0.5f}) {
    drive.countdown = c;
    set->Update();
    EXPECT_EQ(narrow(goText->textBuffer), "3") << c;
    EXPECT_EQ(on(go), c <= 0.0f) << c;
  }
  EXPECT_TRUE(sounds.played.empty());
}

TEST_F(DrivingOverlayTest, ACountdownWhoseGoEffectNamesNoNodeSwitchesOnlyTheWaitingEffect) {
  COverlayDrivingStartCountdown* set = countdown(false);
  player->states.Drive.countdownRunning = 1;
  player->states.Drive.countdown = 1.0f;
  set->Update();
  EXPECT_TRUE(on(waiting));
  player->states.Drive.countdown = -0.5f;
  set->Update();
  EXPECT_FALSE(on(waiting));
  EXPECT_TRUE(narrow(goText->textBuffer).empty()) << "no table: no text, sounds all the same";
  // One sound for each of the two updates, at 1.0 and at -0.5: a missing text or go effect does
  // not hold back the announcer.
  EXPECT_EQ(sounds.played.size(), 2u);
}

TEST_F(DrivingOverlayTest, NotRunningTheGoTextIsHiddenAndWithoutAPlayerNothingHappens) {
  levelTexts(kCountdownTexts);
  COverlayDrivingStartCountdown* set = countdown();
  goText->ShowNode(1);
  set->Update();
  EXPECT_FALSE(shown(goText));
  // Even while hidden the text is set back to "3", ready for the next countdown.
  EXPECT_EQ(narrow(goText->textBuffer), "3");
  g_globalData.m_apxPlayers[0] = nullptr;
  player->states.Drive.countdownRunning = 1;
  // With a player these values would show the text and play the first sound, so the silence below
  // comes from the empty player slot alone.
  player->states.Drive.countdown = 2.5f;
  set->Update();
  EXPECT_FALSE(shown(goText));
  EXPECT_TRUE(sounds.played.empty());
  g_globalData.m_apxPlayers[0] = player;
}

namespace {
// Only the time gained and lap time texts hold a %d: they are the formats of the number line, and
// the others are shown as they stand.
const std::vector<std::pair<std::string, std::string>> kMessageTexts = {
    {"DRIVING_CHECKPOINT", "Checkpoint"}, {"DRIVING_TIME_GAINED", "+%d s"}, {"DRIVING_LAP_COMPLETE", "Lap"},
    {"DRIVING_LAP_TIME", "Lap time %d"},  {"DRIVING_WRONG_WAY", "Wrong way"}, {"DRIVING_LOW_TIME", "Hurry"},
    {"DRIVING_LOSER", "Out of time"}};
}  // namespace

// Frames of a tenth of a second: shown, hidden, shown, hidden, each phase until the half second has run out (the
// sixth frame), then free for the next.
TEST_F(DrivingOverlayTest, AMessageShowsHidesShowsAndHidesHalfASecondApart) {
  levelTexts(kMessageTexts);
  COverlayDrivingGeneralMessage* set = messages();
  EXPECT_FALSE(shown(mainText));
  player->states.Drive.raceFlags = RACEFLAG_LOWTIME;
  CFSystem::deltaTSeconds = 0.1f;
  std::string seen;
  for (int frame = 0; frame < 25; ++frame) {
    set->Update();
    seen += shown(mainText) ? '#' : '.';
  }
  // Five steps of 0.1 bring the half second down to about 0 but not below it, so a phase lasts six
  // frames. The fourth toggle falls on frame 24, which is why the last run of dots has seven.
  EXPECT_EQ(seen, "######......######.......") << "each toggle once the timer falls below 0";
  EXPECT_EQ(narrow(mainText->textBuffer), "Hurry");
  EXPECT_EQ(player->states.Drive.raceFlags, 0u) << "low time is cleared";
  EXPECT_FALSE(shown(numberText)) << "no number line";
}

TEST_F(DrivingOverlayTest, CheckpointAndLapInOneFrameShowTheCheckpointFirstAndTheLapTwoSecondsLater) {
  levelTexts(kMessageTexts);
  COverlayDrivingGeneralMessage* set = messages();
  CMainCharacterStateDrive& drive = player->states.Drive;
  drive.checkpointTimer.lastBonus = 5;
  // The lap time is cut to whole seconds, so 61.9 reads as 61, and the elapsed time goes back to 0
  // only once the lap message has taken it.
  drive.checkpointTimer.elapsed = 61.9f;
  drive.raceFlags = RACEFLAG_CHECKPOINT | RACEFLAG_NEWLAP;
  CFSystem::deltaTSeconds = 0.1f;
  set->Update();
  EXPECT_EQ(narrow(mainText->textBuffer), "Checkpoint");
  EXPECT_EQ(narrow(numberText->textBuffer), "+5 s");
  EXPECT_TRUE(shown(numberText));
  // Only the flag of the message now showing is cleared; the lap stays set and waits for its turn.
  EXPECT_EQ(drive.raceFlags, uint32_t(RACEFLAG_NEWLAP));
  int lapAt = -1;
  for (int frame = 1; frame < 40 && lapAt < 0; ++frame) {
    set->Update();
    if (narrow(mainText->textBuffer) == "Lap") lapAt = frame;
  }
  EXPECT_EQ(lapAt, 25) << "about two seconds later";
  EXPECT_EQ(narrow(numberText->textBuffer), "Lap time 61");
  EXPECT_EQ(drive.checkpointTimer.elapsed, 0.0f);
  EXPECT_EQ(drive.raceFlags, 0u);
}

TEST_F(DrivingOverlayTest, WrongWayAndTimeRanOutStaySetAndRepeatTimeRanOutFirst) {
  levelTexts(kMessageTexts);
  COverlayDrivingGeneralMessage* set = messages();
  player->states.Drive.raceFlags = RACEFLAG_WRONGWAY;
  CFSystem::deltaTSeconds = 0.1f;
  int starts = 0;
  // A message takes 25 frames, so in 63 frames it starts at frames 0, 25 and 50; the next start
  // would be at 75.
  for (int frame = 0; frame < 63; ++frame) {
    const int before = set->m_nFlashesLeft;
    set->Update();
    if (set->m_nFlashesLeft == 4 && before == 0) ++starts;
  }
  EXPECT_EQ(starts, 3) << "again after every two seconds of flashing";
  EXPECT_EQ(player->states.Drive.raceFlags, uint32_t(RACEFLAG_WRONGWAY));
  // All three flags are now set, and the update after the current flashing ends must choose the
  // time that ran out over both others.
  player->states.Drive.raceFlags |= RACEFLAG_OUTOFTIME | RACEFLAG_CHECKPOINT;
  while (set->m_nFlashesLeft > 0) set->Update();
  set->Update();
  EXPECT_EQ(narrow(mainText->textBuffer), "Out of time");
}

TEST_F(DrivingOverlayTest, WithoutATableTheMessagesFlashWithNoTextAndNoNumberLine) {
  COverlayDrivingGeneralMessage* set = messages();
  player->states.Drive.raceFlags = RACEFLAG_CHECKPOINT;
  set->Update();
  EXPECT_EQ(set->m_nFlashesLeft, 4);
  // The flashing has begun and would be in its shown phase, yet a message without text keeps its
  // node hidden.
  EXPECT_FALSE(shown(mainText));
  EXPECT_FALSE(shown(numberText));
  EXPECT_EQ(set->m_boNumberShown, 0);
}

// A format from the disc is used only while it takes exactly one integer; otherwise the number stands alone,
// and no line runs past its 64 units.
TEST(DrivingNumberLine, AFormatIsUsedOnlyWithOneIntegerConversion) {
  // Refused formats would read more arguments than the one given, read it as another type, or,
  // with %n, write to memory. An escaped %% is no conversion, so "%03d%%" is accepted and turns 7
  // into "007%".
  struct Case {
    const char* format;
    int32_t value;
    const char* line;
    int used;
  } cases[] = {
      {"+%d s", 5, "+5 s", 1},          {"Lap %i", 61, "Lap 61", 1},        {"%03d%%", 7, "007%", 1},
      {"%-4d|", -3, "-3  |", 1},        {"%+d", 2, "+2", 1},                {"% 5d", 42, "   42", 1},
      {"%s", 5, "5", 0},                {"%d %d", 5, "5", 0},               {"none", 12, "12", 0},
      {"%n", 5, "5", 0},                {"%123d", 5, "5", 0},               {"%ld", 5, "5", 0},
      {"%", 9, "9", 0},                 {nullptr, -2147483647 - 1, "-2147483648", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format ? c.format : "null");
    std::u16string format = c.format ? wide(c.format) : u"";
    unsigned short out[FDRIVINGNUMBERLINE_SIZE];
    const int used = fFormatDrivingNumberLine(
        out, c.format ? reinterpret_cast<const unsigned short*>(format.c_str()) : nullptr, c.value);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(narrow(out), c.line);
  }
  // The format is valid but its text alone overfills the line, so the number is lost and 63
  // characters and the terminator remain.
  const std::u16string longer = wide(std::string(100, 'x') + "%d");
  // The eight units beyond the line are filled with a marker, so a write past the end shows as a
  // changed value.
  unsigned short out[FDRIVINGNUMBERLINE_SIZE + 8];
  for (unsigned short& u : out) u = 0xFFFF;
  fFormatDrivingNumberLine(out, reinterpret_cast<const unsigned short*>(longer.c_str()), 1);
  EXPECT_EQ(narrow(out), std::string(FDRIVINGNUMBERLINE_SIZE - 1, 'x'));
  EXPECT_EQ(out[FDRIVINGNUMBERLINE_SIZE], 0xFFFF) << "nothing written past the line";
}
