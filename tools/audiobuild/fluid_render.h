// MIDI rendered with FluidSynth and a General MIDI SoundFont into mono 16-bit
// audio, each rendering kept in a cache folder under the hash of the MIDI
// file and the SoundFont, so that a second build renders nothing. FluidSynth
// is linked into this tool only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audiobuild {

class MidiRenderer {
 public:
  /// The SoundFont is hashed now and loaded on the first rendering the cache lacks.
  MidiRenderer(std::string soundFont, std::string cacheFolder, uint32_t rate);
  ~MidiRenderer();
  /// False, with the reason, when the SoundFont cannot be read.
  bool ready(std::string* why) const;
  /// `seconds` of mono audio of the MIDI file `bytes` (named `name` in messages), normalised to `peak`;
  /// false with a message naming the file when it cannot be read or rendered.
  bool render(const std::string& name, const std::vector<uint8_t>& bytes, double seconds, int peak,
              std::vector<int16_t>* out, std::string* why);
  /// Renderings the cache answered and renderings made, for the build's log.
  int cached = 0, rendered = 0;

 private:
  struct Synth;
  bool load(std::string* why);
  std::string soundFont_, cacheFolder_, fontError_;
  uint64_t fontHash_ = 0;
  uint32_t rate_;
  std::unique_ptr<Synth> synth_;
};

/// 64-bit FNV-1a over bytes, continued from `hash`.
uint64_t fnv1a(const uint8_t* bytes, size_t size, uint64_t hash = 0xcbf29ce484222325ull);

}  // namespace audiobuild
