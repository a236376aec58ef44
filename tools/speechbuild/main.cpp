// speechbuild: a speech group's stream package from a list of lines, spoken by
// the espeak-ng synthesiser at build time (the game never links it). Each line
// "audioName = text" becomes a mono stream named audioName and a lip-sync
// record of the same name: per 1/60 s the mouth opening, from the loudness of
// the samples inside the synthesiser's phonemes (closed in its pauses).
//
//   speechbuild LINES.txt OUT.rev [--group N] [--id ID]
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/astr_writer.h"
#include "tools/name_crc.h"
#include "tools/sbnk_writer.h"

namespace {

struct Synth {
  std::vector<int16_t> samples;
  std::vector<std::pair<int, bool>> phonemes;  // start in ms, and whether it is a pause
};
Synth* current = nullptr;

int onSynth(short* wav, int count, espeak_EVENT* events) {
  if (wav && count > 0) current->samples.insert(current->samples.end(), wav, wav + count);
  for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
    if (e->type == espeakEVENT_PHONEME) current->phonemes.push_back({e->audio_position, e->id.string[0] == '_'});
  return 0;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The mouth per 1/60 s: RMS of the frame against the line's loudest frame, closed where a pause phoneme runs.
std::vector<uint8_t> mouth(const Synth& s, int rate) {
  const size_t perFrame = size_t(rate / 60);
  const size_t frames = (s.samples.size() + perFrame - 1) / perFrame;
  std::vector<double> rms(frames, 0.0);
  double loudest = 1.0;
  for (size_t f = 0; f < frames; ++f) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = f * perFrame; i < std::min(s.samples.size(), (f + 1) * perFrame); ++i, ++n)
      sum += double(s.samples[i]) * s.samples[i];
    rms[f] = n ? std::sqrt(sum / double(n)) : 0.0;
    loudest = std::max(loudest, rms[f]);
  }
  std::vector<uint8_t> out(frames, 0);
  for (size_t f = 0; f < frames; ++f) {
    const int ms = int(f * 1000 / 60);
    bool pause = true;
    for (const auto& p : s.phonemes)
      if (p.first <= ms) pause = p.second;
    if (s.phonemes.empty()) pause = false;
    out[f] = pause ? 0 : uint8_t(std::lround(std::min(1.0, rms[f] / loudest) * 255.0));
  }
  return out;
}

// The engine's streams play at 32 kHz: the synthesiser's samples are resampled linearly.
constexpr int kStreamRate = 32000;
std::vector<int16_t> resample(const std::vector<int16_t>& in, int from) {
  if (in.empty() || from == kStreamRate) return in;
  const size_t n = size_t(double(in.size()) * kStreamRate / from);
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double at = double(i) * from / kStreamRate;
    const size_t k = size_t(at);
    const double f = at - double(k);
    const double a = in[std::min(k, in.size() - 1)], b = in[std::min(k + 1, in.size() - 1)];
    out[i] = int16_t(std::lround(a + (b - a) * f));
  }
  return out;
}

int usage() {
  std::fprintf(stderr, "usage: speechbuild LINES.txt OUT.rev [--group N] [--id ID]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  uint32_t group = 0, id = 0x5EEC;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--group") group = uint32_t(std::strtoul(argv[i + 1], nullptr, 0));
    else if (key == "--id") id = uint32_t(std::strtoul(argv[i + 1], nullptr, 0));
    else return usage();
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "speechbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
  if (rate <= 0 || espeak_SetVoiceByName("en") != EE_OK) {
    std::fprintf(stderr, "speechbuild: espeak-ng did not start\n");
    return 1;
  }
  espeak_SetSynthCallback(onSynth);
  std::vector<tools::StreamSpec> streams;
  tools::StreamPackageOptions options;
  options.id = id;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    const std::string name = eq == std::string::npos ? std::string() : trim(line.substr(0, eq));
    const std::string text = eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
    if (name.empty() || text.empty()) {
      std::fprintf(stderr, "speechbuild: %s:%d: expected: audioName = text\n", argv[1], number);
      return 1;
    }
    Synth s;
    current = &s;
    // Phoneme events come with the audio (espeakPHONEMES asks for them in the callback).
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakPHONEMES, nullptr,
                 nullptr);
    espeak_Synchronize();
    if (s.samples.empty()) {
      std::fprintf(stderr, "speechbuild: %s:%d: espeak-ng spoke nothing\n", argv[1], number);
      return 1;
    }
    tools::LipSyncSpec lips;
    lips.name = name;
    lips.group = group;
    lips.amplitudes = mouth(s, rate);
    lips.frames = uint32_t(lips.amplitudes.size());
    options.extraEntries.push_back({name, std::nullopt, {tools::fourCC("LIPS")}, tools::writeLipSync(lips)});
    tools::StreamSpec stream;
    stream.name = name;
    stream.rate = kStreamRate;
    stream.group = group;
    stream.tracks = {resample(s.samples, rate)};
    streams.push_back(std::move(stream));
  }
  espeak_Terminate();
  std::string error;
  const std::vector<uint8_t> bytes = tools::writeStreamPackage(streams, options, &error);
  if (bytes.empty()) {
    std::fprintf(stderr, "speechbuild: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "speechbuild: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("speechbuild: %zu lines into %s\n", streams.size(), argv[2]);
  return 0;
}
