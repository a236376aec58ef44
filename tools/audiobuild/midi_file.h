// Standard MIDI files for the disc's music: written from note lists, and
// checked before FluidSynth plays them (chunk bounds, variable-length
// numbers, running status, event lengths), so that a file the tools cannot
// read stops the build with its name instead of playing half of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace audiobuild {

struct MidiNote {
  uint32_t tick = 0;    // start, in ticks of kMidiDivision to a beat
  uint32_t length = 0;  // ticks
  uint8_t channel = 0;  // 0-15; 9 is the General MIDI drum kit
  uint8_t key = 60;
  uint8_t velocity = 100;
};

struct MidiTrack {
  uint8_t channel = 0;
  int program = 0;  // General MIDI program 0-127 (ignored on channel 9)
  uint8_t volume = 100;
  std::vector<MidiNote> notes;
};

constexpr uint32_t kMidiDivision = 480;

/// A format-1 file: a tempo track, then one track per entry.
std::vector<uint8_t> writeMidiFile(const std::vector<MidiTrack>& tracks, double beatsPerMinute);
/// True when the bytes are a standard MIDI file every event of which can be walked; else a reason in why.
bool checkMidiFile(const std::vector<uint8_t>& bytes, std::string* why);

}  // namespace audiobuild
