// Inside the home-button menu library: its four data blocks decoded into
// native records, each block checked whole first (sizes, counts, offsets).
// Not for game code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hbm {

struct Button {
  float x, y, width, height;  // centre and size in the menu's space
  int message;
  int choice;  // HBM_SELECT_BTN1..3
};
struct Layout {
  int titleMessage = 0;
  float titleY = 0;
  std::vector<Button> buttons;
};
struct Config {
  int blackOutFrames = 30;
  uint32_t background = 0, button = 0, focused = 0, text = 0, cursor = 0;  // 0xRRGGBB00
  int cursorSize = 8;
};
struct Sound {
  uint32_t offset, samples;  // into the block, in bytes; samples
};

/// Each: true with the record filled, or false with why (the record is left alone).
bool readLayout(const void* data, uint32_t size, Layout* out, std::string* why);
/// The language's texts (language 0's when the block has fewer languages).
bool readMessages(const void* data, uint32_t size, int language, std::vector<std::string>* out, std::string* why);
bool readConfig(const void* data, uint32_t size, Config* out, std::string* why);
/// A sound set of at least `least` sounds.
bool readSounds(const void* data, uint32_t size, int least, std::vector<Sound>* out, std::string* why);

}  // namespace hbm
