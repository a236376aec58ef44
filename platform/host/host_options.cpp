/*
 * Turns the command line into a HostOptions record, tests the paths it names, makes its output
 * places and holds the record in force for the process. hostParseOptions fills a record of the
 * caller's, hostCheckOptions and hostMakeOutputs work on that record, and none of the three
 * touches the shared state. hostSetOptions copies a record into `current` and builds `systemArgv`
 * over the copy's strings, so the two must change together. The argc and argv getters install the
 * present record themselves when no vector has been built yet.
 */
#include "platform/host/host_options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sc/sc.h"
#include "platform/wpad/input_script.h"

namespace {
HostOptions current;
// Pointers into the strings of current.systemArgs, closed by a null. Changing those strings can
// leave them dangling, so rebuildArgv has to follow every such change.
std::vector<char*> systemArgv;

void rebuildArgv() {
  systemArgv.clear();
  for (std::string& s : current.systemArgs) systemArgv.push_back(s.data());
  systemArgv.push_back(nullptr);
}

// Takes a decimal number that fills the whole text, from minimum to INT_MAX; "12x" is refused at
// the x. The empty text needs its own test, because strtol would read it as 0 with nothing left
// over. On failure `out` keeps its value.
bool parseCount(const char* text, int minimum, int& out) {
  if (!text || !*text) return false;
  // strtol sets errno on a range error but does not clear it on success, so an old error would
  // look like a new one.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (errno || *end || v < minimum || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

bool isFlag(const std::string& v) { return v == "0" || v == "1"; }

// Unlike parseCount this lets negative numbers through and refuses leading white space, which
// strtol would skip.
bool isWhole(const std::string& v) {
  if (v.empty() || std::isspace(static_cast<unsigned char>(v[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  return !errno && !*end && n >= INT_MIN && n <= INT_MAX;
}

// X,Y,Z: three finite numbers.
bool isPoint(const std::string& v) {
  const char* at = v.c_str();
  for (int k = 0; k < 3; ++k) {
    // The first number has no comma before it, and the test on k keeps the pointer still then. For
    // "1,2" the third round finds the closing NUL instead of a comma and returns before reading
    // further.
    if (k && *at++ != ',') return false;
    // strtof skips white space by itself, so without this "1, 2,3" would pass.
    if (std::isspace(static_cast<unsigned char>(*at))) return false;
    errno = 0;
    char* end = nullptr;
    const float f = std::strtof(at, &end);
    // end == at means no number was there, as in "1,,3". strtof also accepts "inf" and "nan",
    // which isfinite turns away.
    if (end == at || errno == ERANGE || !std::isfinite(f)) return false;
    at = end;
  }
  // Anything after the third number refuses the text: "1,2,3,4" stops here at ",4".
  return !*at;
}

// The system's keys whose values the host can check before start-up (the rest the system reads itself).
struct CheckedKey {
  const char* name;
  const char* shortName;  // or nullptr
  bool (*valid)(const std::string&);
  const char* wanted;
};
constexpr CheckedKey kCheckedKeys[] = {
    {"bootscreens", "bscr", isFlag, "0 or 1"},
    {"bootcheck", "bchk", isFlag, "0 or 1"},
    {"timeout", "to", isWhole, "a whole number of seconds"},
    {"windprobe", nullptr, isPoint, "three numbers X,Y,Z"},
};

// A name=value piece of the system's command line with a checked key and a value it cannot take: the
// complaint, or empty. Names are matched as the system matches them (in any case); quotes around the value go.
std::string checkSystemPiece(const std::string& piece) {
  // Only the first '=' splits the piece, so a value may hold more of them. Without one, find gives
  // npos and substr returns the whole piece as the name.
  const size_t eq = piece.find('=');
  const std::string name = piece.substr(0, eq);
  std::string value = eq == std::string::npos ? "0" : piece.substr(eq + 1);  // a bare name reads 0
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  for (const CheckedKey& key : kCheckedKeys) {
    if (strcasecmp(name.c_str(), key.name) != 0 && !(key.shortName && strcasecmp(name.c_str(), key.shortName) == 0))
      continue;
    if (eq == std::string::npos && key.valid == isPoint) return piece + ": " + key.name + " needs " + key.wanted;
    // The complaint gives the piece as typed and the key's full name, even for a short one:
    // "to=abc: timeout needs a whole number of seconds". Keys that are not in the table match
    // nothing and come back without complaint.
    if (!key.valid(value)) return piece + ": " + key.name + " needs " + key.wanted;
  }
  return "";
}
}  // namespace

// Builds the argument list for a restart: any earlier --resume-at goes with its three values, and
// a fresh one is put right after the program name. For example {game, --resume-at, 1, 600, 40,
// --headless} with 2, 900 and 60 becomes {game, --resume-at, 2, 900, 60, --headless}, so repeated
// restarts do not lengthen the list.
std::vector<std::string> hostRestartArgs(const std::vector<std::string>& given, int pass, int frames, int pictures) {
  std::vector<std::string> args;
  for (size_t i = 0; i < given.size(); ++i) {
    if (given[i] == "--resume-at") {
      // Passes over the three values; the loop's own step passes over the option.
      i += 3;
      continue;
    }
    args.push_back(given[i]);
  }
  // The insertion point begin() + 1 exists only when there is at least a program name.
  if (args.empty()) return args;
  args.insert(args.begin() + 1,
              {"--resume-at", std::to_string(pass), std::to_string(frames), std::to_string(pictures)});
  return args;
}

// Returns a string literal, so the caller must not free it.
const char* hostUsage() {
  return "usage: game [options] [name=value ...]\n"
         "  --disc DIR         directory that stands for the game disc (default: the built demo disc)\n"
         "  --headless         no window; frames are only captured when --capture is given\n"
         "  --demo             start the engine's demo mode instead of the game\n"
         "  --frames N         quit after N frames (0, the default: run until asked to quit); with\n"
         "                     --headless the run is repeatable: the clock only moves at video\n"
         "                     retraces (a frame takes one, or more at fps below 60), and the\n"
         "                     calendar starts at 2000-01-01 00:00:00\n"
         "  --capture DIR      write shown pictures as PNG files into DIR: frame00000.png, ... in the\n"
         "                     order shown, from the first picture (the opening movie's included) to\n"
         "                     the last frame drawn\n"
         "  --capture-every K  capture every K-th frame (default 1)\n"
         "  --input FILE       read the remotes from an input script instead of live devices\n"
         "  --nand DIR         directory that stands for the flash memory (default:\n"
         "                     $XDG_DATA_HOME/tessary/nand, else ~/.local/share/tessary/nand)\n"
         "  --nand-room BLOCKS FILES  room the title still has on the flash memory: blocks and\n"
         "                     files (default 4096 64); 0 0 makes the flash memory full\n"
         "  --audio-out FILE   write the mixed audio to a WAV file\n"
         "  --resume-at PASS FRAMES PICTURES  set by the console's restart of a repeatable run: the\n"
         "                     input script, the frame count and the captures go on from there\n"
         "  --sc KEY=VALUE     console setting: language=japanese|english|german|french|spanish|\n"
         "                     italian|dutch|...  aspect=4:3|16:9  progressive=0|1  eurgb60=0|1\n"
         "                     sound=mono|stereo|surround\n"
         "  --help             this text\n"
         "  name=value         configuration keys of the system (xres=320, timeout=10, mode=NAME, ...)\n"
         "  level=NAME         start a new game in that level at once (without it, the front end's menu)\n"
         "  bootscreens=0      boot without the health pages and the legal page's 5 s hold\n"
         "  bootcheck=0        boot without the flash-memory check and the boot-time load\n"
         "  windprobe=X,Y,Z    log the wind at that point every 60 frames\n"
         "exit status:\n"
         "  0  the run ended in order\n"
         "  1  the program stopped on a panic\n"
         "  2  refused at start: a bad option, or an input script, capture folder or audio file that\n"
         "     cannot be used (nothing is made)\n"
         "  3  no disc at --disc (refused at start), or (*) nothing on the disc could be read\n"
         "  4  (*) a world (world=NAME, level=NAME) could not be loaded at all, or a package the game\n"
         "     cannot go on without (absent or damaged on the disc)\n"
         "  5  (*) writing --capture or --audio-out failed\n"
         "  (*) only a --headless run with --frames N ends so: it runs its frames, and its last line\n"
         "      says why; any other run goes on, and ends with 0\n";
}

// Reads the arguments from left to right and stops at the first bad one, returning false with
// `error` set and `out` perhaps partly filled. --help does not end the reading: a bad option after
// it still gives false, with wantHelp already true.
bool hostParseOptions(int argc, char** argv, HostOptions& out, std::string& error, bool& wantHelp) {
  out = HostOptions();
  wantHelp = false;
  error.clear();
  for (int i = 0; i < argc; ++i) out.programArgs.emplace_back(argv[i] ? argv[i] : "");
  // The system gets a command line of its own, so its list also starts with a program name, "game"
  // when there is none.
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
    if (std::strcmp(arg, "--demo") == 0) {
      out.demo = true;
      continue;
    }
    // Whatever does not start with two dashes belongs to the system. The test for "-h" has to come
    // before this, or it would be passed on as well.
    if (std::strncmp(arg, "--", 2) != 0) {
      // The comma expression stores the complaint and then returns false; the refusals below use
      // the same form.
      if (const std::string complaint = checkSystemPiece(arg); !complaint.empty()) return error = complaint, false;
      out.systemArgs.emplace_back(arg);
      continue;
    }
    const std::string name = arg;
    if (name == "--nand-room") {
      int blocks = 0, files = 0;
      // The bound is tested first, so both values exist before they are parsed. They go into
      // locals, and the record changes only when both are good.
      if (i + 2 >= argc || !parseCount(argv[i + 1], 0, blocks) || !parseCount(argv[i + 2], 0, files))
        return error = "--nand-room needs two counts of 0 or more (blocks, files)", false;
      out.nandRoomBlocks = blocks;
      out.nandRoomFiles = files;
      i += 2;
      continue;
    }
    if (name == "--resume-at") {
      int pass = 0, frames = 0, pictures = 0;
      if (i + 3 >= argc || !parseCount(argv[i + 1], 0, pass) || !parseCount(argv[i + 2], 0, frames) ||
          !parseCount(argv[i + 3], 0, pictures))
        return error = "--resume-at needs three counts of 0 or more (pass, frames, pictures)", false;
      out.resumePass = pass;
      out.resumeFrames = frames;
      out.resumePictures = pictures;
      i += 3;
      continue;
    }
    // Every other option takes one value.
    static constexpr const char* kValued[] = {"--disc",  "--frames", "--capture",   "--capture-every",
                                              "--input", "--nand",   "--audio-out", "--sc"};
    // An unknown name is refused before its value is looked for, so a misspelt last option is
    // reported as unknown and not as lacking a value.
    bool known = false;
    for (const char* option : kValued) known = known || name == option;
    if (!known) {
      error = "unknown option " + name;
      return false;
    }
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // The next option is no value: "--disc --headless" would take "--headless" for the disc.
    if (!value || std::strncmp(value, "--", 2) == 0) {
      error = "option " + name + " needs a value";
      return false;
    }
    ++i;
    if (name == "--disc") {
      out.discDir = value;
    } else if (name == "--frames") {
      // A single dash gets past the test for a following option, so "--frames -5" arrives here and
      // the minimum of 0 refuses it.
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
    } else {  // --sc
      if (!std::strchr(value, '=')) return error = "--sc needs KEY=VALUE", false;
      if (!hostScValid(value)) return error = std::string("--sc: unknown setting ") + value, false;
      // Settings add up in the order given, while a repeated --disc or --frames replaces the
      // earlier value.
      out.settings.emplace_back(value);
    }
  }
  return true;
}

// Tests the flash-memory folder first and then the input script; an empty path for either skips
// its test. For /a/b/c where only /a exists, the walk goes up past c and b, finds /a and accepts
// it if it is a folder.
bool hostCheckOptions(const HostOptions& options, std::string& error) {
  if (!options.nandDir.empty()) {
    // The flash memory is a folder: one that is there must be a folder, one that is not is made in the first
    // folder above it that is there.
    std::error_code failed;
    // An absolute path lets the walk end at the root; the parent of a bare relative name would be
    // an empty path.
    std::filesystem::path p = std::filesystem::absolute(options.nandDir, failed);
    struct stat st;
    bool folder = false;
    while (!failed) {
      if (stat(p.c_str(), &st) == 0) {
        folder = S_ISDIR(st.st_mode);
        break;
      }
      // Only "no such entry" sends the walk upwards. With a plain file in the middle of the path
      // stat fails with another error, and the path is refused. The root is its own parent, which
      // ends the loop.
      if (errno != ENOENT || p == p.parent_path()) break;
      p = p.parent_path();
    }
    if (!folder) return error = "--nand: " + options.nandDir + " is not a folder", false;
  }
  return options.inputFile.empty() || hostCheckInputScript(options.inputFile, error);
}

// Makes the capture folder and proves that it takes files, then does the same for the audio file.
// A refusal at either step removes the folders made here. The audio file comes last, so a refused
// capture folder leaves no audio file behind.
bool hostMakeOutputs(const HostOptions& options, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<fs::path> made;  // the capture folder and the parents this made, deepest first
  auto refuse = [&](const std::string& why) {
    std::error_code ignored;
    // remove takes a directory only when it is empty, so children must go before their parents,
    // and a folder that has gained other contents stays. Errors are ignored so that the first
    // reason is the one reported.
    for (const fs::path& p : made) fs::remove(p, ignored);
    error = why;
    return false;
  };
  if (!options.captureDir.empty()) {
    // Written to once a frame: a folder that cannot take a file is refused now rather than every frame.
    std::error_code failed;
    // The absent folders have to be listed before create_directories runs, since afterwards new
    // ones look like old ones. For /tmp/a/b with only /tmp there, the list is /tmp/a/b, then
    // /tmp/a.
    for (fs::path p = fs::absolute(options.captureDir, failed); !failed && !fs::exists(p, failed) && p != p.parent_path();
         p = p.parent_path())
      made.push_back(p);
    fs::create_directories(options.captureDir, failed);
    // mkstemp writes a unique name over the six X's, so it needs a buffer it may change, and no
    // existing file is touched.
    std::string probe = options.captureDir + "/.captureXXXXXX";
    const int fd = failed ? -1 : mkstemp(probe.data());
    if (fd < 0) return refuse("--capture: cannot write into " + options.captureDir);
    close(fd);
    unlink(probe.c_str());
  }
  if (!options.audioOut.empty()) {
    // Append mode makes an absent file but leaves the contents of an existing one alone, so this
    // test destroys nothing.
    std::FILE* f = std::fopen(options.audioOut.c_str(), "ab");
    if (!f) return refuse("--audio-out: cannot write " + options.audioOut);
    std::fclose(f);
  }
  return true;
}

// Gives the live record, not a copy: a later hostSetOptions changes what the reference shows.
const HostOptions& hostOptions() { return current; }

void hostSetOptions(const HostOptions& options) {
  current = options;
  // The fallback name must be in place before rebuildArgv takes the string pointers, so that the
  // system finds an argv[0].
  if (current.systemArgs.empty()) current.systemArgs.emplace_back("game");
  rebuildArgv();
}

// Without --disc the folder is the one fixed when the program was built.
std::string hostDiscDir() { return current.discDir.empty() ? std::string(TESS_DISC_DIR) : current.discDir; }

int hostSystemArgc() {
  // A built vector holds at least its closing null, so an empty one means that no options were
  // set. Setting the record to itself builds the vector.
  if (systemArgv.empty()) hostSetOptions(current);
  // The closing null is not counted: a program name alone gives 1.
  return static_cast<int>(systemArgv.size()) - 1;
}

// The strings belong to the current options, so the array and its pointers are good only until the
// next hostSetOptions.
char** hostSystemArgv() {
  if (systemArgv.empty()) hostSetOptions(current);
  return systemArgv.data();
}
