/*
 * Turns MIDI bytes into normalised mono samples, from a WAV file in the cache folder when one
 * matches and through FluidSynth when none does. The constructor hashes the SoundFont and keeps
 * any failure as text, which render() reports through ready() before doing anything else. render()
 * then checks the MIDI data, looks in the cache and calls load() only on a miss, so a fully cached
 * build never starts a synthesizer. The one synth is kept for later renderings and reset before
 * each.
 */
#include "tools/audiobuild/fluid_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/audiobuild/midi_file.h"
#include "tools/wav_file.h"

namespace audiobuild {

namespace fs = std::filesystem;

// Hashing a buffer in pieces, passing each result on as `hash`, gives the same value as hashing it
// whole; the constructor's chunked reading relies on this.
uint64_t fnv1a(const uint8_t* bytes, size_t size, uint64_t hash) {
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

// The synth goes before the settings it was created from. The null checks let load() drop a
// half-built object on any early return.
struct MidiRenderer::Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  ~Synth() {
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

namespace {
// FluidSynth's own complaints would go to the build's output unasked; the tool says what failed itself.
void quiet(int, const char*, void*) {}
}  // namespace

MidiRenderer::MidiRenderer(std::string soundFont, std::string cacheFolder, uint32_t rate)
    : soundFont_(std::move(soundFont)), cacheFolder_(std::move(cacheFolder)), rate_(rate) {
  std::ifstream in(soundFont_, std::ios::binary);
  if (!in) {
    fontError_ = "cannot read the SoundFont " + soundFont_;
    return;
  }
  char head[12] = {};
  in.read(head, sizeof head);
  if (in.gcount() != 12 || std::string(head, 4) != "RIFF" || std::string(head + 8, 4) != "sfbk") {
    fontError_ = "the SoundFont " + soundFont_ + " is not a SoundFont 2 file";
    return;
  }
  // Back to the start, so that the hash covers the header bytes too. The last read comes up short
  // and ends the loop, but gcount() still gives its bytes to the hash.
  in.seekg(0);
  std::vector<uint8_t> chunk(1 << 20);
  uint64_t hash = 0xcbf29ce484222325ull;
  while (in) {
    in.read(reinterpret_cast<char*>(chunk.data()), std::streamsize(chunk.size()));
    hash = fnv1a(chunk.data(), size_t(in.gcount()), hash);
  }
  fontHash_ = hash;
}

// Defined here because unique_ptr needs the complete Synth type to delete it.
MidiRenderer::~MidiRenderer() = default;

bool MidiRenderer::ready(std::string* why) const {
  if (fontError_.empty()) return true;
  *why = fontError_;
  return false;
}

bool MidiRenderer::load(std::string* why) {
  if (synth_) return true;
  for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, quiet, nullptr);
  auto s = std::make_unique<Synth>();
  s->settings = new_fluid_settings();
  if (!s->settings) return (*why = "FluidSynth could not start", false);
  fluid_settings_setnum(s->settings, "synth.sample-rate", double(rate_));
  fluid_settings_setnum(s->settings, "synth.gain", 0.4);
  fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
  // Offline: the player follows the samples written, not the clock.
  fluid_settings_setstr(s->settings, "player.timing-source", "sample");
  fluid_settings_setint(s->settings, "synth.lock-memory", 0);
  s->synth = new_fluid_synth(s->settings);
  if (!s->synth) return (*why = "FluidSynth could not start", false);
  if (fluid_synth_sfload(s->synth, soundFont_.c_str(), 1) == FLUID_FAILED)
    return (*why = "FluidSynth cannot load the SoundFont " + soundFont_, false);
  // Kept only once the SoundFont is loaded; after a failure synth_ stays null and the next call
  // starts afresh.
  synth_ = std::move(s);
  return true;
}

bool MidiRenderer::render(const std::string& name, const std::vector<uint8_t>& bytes, double seconds, int peak,
                          std::vector<int16_t>* out, std::string* why) {
  if (!ready(why)) return false;
  std::string reason;
  if (!checkMidiFile(bytes, &reason)) return (*why = "the MIDI file " + name + " cannot be read: " + reason, false);
  const size_t frames = size_t(std::lround(seconds * rate_));
  char key[64];
  // The SoundFont's hash seeds the MIDI hash, so a change to either gives a new file name. The
  // settings made in load() are not part of the name: after changing them, empty the cache folder.
  std::snprintf(key, sizeof key, "%016llx-%u-%zu-%d.wav",
                static_cast<unsigned long long>(fnv1a(bytes.data(), bytes.size(), fontHash_)), rate_, frames, peak);
  const fs::path cachePath = fs::path(cacheFolder_) / key;
  tools::WavData wav;
  // A file with the wrong channels or length counts as a miss and is replaced below.
  if (fs::exists(cachePath) && tools::readWavFile(cachePath.string(), wav) && wav.channels == 1 &&
      wav.frames() == frames) {
    *out = std::move(wav.samples);
    ++cached;
    return true;
  }
  if (!load(why)) return false;
  // Clears voices and controllers left by the previous rendering, so the result does not depend on
  // the order of renderings.
  fluid_synth_system_reset(synth_->synth);
  fluid_player_t* player = new_fluid_player(synth_->synth);
  if (!player || fluid_player_add_mem(player, bytes.data(), bytes.size()) != FLUID_OK ||
      fluid_player_play(player) != FLUID_OK) {
    if (player) delete_fluid_player(player);
    return (*why = "FluidSynth cannot play the MIDI file " + name, false);
  }
  std::vector<float> left(1024), right(1024), mixed;
  mixed.reserve(frames);
  while (mixed.size() < frames) {
    // The last block is cut to fit: 0.65 s at 32000 Hz is 20800 frames, 20 blocks of 1024 and one
    // of 320.
    const int n = int(std::min<size_t>(left.size(), frames - mixed.size()));
    if (fluid_synth_write_float(synth_->synth, n, left.data(), 0, 1, right.data(), 0, 1) != FLUID_OK) {
      delete_fluid_player(player);
      return (*why = "FluidSynth failed while rendering " + name, false);
    }
    for (int i = 0; i < n; ++i) mixed.push_back(0.5f * (left[size_t(i)] + right[size_t(i)]));
  }
  fluid_player_stop(player);
  delete_fluid_player(player);
  float loudest = 0;
  for (float v : mixed) loudest = std::max(loudest, std::fabs(v));
  // Silence gets scale 0 instead of a division by zero. With a loudest sample of 0.25 and a peak
  // of 5000 the scale is 20000, so -0.1 becomes -2000. The peak must fit in 16 bits.
  const float scale = loudest > 0 ? float(peak) / loudest : 0.0f;
  out->resize(frames);
  for (size_t i = 0; i < frames; ++i) (*out)[i] = int16_t(std::lround(mixed[i] * scale));
  wav.rate = rate_;
  wav.channels = 1;
  wav.samples = *out;
  std::error_code ignored;
  // Failing to create the folder or to rename does not fail the rendering, as the samples are
  // already in *out.
  fs::create_directories(cacheFolder_, ignored);
  // Written under a temporary name first, so that a build stopped half way leaves no short file in the cache.
  const fs::path partial = cachePath.string() + ".part";
  const std::vector<uint8_t> file = tools::writeWav(wav);
  std::ofstream(partial, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  fs::rename(partial, cachePath, ignored);
  ++rendered;
  return true;
}

}  // namespace audiobuild
