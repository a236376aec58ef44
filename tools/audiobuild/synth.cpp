/*
 * Turns a recipe's words into 16-bit samples. The first word picks a branch of synthesize, which
 * parses the numbers after it, sizes a buffer of doubles and fills it from oscillators, filtered
 * noise or both. The buffer is scaled to the wanted peak only at the end, so levels inside a
 * branch matter relative to each other, not in themselves. Phases count cycles, not radians.
 */
#include "tools/audiobuild/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace audiobuild {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A linear congruential generator modulo 2^32. next() drops the low 8 bits; the other 24, divided
// by 2^23, give values from -1 up to but not including 1.
struct Noise {
  uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 23) - 1.0;
  }
};

// A one-pole low-pass; high-pass as the input less the low-pass.
struct OnePole {
  // y carries the last output from sample to sample, so each signal needs a filter of its own, fed
  // in order.
  double a = 1, y = 0;
  OnePole(double hz, uint32_t rate) : a(1.0 - std::exp(-kTwoPi * hz / rate)) {}
  double low(double x) { return y += a * (x - y); }
};

double wave(int shape, double phase) {
  const double p = phase - std::floor(phase);
  switch (shape) {
    case 1: return p < 0.5 ? 1.0 : -1.0;
    case 2: return 2.0 * p - 1.0;
    case 3: return 1.0 - 4.0 * std::fabs(p - 0.5);
    default: return std::sin(kTwoPi * p);
  }
}

// Fast attack, then an exponential fall to silence at the end.
double envelope(size_t i, size_t n, uint32_t rate) {
  // The attack lasts 4 ms or a tenth of the sound, whichever is shorter: at 48000 Hz, a sound of
  // 1000 samples gets 100, not 192.
  const double attack = std::min(double(n) * 0.1, rate * 0.004);
  if (i < attack) return i / attack;
  const double t = (i - attack) / std::max(1.0, double(n) - attack);
  return std::exp(-4.0 * t) * (1.0 - t);
}

// Reading stops at the first word that is not wholly a number, which leaves a shape name to the
// caller; extra numbers are kept, as chirp needs. Zero, negative, NaN and over-large values fail
// the recipe.
bool numbers(const std::vector<std::string>& w, size_t from, size_t count, std::vector<double>* v) {
  if (w.size() < from + count) return false;
  v->clear();
  for (size_t i = from; i < w.size(); ++i) {
    char* end = nullptr;
    const double x = std::strtod(w[i].c_str(), &end);
    if (end == w[i].c_str() || *end) break;
    if (!(x > 0) || x > 100000) return false;
    v->push_back(x);
  }
  return v->size() >= count;
}

void tone(double f0, double f1, size_t n, int shape, uint32_t rate, std::vector<double>& out) {
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    // The sweep is geometric: 100 to 400 Hz passes 200 Hz halfway. Summing the phase step by step
    // keeps the wave unbroken while f changes.
    const double f = f0 * std::pow(f1 / f0, double(i) / double(n));
    out[i] += wave(shape, phase) * envelope(i, n, rate);
    phase += f / rate;
  }
}

}  // namespace

bool synthesize(const std::vector<std::string>& w, uint32_t rate, uint32_t seed, int peak, std::vector<int16_t>* out,
                std::string* why) {
  if (w.empty()) return (*why = "no sound recipe", false);
  const std::string& kind = w[0];
  std::vector<double> v, mix;
  auto samples = [&](double ms) {
    mix.assign(size_t(ms * rate / 1000.0), 0.0);
    return mix.size();
  };
  Noise noise{seed | 1};
  if (kind == "tone") {
    if (!numbers(w, 1, 3, &v)) return (*why = "expected: tone F0 F1 MS [sine|square|saw|triangle]", false);
    static const char* const kShapes[] = {"sine", "square", "saw", "triangle"};
    int shape = 0;
    if (w.size() > 4) {
      shape = int(std::find(std::begin(kShapes), std::end(kShapes), w[4]) - std::begin(kShapes));
      if (shape == 4) return (*why = "unknown wave shape " + w[4], false);
    }
    tone(v[0], v[1], samples(v[2]), shape, rate, mix);
  } else if (kind == "noise") {
    if (!numbers(w, 1, 3, &v)) return (*why = "expected: noise MS LOWHZ HIGHHZ", false);
    // The first cutoff is the low-pass and the second the high-pass, so "noise 200 4000 500" keeps
    // mainly 500 to 4000 Hz.
    OnePole low(v[1], rate), high(v[2], rate);
    const size_t n = samples(v[0]);
    for (size_t i = 0; i < n; ++i) {
      const double x = low.low(noise.next());
      mix[i] = (x - high.low(x)) * envelope(i, n, rate);
    }
  } else if (kind == "thud") {
    if (!numbers(w, 1, 3, &v)) return (*why = "expected: thud F0 F1 MS", false);
    const size_t n = samples(v[2]);
    tone(v[0], v[1], n, 0, rate, mix);
    OnePole low(3000, rate);
    const size_t click = std::min(n, size_t(rate / 50));
    for (size_t i = 0; i < click; ++i) mix[i] += 0.5 * low.low(noise.next()) * (1.0 - double(i) / click);
  } else if (kind == "buzz") {
    if (!numbers(w, 1, 2, &v)) return (*why = "expected: buzz HZ MS", false);
    // A whole number of periods, with no fade, so that the loop joins without a click.
    const double periods = std::max(1.0, std::round(v[0] * v[1] / 1000.0));
    // 100 Hz for 257 ms is 25.7 periods, rounded to 26, so 260 ms are made.
    const size_t n = samples(periods * 1000.0 / v[0]);
    OnePole low(v[0] * 6, rate);
    for (size_t i = 0; i < n; ++i) {
      const double p = double(i) * periods / double(n);
      mix[i] = low.low(0.6 * wave(2, p) + 0.4 * wave(1, p * 0.5));
    }
  } else if (kind == "chirp") {
    if (!numbers(w, 1, 2, &v)) return (*why = "expected: chirp MS HZ...", false);
    const size_t each = size_t(v[0] * rate / 1000.0);
    mix.assign(each * (v.size() - 1), 0.0);
    std::vector<double> one(each, 0.0);
    for (size_t k = 1; k < v.size(); ++k) {
      std::fill(one.begin(), one.end(), 0.0);
      tone(v[k], v[k], each, 3, rate, one);
      std::copy(one.begin(), one.end(), mix.begin() + std::ptrdiff_t(each * (k - 1)));
    }
  } else {
    return (*why = "unknown sound recipe \"" + kind + "\"", false);
  }
  if (mix.empty()) return (*why = "a sound of no length", false);
  double loudest = 0;
  for (double x : mix) loudest = std::max(loudest, std::fabs(x));
  out->resize(mix.size());
  // peak is the largest magnitude written, so it must fit in int16_t. A silent mix stays 0 instead
  // of dividing by 0.
  for (size_t i = 0; i < mix.size(); ++i) (*out)[i] = int16_t(std::lround(loudest > 0 ? mix[i] / loudest * peak : 0));
  return true;
}

}  // namespace audiobuild
