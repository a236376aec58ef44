// The audio writers in tools/: WAV files in and out, and "SAMP" entries made
// from WAV files as the package tool makes them.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/bereader.h"
#include "tools/adpcm_codec.h"
#include "tools/samp_writer.h"
#include "tools/wav_file.h"

namespace {

TEST(Wav, RoundTripAndEightBitInput) {
  tools::WavData in;
  in.rate = 22050;
  in.channels = 2;
  // Three stereo frames, holding both ends of the 16-bit range and the values next to zero, where
  // a sign or byte-order slip would show.
  in.samples = {0, 1, -1, 32767, -32768, 1234};
  tools::WavData out;
  std::string error;
  ASSERT_TRUE(tools::readWav(tools::writeWav(in), out, &error)) << error;
  EXPECT_EQ(out.rate, 22050u);
  EXPECT_EQ(out.channels, 2);
  EXPECT_EQ(out.samples, in.samples);

  // 8-bit unsigned mono with an odd-sized chunk before the data.
  std::vector<uint8_t> bytes = tools::writeWav(in);
  // The RIFF size is left 0, so the read has to succeed without it. LIST states 3 bytes and a pad
  // byte follows; a reader that did not skip the pad would look for "data" one byte early. 0x40,
  // 0x1F is 0x1F40, a rate of 8000.
  std::vector<uint8_t> eight = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0,
                                'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0,
                                'd', 'a', 't', 'a', 3, 0, 0, 0, 0, 128, 255};
  ASSERT_TRUE(tools::readWav(eight, out, &error)) << error;
  EXPECT_EQ(out.rate, 8000u);
  // Each byte b becomes (b - 128) * 256, so 255 gives 127 * 256 = 32512. The old stereo samples in
  // out must be replaced, not added to.
  EXPECT_EQ(out.samples, (std::vector<int16_t>{-32768, 0, 32512}));
}

TEST(Wav, BadFilesAreRefused) {
  tools::WavData good;
  good.samples = {1, 2, 3, 4};
  std::vector<uint8_t> base = tools::writeWav(good);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    // Length to cut the file to after the patch; 0 keeps all of it.
    size_t keep;
  } cases[] = {
      {"not RIFF", 0, 'X', 0},         {"float format", 20, 3, 0},   {"24 bits", 34, 24, 0},
      {"no channels", 22, 0, 0},       {"cut inside the header", 0, 'R', 30},
      {"format chunk runs past the end", 16, 0xFF, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = base;
    // The cut case writes back the 'R' already there, so only its length is wrong.
    bytes[c.at] = c.value;
    if (c.keep) bytes.resize(c.keep);
    tools::WavData out;
    EXPECT_FALSE(tools::readWav(bytes, out)) << c.what;
  }
  // A data chunk cut short keeps the whole frames that are there.
  std::vector<uint8_t> cut = base;
  // Of the 8 data bytes 5 are left: samples 1 and 2, and half of the third, which is dropped.
  cut.resize(cut.size() - 3);
  tools::WavData out;
  ASSERT_TRUE(tools::readWav(cut, out));
  EXPECT_EQ(out.samples, (std::vector<int16_t>{1, 2}));
}

TEST(SampleWriter, EntryFromWavMixesToMonoAndLoops) {
  tools::WavData wav;
  wav.rate = 16000;
  wav.channels = 2;
  for (int i = 0; i < 100; ++i) {
    wav.samples.push_back(int16_t(i * 100));
    // The largest value is 99 * 300 = 29700, which still fits 16 bits.
    wav.samples.push_back(int16_t(i * 300));
  }
  tools::SampleOptions options;
  options.adpcm = false;
  options.loopStart = 10;
  std::string error;
  std::vector<uint8_t> entry = tools::sampleEntryFromWav(tools::writeWav(wav), options, &error);
  ASSERT_FALSE(entry.empty()) << error;
  EXPECT_EQ(entry.size() % 32, 0u);
  BEReader r(entry.data(), entry.size());
  EXPECT_EQ(r.u32(), 100u);    // frames
  EXPECT_EQ(r.u32(), 16000u);  // rate
  EXPECT_EQ(r.u16(), 16);
  EXPECT_EQ(r.u16(), 1);       // mixed to mono
  EXPECT_EQ(r.u32(), 0x10u);   // loops by default
  // Frame 7 lies 2 * 7 bytes into the mono data; its channels 700 and 2100 average to 1400.
  r.seek(tools::samp::kPcmData + 2 * 7);
  EXPECT_EQ(r.s16(), (700 + 2100) / 2);

  options.adpcm = true;
  entry = tools::sampleEntryFromWav(tools::writeWav(wav), options, &error);
  ASSERT_FALSE(entry.empty()) << error;
  BEReader a(entry.data(), entry.size());
  a.seek(tools::samp::kAdpcm);
  EXPECT_EQ(a.u32(), 1u);
  a.seek(tools::samp::kRecord + tools::samp::kRecLoop);
  // With ADPCM the loop start is stored as a nibble position, not as the sample index 10.
  EXPECT_EQ(a.u32(), tools::adpcmNibbleOfSample(10));
  EXPECT_TRUE(tools::sampleEntryFromWav({1, 2, 3}, options, &error).empty());
  // The 100 frames are numbered 0 to 99, so this start is the first one out of range.
  options.loopStart = 100;
  EXPECT_TRUE(tools::sampleEntryFromWav(tools::writeWav(wav), options, &error).empty());
}

TEST(AdpcmEncoder, NoiseAndSilenceEncodeWithinBounds) {
  // White noise is the hardest input: still better than 12 dB, and silence stays silent.
  std::vector<int16_t> noise(2800);
  // A fixed seed gives the same noise on each run.
  uint32_t seed = 1;
  for (int16_t& s : noise) {
    seed = seed * 1664525u + 1013904223u;
    s = int16_t(seed >> 16);
  }
  // Lengths on both sides of 14 samples, then 2800, which is 200 * 14.
  for (size_t n : {size_t(1), size_t(13), size_t(14), size_t(15), noise.size()}) {
    tools::AdpcmEncoded enc = tools::encodeAdpcm(noise.data(), n);
    EXPECT_EQ(enc.data.size(), tools::adpcmBytes(n));
    std::vector<int16_t> back = tools::decodeAdpcm(enc.data.data(), enc.data.size(), enc.info.coefficients, n);
    double signal = 0, error = 0;
    for (size_t i = 0; i < n; ++i) {
      signal += double(noise[i]) * noise[i];
      // The cast comes before the product because a difference can reach 65535, whose square
      // overflows an int.
      error += double(back[i] - noise[i]) * (back[i] - noise[i]);
    }
    // The floor of 1.0 avoids dividing by zero when the decode is exact.
    EXPECT_GT(10 * std::log10(signal / std::max(error, 1.0)), 12.0) << n;
  }
  // Silence has no signal energy for a ratio, so each sample is compared with 0 instead.
  std::vector<int16_t> silence(100, 0);
  tools::AdpcmEncoded enc = tools::encodeAdpcm(silence.data(), silence.size());
  for (int16_t s : tools::decodeAdpcm(enc.data.data(), enc.data.size(), enc.info.coefficients, 100)) ASSERT_EQ(s, 0);
}

}  // namespace
