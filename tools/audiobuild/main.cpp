// audiobuild: the disc's sounds and music at build time. Reads a recipe of
// sound effects (the tools' synthesis, or a note of a General MIDI SoundFont)
// and music (composed as MIDI, one file per sub-stream, rendered with
// FluidSynth) and writes a WAV file for each into the output folder; MIDI
// renderings are kept in the cache folder under their MIDI and SoundFont hash.
//
//   audiobuild RECIPE SOUNDFONT CACHE OUTDIR
//
// Recipe lines ("#" starts a comment):
//   sound NAME.wav tone|noise|thud|buzz|chirp ARGS…   synthesised (synth.h)
//   sound NAME.wav gm PROGRAM KEY MS                   a note of a SoundFont instrument
//   sound NAME.wav drum KEY MS                         a hit of the SoundFont's drum kit
//   music NAME.wav BPM ROOT major|minor BARS CALM LEAD DANGER
//                                                      NAME.calm.wav, NAME.drums.wav, NAME.lead.wav, NAME.danger.wav
//   midi NAME.wav FILE.mid SECONDS                     a MIDI file of the recipe's folder rendered
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/audiobuild/compose.h"
#include "tools/audiobuild/fluid_render.h"
#include "tools/audiobuild/synth.h"
#include "tools/wav_file.h"

namespace {

namespace fs = std::filesystem;
using audiobuild::MidiRenderer;

constexpr uint32_t kRate = 32000;
constexpr int kEffectPeak = 26000, kMusicPeak = 5000;

bool writeWav(const fs::path& path, std::vector<int16_t> samples, std::string* why) {
  tools::WavData wav;
  wav.rate = kRate;
  wav.channels = 1;
  wav.samples = std::move(samples);
  const std::vector<uint8_t> bytes = tools::writeWav(wav);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) return (*why = "cannot write " + path.string(), false);
  return true;
}

bool readBytes(const fs::path& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int number(const std::string& word, int low, int high, bool* ok) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (end == word.c_str() || *end || v < low || v > high) *ok = false;
  return int(v);
}

// A stem of a file name without ".wav".
std::string stem(const std::string& name) { return name.size() > 4 ? name.substr(0, name.size() - 4) : name; }

bool plainName(const std::string& name) {
  return name.size() > 4 && name.ends_with(".wav") && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos;
}

// A note of one instrument (channel 9: the drum kit), held for `ms`.
std::vector<uint8_t> noteFile(int channel, int program, int key, int ms) {
  audiobuild::MidiTrack t{uint8_t(channel), program, 120, {}};
  // At 120 beats a minute a beat is 500 ms.
  t.notes.push_back({0, uint32_t(ms * int(audiobuild::kMidiDivision) / 500), uint8_t(channel), uint8_t(key), 110});
  return audiobuild::writeMidiFile({t}, 120);
}

bool line(const std::vector<std::string>& w, const fs::path& recipeFolder, const fs::path& out, MidiRenderer& fluid,
          std::string* why) {
  if (w.size() < 3 || !plainName(w[1])) return (*why = "expected: sound|music|midi NAME.wav ...", false);
  const std::string& name = w[1];
  bool ok = true;
  std::vector<int16_t> samples;
  if (w[0] == "sound" && (w[2] == "gm" || w[2] == "drum")) {
    const bool drum = w[2] == "drum";
    if (w.size() != (drum ? 5u : 6u)) return (*why = drum ? "expected: drum KEY MS" : "expected: gm PROGRAM KEY MS", false);
    const int program = drum ? 0 : number(w[3], 0, 127, &ok);
    const int key = number(w[drum ? 3 : 4], 0, 127, &ok), ms = number(w[drum ? 4 : 5], 10, 10000, &ok);
    if (!ok) return (*why = "program and key 0 to 127, 10 to 10000 ms", false);
    // A little longer than the note, for its release.
    if (!fluid.render(name, noteFile(drum ? 9 : 0, program, key, ms), ms / 1000.0 + 0.15, kEffectPeak, &samples, why))
      return false;
    return writeWav(out / name, std::move(samples), why);
  }
  if (w[0] == "sound") {
    const std::vector<std::string> recipe(w.begin() + 2, w.end());
    return audiobuild::synthesize(recipe, kRate, uint32_t(audiobuild::fnv1a(
                                                     reinterpret_cast<const uint8_t*>(name.data()), name.size())),
                                  kEffectPeak, &samples, why) &&
           writeWav(out / name, std::move(samples), why);
  }
  if (w[0] == "music") {
    if (w.size() != 9 || (w[4] != "major" && w[4] != "minor"))
      return (*why = "expected: music NAME.wav BPM ROOT major|minor BARS CALM LEAD DANGER", false);
    audiobuild::MusicRecipe r;
    r.name = name;
    r.beatsPerMinute = number(w[2], 40, 240, &ok);
    r.root = number(w[3], 36, 84, &ok);
    r.minor = w[4] == "minor";
    r.bars = number(w[5], 1, 64, &ok);
    r.calmProgram = number(w[6], 0, 127, &ok);
    r.leadProgram = number(w[7], 0, 127, &ok);
    r.dangerProgram = number(w[8], 0, 127, &ok);
    r.seed = uint32_t(audiobuild::fnv1a(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
    if (!ok) return (*why = "a number of the music line is out of its range", false);
    const auto parts = audiobuild::composeMusic(r);
    for (int k = 0; k < audiobuild::kSubStreams; ++k) {
      const std::string part = stem(name) + "." + audiobuild::kSubStreamNames[k];
      if (!fluid.render(part + ".mid", parts[size_t(k)], audiobuild::musicSeconds(r), kMusicPeak, &samples, why) ||
          !writeWav(out / (part + ".wav"), std::move(samples), why))
        return false;
    }
    return true;
  }
  if (w[0] == "midi") {
    if (w.size() != 4) return (*why = "expected: midi NAME.wav FILE.mid SECONDS", false);
    const fs::path file = recipeFolder / w[2];
    const double seconds = std::atof(w[3].c_str());
    if (!(seconds > 0 && seconds <= 600)) return (*why = "seconds must be above 0, at most 600", false);
    std::vector<uint8_t> bytes;
    if (!readBytes(file, &bytes)) return (*why = "cannot read the MIDI file " + file.string(), false);
    return fluid.render(file.string(), bytes, seconds, kMusicPeak, &samples, why) &&
           writeWav(out / name, std::move(samples), why);
  }
  return (*why = "unknown line \"" + w[0] + "\"", false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: audiobuild RECIPE SOUNDFONT CACHE OUTDIR\n");
    return 2;
  }
  const fs::path recipe = argv[1], out = argv[4];
  std::ifstream in(recipe);
  if (!in) {
    std::fprintf(stderr, "audiobuild: cannot read %s\n", argv[1]);
    return 1;
  }
  std::error_code made;
  fs::create_directories(out, made);
  MidiRenderer fluid(argv[2], argv[3], kRate);
  std::string raw, why;
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    std::istringstream words(raw.substr(0, raw.find('#')));
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (!line(w, recipe.parent_path(), out, fluid, &why)) {
      std::fprintf(stderr, "audiobuild: %s:%d: %s\n", argv[1], lineNo, why.c_str());
      return 1;
    }
  }
  std::printf("audiobuild: %d MIDI renderings from the cache, %d made\n", fluid.cached, fluid.rendered);
  return 0;
}
