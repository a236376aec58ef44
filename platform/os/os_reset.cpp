/*
 * Keeps button presses and system requests apart: a press only runs the callback installed for it,
 * while a request is stored until a loop polls for it. Both kinds of poll, from the frame loop and
 * from loops holding it back, meet in endOfRun, which weighs the stored request against the frame
 * limit. A press therefore ends nothing unless its callback makes a request.
 */
#include "platform/os/os_reset.h"

#include <atomic>

#include "platform/host/host_options.h"
#include "platform/os/os_system.h"
#include "platform/sdl/sdl_host.h"

namespace {
std::atomic<OSResetCallback> resetCallback{nullptr};
std::atomic<OSPowerCallback> powerCallback{nullptr};
std::atomic<int> request{HOST_REQUEST_NONE};
std::atomic<uint32_t> resetCode{0};
bool buttonsInstalled = false;
std::atomic<bool> runEnded{false};
int framesOfRun = 0;
int framesDoneLast = 0;  // the frame loop's count at its last look
int heldPasses = 0;      // passes of loops that held the frame loop back

bool endOfRun() {
  const int limit = hostOptions().frames;
  // A restarted run counts the frames of the processes before it.
  framesOfRun = hostOptions().resumeFrames + framesDoneLast + heldPasses;
  // A limit of 0 or less never ends the run. With a limit of 600, 500 resumed frames, 90 done and
  // 10 held passes reach it.
  const bool end = request.load() != HOST_REQUEST_NONE || (limit > 0 && framesOfRun >= limit);
  if (end) runEnded = true;
  return end;
}

void fire(void* slot) {
  auto* cb = static_cast<std::atomic<void (*)()>*>(slot);
  // Emptying the slot before the call makes each callback fire once, and lets it install a
  // successor that survives.
  void (*fn)() = cb->exchange(nullptr);
  if (fn) fn();
}

void buttonListener(const SDL_Event& event, void*) {
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    hostOsPressPower();
  } else if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.sym == SDLK_F5) {
    hostOsPressReset();
  }
}
}  // namespace

OSResetCallback OSSetResetCallback(OSResetCallback callback) { return resetCallback.exchange(callback); }
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) { return powerCallback.exchange(callback); }

void OSRestart(uint32_t code) {
  // Stored before the request, so a thread that sees the restart also sees its code.
  resetCode = code;
  request = HOST_REQUEST_RESTART;
}
void OSRebootSystem() { request = HOST_REQUEST_REBOOT; }
void OSReturnToMenu() { request = HOST_REQUEST_MENU; }
void OSShutdownSystem() { request = HOST_REQUEST_POWEROFF; }

HostSystemRequest hostOsSystemRequest() { return static_cast<HostSystemRequest>(request.load()); }
uint32_t hostOsResetCode() { return resetCode; }
void hostOsClearSystemRequest() {
  request = HOST_REQUEST_NONE;
  runEnded = false;
  framesDoneLast = heldPasses = 0;
}

bool hostOsEndRequested(int framesDone) {
  // A running total that replaces the last one, hence the separate count of held passes.
  framesDoneLast = framesDone;
  return endOfRun();
}

bool hostOsHeldPass() {
  ++heldPasses;
  return endOfRun();
}

bool hostOsRunEnded() { return runEnded; }
int hostOsFramesOfRun() { return framesOfRun; }

void hostOsPressReset() { hostOsRunAtInterruptLevel(fire, &resetCallback); }
void hostOsPressPower() { hostOsRunAtInterruptLevel(fire, &powerCallback); }

void hostOsInstallButtons() {
  if (buttonsInstalled) return;
  buttonsInstalled = true;
  hostSdlAddListener(buttonListener, nullptr);
}
