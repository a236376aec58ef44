// Writer of movie files for the movie player (layout in platform/thp/thp.h):
// RGBA frames JPEG-encoded at 4:2:0 with turbojpeg, and optional stereo sound
// at 32 kHz (PCM16 or 4-bit ADPCM) split over the frames by the frame rate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct WavData;

struct MovieSpec {
  int width = 0, height = 0;          // multiples of 16
  uint32_t frameRateMilli = 30000;    // thousandths of a frame per second
  int quality = 85;                   // JPEG quality 1-100
  bool adpcm = false;                 // the sound as ADPCM (each frame's part encoded by itself)
};

/// The movie's bytes from frames of width × height RGBA; audio (may be null) must be 32 kHz, mono or stereo.
/// False with a message in error when the frames or the sound do not fit the layout.
bool writeMovie(const MovieSpec& recipe, const std::vector<std::vector<uint8_t>>& frames, const WavData* audio,
                std::vector<uint8_t>* out, std::string* error);
/// The same from PNG files (all of one size) and an optional WAV file ("" for none).
bool writeMovieFromFiles(const MovieSpec& recipe, const std::vector<std::string>& pngPaths, const std::string& wavPath,
                         std::vector<uint8_t>* out, std::string* error);

}  // namespace tools
