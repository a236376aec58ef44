// Writer of the home-button menu's data blocks (platform/hbm/hbm.h gives the
// layouts): the layout "HBML", the messages "HBMM", the configuration "HBMC"
// and the sound sets "HBMS", big-endian; and the demo disc's set of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct HbmButtonSpec {
  int x = 0, y = 0, width = 100, height = 40;  // centre and size in the menu's 608 × 456 space
  int message = 0;
  int choice = 3;  // 1 system menu, 2 reset, 3 close
};
struct HbmLayoutSpec {
  int version = 1;
  int titleMessage = 0, titleY = 0;
  std::vector<HbmButtonSpec> buttons;
};
struct HbmConfigSpec {
  int version = 1;
  int blackOutFrames = 30;
  uint32_t background = 0x18244000u, button = 0x3C5A9600u, focused = 0x78B4F000u, text = 0xF0F0F000u,
           cursor = 0xFFD23200u;  // 0xRRGGBB00
  int cursorSize = 12;
};

std::vector<uint8_t> writeHbmLayout(const HbmLayoutSpec& layout);
/// One list of texts per language (ISO 8859-1 bytes), each as long as the first.
std::vector<uint8_t> writeHbmMessages(const std::vector<std::vector<std::string>>& languages);
std::vector<uint8_t> writeHbmConfig(const HbmConfigSpec& config);
/// 16-bit mono sounds at `rate`.
std::vector<uint8_t> writeHbmSounds(const std::vector<std::vector<int16_t>>& sounds, uint32_t rate = 32000);

/// The demo disc's menu: the title and the "Close", "Reset" and "System menu" buttons (messages 0 to 3).
HbmLayoutSpec demoHbmLayout();
/// The messages of the seven languages, in the console's language order (Japanese as English).
std::vector<std::vector<std::string>> demoHbmMessages();
/// The cursor's tick and the choice's chime; the remote speaker's one sound.
std::vector<std::vector<int16_t>> demoHbmButtonSounds();
std::vector<std::vector<int16_t>> demoHbmSpeakerSounds();
/// The language suffixes in the console's language order ("_jp", "_eng", …).
const std::vector<std::string>& hbmLanguageSuffixes();

}  // namespace tools
