/*
 * Takes the host's remote input from its sources (a text script, samples pushed by the test, live
 * SDL events) through to what KPADRead and WPADProbe report. A test chooses a source and then
 * reads. Reading a port a second time starts the next pass, and script frames, one-off script
 * events and information answers follow these passes, not the clock. The chosen source and the
 * pass count outlive a test, so the fixture resets them on both sides of each one. The last test
 * puts the engine's channel map on top of the same path.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/channelMap.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "platform/dvd/dvd.h"
#include "platform/host/host_options.h"
#include "platform/kpad/kpad.h"
#include "platform/sdl/sdl_host.h"
#include "platform/os/os_reset.h"
#include "platform/os/os_time.h"
#include "platform/wpad/input_script.h"
#include "platform/wpad/wpad.h"
#include "platform/wpad/wpad_host.h"

namespace {

struct WpadHost : ::testing::Test {
  void SetUp() override {
    hostClockUseFake(true, 0);
    hostWpadReset();
  }
  void TearDown() override {
    hostWpadReset();
    hostClockUseFake(false);
  }
  // One read pass of all four ports; returns what port 0 read.
  int pass(KPADStatus (&out)[4][10]) {
    // Each port is read once per call, so a call is exactly one pass; the next call's read of port
    // 0 starts the following one. Reading a port twice in here would run the script ahead.
    int n0 = 0;
    for (int p = 0; p < 4; ++p) {
      const int n = KPADRead(p, out[p], 10);
      if (p == 0) n0 = n;
    }
    return n0;
  }
};

// Frame 1 has no entry, so pass 1 must repeat frame 0. A reading holds until a later frame changes
// it: port 0 keeps its stick at 0.5, -1 to the end, while frame 3 takes away only the buttons and
// port 1's pointer.
constexpr const char* kScript = R"(# two remotes
frame 0
port 0 type nunchuk
port 0 stick 0.5 -1     # pushed right, pulled back
frame 2
port 0 buttons A Z
port 1 type remote
port 1 pointer 0.25 -0.75
frame 3
port 0 buttons none
port 0 accel 0 0 -2.5
port 1 pointer off
)";

TEST_F(WpadHost, ScriptDrivesTheReadingsPassByPass) {
  std::string error;
  ASSERT_TRUE(hostWpadUseScriptText(kScript, "test.inp", error)) << error;
  KPADInit();
  EXPECT_EQ(WPADGetStatus(), WPAD_STATE_SETUP);
  KPADStatus s[4][10];
  struct Expect {
    uint32_t hold0;
    float accZ0;
    uint32_t dev1;
  } expect[] = {
      {0, 0.0f, WPAD_DEV_NOT_FOUND},                             // pass 0
      {0, 0.0f, WPAD_DEV_NOT_FOUND},                             // pass 1: frame 0 still holds
      {KPAD_BUTTON_A | KPAD_BUTTON_Z, 0.0f, WPAD_DEV_CORE},      // pass 2
      {0, -2.5f, WPAD_DEV_CORE},                                 // pass 3
      {0, -2.5f, WPAD_DEV_CORE},                                 // after the end: unchanged
  };
  // The script ends at frame 3, so the fifth round (i = 4) reads past its end and must find the
  // last readings still in force.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // A script gives one sample per pass, although there is room for ten.
    ASSERT_EQ(pass(s), 1);
    EXPECT_EQ(hostWpadReadPass(), i);
    EXPECT_EQ(s[0][0].wpadErr, WPAD_ERR_NONE);
    EXPECT_EQ(s[0][0].devType, WPAD_DEV_FREESTYLE);
    EXPECT_EQ(s[0][0].hold, expect[i].hold0);
    EXPECT_EQ(s[0][0].ex.nunchuk.stick.x, 0.5f);
    EXPECT_EQ(s[0][0].ex.nunchuk.stick.y, -1.0f);
    EXPECT_EQ(s[0][0].acc.z, expect[i].accZ0);
    EXPECT_EQ(s[1][0].devType, expect[i].dev1);
  }
}

TEST_F(WpadHost, SecondReadOfAPortStartsTheNextPass) {
  std::string error;
  ASSERT_TRUE(hostWpadUseScriptText("frame 0\nport 1 type remote\nframe 1\nport 1 buttons B\n", "p.inp", error));
  KPADStatus s[10];
  // This read opens pass 0 even though port 0 is never read; port 1 is a remote there with no
  // button held.
  KPADRead(1, s, 10);
  EXPECT_EQ(s[0].hold, 0u);
  KPADRead(1, s, 10);  // only port 1 is read, over and over: every read is a pass
  EXPECT_EQ(hostWpadReadPass(), 1);
  EXPECT_EQ(s[0].hold, KPAD_BUTTON_B);
}

TEST_F(WpadHost, ScriptTypesPointerAndTriggers) {
  std::string error;
  ASSERT_TRUE(hostWpadUseScriptText(kScript, "test.inp", error)) << error;
  KPADStatus s[4][10];
  pass(s);
  EXPECT_EQ(s[1][0].wpadErr, WPAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(s[1][0].devType, WPAD_DEV_NOT_FOUND);
  pass(s);
  pass(s);  // pass 2
  // The trigger bits are the buttons that went down since the read before. Pass 1 held none, so A
  // and Z both show here, and in pass 3 both move to the release bits.
  EXPECT_EQ(s[0][0].trigger, KPAD_BUTTON_A | KPAD_BUTTON_Z);
  EXPECT_EQ(s[1][0].devType, WPAD_DEV_CORE);
  EXPECT_EQ(s[1][0].dpdValid, 2);
  EXPECT_EQ(s[1][0].pos.x, 0.25f);
  EXPECT_EQ(s[1][0].pos.y, -0.75f);
  pass(s);  // pass 3
  EXPECT_EQ(s[0][0].release, KPAD_BUTTON_A | KPAD_BUTTON_Z);
  EXPECT_EQ(s[0][0].trigger, 0u);
  // The length of the acceleration vector (0, 0, -2.5), so the sign is gone.
  EXPECT_FLOAT_EQ(s[0][0].accValue, 2.5f);
  EXPECT_EQ(s[1][0].dpdValid, 0);
  EXPECT_EQ(s[1][0].pos.x, 0.25f);  // the last position stays
  uint32_t type = 0;
  EXPECT_EQ(WPADProbe(1, &type), WPAD_ERR_NONE);
  EXPECT_EQ(type, WPAD_DEV_CORE);
  // The script never names port 2, and port 9 does not exist; both give the same answer.
  EXPECT_EQ(WPADProbe(2, &type), WPAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(WPADProbe(9, &type), WPAD_ERR_NO_CONTROLLER);
}

TEST_F(WpadHost, BadScriptLinesAreNamed) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"frame 0\nport 4 type remote\n", "s.inp line 2: bad port \"4\" (0 to 3)"},
      {"frame 0\nport -1 type remote\n", "s.inp line 2: bad port \"-1\" (0 to 3)"},
      {"port 0 type remote\n", "s.inp line 1: \"port\" before the first \"frame\""},
      {"frame 0\n\n# note\nport 0 type wiimote\n", "s.inp line 4: unknown type \"wiimote\""},
      {"frame 0\nport 0 buttons A Q\n", "s.inp line 2: unknown button \"Q\""},
      {"frame 0\nport 0 stick 1.5 0\n", "s.inp line 2: stick values must be numbers from -1 to 1"},
      {"frame 0\nport 0 stick 0.5\n", "s.inp line 2: \"stick\" takes two numbers"},
      {"frame 0\nport 0 stick 0.5x 0\n", "s.inp line 2: stick values must be numbers from -1 to 1"},
      {"frame 0\nport 0 stick nan 0\n", "s.inp line 2: stick values must be numbers from -1 to 1"},
      {"frame 0\nport 0 accel 0 0 9\n", "s.inp line 2: accelerations must be numbers from -8 to 8"},
      {"frame 0\nport 0 pointer on\n", "s.inp line 2: \"pointer\" takes two numbers or off"},
      {"frame 0\nport 0 type remote extra\n", "s.inp line 2: \"type\" takes one word"},
      {"frame 3\nframe 3\n", "s.inp line 2: frame 3 does not come after frame 3"},
      {"frame 1.5\n", "s.inp line 1: bad frame number \"1.5\""},
      {"frame 99999999999\n", "s.inp line 1: bad frame number \"99999999999\""},
      {"frame 0\nport 0 rumble 1\n", "s.inp line 2: unknown reading \"rumble\""},
      {"jump 0\n", "s.inp line 1: unknown statement \"jump\""},
      {"frame 0\nport 0\x01 type remote\n", "s.inp line 2: control character in the line"},
      {"frame 0\nport 0 distance 10.5\n", "s.inp line 2: the distance must be a number from 0 to 10"},
      {"console reset\n", "s.inp line 1: \"console\" before the first \"frame\""},
      {"frame 0\nconsole power\n", "s.inp line 2: \"console\" takes the word reset"},
      {"frame 0\ndrive open\n", "s.inp line 2: unknown drive state \"open\""},
      {"frame 0\ndrive\n", "s.inp line 2: \"drive\" takes one state"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(hostWpadUseScriptText(c.text, "s.inp", error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
  EXPECT_FALSE(hostWpadSourceChosen());  // a bad script leaves the source as it was
}

// A long word is shown cut in the message (a megabyte of it once came back whole); a byte-order mark at the
// start of the file is skipped, not read as part of the first word.
TEST_F(WpadHost, LongWordsAreCutAndAByteOrderMarkIsSkipped) {
  std::string error;
  const std::string word(1 << 20, 'Q');
  // The word is 1048576 letters long; the message keeps the first 40, closes the quote and adds
  // three dots.
  EXPECT_FALSE(hostWpadUseScriptText("frame 0\nport 0 buttons " + word + "\n", "s.inp", error));
  EXPECT_EQ(error, "s.inp line 2: unknown button \"" + word.substr(0, 40) + "\"...");
  // The literal is split because a hex escape takes every hex digit that follows: "\xBFframe"
  // would read the f as part of the escape.
  EXPECT_TRUE(hostWpadUseScriptText("\xEF\xBB\xBF" "frame 0\nport 0 type remote\n", "bom.inp", error)) << error;
  // Two of the mark's three bytes are no mark, so they stay in the first word and make it an
  // unknown statement.
  EXPECT_FALSE(hostWpadUseScriptText("\xEF\xBB" "frame 0\n", "s.inp", error));
  EXPECT_EQ(error, "s.inp line 1: unknown statement \"\xEF\xBB" "frame\"");
}

// Stands outside the test so that the reset callback, a lambda without captures, can count in it.
int scriptResets = 0;

TEST_F(WpadHost, ScriptEventsHappenOnceWhenTheirPassIsRead) {
  std::string error;
  ASSERT_TRUE(hostWpadUseScriptText("frame 0\nport 0 type remote\ndrive cover-open\n"
                                    "frame 2\nconsole reset\nport 0 pointer 0 0\nport 0 distance 4.05\n"
                                    "frame 3\ndrive ready\nport 0 distance 3.9\nframe 4\nport 0 pointer off\n",
                                    "e.inp", error))
      << error;
  scriptResets = 0;
  OSSetResetCallback([] { ++scriptResets; });
  // Loading runs nothing: the events wait for their pass.
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
  // What must hold after each pass. The resets are a running total, so 1 from pass 2 to the end
  // means the console reset ran once and was not repeated by later passes. The distance reads 2
  // until the script sets one.
  struct Expect {
    int32_t drive;
    int resets;
    float dist;
  } expect[] = {
      {DVD_STATE_COVER_OPEN, 0, 2.0f},  // pass 0: the drive's lid is open from the first read
      {DVD_STATE_COVER_OPEN, 0, 2.0f},
      {DVD_STATE_COVER_OPEN, 1, 4.05f},  // pass 2: reset, and the pointer seen at its distance
      {DVD_STATE_END, 1, 3.9f},
      {DVD_STATE_END, 1, 3.9f},  // the pointer lost: the last distance stays
      {DVD_STATE_END, 1, 3.9f},
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    KPADStatus all[4][10];
    pass(all);
    EXPECT_EQ(DVDGetDriveStatus(), expect[i].drive);
    EXPECT_EQ(scriptResets, expect[i].resets);
    EXPECT_FLOAT_EQ(all[0][0].dist, expect[i].dist);
  }
  // The fixture's TearDown names neither the reset callback nor the drive state, so both are put
  // back here for the tests that follow.
  OSSetResetCallback(nullptr);
  hostDvdSetDriveStatus(DVD_STATE_END);
}

TEST_F(WpadHost, ScriptFileIsReadFromDisk) {
  const std::string path = ::testing::TempDir() + "remotes_script.inp";
  // Binary mode keeps the \r\n line ends as written on every platform; the script must read the
  // same with them.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("frame 0\r\nport 2 type classic\r\n", f);
  std::fclose(f);
  std::string error;
  ASSERT_TRUE(hostWpadUseScript(path, error)) << error;
  KPADStatus s[4][10];
  pass(s);
  EXPECT_EQ(s[2][0].devType, WPAD_DEV_CLASSIC);
  std::remove(path.c_str());
  EXPECT_FALSE(hostWpadUseScript(path, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(WpadHost, SamplesNewestFirstAndBounded) {
  hostWpadUseManual();
  HostRemoteReading r;
  r.kind = HostRemoteKind::remote;
  // Numbers the samples 0 to 19 by their x acceleration, so a value read back tells which push it
  // came from.
  for (int i = 0; i < 20; ++i) {
    r.accX = static_cast<float>(i);
    hostWpadPushSample(0, r);
  }
  KPADStatus s[KPAD_MAX_SAMPLES];
  // Room for three gives the newest three: 19, 18, 17. The read also uses up the samples it had no
  // room for, since the next one returns a single sample and not ten more.
  EXPECT_EQ(KPADRead(0, s, 3), 3);
  EXPECT_EQ(s[0].acc.x, 19.0f);
  EXPECT_EQ(s[2].acc.x, 17.0f);
  // Nothing pushed since: one sample of the current reading.
  EXPECT_EQ(KPADRead(0, s, 10), 1);
  EXPECT_EQ(s[0].acc.x, 19.0f);
  // A port outside 0 to 3 or a missing buffer reads nothing and returns 0.
  EXPECT_EQ(KPADRead(-1, s, 10), 0);
  EXPECT_EQ(KPADRead(4, s, 10), 0);
  EXPECT_EQ(KPADRead(0, nullptr, 10), 0);
}

TEST_F(WpadHost, MotorAndInformation) {
  hostWpadUseManual();
  WPADControlMotor(1, WPAD_MOTOR_RUMBLE);
  WPADControlMotor(1, WPAD_MOTOR_RUMBLE);
  EXPECT_TRUE(hostWpadMotorOn(1));
  // Starts count changes from off to on, so a second rumble command to a running motor adds none.
  EXPECT_EQ(hostWpadMotorStarts(1), 1);
  WPADControlMotor(1, WPAD_MOTOR_STOP);
  EXPECT_FALSE(hostWpadMotorOn(1));
  WPADControlMotor(8, WPAD_MOTOR_RUMBLE);  // ignored
  WPADInfo info{};
  // Static, so that the lambda can write it without a capture. The -5 differs from the 0 of a good
  // answer and shows that no callback has run yet.
  static long answered = -5;
  auto done = [](long, long result) { answered = result; };
  EXPECT_EQ(WPADGetInfoAsync(0, &info, done), WPAD_ERR_NO_CONTROLLER);
  HostRemoteReading r;
  r.kind = HostRemoteKind::nunchuk;
  hostWpadSetReading(0, r);
  ASSERT_EQ(WPADGetInfoAsync(0, &info, done), WPAD_ERR_NONE);
  // The request before is still waiting for its answer, so a second one for the same port is
  // turned away.
  EXPECT_EQ(WPADGetInfoAsync(0, &info, done), WPAD_ERR_BUSY);
  KPADStatus s[10];
  // The first read only opens a pass; the second read of port 0 starts the next one, which
  // delivers the answer and has the information filled in.
  KPADRead(0, s, 10);
  EXPECT_EQ(answered, -5);  // answers come with the next pass
  KPADRead(0, s, 10);
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(info.attach, 1);
}

TEST_F(WpadHost, InputOptionChoosesTheScript) {
  const std::string path = ::testing::TempDir() + "remotes_option.inp";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("frame 0\nport 3 type remote\nport 3 buttons HOME\n", f);
  std::fclose(f);
  const HostOptions saved = hostOptions();
  HostOptions options = saved;
  options.inputFile = path;
  hostSetOptions(options);
  KPADInit();  // no source chosen yet: --input decides
  // The options are shared by the whole program, so they go back at once. The reads below still
  // follow the script because KPADInit has already taken it as the source.
  hostSetOptions(saved);
  EXPECT_TRUE(hostWpadSourceChosen());
  KPADStatus s[10];
  EXPECT_EQ(KPADRead(3, s, 10), 1);
  EXPECT_EQ(s[0].hold, KPAD_BUTTON_HOME);
  std::remove(path.c_str());
}

// Live devices: keys pushed through SDL's event queue reach port 0.
TEST_F(WpadHost, LiveKeyboardMapping) {
  if (!hostSdlInitGamepads()) GTEST_SKIP() << "SDL events unavailable";
  hostWpadUseLive();
  // Queues a key event with its scancode alone. Nothing reaches the remote until hostSdlPumpEvents
  // takes the queue.
  auto key = [](SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  };
  key(SDL_SCANCODE_SPACE, true);
  key(SDL_SCANCODE_W, true);
  key(SDL_SCANCODE_D, true);
  key(SDL_SCANCODE_Z, true);
  key(SDL_SCANCODE_L, true);
  hostSdlPumpEvents();
  KPADStatus s[10];
  ASSERT_GE(KPADRead(0, s, 10), 1);
  EXPECT_EQ(s[0].devType, WPAD_DEV_FREESTYLE);
  // Space is A, Z is the nunchuk's Z and L is right on the cross; W and D go to the stick instead
  // and set no button.
  EXPECT_EQ(s[0].hold, KPAD_BUTTON_A | KPAD_BUTTON_Z | KPAD_BUTTON_RIGHT);
  // Up and right together are scaled to length 1: each part is 1 / sqrt(2) = 0.7071, not 1.
  EXPECT_NEAR(s[0].ex.nunchuk.stick.x, 0.7071f, 1e-4f);
  EXPECT_NEAR(s[0].ex.nunchuk.stick.y, 0.7071f, 1e-4f);
  EXPECT_EQ(KPADRead(1, s, 10), 0);  // no game controller on port 1
  key(SDL_SCANCODE_SPACE, false);
  key(SDL_SCANCODE_N, true);  // unplugs the nunchuk
  hostSdlPumpEvents();
  // The fake clock stands still unless moved, so this puts a 60th of a second between the two
  // reads.
  hostClockAdvance(OS_TIMER_CLOCK / 60);
  ASSERT_GE(KPADRead(0, s, 10), 1);
  EXPECT_EQ(s[0].devType, WPAD_DEV_CORE);
  // L and the Z key are both still down, but only L shows once the nunchuk is gone.
  EXPECT_EQ(s[0].hold, KPAD_BUTTON_RIGHT);  // Z belongs to the nunchuk
  hostSdlShutdown();
}

// The engine on top of a script: a digital channel follows the script frame by frame.
TEST_F(WpadHost, EngineReadsAScript) {
  bkInitCRCTable();
  bInitEvents();
  std::string error;
  ASSERT_TRUE(hostWpadUseScriptText("frame 0\nport 0 type remote\n"
                                    "frame 3\nport 0 buttons A\n"
                                    "frame 5\nport 0 buttons none\n",
                                    "engine.inp", error))
      << error;
  bInitInput(0);
  _TBIChannelMap* map = biCreateMap(1);
  _TBIInputChannel* a = biCreateChannel(map, "A", BI_CHANNEL_DIGITAL, 0, 0, 0, 0);
  biBindInput(a, static_cast<int>(biMakeCode(BI_KEY_A, 0)), 0);
  // Script frame n shows in game frame n: A goes down at script frame 3, index 2 here, and is up
  // again at frame 5, index 4. A held digital channel reads 32760.
  const int expected[] = {0, 0, 32760, 32760, 0, 0};  // game frames 1 to 6
  for (int f = 0; f < 6; ++f) {
    hostClockAdvance(OS_TIMER_CLOCK / 60);
    biReadDevices(1.0f / 60.0f);
    EXPECT_EQ(a->value, expected[f]) << "frame " << f + 1;
  }
  // Input goes down before the events, the reverse of the order they were started in.
  bShutdownInput();
  bShutdownEvents();
}

}  // namespace
