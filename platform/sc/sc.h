// The console's system settings: language, aspect ratio, progressive scan,
// EuRGB60 (60 Hz in PAL regions) and sound mode. Defaults are English, 4:3,
// interlaced, 50 Hz allowed, stereo; the --sc KEY=VALUE options override them.
#pragma once
#include <cstdint>
#include <string>

enum {
  SC_LANG_JAPANESE = 0,
  SC_LANG_ENGLISH = 1,
  SC_LANG_GERMAN = 2,
  SC_LANG_FRENCH = 3,
  SC_LANG_SPANISH = 4,
  SC_LANG_ITALIAN = 5,
  SC_LANG_DUTCH = 6,
  SC_LANG_SIMP_CHINESE = 7,
  SC_LANG_TRAD_CHINESE = 8,
  SC_LANG_KOREAN = 9,
};
enum { SC_ASPECT_RATIO_4x3 = 0, SC_ASPECT_RATIO_16x9 = 1 };
enum { SC_SOUND_MODE_MONO = 0, SC_SOUND_MODE_STEREO = 1, SC_SOUND_MODE_SURROUND = 2 };
enum { SC_STATUS_READY = 0, SC_STATUS_BUSY = 1, SC_STATUS_FATAL = 2 };

/// Starts reading the settings (the host reads its defaults and the --sc options).
void SCInit();
/// SC_STATUS_READY once the settings can be read.
int32_t SCCheckStatus();
uint8_t SCGetLanguage();
uint8_t SCGetAspectRatio();
uint8_t SCGetProgressiveMode();
uint8_t SCGetEuRgb60Mode();
uint8_t SCGetSoundMode();
void SCSetProgressiveMode(uint8_t on);
void SCSetEuRgb60Mode(uint8_t on);
void SCSetSoundMode(uint8_t mode);
/// Writes changed settings back; 0 when done (the host keeps them for the run).
int32_t SCFlush();

// --- host controls ---
/// Applies one KEY=VALUE setting (language, aspect, progressive, eurgb60, sound); false when unknown.
bool hostScApply(const std::string& setting);
/// Whether hostScApply would take the setting (the options are checked with it before start-up).
bool hostScValid(const std::string& setting);
/// Back to the defaults, not started (tests).
void hostScReset();
/// SCCheckStatus reports busy this many more times before ready (tests of the start-up wait).
void hostScSetBusyPolls(int polls);
/// Sets the raw language value, also values outside the known ones (tests).
void hostScSetLanguage(uint8_t language);
