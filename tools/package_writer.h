// Writer of ".rev" packages: a 0x150-byte header, the entry table sorted by
// unsigned name CRC, the tag table, the filename block and the entries' data,
// every section starting on a block boundary, all big-endian.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct PackageEntrySpec {
  std::string name;              // written to the filename block; its CRC keys the entry
  std::optional<uint32_t> crc;   // overrides the name's CRC (tests)
  std::vector<uint32_t> tags;    // four-character codes (fourCC)
  std::vector<uint8_t> data;
};

struct PackageSpec {
  uint32_t id = 1;               // package ID, 1 to 0x7FFFFFFF; stored shifted left by 1
  uint32_t blockSize = 2048;     // bytes, a multiple of 32
  bool reducible = false;        // header flags bit 1: the image may be reduced to its header
  bool filenames = true;         // write the filename block
  std::string path;              // written into the header's path field (replaced at run time)
  std::vector<PackageEntrySpec> entries;  // data is laid out in this order
};

/// Header and entry field offsets, for tests that patch written packages.
namespace rev {
constexpr uint32_t kHeaderSize = 0x150, kEntrySize = 32;
constexpr uint32_t kId = 0x000, kBlockSize = 0x004, kFlags = 0x008, kEntryCount = 0x00C, kEntryBlock = 0x010,
                   kTagBlock = 0x014, kTagCount = 0x018, kNameBlock = 0x028, kNameSize = 0x02C, kPinned = 0x03C,
                   kPath = 0x040;
constexpr uint32_t kEntryDataBlock = 0x00, kEntryCrc = 0x04, kEntryDataSize = 0x08, kEntryNameOffset = 0x0C,
                   kEntryTagCount = 0x10, kEntryTagOffset = 0x14;
}  // namespace rev

/// Builds the package; on a bad recipe returns an empty vector and sets error.
std::vector<uint8_t> writePackage(const PackageSpec& recipe, std::string* error = nullptr);

}  // namespace tools
