// The demo's music: the stream package's loop is heard in the mixed sound from
// the demo's first frames, alone until the chime's first ring (the demo's
// frame 60) and under it afterwards. The heard sound is compared with the
// generated source of the stream (the build's demo-sources/music.wav).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/demo/demo_run.h"
#include "tools/wav_file.h"

namespace {

using namespace demotest;

constexpr int kFrames = kDemoStart + 100;
constexpr double kPi = 3.14159265358979323846;

// The mixed sound as one channel (left + right).
std::vector<double> monoOf(const tools::WavData& wav) {
  std::vector<double> out(wav.frames());
  for (size_t i = 0; i < out.size(); ++i)
    for (int c = 0; c < wav.channels; ++c) out[i] += wav.samples[i * size_t(wav.channels) + size_t(c)];
  return out;
}

struct Window {
  size_t from, to;  // samples of the heard sound
};

double dot(const std::vector<double>& a, size_t atA, const std::vector<double>& b, size_t atB, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += a[atA + i] * b[atB + i];
  return sum;
}

// The gain of the source (started at sample offset of the heard sound) that best explains the window.
double gainOf(const std::vector<double>& heard, const std::vector<double>& source, size_t offset, Window w) {
  const size_t n = w.to - w.from;
  const double ss = dot(source, w.from - offset, source, w.from - offset, n);
  return ss > 0 ? dot(heard, w.from, source, w.from - offset, n) / ss : 0;
}

// Normalised correlation of the window with the source started at offset.
double correlation(const std::vector<double>& heard, const std::vector<double>& source, size_t offset, Window w) {
  const size_t n = w.to - w.from;
  const double hh = dot(heard, w.from, heard, w.from, n), ss = dot(source, w.from - offset, source, w.from - offset, n);
  return hh > 0 && ss > 0 ? dot(heard, w.from, source, w.from - offset, n) / std::sqrt(hh * ss) : 0;
}

// Power of one frequency in a window (Goertzel, Hann-weighted).
double toneOf(const std::vector<double>& x, Window w, double hz, double rate) {
  const size_t n = w.to - w.from;
  const double k = 2 * std::cos(2 * kPi * hz / rate);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(n - 1));
    const double s0 = x[w.from + i] * hann + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST(DemoMusic, TheLoopIsHeardBeforeAndUnderTheChime) {
  const fs::path sourcePath = fs::path(TESS_DISC_DIR).parent_path() / "demo-sources" / "music.wav";
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "music.rev")) << "the demo disc is not built";
  tools::WavData sourceWav, heardWav;
  std::string why;
  ASSERT_TRUE(tools::readWavFile(sourcePath.string(), sourceWav, &why)) << why;
  const DemoRun demo("demo_music");
  ASSERT_EQ(demo.run(kFrames), 0) << demo.text("log.txt");
  ASSERT_TRUE(tools::readWavFile((demo.out / "demo.wav").string(), heardWav, &why)) << why;
  ASSERT_EQ(heardWav.rate, sourceWav.rate);
  const std::vector<double> heard = monoOf(heardWav), source = monoOf(sourceWav);
  const double rate = heardWav.rate;
  const size_t ms = size_t(rate / 1000);

  // The chime's first ring comes with the demo's frame 60 (within a frame or two of this).
  const size_t chimeAt = size_t((kDemoAudioStart + 60) * rate / 60);
  ASSERT_GT(heard.size(), chimeAt + 400 * ms);

  // The music starts within the demo's first frames: the first sound after the movie's, well before the chime.
  size_t onset = size_t(kDemoAudioStart * rate / 60);
  while (onset < heard.size() && std::abs(heard[onset]) < 200) ++onset;
  ASSERT_LT(onset, size_t((kDemoAudioStart + 20) * rate / 60)) << "no music before the chime";
  size_t sourceOnset = 0;
  while (std::abs(source[sourceOnset]) < 1) ++sourceOnset;

  // Where the source lies in the heard sound: the best match around the onset.
  const Window alone{onset + 20 * ms, chimeAt - 100 * ms};
  size_t offset = 0;
  double best = -1;
  for (size_t o = onset > sourceOnset + 10 * ms ? onset - sourceOnset - 10 * ms : 0; o <= onset; ++o) {
    const double c = correlation(heard, source, o, alone);
    if (c > best) best = c, offset = o;
  }
  // Alone, the heard sound is the source (ADPCM-coded, at the stream's level), in its notes' order.
  EXPECT_GT(best, 0.99) << "the heard sound before the chime is not the music";
  const double gain = gainOf(heard, source, offset, alone);
  EXPECT_GT(gain, 0.1);

  // Under the chime the music goes on at the same level; what is left over is the chime's 880 Hz.
  const Window under{chimeAt + 30 * ms, std::min(heard.size(), offset + source.size()) - 10 * ms};
  ASSERT_GT(under.to, under.from + 200 * ms);
  EXPECT_NEAR(gainOf(heard, source, offset, under), gain, 0.05 * gain) << "the music is not heard under the chime";
  std::vector<double> rest(heard.size());
  for (size_t i = 0; i < heard.size(); ++i)
    rest[i] = heard[i] - (i >= offset && i - offset < source.size() ? gain * source[i - offset] : 0);
  const Window ring{chimeAt + 30 * ms, chimeAt + 230 * ms};
  const Window before{chimeAt - 300 * ms, chimeAt - 100 * ms};
  const double chime = toneOf(rest, ring, 880, rate), quiet = toneOf(rest, before, 880, rate);
  EXPECT_GT(chime, 1000 * quiet) << "the chime does not ring over the music";
  for (double note : {196.00, 261.63, 329.63, 392.00, 523.25})
    EXPECT_GT(chime, 1000 * toneOf(rest, ring, note, rate)) << "music is left over at " << note << " Hz";
}

}  // namespace
