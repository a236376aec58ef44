// Writer of audio streams ("ASTR"): each stream is a header (big-endian, the
// layout in sound/stream.h: rate, flags, track count, blocks, length, markers
// and one 96-byte ADPCM record per track and channel) and its ADPCM data cut
// into blocks of 128 KB per track (64 KB with more than one track), track
// after track and, inside a track, channel after channel. Every block is
// stored whole, the last one padded with silence.
//
// A stream package holds the headers one after another in the entry
// "__audiostreamarray__" (ended by a record carrying that name's CRC), or each
// header in an entry of its own tagged "ASTR", and every stream's blocks in a
// data entry "<name>.str"; the headers' first-block words point at those.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/package_writer.h"

namespace tools {

struct StreamMarkerSpec {
  float timeMs = 0;
  std::vector<uint8_t> data;  // handed to the callback after the time: up to 60 bytes (4 for short records)
};

struct StreamSpec {
  std::string name;
  uint32_t rate = 32000;
  bool loop = false;       // header flag 0x1
  bool stereo = false;     // two channels per track (flag 0x2)
  bool longMarkers = true; // 64-byte marker records (flag 0x200), else 8-byte
  uint32_t group = 0;
  std::vector<std::vector<int16_t>> tracks;  // 1 to 4; interleaved left/right when stereo
  std::vector<StreamMarkerSpec> markers;
};

struct EncodedStream {
  std::vector<uint8_t> header;  // the first-block word is 0 until placed in a package
  std::vector<uint8_t> blocks;  // blockCount × tracks × per-track block size
  uint32_t blockCount = 0;
};

/// Bytes per track and block.
inline uint32_t streamTrackBlockSize(size_t tracks) { return tracks == 1 ? 0x20000u : 0x10000u; }
/// Encodes a stream; on a bad recipe an empty header and a message in error.
EncodedStream encodeStream(const StreamSpec& recipe, std::string* error = nullptr);

struct StreamPackageOptions {
  uint32_t id = 1;
  uint32_t blockSize = 2048;
  bool array = true;  // headers in "__audiostreamarray__"; false: one "ASTR" entry per stream
  std::vector<PackageEntrySpec> extraEntries;
};
/// A ".rev" package of the streams; empty with a message in error on failure.
std::vector<uint8_t> writeStreamPackage(const std::vector<StreamSpec>& streams, const StreamPackageOptions& options,
                                        std::string* error = nullptr);

struct StreamSource {
  std::string name;
  std::vector<std::vector<uint8_t>> trackWavs;  // one WAV file's bytes per track, all mono or all stereo
  bool loop = false;
  uint32_t group = 0;
};
/// A stream package from WAV files (the package tool's stream input); empty with a message on error.
std::vector<uint8_t> streamPackageFromWavs(const std::vector<StreamSource>& sources, uint32_t packageId,
                                           std::string* error = nullptr);

}  // namespace tools
