/*
 * Encodes each frame as a JPEG, joins it with its share of the sound into one record, and writes a
 * 64-byte header, a table of record offsets and sizes, and the records. The records are built
 * first because the header holds the largest record size and sample count. The file-based entry
 * point only loads PNG and WAV data and leaves the limits on size, rate and sound format to
 * writeMovie.
 */
#include "tools/movie_writer.h"

#include <turbojpeg.h>

#include <algorithm>

#include "kernel/bereader.h"
#include "tools/adpcm_codec.h"
#include "tools/png_reader.h"
#include "tools/texr_writer.h"
#include "tools/wav_file.h"

namespace tools {

namespace {

// Big-endian; the four bytes must already exist, which is why append32 grows the vector first.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v >> 24);
  out[at + 1] = uint8_t(v >> 16);
  out[at + 2] = uint8_t(v >> 8);
  out[at + 3] = uint8_t(v);
}
void append32(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 4);
  put32(out, out.size() - 4, v);
}

bool failWith(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool writeMovie(const MovieSpec& recipe, const std::vector<std::vector<uint8_t>>& frames, const WavData* audio,
                std::vector<uint8_t>* out, std::string* error) {
  if (recipe.width < 16 || recipe.height < 16 || recipe.width > 1024 || recipe.height > 1024 || recipe.width % 16 ||
      recipe.height % 16)
    return failWith(error, "frame size must be multiples of 16 from 16 to 1024");
  if (frames.empty() || frames.size() > 65536) return failWith(error, "a movie has 1 to 65536 frames");
  if (recipe.frameRateMilli < 1000 || recipe.frameRateMilli > 120000) return failWith(error, "bad frame rate");
  const size_t frameBytes = size_t(recipe.width) * recipe.height * 4;
  for (const auto& f : frames)
    if (f.size() != frameBytes) return failWith(error, "a frame is not width × height RGBA");
  const bool sound = audio && audio->frames() > 0;
  if (sound && (audio->rate != 32000 || audio->channels < 1 || audio->channels > 2))
    return failWith(error, "movie sound must be 32 kHz mono or stereo");

  // samples of frame i: from i × rate ÷ fps to (i + 1) × rate ÷ fps
  auto sampleAt = [&](uint64_t i) { return i * 32000 * 1000 / recipe.frameRateMilli; };
  const size_t count = frames.size();
  std::vector<std::vector<uint8_t>> records(count);
  uint32_t largest = 0, maxSamples = 0;
  tjhandle tj = tjInitCompress();
  if (!tj) return failWith(error, "turbojpeg did not start");
  for (size_t i = 0; i < count; ++i) {
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    // The pitch of 0 means tightly packed rows. The null jpeg pointer makes turbojpeg allocate the
    // buffer, so tjFree must release it once it is copied into the record.
    if (tjCompress2(tj, frames[i].data(), recipe.width, 0, recipe.height, TJPF_RGBA, &jpeg, &jpegSize, TJSAMP_420,
                    std::clamp(recipe.quality, 1, 100), 0) != 0) {
      tjDestroy(tj);
      return failWith(error, std::string("JPEG encoding failed: ") + tjGetErrorStr());
    }
    // Both ends are computed from the frame number rather than summed, so rounding does not build
    // up: at 29970, frame 0 takes samples 0 to 1067 and frame 1 takes 1067 to 2135, one more.
    // Clamping leaves frames past the end of the sound with no samples; sound past the last frame
    // is dropped.
    const uint64_t from = sound ? std::min<uint64_t>(sampleAt(i), audio->frames()) : 0;
    const uint64_t to = sound ? std::min<uint64_t>(sampleAt(i + 1), audio->frames()) : 0;
    const uint32_t samples = uint32_t(to - from);
    std::vector<uint8_t>& rec = records[i];
    append32(rec, uint32_t(jpegSize));
    append32(rec, samples);
    rec.insert(rec.end(), jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    // The channel is capped at the last one present, so mono sound is stored as two equal
    // channels.
    auto sample = [&](uint64_t s, int c) {
      return audio->samples[size_t(s) * size_t(audio->channels) + size_t(std::min(c, audio->channels - 1))];
    };
    // ADPCM sound is stored one channel after the other, each as its coefficients followed by its
    // data, while PCM interleaves the two channels sample by sample.
    if (recipe.adpcm && samples > 0) {
      for (int c = 0; c < 2; ++c) {
        std::vector<int16_t> pcm;
        for (uint64_t s = from; s < to; ++s) pcm.push_back(sample(s, c));
        const AdpcmEncoded enc = encodeAdpcm(pcm.data(), pcm.size());
        for (int16_t k : enc.info.coefficients) {
          rec.push_back(uint8_t(uint16_t(k) >> 8));
          rec.push_back(uint8_t(k));
        }
        rec.insert(rec.end(), enc.data.begin(), enc.data.end());
      }
    } else {
      for (uint64_t s = from; s < to; ++s)
        for (int c = 0; c < 2; ++c) {
          const int16_t v = sample(s, c);
          rec.push_back(uint8_t(uint16_t(v) >> 8));
          rec.push_back(uint8_t(v));
        }
    }
    while (rec.size() % 32) rec.push_back(0);
    // Measured after the padding to 32 bytes, so the header's largest size and the table's sizes
    // include it.
    largest = std::max(largest, uint32_t(rec.size()));
    maxSamples = std::max(maxSamples, samples);
  }
  tjDestroy(tj);
  if (largest > (4u << 20)) return failWith(error, "a frame is larger than 4 MB");
  // With sound that lasts long enough, this rules out rates below about 3.9 frames a second: at
  // 1000, one frame would need 32000 samples.
  if (maxSamples > 8192) return failWith(error, "too many samples per frame");

  std::vector<uint8_t>& o = *out;
  // Earlier contents of the output are discarded only here, after the last check that can fail.
  o.assign(64, 0);
  put32(o, 0x00, 0x54485000u);
  put32(o, 0x04, 1);
  put32(o, 0x08, uint32_t(recipe.width));
  put32(o, 0x0C, uint32_t(recipe.height));
  put32(o, 0x10, recipe.frameRateMilli);
  put32(o, 0x14, uint32_t(count));
  put32(o, 0x18, largest);
  put32(o, 0x1C, sound ? (recipe.adpcm ? 2 : 1) : 0);
  put32(o, 0x20, sound ? 32000 : 0);
  put32(o, 0x24, sound ? std::max(maxSamples, 1u) : 0);
  put32(o, 0x28, 64);
  size_t offset = 64 + count * 8;
  // The first record follows the header and 8 bytes per frame, rounded up to 32: three frames give
  // 64 + 24 = 88, so 96. Records are multiples of 32 themselves, so later offsets stay aligned.
  offset = (offset + 31) & ~size_t(31);
  for (const auto& rec : records) {
    append32(o, uint32_t(offset));
    append32(o, uint32_t(rec.size()));
    offset += rec.size();
  }
  // Pads the table to the same rounded offset that the first table entry already holds.
  o.resize((o.size() + 31) & ~size_t(31), 0);
  for (const auto& rec : records) o.insert(o.end(), rec.begin(), rec.end());
  return true;
}

bool writeMovieFromFiles(const MovieSpec& recipe, const std::vector<std::string>& pngPaths, const std::string& wavPath,
                         std::vector<uint8_t>* out, std::string* error) {
  std::vector<std::vector<uint8_t>> frames;
  MovieSpec s = recipe;
  for (const std::string& path : pngPaths) {
    TexrImage image;
    if (!readPng(path, &image, error)) return false;
    // If either dimension is 0, both are taken from the first image; later images must then match
    // it.
    if (frames.empty() && (s.width == 0 || s.height == 0)) {
      s.width = image.width;
      s.height = image.height;
    }
    if (image.width != s.width || image.height != s.height) return failWith(error, path + ": frames differ in size");
    frames.push_back(std::move(image.rgba));
  }
  WavData wav;
  if (!wavPath.empty() && !readWavFile(wavPath, wav, error)) return false;
  return writeMovie(s, frames, wavPath.empty() ? nullptr : &wav, out, error);
}

}  // namespace tools
