// Fuzz target for input scripts (--input FILE): the input is the script's text, or patches one of
// the seeds (tests/support/fuzz_input.h). A script that parses is read at every pass it names and
// past its end, and every reading must lie in its stated range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/wpad/input_script.h"
#include "tests/support/fuzz_input.h"

namespace {

fuzz::Bytes text(const std::string& s) { return fuzz::Bytes(s.begin(), s.end()); }

// Valid scripts that together use different controller types, the pointer, distance, drive and
// console commands, so that patched inputs start close to something that parses.
std::vector<fuzz::Bytes> seeds() {
  return {text("frame 0\nport 0 type remote\nport 0 buttons A B\nframe 5\nport 0 buttons none\n"),
          text("# nunchuk\nframe 0\nport 1 type nunchuk\nport 1 stick 0.5 -1\nport 1 accel 0 -1 0\n"
               "port 1 nunchuk-accel 1 2 -3\nframe 3\nport 1 pointer 0.25 -0.75\nframe 9\nport 1 pointer off\n"),
          text("frame 0\nport 3 type classic\nport 2 type busy\nport 3 buttons LEFT RIGHT UP DOWN PLUS MINUS HOME\n"),
          text("frame 0\ndrive cover-open\nport 0 distance 4.05\nframe 2\nconsole reset\ndrive ready\n")};
}

// Aborts instead of using assert, so the checks also work in builds with NDEBUG, and the fuzzer
// records the input as a crash.
void check(bool inRange) {
  if (!inRange) std::abort();
}

// The comparisons are written so that a NaN fails them: fabs(NaN) <= 1 is false. The pointer's
// place counts only while pointerValid is set.
void checkReadings(const std::array<HostRemoteReading, HOST_REMOTE_PORTS>& ports) {
  for (const HostRemoteReading& r : ports) {
    check(std::fabs(r.stickX) <= 1 && std::fabs(r.stickY) <= 1);
    for (float a : {r.accX, r.accY, r.accZ, r.nunAccX, r.nunAccY, r.nunAccZ}) check(std::fabs(a) <= 8);
    if (r.pointerValid) check(std::fabs(r.pointerX) <= 1 && std::fabs(r.pointerY) <= 1);
    check(r.distance >= 0 && r.distance <= 10);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first call and kept, as this function runs once for every input.
  static const std::vector<fuzz::Bytes> templates = seeds();
  fuzz::dropLog();
  const fuzz::Bytes bytes = fuzz::fileFrom(data, size, templates);
  HostInputScript script;
  std::string error;
  if (!hostParseInputScript(std::string(bytes.begin(), bytes.end()), "fuzz.txt", script, error)) {
    // A refused script must say where: rfind from position 0 compares just the start of the
    // message.
    check(error.rfind("fuzz.txt line ", 0) == 0);
    return 0;
  }
  // The three lists run in parallel: entry i of states and of events belongs to frames[i].
  check(script.frames.size() == script.states.size() && script.frames.size() == script.events.size());
  for (size_t i = 0; i < script.frames.size(); ++i) {
    // Frames rise strictly, as 0 and 5 do in the first seed; a repeated frame number would fail
    // here.
    if (i > 0) check(script.frames[i] > script.frames[i - 1]);
    checkReadings(hostInputScriptAt(script, script.frames[i]));
    // The addresses are compared, so the lookup has to return the script's own entry and not an
    // equal one.
    check(hostInputScriptEventsAt(script, script.frames[i]) == &script.events[i]);
  }
  // Asks before any frame a script can start with.
  checkReadings(hostInputScriptAt(script, -1));
  // Asks one frame past the last; an empty script has no last frame and is asked at 1.
  checkReadings(hostInputScriptAt(script, script.frames.empty() ? 1 : script.frames.back() + 1));
  return 0;
}
