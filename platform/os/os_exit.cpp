#include "platform/os/os_exit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/host_options.h"

namespace {
struct Failure {
  int status;
  std::string text;
};

std::mutex lock;  // failures come from the main thread and the audio thread
std::vector<Failure> failures;
std::vector<void (*)()> checks;
}  // namespace

void hostOsFailRun(int status, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> guard(lock);
  // The first of each status says enough; a program that refuses scripts in a loop (a fuzzer) must not
  // grow the list without end.
  for (const Failure& f : failures)
    if (f.status == status) return;
  failures.push_back({status, text});
}

void hostOsAtOrderedEnd(void (*check)()) {
  std::lock_guard<std::mutex> guard(lock);
  if (checks.size() < 8 && std::find(checks.begin(), checks.end(), check) == checks.end()) checks.push_back(check);
}

int hostOsOrderedEndStatus() {
  std::vector<void (*)()> toRun;
  {
    std::lock_guard<std::mutex> guard(lock);
    toRun = checks;
  }
  for (void (*check)() : toRun) check();
  const HostOptions& o = hostOptions();
  std::lock_guard<std::mutex> guard(lock);
  // A windowed run, or one that goes on until asked to quit, has had a player to see what went wrong.
  if (!o.headless || o.frames <= 0 || failures.empty()) return HOST_EXIT_OK;
  // The most basic failure decides (no disc before no world before a lost output) and is said last.
  std::stable_sort(failures.begin(), failures.end(), [](const Failure& a, const Failure& b) { return a.status > b.status; });
  std::fflush(stdout);
  for (const Failure& f : failures) std::fprintf(stderr, "game: %s\n", f.text.c_str());
  std::fflush(stderr);
  return failures.back().status;
}

void hostOsClearRunFailures() {
  std::lock_guard<std::mutex> guard(lock);
  failures.clear();
  checks.clear();
}
