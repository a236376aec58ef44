/*
 * Converts between WAV bytes and interleaved 16-bit samples. readWav walks the chunks in file
 * order, takes the layout from the format chunk and finishes at the first data chunk, so the
 * format has to come first. readWavFile only loads the bytes and hands them on, while writeWav
 * builds the plain 44-byte header and the samples. Numbers are put together byte by byte, so the
 * host's byte order does not matter.
 */
#include "tools/wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tools {

namespace {
// Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
// would not fit after moving up 24 bits.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
bool fail(std::string* error, const char* message) {
  if (error) *error = message;
  return false;
}
}  // namespace

// The rate and channel count are stored as soon as they are read, so out may be partly changed
// when the result is false.
bool readWav(const std::vector<uint8_t>& bytes, WavData& out, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
    return fail(error, "not a RIFF/WAVE file");
  size_t pos = 12;
  bool haveFormat = false;
  int bits = 0;
  uint16_t blockAlign = 0;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    uint32_t size = le32(chunk + 4);
    size_t body = pos + 8;
    // Comparing with the bytes left avoids adding a size from the file to the position, which
    // could wrap where size_t has 32 bits.
    if (size > bytes.size() - body) {
      // A data chunk cut short (a recording that was stopped) keeps what is there.
      if (std::memcmp(chunk, "data", 4)) return fail(error, "a chunk runs past the end of the file");
      size = static_cast<uint32_t>(bytes.size() - body);
    }
    if (!std::memcmp(chunk, "fmt ", 4)) {
      if (size < 16) return fail(error, "format chunk too short");
      uint16_t format = le16(bytes.data() + body);
      // In an extensible chunk the actual format code is the first two bytes of the subformat at
      // offset 24, hence the minimum of 26 bytes.
      if (format == 0xFFFE && size >= 26) format = le16(bytes.data() + body + 24);
      if (format != 1) return fail(error, "only PCM WAV files are read");
      out.channels = le16(bytes.data() + body + 2);
      out.rate = le32(bytes.data() + body + 4);
      blockAlign = le16(bytes.data() + body + 12);
      bits = le16(bytes.data() + body + 14);
      if (out.channels < 1 || out.channels > 8) return fail(error, "unsupported channel count");
      if (bits != 8 && bits != 16) return fail(error, "only 8-bit and 16-bit PCM are read");
      // Stereo at 16 bits must give 4. With channels and bits already checked, this also keeps
      // blockAlign above zero for the division in the data branch.
      if (blockAlign != out.channels * bits / 8) return fail(error, "inconsistent block alignment");
      if (out.rate == 0) return fail(error, "sample rate 0");
      haveFormat = true;
    } else if (!std::memcmp(chunk, "data", 4)) {
      if (!haveFormat) return fail(error, "data chunk before the format chunk");
      // A last incomplete frame is dropped: 10 bytes at 4 per frame give 2 frames.
      size_t frames = size / blockAlign;
      out.samples.resize(frames * size_t(out.channels));
      const uint8_t* p = bytes.data() + body;
      for (size_t i = 0; i < out.samples.size(); ++i) {
        // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes 32512.
        out.samples[i] = bits == 16 ? static_cast<int16_t>(le16(p + 2 * i)) : static_cast<int16_t>((p[i] - 128) * 256);
      }
      return true;
    }
    // Chunks start at even offsets, so an odd size is followed by one padding byte that the size
    // does not count.
    pos = body + size + (size & 1);
  }
  return fail(error, "no data chunk");
}

bool readWavFile(const std::string& path, WavData& out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, "cannot open the file");
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return readWav(bytes, out, error);
}

std::vector<uint8_t> writeWav(const WavData& wav) {
  uint32_t dataBytes = static_cast<uint32_t>(wav.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + size_t(dataBytes));
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the samples.
  put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, 1);
  put16(out, static_cast<uint16_t>(wav.channels));
  put32(out, wav.rate);
  put32(out, wav.rate * uint32_t(wav.channels) * 2);
  put16(out, static_cast<uint16_t>(wav.channels * 2));
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, dataBytes);
  for (int16_t s : wav.samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace tools
