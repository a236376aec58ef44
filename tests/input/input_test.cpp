/*
 * Follows a remote's reading from the host to the value a caller gets back. A test sets a reading,
 * moves the fake clock on with frame(), which calls biReadDevices, and checks the result through
 * bReadInput, the query and pad functions or padInfo itself. That state is global, so the fixture
 * resets the settings before a test and shuts the module down after it. A changed device type must
 * settle first, so some tests run three frames and others set the delay to 0.
 */
#include <cmath>
#include <cstring>

#include "input/input.h"
#include "input_fixture.h"

namespace {

struct Input : InputFixture {};

// A percentage in the code scales the value: 50 gives 32760 * 50 / 100 = 16380, while 0 means
// unscaled. No frame() is needed, as the values are there once start() returns.
TEST_F(Input, PercentScaleOfPressedA) {
  hostWpadSetReading(0, remote(HostRemoteKind::remote, KPAD_BUTTON_A));
  start();
  EXPECT_EQ(biQueryDevice(0, nullptr), EBIDEVICETYPE_GCREVCORE);
  EXPECT_EQ(read(biMakeCode(BI_KEY_A, 0, 50)), 16380);
  EXPECT_EQ(read(biMakeCode(BI_KEY_A, 0, 50), 1), 16380);
  EXPECT_EQ(read(biMakeCode(BI_KEY_A, 0, 0)), 32760);
  EXPECT_EQ(read(biMakeCode(BI_KEY_A2, 0, 0)), 32760);
  EXPECT_EQ(read(biMakeCode(BI_KEY_B, 0, 0)), 0);
}

// An absent port or key is a success with the value 0, not an error: read() expects bReadInput to
// return 1, and its result starts at -1, so the 0 must have been written.
TEST_F(Input, AbsentPortsAndKeysReadZero) {
  hostWpadSetReading(0, remote(HostRemoteKind::remote, 0xFFFF));
  start();
  struct Case {
    uint32_t code;
    const char* why;
  } cases[] = {
      {biMakeCode(BI_KEY_A, 0xF), "no port"},        {biMakeCode(316, 0), "key below the table"},
      {biMakeCode(343, 0), "key above the table"},   {biMakeCode(BI_KEY_A, 4), "port 4"},
      {biMakeCode(BI_KEY_A, 0xE), "port 0xE unresolved"}, {0xFFFFFFFFu, "all bits"},
  };
  for (const Case& c : cases)
    for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(read(c.code, mode), 0) << c.why << " mode " << mode;
  EXPECT_EQ(biQueryDevice(4, nullptr), 0);
  EXPECT_EQ(biQueryDevice(-1, nullptr), 0);
}

// Mode 0 gives the signed value, here -0.3 * 32760 = -9828, and mode 2 its size. Mode 1 looks at
// one side, picked by BI_CODE_NEGATIVE, and gives 32760 once the stick is past a quarter of its
// range; exactly a quarter still reads 0.
TEST_F(Input, StickAsDigitalDirection) {
  HostRemoteReading r = remote(HostRemoteKind::nunchuk);
  r.stickX = -0.3f;
  hostWpadSetReading(0, r);
  start();
  frames(3);  // the nunchuk's device type differs from the zeroed state: it settles first
  ASSERT_EQ(biQueryDevice(0, nullptr), EBIDEVICETYPE_GCREVFREESTYLE);
  EXPECT_EQ(read(biMakeCode(BI_KEY_STICK_X, 0)), -9828);
  EXPECT_EQ(read(biMakeCode(BI_KEY_STICK_X, 0, 0, BI_CODE_NEGATIVE), 1), 32760);
  EXPECT_EQ(read(biMakeCode(BI_KEY_STICK_X, 0), 1), 0);  // the positive side
  EXPECT_EQ(read(biMakeCode(BI_KEY_STICK_X, 0), 2), 9828);
  r.stickX = -0.25f;  // raw -8190: on the threshold, not past it
  hostWpadSetReading(0, r);
  frame();
  EXPECT_EQ(read(biMakeCode(BI_KEY_STICK_X, 0)), -8190);
  EXPECT_EQ(read(biMakeCode(BI_KEY_STICK_X, 0, 0, BI_CODE_NEGATIVE), 1), 0);
}

// Rescaling clamps the raw value to 25738 and multiplies it by 1.2727922, so 26208 gives 32759.
// Inside the clamp it is only multiplied: -16380 becomes -20848.
TEST_F(Input, StickYIsInvertedAndRescaled) {
  HostRemoteReading r = remote(HostRemoteKind::nunchuk);
  r.stickX = 0.8f;   // raw 26208, past the clamp of 25738
  r.stickY = 0.5f;   // raw -16380 after the inversion
  hostWpadSetReading(0, r);
  start();
  frames(3);
  EXPECT_EQ(read(biMakeCode(BI_KEY_STICK_X, 0)), 26208);
  EXPECT_EQ(read(biMakeCode(BI_KEY_STICK_X, 0, 0, BI_CODE_RESCALE)), 32759);
  EXPECT_EQ(read(biMakeCode(BI_KEY_STICK_Y, 0)), -16380);
  EXPECT_EQ(read(biMakeCode(BI_KEY_STICK_Y, 0, 0, BI_CODE_RESCALE)),
            static_cast<int>(-16380.0f * 1.2727922f));
  EXPECT_EQ(read(biMakeCode(BI_KEY_A, 0, 0, BI_CODE_RESCALE)), 0);  // buttons are not rescaled
}

TEST_F(Input, RemoteAloneAndClassicController) {
  // A sample of a remote alone that claims nunchuk buttons and a stick still reads 0 there.
  start();
  KPADStatus s{};
  s.devType = WPAD_DEV_CORE;
  s.hold = KPAD_BUTTON_Z | KPAD_BUTTON_C | KPAD_BUTTON_A;
  s.ex.nunchuk.stick = {1.0f, 1.0f};
  // Calling bPadCopy directly skips the device read and the settling. The device type decides what
  // is copied, so only A gets through; padInfo keeps a key at its number less 317.
  bPadCopy(&s, 1);
  for (int key : {BI_KEY_STICK_X, BI_KEY_STICK_Y, BI_KEY_Z, BI_KEY_C}) EXPECT_EQ(padInfo[1].keys[key - 317], 0) << key;
  EXPECT_EQ(padInfo[1].keys[BI_KEY_A - 317], 32760);

  hostWpadSetReading(2, remote(HostRemoteKind::classic, KPAD_BUTTON_A | KPAD_BUTTON_HOME));
  frames(3);
  EXPECT_EQ(biQueryDevice(2, nullptr), EBIDEVICETYPE_UNKNOWN);
  for (int key = 317; key <= 342; ++key) {
    EXPECT_EQ(read(biMakeCode(key, 2)), 0) << key;
    EXPECT_EQ(read(biMakeCode(key, 2), 1), 0) << key;
  }
  bPadCopy(&s, 7);  // a port outside 0-3 is refused, not written
}

TEST_F(Input, ConnectionSettlesThenRaisesPadChange) {
  start();
  EXPECT_EQ(biQueryDevice(0, nullptr), EBIDEVICETYPE_UNCONNECTED);
  // Lets anything raised for the empty ports pass, so that after the clear the list holds only
  // what this connection causes.
  frames(4);
  padChanges.clear();
  hostWpadSetReading(0, remote(HostRemoteKind::remote, KPAD_BUTTON_A));
  // Two frames left alone: no new type, no values, read flag 0.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(frame(), 0) << i;
    EXPECT_EQ(padInfo[0].readFlag, 0);
    EXPECT_EQ(biQueryDevice(0, nullptr), EBIDEVICETYPE_UNCONNECTED);
    EXPECT_EQ(padInfo[0].keys[BI_KEY_A - 317], 0);
  }
  EXPECT_TRUE(padChanges.empty());
  // With a delay of 2 the third frame takes the new type, reads the values and makes biReadDevices
  // return 1. The event text is the port, then 1 for connected or 0 for unplugged.
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(padInfo[0].readFlag, 1);
  EXPECT_EQ(biQueryDevice(0, nullptr), EBIDEVICETYPE_GCREVCORE);
  EXPECT_EQ(read(biMakeCode(BI_KEY_A, 0)), 32760);
  ASSERT_EQ(padChanges.size(), 1u);
  EXPECT_EQ(padChanges[0], "0 1");
  EXPECT_EQ(frame(), 0);  // the flag was cleared

  // Unplugging settles as well, then "0 0" and all zeros.
  hostWpadSetReading(0, remote(HostRemoteKind::none));
  frames(2);
  EXPECT_EQ(biQueryDevice(0, nullptr), EBIDEVICETYPE_GCREVCORE);
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(biQueryDevice(0, nullptr), EBIDEVICETYPE_UNCONNECTED);
  EXPECT_EQ(read(biMakeCode(BI_KEY_A, 0)), 0);
  ASSERT_EQ(padChanges.size(), 2u);
  EXPECT_EQ(padChanges[1], "0 0");
}

TEST_F(Input, PadChangeNamesThePort) {
  start();
  padChanges.clear();
  bRvlPadChangeSettleDelay = 0;
  hostWpadSetReading(3, remote(HostRemoteKind::nunchuk));
  frame();
  ASSERT_EQ(padChanges.size(), 1u);
  EXPECT_EQ(padChanges[0], "3 1");
}

// Busy does not count as unplugged: five frames exceed the settling delay, yet the type and B's
// value stay. Only the read flag, now 0, tells a held value from a fresh one.
TEST_F(Input, BusyPortKeepsItsValues) {
  hostWpadSetReading(0, remote(HostRemoteKind::remote, KPAD_BUTTON_B));
  start();
  frames(2);
  hostWpadSetReading(0, remote(HostRemoteKind::busy));
  frames(5);
  EXPECT_EQ(biQueryDevice(0, nullptr), EBIDEVICETYPE_GCREVCORE);
  EXPECT_EQ(padInfo[0].readFlag, 0);
  EXPECT_EQ(padInfo[0].keys[BI_KEY_B - 317], 32760);
}

TEST_F(Input, ProbeModeTakesStatusFromWPAD) {
  bRvlPadUseWPADProbe = 1;
  bRvlPadChangeSettleDelay = 0;
  hostWpadSetReading(1, remote(HostRemoteKind::nunchuk, KPAD_BUTTON_C));
  start();
  EXPECT_EQ(biQueryDevice(1, nullptr), EBIDEVICETYPE_GCREVFREESTYLE);
  EXPECT_EQ(read(biMakeCode(BI_KEY_C, 1)), 32760);
}

// The state goes from idle to timing when all three buttons are down, to fired after more than
// half a second (30,375,000 ticks), then to consumed, and back to idle when a button is released.
TEST_F(Input, ResetChordHeldOverHalfASecond) {
  bSoftwareResetEnabled = 1;
  hostWpadSetReading(0, remote());
  start();
  frame();
  const uint32_t chord = KPAD_BUTTON_HOME | KPAD_BUTTON_MINUS | KPAD_BUTTON_PLUS;
  hostWpadSetReading(0, remote(HostRemoteKind::remote, chord));
  frame();
  EXPECT_EQ(padInfo[0].resetState, BI_RESET_TIMING);
  EXPECT_EQ(bResetPressed(), 0);
  frame(OS_TIMER_CLOCK / 2);  // exactly half a second: not yet
  EXPECT_EQ(padInfo[0].resetState, BI_RESET_TIMING);
  frame(1);
  EXPECT_EQ(padInfo[0].resetState, BI_RESET_FIRED);
  EXPECT_EQ(bResetPressed(), 1);
  bResetDebounce();
  EXPECT_EQ(bResetPressed(), 0);
  // Forty frames are about 0.67 s, longer than the hold that fires a reset, so a chord kept down
  // after the debounce does not start timing again.
  frames(40);
  EXPECT_EQ(padInfo[0].resetState, BI_RESET_CONSUMED);
  hostWpadSetReading(0, remote(HostRemoteKind::remote, chord & ~KPAD_BUTTON_MINUS));
  frame();
  EXPECT_EQ(padInfo[0].resetState, BI_RESET_IDLE);
}

TEST_F(Input, ResetChordNeedsTheSetting) {
  hostWpadSetReading(0, remote(HostRemoteKind::remote, KPAD_BUTTON_HOME | KPAD_BUTTON_MINUS | KPAD_BUTTON_PLUS));
  start();
  frames(60);
  EXPECT_EQ(padInfo[0].resetState, BI_RESET_IDLE);
  EXPECT_EQ(bResetPressed(), 0);
}

TEST_F(Input, AccelerationsNewestFirst) {
  bRvlPadChangeSettleDelay = 0;
  start();
  HostRemoteReading r = remote(HostRemoteKind::remote);
  for (int i = 0; i < 3; ++i) {
    r.accX = static_cast<float>(i);
    hostWpadPushSample(0, r);
  }
  frame();
  _TBIGCRevPadAccel out[10], ext[10];
  // The pattern shows up a write of any other bytes to the extension.
  std::memset(ext, 0x5A, sizeof ext);
  ASSERT_EQ(biGCRevPadReadAccel(0, out, ext, 10), 3);
  EXPECT_EQ(out[0].x, 2.0f);
  EXPECT_EQ(out[1].x, 1.0f);
  EXPECT_EQ(out[2].x, 0.0f);
  EXPECT_FLOAT_EQ(out[0].magnitude, std::sqrt(4.0f + 1.0f));
  unsigned char untouched[sizeof ext];
  std::memset(untouched, 0x5A, sizeof untouched);
  EXPECT_EQ(std::memcmp(ext, untouched, sizeof ext), 0);  // no nunchuk: extension left alone

  r.kind = HostRemoteKind::nunchuk;
  r.nunAccZ = 1.5f;
  for (int i = 0; i < 12; ++i) hostWpadPushSample(0, r);
  frame();
  EXPECT_EQ(biGCRevPadReadAccel(0, out, ext, 10), 10);  // at most ten a read
  // Reading does not use the samples up: a second call in the same frame still returns as many as
  // it asks for.
  EXPECT_EQ(biGCRevPadReadAccel(0, out, ext, 2), 2);
  EXPECT_EQ(ext[0].z, 1.5f);
  EXPECT_EQ(biGCRevPadReadAccel(0, out, ext, -3), 0);
  EXPECT_EQ(biGCRevPadReadAccel(1, out, ext, 10), 0);  // nothing connected
  EXPECT_EQ(biGCRevPadReadAccel(9, out, ext, 10), 0);
}

TEST_F(Input, PointerOfTheNewestSample) {
  bRvlPadChangeSettleDelay = 0;
  start();
  HostRemoteReading r = remote(HostRemoteKind::remote);
  r.pointerValid = true;
  r.pointerX = 0.25f;
  r.pointerY = -0.5f;
  hostWpadSetReading(0, r);
  frame();
  r.pointerX = 0.5f;
  hostWpadSetReading(0, r);
  frame();
  _TBIGCRevPadDPD dpd{};
  ASSERT_EQ(biGCRevPadReadDPD(0, &dpd), 1);
  EXPECT_EQ(dpd.posX, 0.5f);
  EXPECT_EQ(dpd.posY, -0.5f);
  // The velocity is the step between the last two positions, 0.5 - 0.25, not divided by the frame
  // time.
  EXPECT_FLOAT_EQ(dpd.velX, 0.25f);
  EXPECT_GT(dpd.valid, 0);
  r.pointerValid = false;
  hostWpadSetReading(0, r);
  frame();
  // The return value only says that a remote is there; whether it sees the pointer is in valid.
  ASSERT_EQ(biGCRevPadReadDPD(0, &dpd), 1);
  EXPECT_EQ(dpd.valid, 0);
  EXPECT_EQ(biGCRevPadReadDPD(1, &dpd), 0);
  EXPECT_EQ(biGCRevPadReadDPD(-1, &dpd), 0);
}

TEST_F(Input, InformationRequests) {
  bRvlPadGetInfoEnabled = 1;
  bRvlPadGetInfoDelayMs = 100.0f;
  hostWpadSetReading(0, remote());
  hostWpadSetReading(1, remote());
  hostWpadSetInfoFails(1, true);
  start();
  // 7 is neither of the expected results, so the 1 and the 0 below must have been written since.
  wpadInfoValid[0] = wpadInfoValid[1] = 7;
  frame(OS_TIMER_CLOCK / 5);  // 200 ms: both ports ask
  frame();                    // the answers arrive with the next read
  EXPECT_EQ(wpadInfoValid[0], 1);
  EXPECT_EQ(wpadInfoValid[1], 0);
  EXPECT_EQ(wpadInfo[0].battery, 4);
  bRvlPadGetInfoEnabled = 0;
  frame(OS_TIMER_CLOCK / 5);
  EXPECT_EQ(wpadInfoValid[0], 0);  // not asked: not valid
  wpadAsyncCallback(12, 0);        // out of range: ignored
}

TEST_F(Input, ShutdownDeletesEventsAndMaps) {
  start();
  ASSERT_NE(biCreateMap(2), nullptr);
  ASSERT_NE(biCreateMap(3), nullptr);
  for (const char* name : {"_Reset", "_PadChange", "_MemCardChange", "_MicrophoneChange", "_HeadphoneChange", "_Shutdown"})
    EXPECT_NE(bkFindEvent(name), nullptr) << name;
  // TearDown calls bShutdownInput again, so it must also cope with a module that is already shut
  // down.
  bShutdownInput();
  EXPECT_EQ(bInputMapList, nullptr);
  EXPECT_EQ(bkFindEvent("_PadChange"), nullptr);
}

}  // namespace
