/*
 * Builds a save file in memory, filling the header from front to back because its last word is a
 * checksum over the fields before it.
 */
#include "tools/savefile_writer.h"

#include "kernel/bereader.h"
#include "tools/name_crc.h"

#include <algorithm>
#include <string_view>

namespace tools {

namespace {
uint32_t crcOf(const uint8_t* bytes, size_t length) {
  return nameCrc(std::string_view(reinterpret_cast<const char*>(bytes), length));
}
}  // namespace

std::vector<uint8_t> writeSaveFile(uint64_t saveTime, const std::u16string& description,
                                   const std::vector<uint8_t>& data) {
  std::vector<uint8_t> file(kSaveHeaderSize + data.size(), 0);
  uint8_t* h = file.data();
  bePut32(h + 0x00, static_cast<uint32_t>(saveTime >> 32));
  bePut32(h + 0x04, static_cast<uint32_t>(saveTime));
  bePut32(h + 0x08, 4);
  bePut32(h + 0x0C, static_cast<uint32_t>(data.size()));
  // Stopping at 35 leaves the last of the 36 places zero, so the text is always terminated.
  for (size_t i = 0; i < description.size() && i < 35; ++i) bePut16(h + 0x10 + 2 * i, description[i]);
  bePut32(h + 0x58, crcOf(data.data(), data.size()));
  // Must come last: it covers the data's CRC too.
  bePut32(h + 0x5C, crcOf(h, 0x5C));
  std::copy(data.begin(), data.end(), file.begin() + kSaveHeaderSize);
  return file;
}

}  // namespace tools
