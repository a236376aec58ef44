// What a demo run's mixed sound holds, frame by frame: the WAV as one channel,
// the loudest sample of each 1/60 s and the zero crossings that tell a tone's
// pitch. A game boot's four logo movies are heard first, each with its own two
// notes; they are taken out unless a test listens to them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/wav_file.h"

namespace demotest {

struct HeardSound {
  std::vector<int> mono;   // left + right
  std::vector<int> peaks;  // the loudest |sample| of each 1/60 s window
  size_t window = 0;       // samples of a window
  uint32_t rate = 0;

  /// Reads the run's "demo.wav"; false with a failure when it cannot be read. With `withLogos` false a game
  /// boot's logo sounds are silenced, so that the first sound heard is the game's own.
  bool read(const DemoRun& run, bool withLogos = false) {
    tools::WavData wav;
    std::string why;
    if (!tools::readWavFile((run.out / "demo.wav").string(), wav, &why)) {
      ADD_FAILURE() << why;
      return false;
    }
    rate = wav.rate;
    window = wav.rate / 60;
    mono.assign(wav.frames(), 0);
    for (size_t i = 0; i < mono.size(); ++i)
      for (int c = 0; c < wav.channels; ++c) mono[i] += wav.samples[i * size_t(wav.channels) + size_t(c)];
    peaks.clear();
    for (size_t at = 0; window > 0 && at + window <= mono.size(); at += window) {
      int peak = 0;
      for (size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(mono[i]));
      peaks.push_back(peak);
    }
    if (run.gameBoot && !withLogos) silenceLogos();
    return true;
  }
  /// The logos' sounds: the first four runs of sound, each short and apart from the next by a short silence.
  void silenceLogos() {
    size_t w = 0;
    for (int logo = 0; logo < 4; ++logo) {
      while (w < peaks.size() && peaks[w] < kLogoFloor) ++w;
      size_t quiet = 0;
      while (w < peaks.size() && quiet < kLogoGap) {
        quiet = peaks[w] < kLogoFloor ? quiet + 1 : 0;
        std::fill(mono.begin() + ptrdiff_t(w * window), mono.begin() + ptrdiff_t((w + 1) * window), 0);
        peaks[w++] = 0;
      }
    }
  }
  static constexpr int kLogoFloor = 200;   // the notes' tails fall below this within their movie
  static constexpr size_t kLogoGap = 3;    // windows of quiet that end a logo's sound
  int loudest() const { return peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end()); }
  struct Span {
    size_t first = 0, last = 0, count = 0;  // windows
  };
  /// The windows at or above `floor`: the first (after window 0), the last and how many.
  Span loudSpan(int floor) const {
    Span s;
    for (size_t k = 0; k < peaks.size(); ++k)
      if (peaks[k] >= floor) {
        if (!s.first) s.first = k;
        s.last = k;
        ++s.count;
      }
    return s;
  }
  /// Zero crossings in the 40 ms from the start of window w (a tone of f Hz crosses 0.08 f times).
  int crossings(size_t w) const {
    const size_t from = w * window, to = std::min(mono.size(), from + rate / 25);
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (mono[i - 1] < 0) != (mono[i] < 0);
    return n;
  }
};

}  // namespace demotest
