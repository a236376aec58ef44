// Fuzz target for the command line: the input, split at zero bytes, is the argument list after the
// program name. The host takes its options, the console settings given with --sc are applied, and
// the system's part fills the configuration, whose every key is then read.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/CFEnvVars.h"
#include "kernel/crc.h"
#include "kernel/gcKernel.h"
#include "platform/host/host_options.h"
#include "platform/sc/sc.h"
#include "tests/support/fuzz_input.h"

namespace {

// The reverse of split: a zero byte ends each argument, the last one too, so {"a", "b"} becomes a,
// 0, b, 0.
fuzz::Bytes joined(const std::vector<std::string>& args) {
  fuzz::Bytes out;
  for (const std::string& a : args) {
    out.insert(out.end(), a.begin(), a.end());
    out.push_back(0);
  }
  return out;
}

std::vector<fuzz::Bytes> seeds() {
  return {joined({"--headless", "--frames", "30", "fps=30", "minfps", "20", "heapsize=4096"}),
          joined({"--sc", "language=french", "--sc", "aspect=16:9", "language", "german", "world=cave"}),
          joined({"--capture-every", "2", "-xres", "640", "yres=480", "nd", "appname=" + std::string(40, 'a')})};
}

// Two zero bytes in a row give an empty argument, and text after the last zero byte still counts
// as one. Reading stops once 64 arguments follow the program name.
std::vector<std::string> split(const fuzz::Bytes& bytes) {
  std::vector<std::string> args{"game"};
  std::string current;
  for (uint8_t b : bytes) {
    if (b) {
      current += char(b);
    } else {
      args.push_back(current);
      current.clear();
    }
    if (args.size() > 64) break;
  }
  if (!current.empty()) args.push_back(current);
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  bkInitCRCTable();
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  fuzz::dropLog();
  std::vector<std::string> args = split(fuzz::fileFrom(data, size, templates));
  std::vector<char*> argv;
  // Pointers are taken only when args is complete, because growing it could move the strings.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  HostOptions options;
  std::string error;
  bool wantHelp = false;
  if (hostParseOptions(int(args.size()), argv.data(), options, error, wantHelp) && !wantHelp) {
    for (const std::string& setting : options.settings) hostScApply(setting);
    hostScReset();
    std::vector<char*> system;
    for (std::string& a : options.systemArgs) system.push_back(a.data());
    system.push_back(nullptr);
    bInitCommandLine(int(options.systemArgs.size()), system.data());
    // Runs while feEnvVars is still null, so it reads the raw command line and not a table.
    GetInitInfoFromCommandLine();
    CFEnvironmentVars vars;
    vars.fFromCommandLine();
    feEnvVars = &vars;
    for (int key = 0; key < FCONFIG_COUNT; ++key) {
      // A key with a default text is read as text and the others as numbers, so each key goes
      // through one reader.
      if (fConfigKeys[key].defaultText) fConfigText(EFConfigKey(key));
      else fConfigInt(EFConfigKey(key));
    }
    int index = 0;
    // Each match moves index past the record found, so the loop ends without a body.
    while (vars.FindVar("fps", &index)) {
    }
    // The table is local to this block, so the global pointer is cleared before it is destroyed.
    feEnvVars = nullptr;
    bInitCommandLine(0, nullptr);
  }
  return 0;
}
