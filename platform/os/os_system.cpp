#include "platform/os/os_system.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <vector>

#include "platform/host/host_options.h"
#include "platform/os/os_exit.h"
#include "platform/os/os_reset.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi_host.h"
#include "platform/wpad/wpad_host.h"

namespace os_detail {
thread_local constinit bool interruptsOff = false;
}  // namespace os_detail

namespace {
using os_detail::interruptsOff;
std::mutex interruptLock;

std::mutex reportLock;
bool capturing = false;
std::string captured;
int endStatus = 1;
}  // namespace

void OSInit() {
  hostOsInstallButtons();
  SCInit();  // the settings are read in the background from here on
}

BOOL OSDisableInterrupts() {
  if (interruptsOff) return 0;
  interruptLock.lock();
  interruptsOff = true;
  return 1;
}

BOOL OSEnableInterrupts() {
  if (!interruptsOff) return 1;
  interruptsOff = false;
  interruptLock.unlock();
  return 0;
}

BOOL OSRestoreInterrupts(BOOL level) {
  BOOL was = interruptsOff ? 0 : 1;
  if (level) OSEnableInterrupts();
  else OSDisableInterrupts();
  return was;
}

void hostOsRunAtInterruptLevel(void (*fn)(void*), void* context) {
  BOOL level = OSDisableInterrupts();
  fn(context);
  OSRestoreInterrupts(level);
}

void OSReport(const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> guard(reportLock);
  if (capturing) {
    captured += text;
    return;
  }
  std::fputs(text, stdout);
  std::fflush(stdout);
}

bool hostOsCaptureReport(bool on) {
  std::lock_guard<std::mutex> guard(reportLock);
  const bool was = capturing;
  capturing = on;
  if (!on) captured.clear();
  return was;
}

std::string hostOsTakeReport() {
  std::lock_guard<std::mutex> guard(reportLock);
  std::string out;
  out.swap(captured);
  return out;
}

void hostOsDropReport() {
  std::lock_guard<std::mutex> guard(reportLock);
  captured.clear();
}

void hostOsSetEndStatus(int status) { endStatus = status; }

void OSPanic(const char* file, int line, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fflush(stdout);
  // A restart asked for before the program stopped starts the program afresh,
  // as the console does: the same options, a new process.
  HostSystemRequest request = hostOsSystemRequest();
  if (request == HOST_REQUEST_RESTART || request == HOST_REQUEST_REBOOT) {
    const std::vector<std::string> args =
        hostRestartArgs(hostOptions().programArgs, hostWpadReadPass(), hostOsFramesOfRun(), hostViShownFrames());
    if (!args.empty()) {
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::fprintf(stderr, "OS: restarting\n");
      execv("/proc/self/exe", argv.data());
      std::fprintf(stderr, "OS: restart failed\n");
    }
  }
  if (endStatus == 0) std::exit(hostOsOrderedEndStatus());  // the program ended in order: nothing is left running
  std::fprintf(stderr, "OSPanic %s:%d: %s\n", file, line, text);
  // Other threads (the background loader, the flash worker, the audio thread) may still be running, and
  // the static records that own them may not be destroyed under them: every log is flushed and the
  // process ends here, all its threads with it.
  std::fflush(nullptr);
  std::_Exit(endStatus);
}
