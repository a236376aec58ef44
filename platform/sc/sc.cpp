/*
 * Keeps one set of console settings behind a mutex that the getters, setters and host controls
 * take for each access. Text settings go through one parser, which writes either to the live set
 * or to a throwaway copy when only validity is asked. SCInit applies the host's options once, and
 * status polls report busy until it has been called and any requested extra busy polls are used
 * up.
 */
#include "platform/sc/sc.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "platform/host/host_options.h"

namespace {
struct Settings {
  uint8_t language = SC_LANG_ENGLISH;
  uint8_t aspect = SC_ASPECT_RATIO_4x3;
  uint8_t progressive = 0;
  uint8_t eurgb60 = 0;
  uint8_t sound = SC_SOUND_MODE_STEREO;
};
std::mutex lock;
Settings settings;
bool started = false;
int busyPolls = 0;

// The index is the value stored as the language, so the order must match the SC_LANG_ constants:
// "german" is at index 2, which is SC_LANG_GERMAN.
const char* const languageNames[] = {"japanese", "english", "german",      "french",      "spanish",
                                     "italian",  "dutch",   "simpchinese", "tradchinese", "korean"};

// On an unknown word out keeps its old value, so a rejected setting changes nothing.
bool parseFlag(const char* v, uint8_t& out) {
  if (!std::strcmp(v, "1") || !strcasecmp(v, "on") || !strcasecmp(v, "true")) return out = 1, true;
  if (!std::strcmp(v, "0") || !strcasecmp(v, "off") || !strcasecmp(v, "false")) return out = 0, true;
  return false;
}

// Reads one KEY=VALUE setting into out; false when the key or its value is unknown.
bool parseSetting(const std::string& setting, Settings& out) {
  // Splits at the first '=', so "aspect=16:9" gives the key "aspect" and the value "16:9". Keys
  // must match in case, while named values may be in any case.
  size_t eq = setting.find('=');
  if (eq == std::string::npos) return false;
  std::string key = setting.substr(0, eq);
  const char* v = setting.c_str() + eq + 1;
  if (key == "language") {
    for (unsigned i = 0; i < sizeof languageNames / sizeof *languageNames; ++i)
      if (!strcasecmp(v, languageNames[i])) return out.language = uint8_t(i), true;
    return false;
  }
  if (key == "aspect") {
    if (!std::strcmp(v, "4:3")) return out.aspect = SC_ASPECT_RATIO_4x3, true;
    if (!std::strcmp(v, "16:9")) return out.aspect = SC_ASPECT_RATIO_16x9, true;
    return false;
  }
  if (key == "progressive") return parseFlag(v, out.progressive);
  if (key == "eurgb60") return parseFlag(v, out.eurgb60);
  if (key == "sound") {
    if (!strcasecmp(v, "mono")) return out.sound = SC_SOUND_MODE_MONO, true;
    if (!strcasecmp(v, "stereo")) return out.sound = SC_SOUND_MODE_STEREO, true;
    if (!strcasecmp(v, "surround")) return out.sound = SC_SOUND_MODE_SURROUND, true;
    return false;
  }
  return false;
}
}  // namespace

bool hostScApply(const std::string& setting) {
  std::lock_guard<std::mutex> guard(lock);
  return parseSetting(setting, settings);
}

bool hostScValid(const std::string& setting) {
  Settings scratch;
  return parseSetting(setting, scratch);
}

void SCInit() {
  {
    // The lock is held just for the started check and released before the loop, because
    // hostScApply takes the same non-recursive mutex and would deadlock.
    std::lock_guard<std::mutex> guard(lock);
    if (started) return;
    started = true;
  }
  // Options apply in list order, so a later one wins over an earlier one with the same key.
  for (const std::string& s : hostOptions().settings)
    if (!hostScApply(s)) std::fprintf(stderr, "SC: ignoring unknown setting %s\n", s.c_str());
}

int32_t SCCheckStatus() {
  std::lock_guard<std::mutex> guard(lock);
  if (!started) return SC_STATUS_BUSY;
  // Polls made before SCInit return above and do not use up the count. With busyPolls at 2, the
  // calls after SCInit give busy, busy, ready.
  if (busyPolls > 0) {
    --busyPolls;
    return SC_STATUS_BUSY;
  }
  return SC_STATUS_READY;
}

uint8_t SCGetLanguage() { std::lock_guard<std::mutex> g(lock); return settings.language; }
uint8_t SCGetAspectRatio() { std::lock_guard<std::mutex> g(lock); return settings.aspect; }
uint8_t SCGetProgressiveMode() { std::lock_guard<std::mutex> g(lock); return settings.progressive; }
uint8_t SCGetEuRgb60Mode() { std::lock_guard<std::mutex> g(lock); return settings.eurgb60; }
uint8_t SCGetSoundMode() { std::lock_guard<std::mutex> g(lock); return settings.sound; }
void SCSetProgressiveMode(uint8_t on) { std::lock_guard<std::mutex> g(lock); settings.progressive = on ? 1 : 0; }
void SCSetEuRgb60Mode(uint8_t on) { std::lock_guard<std::mutex> g(lock); settings.eurgb60 = on ? 1 : 0; }
void SCSetSoundMode(uint8_t mode) { std::lock_guard<std::mutex> g(lock); settings.sound = mode; }
int32_t SCFlush() { return 0; }

void hostScReset() {
  std::lock_guard<std::mutex> guard(lock);
  // Clearing started as well lets the next SCInit apply the host options again on top of the
  // defaults.
  settings = Settings();
  started = false;
  busyPolls = 0;
}
void hostScSetBusyPolls(int polls) { std::lock_guard<std::mutex> g(lock); busyPolls = polls; }
void hostScSetLanguage(uint8_t language) { std::lock_guard<std::mutex> g(lock); settings.language = language; }
