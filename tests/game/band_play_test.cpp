// The band's instruments turning a frame of the remote into notes: the
// synth's pitch from semitone steps and bend, held and one-shot voices, the
// trombone's slide, the drums' strikes and the harp's sweep.
#include <gtest/gtest.h>

#include "game/minigames/band/BandPlay.h"
#include "kernel/crc.h"

namespace {
// Notes carry their sound as the CRC of its wav file name, so the expected names are hashed the
// same way before they are matched.
uint32_t crc(const char* name) { return bkStringCRC(name, 0); }

// Everything but the buttons keeps its default, so a pointer or roll set for an earlier frame
// doesn't carry over into an input built here.
TBandInput buttons(uint32_t held, uint32_t pressed) {
  TBandInput in;
  in.held = held;
  in.pressed = pressed;
  return in;
}
}  // namespace

TEST(BandPlay, SynthPitchIsWholeStepsPlusBendWithinTheMaximum) {
  // Six semitones come from the pointer at its edge and twelve from a full roll.
  EXPECT_FLOAT_EQ(SYNTH_SEMITONE_CHANGE_MAX, 18.0f);
  struct Case {
    float pointerY, roll, pitch;
  };
  // Only the pointer's share is rounded to whole steps: 0.08 * 6 = 0.48 gives 0, while 0.09 * 6 =
  // 0.54 gives 1. Roll adds 12 a unit, so pointer 0.5 with roll -0.25 is 3 - 3 = 0. Values beyond
  // the edges end at 18 or -18.
  for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{1.0f, 0.0f, 6.0f}, Case{-1.0f, 0.0f, -6.0f},
                        Case{0.5f, 0.0f, 3.0f}, Case{0.08f, 0.0f, 0.0f}, Case{0.09f, 0.0f, 1.0f},
                        Case{-0.4f, 0.0f, -2.0f}, Case{0.0f, 0.5f, 6.0f}, Case{0.0f, -0.25f, -3.0f},
                        Case{0.5f, -0.25f, 0.0f}, Case{1.0f, 0.5f, 12.0f}, Case{1.0f, 1.0f, 18.0f},
                        Case{-1.0f, -1.0f, -18.0f}, Case{3.0f, 4.0f, 18.0f}, Case{-3.0f, -4.0f, -18.0f}}) {
    SCOPED_TRACE(testing::Message() << "pointer " << c.pointerY << " roll " << c.roll);
    EXPECT_FLOAT_EQ(gBandSynthPitch(c.pointerY, c.roll), c.pitch);
  }
}

TEST(BandPlay, SynthButtonsHoldTheirOwnLoopingNoteRetunedUntilLetGo) {
  // The same state has to go through each frame, since it remembers which voices are sounding.
  TBandPlayState s;
  TBandInput in = buttons(BANDBUTTON_A, BANDBUTTON_A);
  in.pointerY = 1.0f;
  TBandActions a = gBandPlay(BANDINSTRUMENT_SYNTH, s, in);
  EXPECT_EQ(a.startMask, 1u);
  EXPECT_EQ(a.start[0].sound, crc("s_synth_lead_loop.wav"));
  EXPECT_EQ(a.start[0].loop, 1);
  EXPECT_FLOAT_EQ(a.start[0].pitch, 6.0f);

  in = buttons(BANDBUTTON_A | BANDBUTTON_2, BANDBUTTON_2);
  in.roll = -0.5f;
  // Button 2 starts voice 3 (mask 8) while A's voice 0 is only retuned: the pointer is back at 0,
  // so roll -0.5 alone gives -6. Both now sound, 1 + 8 = 9.
  a = gBandPlay(BANDINSTRUMENT_SYNTH, s, in);
  EXPECT_EQ(a.startMask, 8u);
  EXPECT_EQ(a.start[3].sound, crc("s_synth_lead_and_bass_loop.wav"));
  EXPECT_EQ(a.retuneMask, 1u);
  EXPECT_FLOAT_EQ(a.pitch[0], -6.0f);
  EXPECT_EQ(s.sounding, 9u);

  // A is no longer held, so its voice stops, and button 2, held but not newly pressed, doesn't
  // start again.
  a = gBandPlay(BANDINSTRUMENT_SYNTH, s, buttons(BANDBUTTON_2, 0));
  EXPECT_EQ(a.stopMask, 1u);
  EXPECT_EQ(a.startMask, 0u);
  a = gBandSilence(s);
  EXPECT_EQ(a.stopMask, 8u);
  EXPECT_EQ(s.sounding, 0u);
}

TEST(BandPlay, TheTromboneSlideLowersTheHeldNoteBySevenPositions) {
  struct Case {
    float pointerY, pitch;
  };
  // The top of the slide is pitch 0 and the bottom -6. A pointer at 0.8 is still in the first
  // position, and one past the bottom stays in the seventh.
  for (const Case& c : {Case{1.0f, 0.0f}, Case{0.8f, 0.0f}, Case{0.5f, -1.0f}, Case{0.0f, -3.0f},
                        Case{-1.0f, -6.0f}, Case{-5.0f, -6.0f}}) {
    SCOPED_TRACE(c.pointerY);
    EXPECT_FLOAT_EQ(gBandTrombonePitch(c.pointerY), c.pitch);
  }
  TBandPlayState s;
  TBandInput in = buttons(BANDBUTTON_B, BANDBUTTON_B);
  in.pointerY = 1.0f;
  TBandActions a = gBandPlay(BANDINSTRUMENT_TROMBONE, s, in);
  EXPECT_EQ(a.startMask, 1u);
  EXPECT_EQ(a.start[0].sound, crc("s_trombone_c_long.wav"));
  // Still held but not pressed anew, the note is retuned instead of restarted.
  in.pressed = 0;
  in.pointerY = -1.0f;
  a = gBandPlay(BANDINSTRUMENT_TROMBONE, s, in);
  EXPECT_EQ(a.retuneMask, 1u);
  EXPECT_FLOAT_EQ(a.pitch[0], -6.0f);
}

TEST(BandPlay, DrumStrikesPickTheDrumByPointerAndButtonInTurnedVoices) {
  struct Case {
    float pointerX;
    uint32_t held;
    int remote, nunchuk;
    const char* sound;
  };
  // The state is shared by the cases because each strike takes the next voice; a case without a
  // strike would put the expected voice out of step.
  TBandPlayState s;
  int voice = 0;
  for (const Case& c : {Case{-0.9f, 0, 1, 0, "s_tom_low.wav"}, Case{0.0f, 0, 1, 0, "s_snare.wav"},
                        Case{0.9f, 0, 1, 0, "s_tom_high.wav"}, Case{0.0f, BANDBUTTON_B, 1, 0, "s_cymbal_hard.wav"},
                        Case{0.0f, 0, 0, 1, "s_kick.wav"}}) {
    SCOPED_TRACE(c.sound);
    TBandInput in = buttons(c.held, 0);
    in.pointerX = c.pointerX;
    in.remoteStrike = c.remote;
    in.nunchukStrike = c.nunchuk;
    const TBandActions a = gBandPlay(BANDINSTRUMENT_DRUMS, s, in);
    EXPECT_EQ(a.startMask, 1u << voice);
    EXPECT_EQ(a.start[voice].sound, crc(c.sound));
    voice = (voice + 1) % BAND_VOICES;
  }
  EXPECT_EQ(gBandPlay(BANDINSTRUMENT_DRUMS, s, TBandInput{}).startMask, 0u);
}

TEST(BandPlay, TheHarpPlucksEveryStringTheSweepCrosses) {
  TBandPlayState s;
  TBandInput in = buttons(BANDBUTTON_B, 0);
  in.pointerOn = 1;
  in.pointerX = -1.0f;  // string 0
  // The first frame only places the pointer, so nothing has been crossed yet.
  EXPECT_EQ(gBandPlay(BANDINSTRUMENT_HARP, s, in).startMask, 0u);
  // A string is 2/21 wide, and 3.5 widths from the left edge is the middle of string 3. Going from
  // 0 to 3 plucks three strings, not four, hence mask 7.
  in.pointerX = -1.0f + 3.5f * 2.0f / 21.0f;  // string 3
  const TBandActions a = gBandPlay(BANDINSTRUMENT_HARP, s, in);
  EXPECT_EQ(a.startMask, 7u);
  EXPECT_EQ(a.start[0].sound, crc("s_harp_d_0.wav"));
  EXPECT_EQ(a.start[2].sound, crc("s_harp_g_0.wav"));
  in.held = 0;  // without B the pointer only moves
  in.pointerX = 1.0f;
  EXPECT_EQ(gBandPlay(BANDINSTRUMENT_HARP, s, in).startMask, 0u);
}

TEST(BandPlay, AnInstrumentIndexPastSevenPlaysNothing) {
  TBandPlayState s;
  TBandInput in = buttons(~0u, ~0u);
  // Every kind of input is on, so only the index can be what keeps the instrument quiet.
  in.remoteStrike = in.nunchukStrike = in.shake = in.pointerOn = 1;
  for (int index : {-1, 8, 100}) {
    const TBandActions a = gBandPlay(index, s, in);
    EXPECT_EQ(a.startMask | a.stopMask | a.retuneMask, 0u);
  }
}
