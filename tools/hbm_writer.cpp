/*
 * Builds four big-endian data blocks as byte vectors, each opened by a four-character magic, and
 * supplies demo layout, texts and generated tones to feed them. The writers append front to back
 * through the same small byte helpers. Where a block holds offsets, they count from its own first
 * byte and are either computed ahead from known sizes or patched in once the target's position is
 * known. Values are cut to the width of their field, so callers keep them in range.
 */
#include "tools/hbm_writer.h"

#include <cmath>

namespace tools {
namespace {

// Keeps just the low 16 bits, high byte first; a coordinate of -148, passed through int16_t and
// uint16_t, comes out as FF 6C.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (24 - 8 * i)));
}
// Overwrites bytes that already exist, so `at + 3` must lie inside the vector.
void set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}
void magic(std::vector<uint8_t>& out, const char* m) {
  // Byte by byte: GCC's -O3 misreads a range insert into an empty vector as an overflow.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(m[i]));
}

// A tone of `hz` for `ms`, fading out.
std::vector<int16_t> tone(double hz, int ms, double level) {
  constexpr double kPi = 3.14159265358979323846;
  // 32 samples per millisecond at 32000 Hz, so 40 ms gives 1280. The gain falls in a straight line
  // from `level` towards 0; `level` must stay within 32767 to fit the int16_t cast.
  const int n = 32 * ms;
  std::vector<int16_t> out(size_t(n), 0);
  for (int i = 0; i < n; ++i)
    out[size_t(i)] = int16_t(std::lround(level * (1.0 - double(i) / n) * std::sin(2 * kPi * hz * i / 32000.0)));
  return out;
}

}  // namespace

std::vector<uint8_t> writeHbmLayout(const HbmLayoutSpec& layout) {
  std::vector<uint8_t> out;
  magic(out, "HBML");
  put16(out, uint32_t(layout.version));
  put16(out, uint32_t(layout.buttons.size()));
  put16(out, uint32_t(layout.titleMessage));
  put16(out, uint32_t(uint16_t(int16_t(layout.titleY))));
  // Offset of the first button record: the magic, four 16-bit fields and this word fill 16 bytes.
  // A new header field would have to raise it.
  put32(out, 16);
  for (const HbmButtonSpec& b : layout.buttons) {
    put16(out, uint32_t(uint16_t(int16_t(b.x))));
    put16(out, uint32_t(uint16_t(int16_t(b.y))));
    put16(out, uint32_t(b.width));
    put16(out, uint32_t(b.height));
    put16(out, uint32_t(b.message));
    put16(out, uint32_t(b.choice));
  }
  return out;
}

std::vector<uint8_t> writeHbmMessages(const std::vector<std::vector<std::string>>& languages) {
  const size_t count = languages.empty() ? 0 : languages[0].size();
  std::vector<uint8_t> out;
  magic(out, "HBMM");
  put16(out, uint32_t(languages.size()));
  put16(out, uint32_t(count));
  put32(out, 12);
  const size_t table = out.size();
  // With the zeroed table in place first, out.size() is the offset of the next text. Two languages
  // of four texts take 32 table bytes, so the first text lands at 44. A text missing from a
  // shorter list keeps offset 0.
  out.resize(table + languages.size() * count * 4, 0);
  for (size_t l = 0; l < languages.size(); ++l)
    for (size_t m = 0; m < count && m < languages[l].size(); ++m) {
      set32(out, table + (l * count + m) * 4, uint32_t(out.size()));
      out.insert(out.end(), languages[l][m].begin(), languages[l][m].end());
      out.push_back(0);
    }
  return out;
}

std::vector<uint8_t> writeHbmConfig(const HbmConfigSpec& config) {
  std::vector<uint8_t> out;
  magic(out, "HBMC");
  put16(out, uint32_t(config.version));
  put16(out, uint32_t(config.blackOutFrames));
  for (uint32_t c : {config.background, config.button, config.focused, config.text, config.cursor}) put32(out, c);
  put16(out, uint32_t(config.cursorSize));
  // Fills the block up to 32 bytes.
  put16(out, 0);
  return out;
}

std::vector<uint8_t> writeHbmSounds(const std::vector<std::vector<int16_t>>& sounds, uint32_t rate) {
  std::vector<uint8_t> out;
  magic(out, "HBMS");
  put16(out, uint32_t(sounds.size()));
  put16(out, rate);
  // Data follows the 8-byte header and 8 bytes per sound. For sounds of 1280 and 4800 samples the
  // offsets are 24 and 2584: offsets advance in bytes, while the stored length counts samples.
  size_t at = 8 + sounds.size() * 8;
  for (const std::vector<int16_t>& s : sounds) {
    put32(out, uint32_t(at));
    put32(out, uint32_t(s.size()));
    at += s.size() * 2;
  }
  for (const std::vector<int16_t>& s : sounds)
    for (int16_t v : s) put16(out, uint32_t(uint16_t(v)));
  return out;
}

HbmLayoutSpec demoHbmLayout() {
  HbmLayoutSpec layout;
  layout.titleMessage = 0;
  layout.titleY = 160;
  layout.buttons = {{0, 70, 400, 64, 1, 3}, {-148, -60, 284, 80, 2, 2}, {148, -60, 284, 80, 3, 1}};
  return layout;
}

std::vector<std::vector<std::string>> demoHbmMessages() {
  const std::vector<std::string> english = {"HOME Menu", "Close", "Reset", "System menu"};
  // The German "Close" is split after \xDF because a hex escape would otherwise take the following
  // 'e' as another digit.
  return {english,
          english,
          {"HOME-Men\xFC", "Schlie\xDF" "en", "Neustart", "Systemmen\xFC"},
          {"Menu HOME", "Fermer", "R\xE9initialiser", "Menu syst\xE8me"},
          {"Men\xFA HOME", "Cerrar", "Reiniciar", "Men\xFA del sistema"},
          {"Menu HOME", "Chiudi", "Riavvia", "Menu di sistema"},
          {"HOME-menu", "Sluiten", "Opnieuw starten", "Systeemmenu"}};
}

std::vector<std::vector<int16_t>> demoHbmButtonSounds() { return {tone(1760, 40, 6000), tone(880, 150, 8000)}; }
std::vector<std::vector<int16_t>> demoHbmSpeakerSounds() { return {tone(1320, 60, 6000)}; }

// Must keep the order of demoHbmMessages: the third suffix belongs to the third list.
const std::vector<std::string>& hbmLanguageSuffixes() {
  static const std::vector<std::string> suffixes = {"_jp", "_eng", "_ger", "_fra", "_spa", "_ita", "_ned"};
  return suffixes;
}

}  // namespace tools
