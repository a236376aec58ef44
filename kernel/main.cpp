// The program: the host takes its own options, the rest is the system's
// command line, and the kernel runs the main driver.
#include <cstdio>
#include <string>

#include "framework/fMain.h"
#include "kernel/gcKernel.h"
#include "platform/host/host_options.h"

int main(int argc, char** argv) {
  HostOptions options;
  std::string error;
  bool wantHelp = false;
  if (!hostParseOptions(argc, argv, options, error, wantHelp)) {
    std::fprintf(stderr, "game: %s\n%s", error.c_str(), hostUsage());
    return 2;
  }
  if (wantHelp) {
    std::fputs(hostUsage(), stdout);
    return 0;
  }
  hostSetOptions(options);
  bInitCommandLine(hostSystemArgc(), hostSystemArgv());
  bRun(fMain, nullptr);
}
