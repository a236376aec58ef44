#include "game/minigames/band/BandPlay.h"

#include <cmath>
#include <cstdio>

#include "kernel/crc.h"

const float SYNTH_SEMITONE_CHANGE_MAX = SYNTH_SEMITONE_MULTIPLIER + SYNTH_EXTRA_PITCH_BEND;

namespace {
constexpr int kTrombonePositions = 7;
constexpr float kWhistleRange = 12.0f;  // the slide whistle's glide, semitones either way
constexpr int kHarpStrings = BAND_HARP_STRINGS;
constexpr int kHarmonicaHoles = 5;

const char* const kHarpStrings_[kHarpStrings] = {
    "s_harp_c_0.wav", "s_harp_d_0.wav", "s_harp_e_0.wav", "s_harp_g_0.wav", "s_harp_a_0.wav", "s_harp_b_0.wav",
    "s_harp_c_1.wav", "s_harp_d_1.wav", "s_harp_e_1.wav", "s_harp_f_1.wav", "s_harp_g_1.wav", "s_harp_a_1.wav",
    "s_harp_b_1.wav", "s_harp_c_2.wav", "s_harp_d_2.wav", "s_harp_e_2.wav", "s_harp_f_2.wav", "s_harp_g_2.wav",
    "s_harp_a_2.wav", "s_harp_b_2.wav", "s_harp_c_3.wav"};
const char* const kHarmonicaHoles_[kHarmonicaHoles] = {"c", "d", "e", "g", "c_1"};
const char* const kSynthNotes[BAND_VOICES] = {"s_synth_lead_loop.wav", "s_synth_bass_loop.wav",
                                              "s_synth_lead_vib_loop.wav", "s_synth_lead_and_bass_loop.wav"};
constexpr uint32_t kSynthButtons[BAND_VOICES] = {BANDBUTTON_A, BANDBUTTON_B, BANDBUTTON_1, BANDBUTTON_2};

uint32_t crc(const char* name) { return bkStringCRC(name, 0); }
float clampUnit(float v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v; }
// -1..1 to one of `count` equal cells.
int cellOf(float v, int count) {
  const int cell = int((clampUnit(v) + 1.0f) * 0.5f * float(count));
  return cell >= count ? count - 1 : cell;
}

void start(TBandActions& a, TBandPlayState& s, int voice, uint32_t sound, float pitch, int loop) {
  a.start[voice] = TBandNote{sound, pitch, loop};
  a.startMask |= 1u << voice;
  s.sounding |= 1u << voice;
}
void stop(TBandActions& a, TBandPlayState& s, int voice) {
  if (!(s.sounding & (1u << voice))) return;
  a.stopMask |= 1u << voice;
  s.sounding &= ~(1u << voice);
}
void retune(TBandActions& a, const TBandPlayState& s, int voice, float pitch) {
  if (!(s.sounding & (1u << voice))) return;
  a.retuneMask |= 1u << voice;
  a.pitch[voice] = pitch;
}
// One-shot notes take the voices in turn, so a fast phrase overlaps up to four.
int nextVoice(TBandPlayState& s) { return s.turn++ & (BAND_VOICES - 1); }

// Held notes: a button starts its voice, holding it keeps the voice at `pitch`, letting go stops it.
void heldNote(TBandActions& a, TBandPlayState& s, const TBandInput& in, uint32_t button, int voice, uint32_t sound,
              float pitch, int loop) {
  if (in.pressed & button)
    start(a, s, voice, sound, pitch, loop);
  else if (in.held & button)
    retune(a, s, voice, pitch);
  else
    stop(a, s, voice);
}

void trombone(TBandActions& a, TBandPlayState& s, const TBandInput& in) {
  const float pitch = gBandTrombonePitch(in.pointerY);
  heldNote(a, s, in, BANDBUTTON_B, 0, crc("s_trombone_c_long.wav"), pitch, 0);
  if (in.pressed & BANDBUTTON_A) start(a, s, 1, crc("s_trombone_c_short.wav"), pitch, 0);
  if (in.pressed & BANDBUTTON_1) start(a, s, 2, crc("s_trombone_c_rasp.wav"), pitch, 0);
}

void whistle(TBandActions& a, TBandPlayState& s, const TBandInput& in) {
  heldNote(a, s, in, BANDBUTTON_B, 0, crc("s_swanee_loop.wav"), clampUnit(in.pointerY) * kWhistleRange, 1);
}

// A strum with the remote: the chord from buttons 1 and 2 (C, F, G), minor with B, seventh with A; up when the
// pointer is in the screen's top half.
void guitar(TBandActions& a, TBandPlayState& s, const TBandInput& in) {
  if (!in.remoteStrike) return;
  const char* chord = (in.held & BANDBUTTON_1) ? "f" : (in.held & BANDBUTTON_2) ? "g" : "c";
  const char* kind = (in.held & BANDBUTTON_B) ? "_m" : (in.held & BANDBUTTON_A) ? "_7" : "";
  char name[32];
  std::snprintf(name, sizeof name, "s_uke_%s%s_%s.wav", chord, kind, in.pointerY > 0.0f ? "up" : "down");
  start(a, s, nextVoice(s), crc(name), 0.0f, 0);
}

void synth(TBandActions& a, TBandPlayState& s, const TBandInput& in) {
  const float pitch = gBandSynthPitch(in.pointerY, in.roll);
  for (int v = 0; v < BAND_VOICES; ++v) heldNote(a, s, in, kSynthButtons[v], v, crc(kSynthNotes[v]), pitch, 1);
}

// B held: each string the pointer moves onto is plucked, every one passed on the way too.
void harp(TBandActions& a, TBandPlayState& s, const TBandInput& in) {
  if (!in.pointerOn) {
    s.lastCell = -1;
    return;
  }
  const int string = cellOf(in.pointerX, kHarpStrings);
  if ((in.held & BANDBUTTON_B) && s.lastCell >= 0 && string != s.lastCell) {
    const int step = string > s.lastCell ? 1 : -1;
    for (int k = s.lastCell + step, n = 0; n < BAND_VOICES; k += step, ++n) {
      start(a, s, nextVoice(s), crc(kHarpStrings_[k]), 0.0f, 0);
      if (k == string) break;
    }
  }
  s.lastCell = string;
}

// Each hand strikes its own maraca, alternating two sounds; a steady shake rattles the loop.
void maracas(TBandActions& a, TBandPlayState& s, const TBandInput& in) {
  const bool soft = (in.held & BANDBUTTON_B) != 0;
  if (in.remoteStrike)
    start(a, s, 0, crc(((s.turn ^= 1) & 1) ? (soft ? "s_maraca_soft_r_3.wav" : "s_maraca__r_3.wav")
                                           : (soft ? "s_maraca_soft_r_4.wav" : "s_maraca_r_4.wav")),
          0.0f, 0);
  if (in.nunchukStrike)
    start(a, s, 1, crc(((s.turn ^= 2) & 2) ? (soft ? "s_maraca_soft_L_1.wav" : "s_maraca_L_1.wav")
                                           : (soft ? "s_maraca_soft_L_2.wav" : "s_maraca_L_2.wav")),
          0.0f, 0);
  if (in.shake && !(s.sounding & 4u))
    start(a, s, 2, crc("s_maraca_loop.wav"), 0.0f, 1);
  else if (!in.shake)
    stop(a, s, 2);
}

// A blows, B draws, through the hole under the pointer; moving to another hole restarts the note there.
void harmonica(TBandActions& a, TBandPlayState& s, const TBandInput& in) {
  const uint32_t breath = in.held & (BANDBUTTON_A | BANDBUTTON_B);
  const int hole = cellOf(in.pointerX, kHarmonicaHoles);
  if (!breath) {
    stop(a, s, 0);
    s.lastCell = -1;
    return;
  }
  if (!(in.pressed & breath) && hole == s.lastCell) return;
  char name[40];
  std::snprintf(name, sizeof name, "s_harmonica_%s_long_%s.wav", kHarmonicaHoles_[hole],
                (breath & BANDBUTTON_A) ? "blow" : "suck");
  start(a, s, 0, crc(name), 0.0f, 0);
  s.lastCell = hole;
}

// The remote strikes a drum by where it points (low tom, snare, high tom), the cymbal with B held; the nunchuk
// the kick.
void drums(TBandActions& a, TBandPlayState& s, const TBandInput& in) {
  if (in.remoteStrike) {
    const bool cymbal = (in.held & BANDBUTTON_B) != 0;
    const int drum = cymbal                      ? BANDDRUM_CYMBAL1
                     : in.pointerX < -1.0f / 3.0f ? BANDDRUM_TOMLOW
                     : in.pointerX > 1.0f / 3.0f  ? BANDDRUM_TOMHIGH
                                                  : BANDDRUM_SNARE;
    const char* sound = cymbal                     ? "s_cymbal_hard.wav"
                        : drum == BANDDRUM_TOMLOW  ? "s_tom_low.wav"
                        : drum == BANDDRUM_TOMHIGH ? "s_tom_high.wav"
                                                   : "s_snare.wav";
    start(a, s, nextVoice(s), crc(sound), 0.0f, 0);
    a.strokes |= 1u << drum;
  }
  if (in.nunchukStrike) {
    start(a, s, nextVoice(s), crc("s_kick.wav"), 0.0f, 0);
    a.strokes |= 1u << BANDDRUM_KICK;
  }
}
}  // namespace

float gBandSynthPitch(float pointerY, float roll) {
  const float steps = std::round(clampUnit(pointerY) * SYNTH_SEMITONE_MULTIPLIER);
  const float pitch = steps + clampUnit(roll) * SYNTH_EXTRA_PITCH_BEND;
  return pitch < -SYNTH_SEMITONE_CHANGE_MAX  ? -SYNTH_SEMITONE_CHANGE_MAX
         : pitch > SYNTH_SEMITONE_CHANGE_MAX ? SYNTH_SEMITONE_CHANGE_MAX
                                             : pitch;
}

float gBandTrombonePitch(float pointerY) {
  // Pointer high: the slide in (first position, no shift); low: fully out.
  return -float(kTrombonePositions - 1 - cellOf(pointerY, kTrombonePositions));
}

TBandActions gBandPlay(int instrument, TBandPlayState& state, const TBandInput& input) {
  TBandActions a;
  switch (instrument) {
    case BANDINSTRUMENT_TROMBONE: trombone(a, state, input); break;
    case BANDINSTRUMENT_WHISTLE: whistle(a, state, input); break;
    case BANDINSTRUMENT_GUITAR: guitar(a, state, input); break;
    case BANDINSTRUMENT_SYNTH: synth(a, state, input); break;
    case BANDINSTRUMENT_HARP: harp(a, state, input); break;
    case BANDINSTRUMENT_MARACAS: maracas(a, state, input); break;
    case BANDINSTRUMENT_HARMONICA: harmonica(a, state, input); break;
    case BANDINSTRUMENT_DRUMS: drums(a, state, input); break;
    default: break;
  }
  return a;
}

TBandActions gBandSilence(TBandPlayState& state) {
  TBandActions a;
  a.stopMask = state.sounding;
  state.sounding = 0;
  return a;
}
