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

#include "sound/sample_format.h"

namespace tools {

/// Field offsets of the stored sample, for tests that patch written ones.
namespace samp = ::samp;

struct SampleSpec {
  uint32_t rate = 32000;
  int bits = 16;            // PCM: 8 or 16
  int channels = 1;         // ADPCM: 1
  uint32_t flags = 0;       // default playback flags (BSPLAY_LOOP loops)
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
  std::optional<uint32_t> loopStart;  // sets BSPLAY_LOOP and the loop frame
  bool mixToMono = true;     // ADPCM needs mono; PCM keeps the channels when false
};

/// A "SAMP" entry from a WAV file's bytes (the package tool's sample input); empty on error.
std::vector<uint8_t> sampleEntryFromWav(const std::vector<uint8_t>& wav, const SampleOptions& options,
                                        std::string* error = nullptr);

}  // namespace tools
