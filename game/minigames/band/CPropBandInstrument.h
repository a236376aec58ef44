// An instrument of the band ("FennBand Instrument" and its eight classes):
// it takes its slot in the band mode at fix-up, hides its effects and its HUD
// set until the player takes it, and then turns each frame of the remote into
// notes through its sound voices as its kind plays.
#pragma once
#include "game/core/CGameMode_FennBand.h"
#include "game/minigames/band/BandPlay.h"
#include "nodes/CFWorldNodeProp.h"

struct TECFennBandInstrumentParameters;

class CPropBandInstrument : public CFWorldNodeProp {
 public:
  explicit CPropBandInstrument(int kind = -1);
  ~CPropBandInstrument() override;
  void PostLoadFixup(CFMode_World* world, int pass) override;

  const TECFennBandInstrumentParameters* Settings() const;
  /// The player takes it: its HUD shows, the trombone's slide flag is set.
  void TakeControl();
  /// The player lets it go: every note stops, the HUD and effects go.
  void GiveUpControl();
  /// One frame of play; nothing while a menu holds it quiet.
  void Play(const TBandInput& input);
  /// The leader's props of the drums, maracas and harp, shown or hidden (none for the others).
  void ShowLeaderProps(int show);

  int m_nKind;  // EBandInstrument, -1 for the plain class (no notes of its own)
  TBandVoices m_xVoices;
  TBandPlayState m_xPlay;
  // What its HUD reads: the frame of the remote last played, and the drum strokes counted with the last ones.
  TBandInput m_xLastInput;
  uint32_t m_unStrokeCount = 0;
  uint32_t m_unLastStrokes = 0;

 private:
  void apply(const TBandActions& actions);
};

#define BAND_INSTRUMENT_CLASS(Name, Kind)                      \
  class Name : public CPropBandInstrument {                    \
   public:                                                     \
    Name() : CPropBandInstrument(Kind) {}                      \
  };                                                           \
  CFWorldNode* NodeFactory_##Name();
BAND_INSTRUMENT_CLASS(CPropBandInstrumentTrombone, BANDINSTRUMENT_TROMBONE)
BAND_INSTRUMENT_CLASS(CPropBandInstrumentWhistle, BANDINSTRUMENT_WHISTLE)
BAND_INSTRUMENT_CLASS(CPropBandInstrumentGuitar, BANDINSTRUMENT_GUITAR)
BAND_INSTRUMENT_CLASS(CPropBandInstrumentSynth, BANDINSTRUMENT_SYNTH)
BAND_INSTRUMENT_CLASS(CPropBandInstrumentHarp, BANDINSTRUMENT_HARP)
BAND_INSTRUMENT_CLASS(CPropBandInstrumentMaracas, BANDINSTRUMENT_MARACAS)
BAND_INSTRUMENT_CLASS(CPropBandInstrumentHarmonica, BANDINSTRUMENT_HARMONICA)
BAND_INSTRUMENT_CLASS(CPropBandInstrumentDrums, BANDINSTRUMENT_DRUMS)
#undef BAND_INSTRUMENT_CLASS

/// The instrument node `node` is, or null.
CPropBandInstrument* gBandInstrumentOf(CFWorldNode* node);
