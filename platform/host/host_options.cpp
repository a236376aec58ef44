#include "platform/host/host_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
HostOptions current;
std::vector<char*> systemArgv;

void rebuildArgv() {
  systemArgv.clear();
  for (std::string& s : current.systemArgs) systemArgv.push_back(s.data());
  systemArgv.push_back(nullptr);
}

bool parseCount(const char* text, int minimum, int& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (errno || *end || v < minimum || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

const char* hostUsage() {
  return "usage: game [options] [name=value ...]\n"
         "  --disc DIR         directory that stands for the game disc (default: the built demo disc)\n"
         "  --headless         no window; frames are only captured when --capture is given\n"
         "  --frames N         quit after N frames; with --headless the run is repeatable: every frame\n"
         "                     takes one video retrace of a clock that only the retraces move, and the\n"
         "                     calendar starts at 2000-01-01 00:00:00\n"
         "  --capture DIR      write shown frames as PNG files into DIR\n"
         "  --capture-every K  capture every K-th frame (default 1)\n"
         "  --input FILE       read the remotes from an input script instead of live devices\n"
         "  --nand DIR         directory that stands for the flash memory\n"
         "  --audio-out FILE   write the mixed audio to a WAV file\n"
         "  --sc KEY=VALUE     console setting: language=japanese|english|german|french|spanish|\n"
         "                     italian|dutch|...  aspect=4:3|16:9  progressive=0|1  eurgb60=0|1\n"
         "                     sound=mono|stereo|surround\n"
         "  --help             this text\n"
         "  name=value         configuration keys of the system (xres=320, timeout=10, mode=NAME, ...)\n";
}

bool hostParseOptions(int argc, char** argv, HostOptions& out, std::string& error, bool& wantHelp) {
  out = HostOptions();
  wantHelp = false;
  error.clear();
  for (int i = 0; i < argc; ++i) out.programArgs.emplace_back(argv[i] ? argv[i] : "");
  out.systemArgs.emplace_back(argc > 0 && argv[0] ? argv[0] : "game");
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i] ? argv[i] : "";
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      wantHelp = true;
      continue;
    }
    if (std::strcmp(arg, "--headless") == 0) {
      out.headless = true;
      continue;
    }
    if (std::strncmp(arg, "--", 2) != 0) {
      out.systemArgs.emplace_back(arg);
      continue;
    }
    // Every other option takes one value.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    std::string name = arg;
    if (!value) {
      error = "option " + name + " needs a value";
      return false;
    }
    ++i;
    if (name == "--disc") {
      out.discDir = value;
    } else if (name == "--frames") {
      if (!parseCount(value, 0, out.frames)) return error = "--frames needs a count of 0 or more", false;
    } else if (name == "--capture") {
      out.captureDir = value;
    } else if (name == "--capture-every") {
      if (!parseCount(value, 1, out.captureEvery)) return error = "--capture-every needs a count of 1 or more", false;
    } else if (name == "--input") {
      out.inputFile = value;
    } else if (name == "--nand") {
      out.nandDir = value;
    } else if (name == "--audio-out") {
      out.audioOut = value;
    } else if (name == "--sc") {
      if (!std::strchr(value, '=')) return error = "--sc needs KEY=VALUE", false;
      out.settings.emplace_back(value);
    } else {
      error = "unknown option " + name;
      return false;
    }
  }
  return true;
}

const HostOptions& hostOptions() { return current; }

void hostSetOptions(const HostOptions& options) {
  current = options;
  if (current.systemArgs.empty()) current.systemArgs.emplace_back("game");
  rebuildArgv();
}

std::string hostDiscDir() { return current.discDir.empty() ? std::string(TESS_DISC_DIR) : current.discDir; }

int hostSystemArgc() {
  if (systemArgv.empty()) hostSetOptions(current);
  return static_cast<int>(systemArgv.size()) - 1;
}

char** hostSystemArgv() {
  if (systemArgv.empty()) hostSetOptions(current);
  return systemArgv.data();
}
