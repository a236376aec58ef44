// WAV files for the asset tools and tests: reads RIFF/WAVE PCM (8-bit
// unsigned or 16-bit signed, any channel count up to 8, plain or
// "extensible" format chunks) into 16-bit samples, and writes 16-bit PCM.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct WavData {
  uint32_t rate = 32000;
  int channels = 1;
  std::vector<int16_t> samples;  // interleaved, channels per frame
  size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

/// Parses a WAV file's bytes; false with a message in error when it is not one we read.
bool readWav(const std::vector<uint8_t>& bytes, WavData& out, std::string* error = nullptr);
/// Reads and parses a WAV file.
bool readWavFile(const std::string& path, WavData& out, std::string* error = nullptr);
/// A 16-bit PCM WAV file of the data.
std::vector<uint8_t> writeWav(const WavData& wav);

}  // namespace tools
