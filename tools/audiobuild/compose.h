// The disc's music, composed: a loop of chords in one key, and four parts
// that play together as a stream's four sub-streams, each a MIDI file of its
// own: calm (pad and bass), drums, lead (a tune over the chord tones) and
// danger (a low ostinato and timpani), which the excitement brings up.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/audiobuild/midi_file.h"

namespace audiobuild {

struct MusicRecipe {
  std::string name;  // the stream's name, "mu_….wav"
  double beatsPerMinute = 100;
  int root = 60;       // MIDI key of the tonic
  bool minor = false;
  int bars = 8;        // of four beats; the loop's length
  int calmProgram = 89, leadProgram = 73, dangerProgram = 48;  // General MIDI programs
  uint32_t seed = 1;
};

constexpr int kSubStreams = 4;
/// The sub-streams' names, in track order: the file names' middle words.
extern const char* const kSubStreamNames[kSubStreams];

/// The loop's length in seconds.
double musicSeconds(const MusicRecipe& recipe);
/// One MIDI file per sub-stream, all of the loop's length.
std::array<std::vector<uint8_t>, kSubStreams> composeMusic(const MusicRecipe& recipe);

}  // namespace audiobuild
