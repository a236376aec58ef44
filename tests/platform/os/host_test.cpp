/*
 * Checks how the command line and the console settings are taken in, without starting the program.
 * A typical test passes an argument list through parse() and compares the option values or the
 * exact error text. Parsed options take effect through hostSetOptions, whose state hostSystemArgc
 * and hostSystemArgv then read. The settings are shared state as well: SCInit has to run before
 * SCCheckStatus reports ready, and hostScApply changes what the SCGet calls return. The tests that
 * touch either state reset it at their end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/host/host_options.h"
#include "platform/sc/sc.h"

namespace {
// Everything one call of hostParseOptions gives back. When ok is false, error holds the message to
// compare.
struct Parsed {
  bool ok;
  bool help;
  HostOptions options;
  std::string error;
};

// The arguments come by value because argv needs writable char pointers, and these point straight
// into the strings, which live until the call is over. As for main, argv ends in a null pointer
// that the count leaves out.
Parsed parse(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Parsed p;
  p.ok = hostParseOptions(static_cast<int>(args.size()), argv.data(), p.options, p.error, p.help);
  return p;
}

TEST(HostOptions, HostOptionsAreTakenAndTheRestIsTheSystemsCommandLine) {
  Parsed p = parse({"game", "--disc", "/d", "xres=320", "--headless", "--frames", "120", "--capture", "/c",
                    "--capture-every", "4", "--input", "in.txt", "--nand", "/n", "--audio-out", "a.wav",
                    "--sc", "language=german", "mode=CFoo", "--demo", "pooling"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_FALSE(p.help);
  EXPECT_EQ(p.options.discDir, "/d");
  EXPECT_TRUE(p.options.headless);
  EXPECT_TRUE(p.options.demo);
  EXPECT_EQ(p.options.frames, 120);
  EXPECT_EQ(p.options.captureDir, "/c");
  EXPECT_EQ(p.options.captureEvery, 4);
  EXPECT_EQ(p.options.inputFile, "in.txt");
  EXPECT_EQ(p.options.nandDir, "/n");
  EXPECT_EQ(p.options.audioOut, "a.wav");
  // The word after --sc belongs to that option, so language=german lands here and not among the
  // system's arguments, although it looks like xres=320.
  EXPECT_EQ(p.options.settings, std::vector<std::string>{"language=german"});
  // The program name stays first, and the words that no host option claimed follow in the order
  // given.
  EXPECT_EQ(p.options.systemArgs, (std::vector<std::string>{"game", "xres=320", "mode=CFoo", "pooling"}));
  // programArgs keeps the complete line, host options and their values included: 22 words went in.
  EXPECT_EQ(p.options.programArgs.size(), 22u);
}

TEST(HostOptions, BadOptionsAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // A value with a single dash, such as -3, gets as far as the count check and fails there. "12x"
  // fails for its trailing letter, 99999999999 because it does not fit a 32-bit int. An unknown
  // option is named as such whether or not a word follows it, and an option that takes several
  // counts is refused when one is missing.
  for (const Case& c : {Case{{"game", "--frames"}, "option --frames needs a value"},
                        Case{{"game", "--frames", "-3"}, "--frames needs a count of 0 or more"},
                        Case{{"game", "--frames", "12x"}, "--frames needs a count of 0 or more"},
                        Case{{"game", "--frames", "99999999999"}, "--frames needs a count of 0 or more"},
                        Case{{"game", "--capture-every", "0"}, "--capture-every needs a count of 1 or more"},
                        Case{{"game", "--sc", "language"}, "--sc needs KEY=VALUE"},
                        Case{{"game", "--sc", "aspect=16x9"}, "--sc: unknown setting aspect=16x9"},
                        Case{{"game", "--sc", "volume=11"}, "--sc: unknown setting volume=11"},
                        Case{{"game", "--bogus", "1"}, "unknown option --bogus"},
                        Case{{"game", "--bogus"}, "unknown option --bogus"},
                        Case{{"game", "--frames", "1", "--nand"}, "option --nand needs a value"},
                        Case{{"game", "--nand-room", "0"}, "--nand-room needs two counts of 0 or more (blocks, files)"},
                        Case{{"game", "--nand-room", "-1", "2"},
                             "--nand-room needs two counts of 0 or more (blocks, files)"},
                        Case{{"game", "--nand-room", "3", "x"},
                             "--nand-room needs two counts of 0 or more (blocks, files)"},
                        Case{{"game", "--resume-at", "1", "2"},
                             "--resume-at needs three counts of 0 or more (pass, frames, pictures)"}}) {
    Parsed p = parse(c.args);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, c.error);
  }
  EXPECT_TRUE(parse({"game", "--help"}).help);
}

// Values the run cannot take are refused as given, before anything starts: the system's keys the host knows,
// console settings, and an option whose value is missing and the next option would be taken for it.
TEST(HostOptions, BadValuesAreRefusedAsGiven) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: taken
  };
  // The message repeats the argument as typed but names the key in full, so BSCR=2 is reported as
  // bootscreens and to=1e3 as timeout. The last case collects what is accepted: a negative
  // timeout, a number in quotes, an exponent in a windprobe number, and bootscreens without a
  // value. windprobe without a value is refused.
  for (const Case& c : {
           Case{{"game", "bootscreens=abc"}, "bootscreens=abc: bootscreens needs 0 or 1"},
           Case{{"game", "BSCR=2"}, "BSCR=2: bootscreens needs 0 or 1"},
           Case{{"game", "bootcheck=2"}, "bootcheck=2: bootcheck needs 0 or 1"},
           Case{{"game", "bootcheck="}, "bootcheck=: bootcheck needs 0 or 1"},
           Case{{"game", "timeout=abc"}, "timeout=abc: timeout needs a whole number of seconds"},
           Case{{"game", "to=1e3"}, "to=1e3: timeout needs a whole number of seconds"},
           Case{{"game", "timeout=99999999999"}, "timeout=99999999999: timeout needs a whole number of seconds"},
           Case{{"game", "windprobe=nan,0,0"}, "windprobe=nan,0,0: windprobe needs three numbers X,Y,Z"},
           Case{{"game", "windprobe=1,2"}, "windprobe=1,2: windprobe needs three numbers X,Y,Z"},
           Case{{"game", "windprobe=1,2,3,"}, "windprobe=1,2,3,: windprobe needs three numbers X,Y,Z"},
           Case{{"game", "windprobe"}, "windprobe: windprobe needs three numbers X,Y,Z"},
           Case{{"game", "--sc", "language=klingon"}, "--sc: unknown setting language=klingon"},
           Case{{"game", "--sc", "aspect=5:4"}, "--sc: unknown setting aspect=5:4"},
           Case{{"game", "--sc", "volume=3"}, "--sc: unknown setting volume=3"},
           Case{{"game", "--disc", "--headless"}, "option --disc needs a value"},
           Case{{"game", "--input", "--frames", "10"}, "option --input needs a value"},
           Case{{"game", "bootscreens=0", "bootcheck=1", "timeout=-5", "to=\"30\"", "windprobe=1.5,-2,3e2",
                 "bootscreens", "--sc", "sound=mono"},
                nullptr},
       }) {
    Parsed p = parse(c.args);
    // The case is taken exactly when it names no error; args[1] tells the cases apart in the
    // output.
    EXPECT_EQ(p.ok, c.error == nullptr) << c.args[1];
    if (c.error) {
      EXPECT_EQ(p.error, c.error);
    }
  }
}

// The flash memory must be a folder, or be made in one.
TEST(HostOptions, TheFlashMemoryIsAFolder) {
  // The process id keeps two runs of the tests at the same time from sharing, and deleting, one
  // file.
  const std::string file = testing::TempDir() + "nand_file." + std::to_string(getpid());
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_TRUE(f);
  std::fclose(f);
  struct Case {
    std::string nand;
    bool taken;
  };
  // Refused are a device, a regular file and a path below a regular file, where no folder can be
  // made. A path with several levels missing is accepted, since its nearest existing parent is a
  // folder.
  for (const Case& c : {Case{"/dev/null", false}, Case{file, false}, Case{file + "/sub", false},
                        Case{testing::TempDir(), true}, Case{testing::TempDir() + "not/there/yet", true}}) {
    HostOptions options;
    options.nandDir = c.nand;
    std::string error;
    EXPECT_EQ(hostCheckOptions(options, error), c.taken) << c.nand;
    if (!c.taken) {
      EXPECT_EQ(error, "--nand: " + c.nand + " is not a folder");
    }
  }
  std::remove(file.c_str());
}

TEST(HostOptions, TheFlashMemorysRoomTakesTwoCounts) {
  // The option takes exactly two words: 0 and 7 are its counts, and level=x goes on to the system.
  Parsed p = parse({"game", "--nand-room", "0", "7", "level=x"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.nandRoomBlocks, 0);
  EXPECT_EQ(p.options.nandRoomFiles, 7);
  EXPECT_EQ(p.options.systemArgs, (std::vector<std::string>{"game", "level=x"}));
  // Without the option the count is -1, which keeps "not given" apart from a real limit of 0
  // blocks.
  EXPECT_EQ(parse({"game"}).options.nandRoomBlocks, -1);
  EXPECT_NE(std::string(hostUsage()).find("--nand-room BLOCKS FILES"), std::string::npos);
}

TEST(HostOptions, ARestartGoesOnFromWhereTheRunWas) {
  // --frames after the three counts is still read as an option of its own.
  Parsed p = parse({"game", "--resume-at", "12", "30", "4", "--frames", "9"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.resumePass, 12);
  EXPECT_EQ(p.options.resumeFrames, 30);
  EXPECT_EQ(p.options.resumePictures, 4);
  // A second restart replaces the first one's counts instead of piling them up.
  const std::vector<std::string> given{"game", "--resume-at", "12", "30", "4", "--frames", "9", "level=x"};
  // The new counts take the place of 12, 30 and 4, and the words around them keep their order.
  EXPECT_EQ(hostRestartArgs(given, 40, 70, 8),
            (std::vector<std::string>{"game", "--resume-at", "40", "70", "8", "--frames", "9", "level=x"}));
  // An empty command line stays empty; no --resume-at is added to it.
  EXPECT_TRUE(hostRestartArgs({}, 1, 2, 3).empty());
}

TEST(HostOptions, SystemCommandLineAndDiscDefault) {
  // An argument of 5000 letters plus "=1" has 5002 characters and must arrive uncut.
  Parsed p = parse({"game", std::string(5000, 'w') + "=1"});
  ASSERT_TRUE(p.ok);
  hostSetOptions(p.options);
  // This must hold before going on, because the next lines index the array by it.
  ASSERT_EQ(hostSystemArgc(), 2);
  EXPECT_EQ(std::string(hostSystemArgv()[1]).size(), 5002u);
  EXPECT_EQ(hostSystemArgv()[2], nullptr);
  // No --disc was given, so the folder set at build time is used.
  EXPECT_EQ(hostDiscDir(), TESS_DISC_DIR);
  // Takes the long argument out of the shared options again. Even with default options the count
  // is 1, not 0.
  hostSetOptions(HostOptions());
  EXPECT_EQ(hostSystemArgc(), 1);
}

TEST(Settings, DefaultsAndOverrides) {
  // An earlier test may have started or changed the settings, so the defaults are checked from a
  // known state.
  hostScReset();
  EXPECT_EQ(SCCheckStatus(), SC_STATUS_BUSY);  // not started
  SCInit();
  EXPECT_EQ(SCCheckStatus(), SC_STATUS_READY);
  EXPECT_EQ(SCGetLanguage(), SC_LANG_ENGLISH);
  EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_4x3);
  EXPECT_EQ(SCGetProgressiveMode(), 0);
  EXPECT_EQ(SCGetEuRgb60Mode(), 0);
  EXPECT_EQ(SCGetSoundMode(), SC_SOUND_MODE_STEREO);
  // The capital J is accepted, just as "german" in small letters is by the option parser above.
  EXPECT_TRUE(hostScApply("language=Japanese"));
  EXPECT_TRUE(hostScApply("aspect=16:9"));
  EXPECT_TRUE(hostScApply("progressive=1"));
  EXPECT_TRUE(hostScApply("eurgb60=on"));
  EXPECT_TRUE(hostScApply("sound=surround"));
  EXPECT_FALSE(hostScApply("language=klingon"));
  EXPECT_FALSE(hostScApply("volume=11"));
  // Still Japanese: the refused "klingon" has not disturbed the value set before it.
  EXPECT_EQ(SCGetLanguage(), SC_LANG_JAPANESE);
  EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_16x9);
  EXPECT_EQ(SCGetProgressiveMode(), 1);
  EXPECT_EQ(SCGetEuRgb60Mode(), 1);
  EXPECT_EQ(SCGetSoundMode(), SC_SOUND_MODE_SURROUND);
  // A value set by the program replaces the one applied by the host, and it survives the flush.
  SCSetSoundMode(SC_SOUND_MODE_MONO);
  EXPECT_EQ(SCFlush(), 0);
  EXPECT_EQ(SCGetSoundMode(), SC_SOUND_MODE_MONO);
  // Each status check uses up one of the two busy answers, so the third one reports ready.
  hostScSetBusyPolls(2);
  EXPECT_EQ(SCCheckStatus(), SC_STATUS_BUSY);
  EXPECT_EQ(SCCheckStatus(), SC_STATUS_BUSY);
  EXPECT_EQ(SCCheckStatus(), SC_STATUS_READY);
  hostScReset();
}
}  // namespace
