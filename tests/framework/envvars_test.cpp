/*
 * Feeds argument lists to the command-line reader and compares the log, the stored variables and
 * the configuration lookups with exact expected results. The fixture owns the argument strings,
 * registers pointers to them with bInitCommandLine, lets the variable table read them and then
 * publishes that table through feEnvVars, where the fConfig lookups find it. Names are matched by
 * CRC, so the CRC table is built before the first store or lookup. Other tests fill a table
 * directly, or run the reader that works before a table exists.
 */
#include "framework/CFEnvVars.h"

#include "framework/fMain.h"
#include "kernel/crc.h"
#include "kernel/gcKernel.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Runs fFromCommandLine over the given arguments (after a program name).
struct CommandLine : ::testing::Test {
  // Owns the characters that argv points to, so it must not change between use() and the last read
  // of the command line.
  std::vector<std::string> args;
  std::vector<char*> argv;
  CFEnvironmentVars vars;
  std::string log;

  void SetUp() override { bkInitCRCTable(); }
  void TearDown() override {
    // The table is a member of the fixture, so the global pointer to it has to go before the
    // fixture does.
    feEnvVars = nullptr;
    bInitCommandLine(0, nullptr);
  }
  void use(std::vector<std::string> given) {
    args = std::move(given);
    // The program name goes in before any pointer is taken, because inserting at the front moves
    // the strings. Given {"x=1"}, args holds two strings and argv three entries, the last one null
    // and not counted in the size passed on.
    args.insert(args.begin(), "game");
    argv.clear();
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    bInitCommandLine(int(args.size()), argv.data());
  }
  // Does not empty the table itself: a test that parses twice calls vars.Free() first when records
  // of the earlier run would get in the way. Only the read is logged, not the lookups that follow.
  void parse(std::vector<std::string> given) {
    use(std::move(given));
    log = LogOf([&] { vars.fFromCommandLine(); });
    feEnvVars = &vars;
  }
  std::string value(const char* name) {
    const char* v = vars.FindVarVal(name, nullptr);
    return v ? v : "<none>";
  }
};

TEST_F(CommandLine, SettingsAndTheirLog) {
  parse({"xres=320", "mode=CGameMode_Foo"});
  EXPECT_EQ(fConfigInt(FCONFIG_XRES), 320);
  // The lookup just above left the text it found in fSysStrPtr, so this check depends on coming
  // straight after it.
  EXPECT_STREQ(fSysStrPtr, "320");
  EXPECT_EQ(log, "0: xres=320\n1: mode=CGameMode_Foo\n");
  EXPECT_EQ(value("mode"), "CGameMode_Foo");
}

TEST_F(CommandLine, PiecesSplitAt0x95) {
  // A hex escape takes every hex digit that follows it, so the letter after \x95 must not be 0-9
  // or a-f; y and z end it. All three pieces log the index of the argument they came from, 1.
  parse({"a", "x=1\x95y=2\x95z"});
  EXPECT_EQ(log, "0: a\n1: x=1\n1: y=2\n1: z\n");
  EXPECT_EQ(value("x"), "1");
  EXPECT_EQ(value("y"), "2");
  EXPECT_EQ(value("z"), "");
  EXPECT_EQ(vars.count, 4);
}

// The parts are joined with one space each, and the log gives the index of the last argument used:
// world= starts in argument 0 and closes in 2. The stored value loses its quotes while the log
// keeps them; a quote never closed stays in the value.
TEST_F(CommandLine, QuotedValueJoinsArguments) {
  parse({"world=\"Level", "One", "Two\"", "fps=30"});
  EXPECT_EQ(value("world"), "Level One Two");
  EXPECT_EQ(log, "2: world=\"Level One Two\"\n3: fps=30\n");
  EXPECT_EQ(fConfigInt(FCONFIG_FPS), 30);
  // A quote left open to the end takes every argument left.
  parse({"appname=\"a", "b"});
  EXPECT_EQ(value("appname"), "\"a b");
}

TEST_F(CommandLine, ShortAndLongNamesAndDefaults) {
  struct Case {
    std::vector<std::string> args;
    EFConfigKey key;
    int expected;
  } cases[] = {
      {{}, FCONFIG_XRES, 640},
      {{"x=800"}, FCONFIG_XRES, 800},
      {{"XRES=800"}, FCONFIG_XRES, 800},          // names by their lower-case CRC
      {{"x=1", "xres=2"}, FCONFIG_XRES, 2},       // the long name first
      {{"pooling"}, FCONFIG_POOLING, 0},          // no value reads 0
      {{}, FCONFIG_POOLING, 1},
      {{"fps=30", "fps=50"}, FCONFIG_FPS, 30},    // the first of two wins
      {{"hs=-12abc"}, FCONFIG_HEAPSIZE, -12},
      {{"hs=abc"}, FCONFIG_HEAPSIZE, 0},
      {{}, FCONFIG_INITFLAGS, 0x204},
      {{}, FCONFIG_LANGS, 0xC1F},
      {{"msd=7"}, FCONFIG_MODESTACKDEPTH, 7},
  };
  for (const Case& c : cases) {
    // Since the first of two equal names wins, a record left by the row before would hide the one
    // under test.
    vars.Free();
    parse(c.args);
    EXPECT_EQ(fConfigInt(c.key), c.expected) << fConfigKeys[c.key].longName << " " << c.args.size();
  }
  vars.Free();
  parse({});
  EXPECT_STREQ(fConfigText(FCONFIG_LANGUAGE), "us");
  // A default was returned, not a stored value, and fSysStrPtr shows that by being null.
  EXPECT_EQ(fSysStrPtr, nullptr);
  EXPECT_STREQ(fConfigText(FCONFIG_WORLD), "");
  EXPECT_EQ(fConfigText(FCONFIG_APPNAME), nullptr);
  feEnvVars = nullptr;
  EXPECT_EQ(fConfigInt(FCONFIG_VERTS3D), 7500);
}

TEST_F(CommandLine, RepeatedNamesInOrder) {
  parse({"mode=A", "package=p", "MODE=B", "mode=C"});
  std::vector<std::string> modes;
  // The search resumes at index and leaves it one past the record found. The matches sit at 0, 2
  // and 3, so it ends at 4; the name matches in either case.
  int index = 0;
  while (const char* v = vars.FindVarVal("mode", &index)) modes.push_back(v);
  EXPECT_EQ(modes, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(index, 4);
}

TEST_F(CommandLine, OverlongNamesAndArgumentsAreRefused) {
  const std::string name24(24, 'n');
  const std::string huge(600, 'v');
  // The limits are tried from both sides: a name of 24 characters is refused and one of 23 is
  // kept. "big=" plus 600 characters makes 604, over the 511 allowed, and the argument after it is
  // still read.
  parse({name24 + "=1", std::string(23, 'k') + "=ok", "big=" + huge, "after=1"});
  EXPECT_NE(log.find("longer than 23 characters"), std::string::npos) << log;
  EXPECT_NE(log.find("CFEnvironmentVars::fFromCommandLine: ERROR - argument 2 (\"big=vvvvvvvvvvvvvvvvvvvv...\") "
                     "longer than 511 characters, ignored\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(value(name24.c_str()), "<none>");
  EXPECT_EQ(value(std::string(23, 'k').c_str()), "ok");
  EXPECT_EQ(value("big"), "<none>");
  EXPECT_EQ(value("after"), "1");
  // A joined quoted value that grows past the buffer is refused as a whole.
  vars.Free();
  // Neither part is too long alone, at 303 and 301 characters, but joined with a space they make
  // 605.
  parse({"w=\"" + std::string(300, 'a'), std::string(300, 'b') + "\"", "fps=5"});
  EXPECT_EQ(value("w"), "<none>");
  EXPECT_EQ(value("fps"), "5");
}

TEST(EnvVars, ShortAndLongValues) {
  bkInitCRCTable();
  CFEnvironmentVars vars;
  // Seven characters and the terminator fit in the record's shortValue; the eighth sends the text
  // to longValue, and the field not used stays empty or null.
  vars.SetVar("seven", "1234567", 0);
  vars.SetVar("eight", "12345678", 0);
  vars.SetVar("none", nullptr, 0);
  EXPECT_STREQ(vars.FindVar("seven", nullptr)->shortValue, "1234567");
  EXPECT_EQ(vars.FindVar("seven", nullptr)->longValue, nullptr);
  EXPECT_STREQ(vars.FindVar("eight", nullptr)->longValue, "12345678");
  EXPECT_STREQ(vars.FindVar("eight", nullptr)->shortValue, "");
  EXPECT_STREQ(vars.FindVarVal("none", nullptr), "");
  // Replace swaps the value of the first record; without replace a second record is added.
  vars.SetVar("eight", "short", 1);
  EXPECT_STREQ(vars.FindVarVal("eight", nullptr), "short");
  EXPECT_EQ(vars.FindVar("eight", nullptr)->longValue, nullptr);
  // Replacing a name that has no record yet adds one, so the two calls leave a single dispflags
  // record and the count becomes 4.
  vars.SetNumericVar("dispflags", -5, 1);
  vars.SetNumericVar("dispflags", 1, 1);
  EXPECT_STREQ(vars.FindVarVal("DispFlags", nullptr), "1");
  EXPECT_EQ(vars.count, 4);
  vars.SetVar("eight", "again", 0);
  EXPECT_EQ(vars.count, 5);
  vars.Free();
  EXPECT_EQ(vars.count, 0);
  EXPECT_EQ(vars.capacity, 0);
  EXPECT_EQ(vars.entries, nullptr);
}

TEST(EnvVars, CapacityGrowsIn256Steps) {
  bkInitCRCTable();
  CFEnvironmentVars vars;
  EXPECT_EQ(vars.capacity, 0);
  char name[16];
  for (int i = 0; i < 257; ++i) {
    std::snprintf(name, sizeof name, "v%d", i);
    vars.SetNumericVar(name, i * 1000000, 0);  // values of 8 characters and more go to the heap
    // Checked after the insert: i = 255 fills the table at 256 entries and i = 256 is the first to
    // need 512. The lookups after the loop show that short and long values both survive the
    // growth.
    EXPECT_EQ(vars.capacity, i < 256 ? 256 : 512) << i;
  }
  EXPECT_EQ(vars.count, 257);
  EXPECT_STREQ(vars.FindVarVal("v0", nullptr), "0");
  EXPECT_STREQ(vars.FindVarVal("v256", nullptr), "256000000");
  EXPECT_STREQ(vars.FindVarVal("V100", nullptr), "100000000");
}

TEST_F(CommandLine, PreKernelReader) {
  struct Case {
    std::vector<std::string> args;
    int heapSize;
    // Expected flags build on the default 0x204: nd adds 0x8 to give 0x20C, and nex adds 0x1 to
    // give 0x205.
    unsigned flags;
  } cases[] = {
      {{}, 20480, 0x204},
      {{"hs=4096"}, 4096, 0x204},
      {{"HeapSize=100\x95nd"}, 100, 0x20C},
      {{"nex=1"}, 20480, 0x205},
      {{"nonexclusive=no"}, 20480, 0x204},
      {{"EXCLUSIVE=true"}, 20480, 0x204},
      {{"nex", "ex=0"}, 20480, 0x205},
      {{"ex"}, 20480, 0x204},
      {{"nd=TRUE", "nodebugoutput=false"}, 20480, 0x204},
      {{"hs=\"64\""}, 64, 0x204},
  };
  for (const Case& c : cases) {
    use(c.args);
    feEnvVars = nullptr;  // before the kernel: the table does not exist yet
    // Neither value is an expected result, so a call that failed to write them would show up.
    feHeapSize = -1;
    feInitFlags = 0xFFFFFFFF;
    GetInitInfoFromCommandLine();
    EXPECT_EQ(feHeapSize, c.heapSize) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(feInitFlags, c.flags) << (c.args.empty() ? "" : c.args[0]);
  }
  // setInitInfoValue alone: EXCLUSIVE=true clears bit 0x1.
  feInitFlags = 0x205;
  setInitInfoValue("EXCLUSIVE", "true");
  EXPECT_EQ(feInitFlags, 0x204u);
  // With a table that sets bit 0x4000 the command line is not read again.
  parse({"if=16384", "hs=1"});
  GetInitInfoFromCommandLine();
  EXPECT_EQ(feInitFlags, 0x4000u);
  EXPECT_EQ(feHeapSize, 1);
  vars.Free();
  // Without "if" the default applies again, and vr adds 0x2: 0x204 | 0x2 = 0x206.
  parse({"vr=1"});
  GetInitInfoFromCommandLine();
  EXPECT_EQ(feInitFlags, 0x206u);
}
}  // namespace
