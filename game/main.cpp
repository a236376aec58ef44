// The program: the host takes its own options, the rest is the system's
// command line; the game fills the engine's start-up tables from the top and
// the kernel runs the main driver.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "framework/fMain.h"
#include "game/startup.h"
#include "kernel/gcKernel.h"
#include "platform/host/host_options.h"
#include "platform/os/os.h"
#include "platform/os/os_exit.h"

namespace {
// What the demo disc holds and how a player reaches it, after the options.
constexpr const char* kDiscUsage =
    "the demo disc:\n"
    "  the story: the front end's Demo level bubble, then New game (Continue once a save is loaded):\n"
    "    demolevel, story2, story3, story4, story5, story6, then the credits; level=NAME starts one\n"
    "  the minigames: More Levels, Minigames, each once its bonus bit is set (the extras code sets\n"
    "    them all), or level=miniasteroids, level=miniwakeyshakey, level=miniscrapscramble,\n"
    "    level=minisneakysneaky; level=marketlevel holds the two in-level minigames\n"
    "  the band: More Levels, Minigames, The band, once a band item is unlocked, or\n"
    "    \"level=FennBand World\"\n";
}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  std::string error;
  bool wantHelp = false;
  if (!hostParseOptions(argc, argv, options, error, wantHelp)) {
    std::fprintf(stderr, "game: %s\n%s", error.c_str(), hostUsage());
    return HOST_EXIT_REFUSED;
  }
  if (wantHelp) {
    std::fputs(hostUsage(), stdout);
    std::fputs(kDiscUsage, stdout);
    return 0;
  }
  if (!hostCheckOptions(options, error)) {
    std::fprintf(stderr, "game: %s\n", error.c_str());
    return HOST_EXIT_REFUSED;
  }
  hostSetOptions(options);
  struct stat disc;
  if (stat(hostDiscDir().c_str(), &disc) != 0 || !S_ISDIR(disc.st_mode)) {
    std::fprintf(stderr, "game: no disc at %s (build the demo disc, or give --disc DIR)\n", hostDiscDir().c_str());
    return HOST_EXIT_NO_DISC;
  }
  if (!hostMakeOutputs(options, error)) {
    std::fprintf(stderr, "game: %s\n", error.c_str());
    return HOST_EXIT_REFUSED;
  }
  if (options.headless && options.frames > 0) {
    // A repeatable run: the clock only moves with the video retraces, so every
    // frame takes exactly one retrace, and the calendar starts at a fixed time.
    hostClockUseFake(true, OSGetTime());
    hostCalendarSetBase(946684800);  // 2000-01-01 00:00:00
  }
  gInstallEngine();
  bInitCommandLine(hostSystemArgc(), hostSystemArgv());
  bRun(fMain, nullptr);
}
