// Writer of "STAB" string tables: a 0x3C-byte head (resource record space,
// entry count, slot count, link table), 24-byte entries, parameter lists,
// links and the strings (UTF-16 big-endian texts, 8-bit audio names), all
// big-endian with offsets from the start of the table (0 = none).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct StringTableEntrySpec {
  std::string name;                 // keyed by its CRC
  std::optional<uint32_t> crc;      // overrides the name's CRC (tests)
  std::u16string text;
  std::u16string extra;             // additional string; empty: none
  std::string audio;                // audio name; empty: none
  uint32_t value = 0;
  std::vector<std::u16string> params;  // one per slot at most; empty: none
};

struct StringTableLinkSpec {
  uint8_t kind = 1;                 // 1: texture
  uint32_t crc = 0;                 // the texture's name CRC
};

struct StringTableSpec {
  uint32_t slots = 0;               // parameter slots per entry
  std::vector<StringTableEntrySpec> entries;
  std::vector<StringTableLinkSpec> links;
};

/// Field offsets, for tests that patch written tables.
namespace stab {
constexpr uint32_t kCount = 0x24, kFlags = 0x28, kSlots = 0x30, kLinkOffset = 0x34, kLinkCount = 0x38,
                   kEntries = 0x3C, kEntrySize = 24;
constexpr uint32_t kEntryExtra = 0x00, kEntryText = 0x04, kEntryValue = 0x08, kEntryAudio = 0x0C, kEntryCrc = 0x10,
                   kEntryParams = 0x14;
}  // namespace stab

/// Builds the table; on a bad recipe returns an empty vector and sets error.
std::vector<uint8_t> writeStringTable(const StringTableSpec& recipe, std::string* error = nullptr);

/// UTF-8 to UTF-16 (code points above 0xFFFF become surrogate pairs); false on malformed input.
bool utf8ToUtf16(const std::string& in, std::u16string* out);

}  // namespace tools
