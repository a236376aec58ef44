// Writer of save files as the game keeps them in flash memory: a 96-byte
// big-endian header (save time in OS ticks, format 4, data size, a
// 36-character UTF-16 description, CRC-32 of the data, CRC-32 of the header
// bytes before it) followed by the data. Tests build their fixtures with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

constexpr size_t kSaveHeaderSize = 0x60;

/// The whole file; a description longer than 35 characters is cut.
std::vector<uint8_t> writeSaveFile(uint64_t saveTime, const std::u16string& description,
                                   const std::vector<uint8_t>& data);

}  // namespace tools
