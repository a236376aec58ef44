#include "tools/audiobuild/compose.h"

#include <algorithm>

namespace audiobuild {

const char* const kSubStreamNames[kSubStreams] = {"calm", "drums", "lead", "danger"};

namespace {

constexpr uint32_t kBeat = kMidiDivision, kBar = 4 * kBeat;

// A small generator of its own, so that a recipe composes the same notes on every machine.
struct Dice {
  uint32_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int below(int n) { return int(next() % uint32_t(n)); }
};

// Chord roots (semitones over the tonic), one a bar, and the chord's third.
constexpr int kMajorChords[4] = {0, 7, 9, 5}, kMinorChords[4] = {0, 8, 3, 10};
int chordRoot(const MusicRecipe& r, int bar) {
  const unsigned at = unsigned(bar) % 4u;
  return r.minor ? kMinorChords[at] : kMajorChords[at];
}
int chordThird(const MusicRecipe& r, int bar) {
  const int root = chordRoot(r, bar);
  // Diatonic thirds: minor on the minor key's i, major on VI, III and VII; the major key's vi is minor.
  const bool minorChord = r.minor ? root == 0 : root == 9;
  return root + (minorChord ? 3 : 4);
}

MidiTrack calm(const MusicRecipe& r) {
  MidiTrack pad{0, r.calmProgram, 80, {}};
  for (int bar = 0; bar < r.bars; ++bar) {
    const uint32_t at = uint32_t(bar) * kBar;
    const int root = r.root + chordRoot(r, bar);
    for (int key : {root, r.root + chordThird(r, bar), root + 7})
      pad.notes.push_back({at, kBar - 10, 0, uint8_t(key), 70});
    pad.notes.push_back({at, kBeat * 2 - 20, 0, uint8_t(root - 24), 90});
    pad.notes.push_back({at + 2 * kBeat, kBeat * 2 - 20, 0, uint8_t(root - 17), 80});
  }
  return pad;
}

MidiTrack drums(const MusicRecipe& r) {
  MidiTrack kit{9, 0, 100, {}};
  for (int bar = 0; bar < r.bars; ++bar)
    for (int eighth = 0; eighth < 8; ++eighth) {
      const uint32_t at = uint32_t(bar) * kBar + uint32_t(eighth) * kBeat / 2;
      kit.notes.push_back({at, kBeat / 4, 9, 42, uint8_t(eighth % 2 ? 60 : 85)});
      if (eighth == 0 || eighth == 4 || (eighth == 5 && bar % 2)) kit.notes.push_back({at, kBeat / 4, 9, 36, 110});
      if (eighth == 2 || eighth == 6) kit.notes.push_back({at, kBeat / 4, 9, 38, 100});
    }
  // A crash at the loop's start, so that the loop point is heard as a new phrase.
  kit.notes.push_back({0, kBeat, 9, 49, 90});
  return kit;
}

MidiTrack lead(const MusicRecipe& r) {
  MidiTrack tune{2, r.leadProgram, 100, {}};
  Dice dice{r.seed * 2654435761u + 1};
  static constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11}, kMinorScale[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = r.minor ? kMinorScale : kMajorScale;
  int degree = 7;  // the tonic an octave up
  for (int bar = 0; bar < r.bars; ++bar) {
    uint32_t at = uint32_t(bar) * kBar;
    const uint32_t end = at + kBar;
    while (at < end) {
      const uint32_t length = std::min<uint32_t>(end - at, (1 + uint32_t(dice.below(3))) * kBeat / 2);
      degree += dice.below(5) - 2;
      if (degree < 3) degree = 3;
      if (degree > 13) degree = 13;
      // The bar's first note lands on its chord's root.
      const int key = at % kBar == 0 ? r.root + 12 + chordRoot(r, bar) : r.root + 12 * (degree / 7) + scale[degree % 7];
      tune.notes.push_back({at, length - 15, 2, uint8_t(key), uint8_t(90 + dice.below(20))});
      at += length;
    }
  }
  return tune;
}

MidiTrack danger(const MusicRecipe& r) {
  MidiTrack low{3, r.dangerProgram, 110, {}};
  for (int bar = 0; bar < r.bars; ++bar) {
    const int root = r.root - 12 + chordRoot(r, bar);
    for (int eighth = 0; eighth < 8; ++eighth) {
      // The root against the semitone above it: the tension of a chase.
      const int key = eighth % 4 == 3 ? root + 1 : root;
      low.notes.push_back({uint32_t(bar) * kBar + uint32_t(eighth) * kBeat / 2, kBeat / 2 - 30, 3, uint8_t(key), 105});
    }
  }
  return low;
}

MidiTrack timpani(const MusicRecipe& r) {
  MidiTrack hits{4, 47, 110, {}};
  for (int bar = 0; bar < r.bars; ++bar)
    hits.notes.push_back({uint32_t(bar) * kBar, kBeat, 4, uint8_t(r.root - 24 + chordRoot(r, bar)), 120});
  return hits;
}

}  // namespace

double musicSeconds(const MusicRecipe& recipe) { return recipe.bars * 4 * 60.0 / recipe.beatsPerMinute; }

std::array<std::vector<uint8_t>, kSubStreams> composeMusic(const MusicRecipe& r) {
  return {writeMidiFile({calm(r)}, r.beatsPerMinute), writeMidiFile({drums(r)}, r.beatsPerMinute),
          writeMidiFile({lead(r)}, r.beatsPerMinute), writeMidiFile({danger(r), timpani(r)}, r.beatsPerMinute)};
}

}  // namespace audiobuild
