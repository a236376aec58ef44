/*
 * Checks how CFSystem measures, holds and scales frames, how settings reach it, and how colours
 * and the main driver's world and mode values are converted. The timing tests put the host on a
 * fake clock, advance it by hand and let fUpdate turn the elapsed ticks into the static delta
 * values. The configuration tests fill feEnvVars first and then run fInitialise, which reads it.
 * The mode tests go through ProcessModeEnvCommands, which only queues the pushes, and
 * fRunActionQueue, which carries them out. Several results are globals that outlive a test, so
 * fixtures and tests put them back.
 */
#include "framework/CFSystem.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/gcDisplay.h"
#include "framework/CFEnvVars.h"
#include "kernel/crc.h"
#include "kernel/resource.h"
#include "platform/host/host_options.h"
#include "platform/os/os.h"
#include "platform/os/os_thread.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "tests/support/log_capture.h"

namespace {
// Clock ticks in one second. Frame lengths are written as fractions of it: kSecond / 40 is a frame
// of 25 ms.
constexpr OSTime kSecond = OS_TIMER_CLOCK;

// Runs a CFSystem on the fake clock, so that a frame lasts exactly as long as the test says and no
// real time is involved.
class FrameTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    bkInitCRCTable();
    // The fake clock has to be on before fInitialise, or a stamp taken there would come from the
    // real clock and spoil the first frame's length.
    hostClockUseFake(true, 1000 * kSecond);
    system.fInitialise();
  }
  void TearDown() override {
    hostClockUseFake(false);
    // The options are global; a frame limit left over from one test would end the runs of later
    // ones.
    hostSetOptions(HostOptions());
  }
  // One frame that took `ticks` before the timing update.
  void frame(OSTime ticks) {
    hostClockAdvance(ticks);
    system.fUpdate();
  }
  // A frame that took `ticks`, with the clock moving on in small steps at each yield of the limiter, up to
  // `until` after the frame's start. Returns how far the clock moved.
  OSTime heldFrame(OSTime ticks, OSTime until) {
    const OSTime start = OSGetTime();
    holdUntil = start + until;
    hostClockAdvance(ticks);
    // The hook is installed only around the update. While the limiter waits it yields, and each
    // yield then moves the clock on through stepClock.
    hostThreadSetYieldHook(stepClock);
    system.fUpdate();
    hostThreadSetYieldHook(nullptr);
    return OSGetTime() - start;
  }
  static constexpr OSTime kStep = kSecond / 100000;
  static void stepClock() {
    // The last step is shortened to land exactly on holdUntil. At 60 frames a second the limiter
    // accepts a span of only about 3 microseconds, from 16.664 to 16.667 ms, and whole steps of 10
    // microseconds would go from 16.66 to 16.67 ms and miss it.
    const OSTime left = holdUntil - OSGetTime();
    if (left > 0) hostClockAdvance(left < kStep ? left : kStep);
  }
  // Static because the yield hook is a plain function without access to the fixture.
  static inline OSTime holdUntil = 0;
  CFSystem system;
};

TEST_F(FrameTiming, StartsAtOneSixtieth) {
  // The delta values are static and may hold what an earlier test left, so this relies on
  // construction putting them back.
  CFSystem fresh;
  EXPECT_FLOAT_EQ(CFSystem::deltaTSeconds, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(CFSystem::deltaT60ths, 1.0f);
  EXPECT_FLOAT_EQ(CFSystem::timeRunningSeconds, 0.0f);
  EXPECT_EQ(fresh.quit, 0);
  EXPECT_STREQ(fresh.systemName, "OrlixEngine");
}

TEST_F(FrameTiming, ReadsTheDefaults) {
  // This fixture creates no feEnvVars, so these are the values that hold when no key is given.
  EXPECT_FLOAT_EQ(system.frameRates[0], 60.0f);
  EXPECT_EQ(system.frameRateCount, 1);
  EXPECT_FLOAT_EQ(system.minFrameRate, 30.0f);
  EXPECT_EQ(system.width, 640);
  EXPECT_EQ(system.height, 448);
  EXPECT_FLOAT_EQ(system.halfWidth, 320.0f);
  EXPECT_EQ(system.displayFlags, 0x2u);  // 60 Hz output
  EXPECT_EQ(system.supportedLanguages, 0xC1Fu);
}

TEST_F(FrameTiming, AFastFrameIsHeldBack) {
  // The clock moves on to 1/60 s after the frame's start; the limiter lets the frame go once the rate,
  // truncated to two decimals, is no longer above 60.
  const OSTime moved = heldFrame(kSecond / 100, kSecond / 60);
  OSTime held = static_cast<OSTime>(system.currentStamp - system.previousStamp);
  // The shortest hold is 1/60.01 s: any rate below 60.01 truncates to 60.00 and passes.
  EXPECT_GE(held, kSecond * 100 / 6001);
  EXPECT_LE(held, kSecond / 60);
  EXPECT_EQ(moved, held);  // let go at the first step the rate allows, not held on to the end
  EXPECT_FLOAT_EQ(CFSystem::deltaT60ths, 1.0f);
  EXPECT_FLOAT_EQ(CFSystem::deltaTDebugSeconds, 1.0f / 60.0f);
}

// The minimum rate is lowered first because the default of 30 would count the frame of 1/20 s as
// only 1/30 s.
TEST_F(FrameTiming, InARepeatableRunALowerRateHoldsTheFrameForWholeRetraces) {
  // Only retraces move the clock here: 30 frames a second take two retraces each, 20 take three.
  system.minFrameRate = 10.0f;
  for (float rate : {30.0f, 20.0f}) {
    system.frameRates[0] = rate;
    VIWaitForRetrace();  // the frame starts at a retrace
    // The stamp is set by hand so that the frame is measured from the retrace just reached and not
    // from the previous update.
    system.currentStamp = OSGetTime();
    const uint32_t retraces = VIGetRetraceCount();
    frame(kSecond / 60);
    // The frame's own 1/60 s of work covers one period, and the limiter waits for the rest: 60 /
    // 30 - 1 = 1 retrace at 30 frames a second, 60 / 20 - 1 = 2 at 20.
    EXPECT_EQ(VIGetRetraceCount() - retraces, static_cast<uint32_t>(60.0f / rate) - 1) << rate;
    EXPECT_NEAR(CFSystem::deltaTSeconds, 1.0f / rate, 0.0005f) << rate;
  }
}

TEST_F(FrameTiming, ASlowFrameCountsAsOneThirtieth) {
  frame(kSecond / 10);
  EXPECT_FLOAT_EQ(CFSystem::deltaTSeconds, 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(CFSystem::deltaT60ths, 2.0f);
  // The running time adds up the limited value: 2 sixtieths, not the 6 that really passed.
  EXPECT_FLOAT_EQ(CFSystem::timeRunning60ths, 2.0f);
}

TEST_F(FrameTiming, AFrameBetweenTheRatesIsTakenAsMeasured) {
  frame(kSecond / 40);
  // 60 / 40 = 1.5 sixtieths lies between 1, where frames are held, and 2, where they are cut off.
  EXPECT_NEAR(CFSystem::deltaT60ths, 1.5f, 0.001f);
}

TEST_F(FrameTiming, FixedStepIgnoresTheClock) {
  system.fixedStep = 1;
  // 1/7 s would be limited to 1/30 s in normal timing; with a fixed step the delta is simply one
  // over the first frame rate.
  frame(kSecond / 7);
  EXPECT_FLOAT_EQ(CFSystem::deltaTSeconds, 1.0f / 60.0f);
  system.frameRates[0] = 30.0f;
  frame(kSecond / 1000 + kSecond / 20);
  EXPECT_FLOAT_EQ(CFSystem::deltaTSeconds, 1.0f / 30.0f);
}

TEST_F(FrameTiming, TimeScaleAppliesToTheGameTimeOnly) {
  system.timeScaleOn = 1;
  system.timeScale = 0.5f;
  frame(kSecond / 10);
  // The limit comes before the scale: 0.1 s is cut to 1/30 s and then halved to 1/60 s, while the
  // debug values keep the unscaled 1/30 s.
  EXPECT_FLOAT_EQ(CFSystem::deltaTSeconds, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(CFSystem::deltaT60ths, 1.0f);
  EXPECT_FLOAT_EQ(CFSystem::deltaTDebugSeconds, 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(CFSystem::deltaTDebug60ths, 2.0f);
  system.timeScale = 0.0f;  // a scale of 0 applies no scaling
  frame(kSecond / 10);
  EXPECT_FLOAT_EQ(CFSystem::deltaTSeconds, 1.0f / 30.0f);
}

TEST_F(FrameTiming, TimeoutEndsTheRunAfterTheFrameThatExceedsIt) {
  system.timeout = 10;
  system.fixedStep = 1;
  // At a rate such as 60, rounding errors in the sum would decide which frame ends the run.
  system.frameRates[0] = 64.0f;  // 1/64 s frames add up exactly
  int frames = 0;
  // The bound of 1000 keeps a timeout that fails to work from looping for ever.
  while (!system.quit && frames < 1000) {
    frame(kSecond / 64);
    ++frames;
  }
  EXPECT_EQ(frames, 641);  // 640 frames make exactly 10 s, the next one exceeds them
}

TEST_F(FrameTiming, HostFrameCountEndsTheRun) {
  HostOptions options;
  options.frames = 3;
  hostSetOptions(options);
  frame(kSecond / 10);
  frame(kSecond / 10);
  EXPECT_EQ(system.quit, 0);
  // The limit counts updates, and quit is set during the third one itself.
  frame(kSecond / 10);
  EXPECT_EQ(system.quit, 1);
}

// Gives each test an empty set of environment values. The tests build their own CFSystem after
// setting the keys, because the values are read in fInitialise.
class SystemConfiguration : public ::testing::Test {
 protected:
  void SetUp() override {
    bkInitCRCTable();
    feEnvVars = new CFEnvironmentVars();
  }
  void TearDown() override {
    delete feEnvVars;
    feEnvVars = nullptr;
    // fInitialise changes the global language, so both the console's setting and the kernel's are
    // put back.
    hostScSetLanguage(SC_LANG_ENGLISH);
    bkSetLanguage(BLANGUAGE_UK);
  }
};

TEST_F(SystemConfiguration, KeysSetTheDisplayAndTheRates) {
  feEnvVars->SetVar("xres", "320", 0);
  // Short and long key names are mixed on purpose: "y" sets the height just as "xres" sets the
  // width.
  feEnvVars->SetVar("y", "200", 0);
  feEnvVars->SetVar("palmode", "1", 0);
  feEnvVars->SetVar("pspclipping", "1", 0);
  feEnvVars->SetVar("refraster", "1", 0);
  feEnvVars->SetVar("dispflags", "8", 0);
  feEnvVars->SetVar("fps", "30", 0);
  feEnvVars->SetVar("timeout", "12", 0);
  CFSystem system;
  system.fInitialise();
  EXPECT_EQ(system.width, 320);
  EXPECT_EQ(system.height, 200);
  EXPECT_FLOAT_EQ(system.halfHeight, 100.0f);
  EXPECT_EQ(system.pal50, 1);
  EXPECT_EQ(system.requestedPal50, 1);
  // The 8 from dispflags stays, and the other display keys add their bits to it. The default 60 Hz
  // bit, 0x2, is absent.
  EXPECT_EQ(system.displayFlags, 0x8u | 0x4u | 0x400000u | 0x10000000u);
  EXPECT_FLOAT_EQ(system.frameRates[0], 30.0f);
  EXPECT_EQ(system.timeout, 12);
}

// A rate or picture size outside its range, or a value that is no whole number, is refused with the value
// as given and the default kept: a rate of 0 held every frame for ever, xres=0 gave a picture of 1 x 448
// without a word, and "abc", "1e9" and "60=1", read as far as they go, were 0, 1 and 60.
TEST_F(SystemConfiguration, SettingsOutsideTheirRangeAreRefused) {
  struct Case {
    const char* key;
    const char* value;
    // All four expected results are given in every case, so a refused key must also leave the
    // other settings at their defaults.
    float fps, minfps;
    int width, height;
    const char* line;  // the log line, or nullptr when the value is taken
  };
  const std::string error = "CFSystem::fInitialise: ERROR - ";
  // Both ends of the range are tried: 1 and 240 are taken, 0 and 241 refused. The message uses the
  // long name even if the short key was set, as with "f", and a number too big for 32 bits is
  // reported with all its digits instead of wrapping round.
  for (Case c : {Case{"fps", "0", 60, 30, 640, 448, "fps 0 is outside 1 to 240; 60 is used\n"},
                 Case{"f", "-30", 60, 30, 640, 448, "fps -30 is outside 1 to 240; 60 is used\n"},
                 Case{"fps", "241", 60, 30, 640, 448, "fps 241 is outside"},
                 Case{"fps", "240", 240, 30, 640, 448, nullptr},
                 Case{"fps", "1", 1, 30, 640, 448, nullptr},
                 Case{"minfps", "0", 60, 30, 640, 448, "minfps 0 is outside 1 to 240; 30 is used\n"},
                 Case{"m", "20", 60, 20, 640, 448, nullptr},
                 Case{"fps", "abc", 60, 30, 640, 448, "fps \"abc\" is not a whole number; 60 is used\n"},
                 Case{"fps", "1e9", 60, 30, 640, 448, "fps \"1e9\" is not a whole number; 60 is used\n"},
                 Case{"fps", "60=1", 60, 30, 640, 448, "fps \"60=1\" is not a whole number; 60 is used\n"},
                 Case{"fps", "99999999999", 60, 30, 640, 448, "fps 99999999999 is outside 1 to 240; 60 is used\n"},
                 Case{"xres", "0", 60, 30, 640, 448, "xres 0 is outside 1 to 640; 640 is used\n"},
                 Case{"yres", "-1", 60, 30, 640, 448, "yres -1 is outside 1 to 574; 448 is used\n"},
                 Case{"xres", "100000", 60, 30, 640, 448, "xres 100000 is outside 1 to 640; 640 is used\n"},
                 Case{"x", "320x", 60, 30, 640, 448, "xres \"320x\" is not a whole number; 640 is used\n"},
                 Case{"xres", "1", 60, 30, 1, 448, nullptr},
                 Case{"y", "574", 60, 30, 640, 574, nullptr}}) {
    // Without this the key of the previous case would still be set and change the results of the
    // next.
    feEnvVars->Free();
    feEnvVars->SetVar(c.key, c.value, 0);
    // The capture has to exist before fInitialise runs, since the refusals are logged there.
    LogCapture log;
    CFSystem system;
    system.fInitialise();
    EXPECT_FLOAT_EQ(system.frameRates[0], c.fps) << c.key << "=" << c.value;
    EXPECT_FLOAT_EQ(system.minFrameRate, c.minfps) << c.key << "=" << c.value;
    EXPECT_EQ(system.width, c.width) << c.key << "=" << c.value;
    EXPECT_EQ(system.height, c.height) << c.key << "=" << c.value;
    if (c.line) EXPECT_NE(log.Text().find(error + c.line), std::string::npos) << log.Text();
    else EXPECT_EQ(log.Text().find("ERROR"), std::string::npos) << log.Text();
  }
}

TEST_F(SystemConfiguration, FontBufferSizeIsKeptInRange) {
  for (auto [value, expected] : {std::pair{"64", 64}, std::pair{"0", 1}, std::pair{"-5", 1}, std::pair{"9999999", 16384}}) {
    // The last argument of 1 replaces the previous value, which matters as this loop does not call
    // Free. With 0, as in the mode tests below, values of the same key add up.
    feEnvVars->SetVar("fntbs", value, 1);
    CFSystem system;
    system.fInitialise();
    EXPECT_EQ(BMAX_PRINT_CHARS, expected) << value;
  }
  // The size is a global, and the last case leaves it at 16384.
  BMAX_PRINT_CHARS = 1024;
}

TEST_F(SystemConfiguration, LanguageCodeIgnoresCaseAndFallsBackToTheConsole) {
  struct Case {
    const char* value;
    uint8_t console;
    EBLanguageID expected;
  };
  // With no key the language is US whatever the console says; the console's language is used for a
  // code that is not known, such as "xx".
  for (Case c : {Case{nullptr, SC_LANG_GERMAN, BLANGUAGE_US}, Case{"US", SC_LANG_GERMAN, BLANGUAGE_US},
                 Case{"Fin", SC_LANG_GERMAN, BLANGUAGE_FINNISH}, Case{"xx", SC_LANG_GERMAN, BLANGUAGE_GERMAN},
                 Case{"", SC_LANG_KOREAN, BLANGUAGE_NONE}}) {
    feEnvVars->Free();
    if (c.value) feEnvVars->SetVar("language", c.value, 0);
    hostScSetLanguage(c.console);
    CFSystem system;
    system.fInitialise();
    EXPECT_EQ(bLanguage, c.expected) << (c.value ? c.value : "(default)");
  }
}

TEST(Colour, RGBtoHSV) {
  struct Case {
    TFColour in;
    float h, s, v;
  };
  // Hue runs from 0 to 1 for a full turn, so magenta, at 300 of 360 degrees, is 5/6. Grey has no
  // hue and gets 0.
  for (Case c : {Case{{255, 0, 0, 9}, 0.0f, 1.0f, 1.0f}, Case{{0, 255, 0, 9}, 1.0f / 3.0f, 1.0f, 1.0f},
                 Case{{0, 0, 255, 9}, 2.0f / 3.0f, 1.0f, 1.0f}, Case{{128, 128, 128, 9}, 0.0f, 0.0f, 128.0f / 255.0f},
                 Case{{255, 0, 255, 9}, 5.0f / 6.0f, 1.0f, 1.0f}}) {
    // -1 is outside every valid result, so a field that is not written shows up.
    TFColourHSV out{-1, -1, -1};
    fuRGBtoHSV(out, c.in);
    EXPECT_NEAR(out.h, c.h, 1e-6f);
    EXPECT_NEAR(out.s, c.s, 1e-6f);
    EXPECT_NEAR(out.v, c.v, 1e-6f);
  }
}

TEST(Colour, HSVtoRGB) {
  struct Case {
    TFColourHSV in;
    TFColour out;
  };
  // Channels are truncated, not rounded: 0.5 * 255 = 127.5 gives 127. Hue 0.75 lies halfway from
  // blue to magenta, which gives red the same 127.
  for (Case c : {Case{{0.5f, 1.0f, 1.0f}, {0, 255, 255, 7}}, Case{{0.0f, 0.0f, 0.5f}, {127, 127, 127, 7}},
                 Case{{0.0f, 1.0f, 1.0f}, {255, 0, 0, 7}}, Case{{0.75f, 1.0f, 1.0f}, {127, 0, 255, 7}}}) {
    TFColour out{1, 2, 3, 7};
    fuHSVtoRGB(out, c.in);
    EXPECT_EQ(out.r, c.out.r);
    EXPECT_EQ(out.g, c.out.g);
    EXPECT_EQ(out.b, c.out.b);
    EXPECT_EQ(out.a, 7);  // alpha untouched
  }
}
}  // namespace

#include "demo/DemoMode.h"
#include "framework/CFClassRegistry.h"
#include "framework/CFModeStack.h"
#include "framework/fMain.h"
#include "world/CFMode_World.h"

#include <string>

namespace {
TEST(MainDriver, WorldValuesSplitIntoFileAndDirectory) {
  struct Case {
    const char* value;
    const char* file;
    const char* directory;
  };
  // The last separator of either kind divides the value, and a leading one is dropped, so "\\a\\b"
  // gives the directory "a".
  for (Case c : {Case{"levels/town/main", "main", "levels\\town"}, Case{"/main", "main", ""},
                 Case{"main", "main", ""}, Case{"\\a\\b", "b", "a"}, Case{"", "", ""}}) {
    std::string value = c.value;
    char file[128], directory[128];
    fSplitWorldPath(value.data(), file, directory);
    EXPECT_STREQ(file, c.file) << c.value;
    EXPECT_STREQ(directory, c.directory) << c.value;
    EXPECT_EQ(value.find('/'), std::string::npos);  // changed in place
  }
}

TEST(MainDriver, AWorldValueLongerThanTheBufferIsCut) {
  std::string value = "levels/" + std::string(300, 'd') + "/" + std::string(50, 'f');
  // The 16 extra bytes behind each buffer are filled with X and show whether a write ran past the
  // 128.
  char file[128 + 16], directory[128 + 16];
  std::memset(file, 'X', sizeof file);
  std::memset(directory, 'X', sizeof directory);
  // The real last separator lies at index 307, beyond the cut. The split therefore happens after
  // "levels", and the file name is the 120 remaining d's, not the f's.
  fSplitWorldPath(value.data(), file, directory);
  // The working copy holds the first 127 characters: "levels\" and 120 d's, no further separator.
  EXPECT_STREQ(directory, "levels");
  EXPECT_EQ(std::string(file), std::string(120, 'd'));
  EXPECT_EQ(file[128], 'X');  // nothing written past the 128 bytes
  EXPECT_EQ(directory[128], 'X');
}

// Runs the mode and world keys against a real mode stack, with the classes registered by name so
// that the stack can create them.
class ModeCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    bkInitCRCTable();
    frInitRuntime();  // "CFMode_World" and the main driver's world hooks
    feRegisterClass("CDemoMode", ClassFactory_CDemoMode);
    feEnvVars = new CFEnvironmentVars();
    feModeStack = new CFModeStack();
  }
  void TearDown() override {
    // The modes have to go while the stack and the environment still exist; the globals are
    // cleared afterwards so the next test starts from nothing.
    feModeStack->fFlushNow(1, nullptr);
    delete feModeStack;
    feModeStack = nullptr;
    delete feEnvVars;
    feEnvVars = nullptr;
  }
  CFMode_World* worldAt(int position) {
    CFMode* mode = feModeStack->ModeAt(position);
    // The flag is checked before the cast, which is valid only for a world mode. Any other mode,
    // or an empty position, gives null.
    return mode && (mode->modeFlags & FMODEFLAG_WORLD) ? static_cast<CFMode_World*>(mode) : nullptr;
  }
};

TEST_F(ModeCommands, ModesAndWorldsArePushedInCommandLineOrder) {
  feEnvVars->SetVar("mode", "CDemoMode", 0);
  feEnvVars->SetVar("world", "levels/town/main", 0);
  feEnvVars->SetVar("mode", "CNoSuchMode", 0);
  feEnvVars->SetVar("world", "/hub", 0);
  ProcessModeEnvCommands();
  feModeStack->fRunActionQueue();
  // Four values give three modes: the unknown class is passed over, and the ones after it keep
  // their order.
  ASSERT_EQ(feModeStack->Count(), 3);
  EXPECT_STREQ(feModeStack->ModeAt(0)->className, "CDemoMode");
  ASSERT_NE(worldAt(1), nullptr);
  EXPECT_STREQ(worldAt(1)->worldName, "main");
  // The mode stores its directory with a closing separator, which fSplitWorldPath itself does not
  // add.
  EXPECT_STREQ(worldAt(1)->worldDirectory, "levels\\town\\");
  ASSERT_NE(worldAt(2), nullptr);
  EXPECT_STREQ(worldAt(2)->worldName, "hub");
  EXPECT_STREQ(worldAt(2)->worldDirectory, "");
}

TEST_F(ModeCommands, WithoutAWorldValueTheDefaultPushesNothing) {
  ProcessModeEnvCommands();
  feModeStack->fRunActionQueue();
  EXPECT_EQ(feModeStack->Count(), 0);
}

TEST_F(ModeCommands, ALongWorldValueIsCutNotOverrun) {
  std::string value = std::string(200, 'w') + "/x";
  feEnvVars->SetVar("world", value.c_str(), 0);
  ProcessModeEnvCommands();
  feModeStack->fRunActionQueue();
  ASSERT_NE(worldAt(0), nullptr);
  // Two limits apply in turn: the cut to 127 characters removes the "/x", leaving no directory,
  // and the name field then keeps 31 of the w's.
  EXPECT_EQ(std::string(worldAt(0)->worldName), std::string(31, 'w'));  // the mode's own name field
  EXPECT_STREQ(worldAt(0)->worldDirectory, "");
}
}  // namespace
