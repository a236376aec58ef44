// Writer of "SAMP" package entries (sounds held in audio memory), big-endian:
// a 0x20-byte header (frames, rate, bits, channels, default playback flags,
// group, ADPCM word), for ADPCM the 96-byte decoder record at 0x20, then the
// data (at 0x20 for PCM, 0x80 for ADPCM), padded to a multiple of 32 bytes so
// the engine's 32-byte upload never reads past the entry.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

namespace samp {
constexpr uint32_t kFrames = 0x00, kRate = 0x04, kBits = 0x08, kChannels = 0x0A, kFlags = 0x0C, kGroup = 0x10,
                   kAdpcm = 0x14, kRecord = 0x20, kPcmData = 0x20, kAdpcmData = 0x80;
// Offsets inside the ADPCM record.
constexpr uint32_t kRecStart = 0x10, kRecEnd = 0x14, kRecLoop = 0x18, kRecState = 0x1C, kRecLoopContext = 0x44;
}  // namespace samp

struct SampleSpec {
  uint32_t rate = 32000;
  int bits = 16;            // PCM: 8 or 16
  int channels = 1;         // ADPCM: 1
  uint32_t flags = 0;       // default playback flags (0x10 loops)
  uint32_t group = 0;       // sample group number
  bool adpcm = false;
  uint32_t loopStart = 0;   // ADPCM: the frame a loop goes back to
  std::vector<int16_t> pcm;  // interleaved frames; 8-bit data keeps the high byte
};

/// The entry's bytes; on a bad recipe an empty vector and a message in error.
std::vector<uint8_t> writeSample(const SampleSpec& recipe, std::string* error = nullptr);

struct SampleOptions {
  bool adpcm = true;
  int bits = 16;             // PCM only
  uint32_t flags = 0;
  uint32_t group = 0;
  std::optional<uint32_t> loopStart;  // sets flag 0x10 and the loop frame
  bool mixToMono = true;     // ADPCM needs mono; PCM keeps the channels when false
};

/// A "SAMP" entry from a WAV file's bytes (the package tool's sample input); empty on error.
std::vector<uint8_t> sampleEntryFromWav(const std::vector<uint8_t>& wav, const SampleOptions& options,
                                        std::string* error = nullptr);

}  // namespace tools
