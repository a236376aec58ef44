// What each band instrument does with one frame of the remote: which of its
// four note voices start (with which sound and pitch), which are re-tuned
// while they sound and which stop. Kept apart from the nodes so the rules can
// be checked without a world.
#pragma once
#include <cstdint>

// The synth's pitch: the pointer's height gives whole semitone steps over
// ±SYNTH_SEMITONE_MULTIPLIER, the remote's roll bends up to
// ±SYNTH_EXTRA_PITCH_BEND more, the sum kept within SYNTH_SEMITONE_CHANGE_MAX.
constexpr float SYNTH_SEMITONE_MULTIPLIER = 6.0f;
constexpr float SYNTH_EXTRA_PITCH_BEND = 12.0f;
extern const float SYNTH_SEMITONE_CHANGE_MAX;

constexpr int BAND_VOICES = 4;
constexpr int BAND_HARP_STRINGS = 21;

enum EBandInstrument {
  BANDINSTRUMENT_TROMBONE = 0,
  BANDINSTRUMENT_WHISTLE = 1,
  BANDINSTRUMENT_GUITAR = 2,
  BANDINSTRUMENT_SYNTH = 3,
  BANDINSTRUMENT_HARP = 4,
  BANDINSTRUMENT_MARACAS = 5,
  BANDINSTRUMENT_HARMONICA = 6,
  BANDINSTRUMENT_DRUMS = 7,
};

// The drum kit's strokes as its HUD answers them: three cymbals, then four pads.
enum EBandDrum {
  BANDDRUM_CYMBAL1 = 0,
  BANDDRUM_CYMBAL2 = 1,
  BANDDRUM_CYMBAL3 = 2,
  BANDDRUM_KICK = 3,
  BANDDRUM_SNARE = 4,
  BANDDRUM_TOMLOW = 5,
  BANDDRUM_TOMHIGH = 6,
};

// Buttons of the remote as the band reads them.
enum : uint32_t {
  BANDBUTTON_A = 1u << 0,
  BANDBUTTON_B = 1u << 1,
  BANDBUTTON_1 = 1u << 2,
  BANDBUTTON_2 = 1u << 3,
  BANDBUTTON_UP = 1u << 4,
  BANDBUTTON_DOWN = 1u << 5,
  BANDBUTTON_LEFT = 1u << 6,
  BANDBUTTON_RIGHT = 1u << 7,
  BANDBUTTON_MINUS = 1u << 8,
  BANDBUTTON_PLUS = 1u << 9,
};

/// One frame of the remote.
struct TBandInput {
  uint32_t held = 0;     // BANDBUTTON_ bits down this frame
  uint32_t pressed = 0;  // of those, the ones down first this frame
  int32_t remoteStrike = 0;   // the remote struck downwards this frame
  int32_t nunchukStrike = 0;  // the nunchuk struck downwards this frame
  int32_t shake = 0;          // the remote is being shaken
  int32_t pointerOn = 0;      // the pointer is on the screen
  float pointerX = 0.0f, pointerY = 0.0f;  // -1 to 1, up positive
  float roll = 0.0f;                       // -1 to 1, the remote's twist
};

/// A voice to start.
struct TBandNote {
  uint32_t sound = 0;  // name CRC
  float pitch = 0.0f;  // semitones
  int32_t loop = 0;
};

/// The frame's changes to an instrument's four voices.
struct TBandActions {
  TBandNote start[BAND_VOICES];
  uint32_t startMask = 0;   // voices to (re)start with start[]
  uint32_t retuneMask = 0;  // sounding voices to move to pitch[]
  float pitch[BAND_VOICES] = {};
  uint32_t stopMask = 0;    // voices to stop
  uint32_t strokes = 0;     // the drums: a bit for each drum type struck (BANDDRUM_)
};

/// What one instrument keeps between frames.
struct TBandPlayState {
  uint32_t sounding = 0;  // voices started and not stopped
  int32_t lastCell = -1;  // the harp string or harmonica hole last under the pointer
  int32_t turn = 0;       // the next one-shot voice; the maracas' alternating sounds
};

/// The synth's pitch in semitones for a pointer height (-1 to 1) and a roll (-1 to 1).
float gBandSynthPitch(float pointerY, float roll);
/// The trombone's pitch in semitones for the slide (the pointer's height, -1 in to 1 out): seven positions, each a
/// semitone lower.
float gBandTrombonePitch(float pointerY);
/// The frame's actions of `instrument` (0 to 7) for `input`; an index past 7 does nothing.
TBandActions gBandPlay(int instrument, TBandPlayState& state, const TBandInput& input);
/// The actions that silence every voice of `state`.
TBandActions gBandSilence(TBandPlayState& state);
