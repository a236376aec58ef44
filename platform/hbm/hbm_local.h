// State shared by the menu library's files. Not for game code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hbm/hbm_data.h"

namespace hbm {

struct PlayableSound {
  const int16_t* samples;  // in the caller's sound buffer
  uint32_t count;
};

struct Menu {
  bool created = false, soundsReady = false, open = false;
  Layout layout;
  Config config;
  std::vector<std::string> messages;
  std::vector<PlayableSound> sounds;
  float frameDelta = 1.0f;
  int focus = 0;
  bool cursorSeen = false;
  float cursorX = 0, cursorY = 0;
  bool blackOut = false;
  float blackOutFrame = 0;
  int pendingSound = -1;
  int scriptedChoice = 0, scriptedFrames = -1;  // a test's choice; -1: none
  int framesDrawn = 0;
  // The ROM font's lit texels, one row-run list per character: {x, y, length} in texels.
  struct Run {
    uint8_t x, y, length;
  };
  std::vector<Run> glyphRuns[256];
  uint8_t glyphWidth[256] = {};
  int cellHeight = 0;
};
Menu& menu();

/// Reads the ROM font's characters into the menu's glyph runs (once).
void loadFont(Menu& m);

}  // namespace hbm
