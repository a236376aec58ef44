// An instrument's HUD ("Band Instrument OverlaySet" and its eight kinds):
// an overlay set shown while the player holds its instrument. Every kind
// keeps the strings overlay and drives the pointer reticule, scaled to 0.4
// and following the remote's pointer; each kind then shows its instrument's
// play as its class's overlays say.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeOverlaySet.h"

class CBandReticuleOverlay;
class CBandStringOverlay;
class CPropBandInstrument;

class CBandInstrumentOverlaySet : public CFWorldNodeOverlaySet {
 public:
  ~CBandInstrumentOverlaySet() override = default;
  /// First pass, after the set's own: the strings overlay and the reticule taken, the reticule scaled and clear.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// While its instrument is held: the reticule after the pointer, the kind's overlays after the play.
  void Update() override;

  CBandStringOverlay* m_pxStrings = nullptr;
  CBandReticuleOverlay* m_pxReticule = nullptr;

 protected:
  /// The first fix-up pass of the kind: its own overlays taken.
  virtual void FixupOverlays() {}
  /// One frame of the held instrument.
  virtual void ShowPlay(const CPropBandInstrument& instrument) { (void)instrument; }
};

/// The synth: the joystick, three selectors and the mode as picture pairs, the dials, the level light.
class CBandInstrumentOverlaySetSynth : public CBandInstrumentOverlaySet {
 public:
  /// The set's pictures, then the dials over them.
  void Render_Foreground(TFRoomViewInfo* view) override;

 protected:
  void FixupOverlays() override;
  void ShowPlay(const CPropBandInstrument& instrument) override;
};

/// The drums: three cymbals and four pads answering the kit's strokes.
class CBandInstrumentOverlaySetDrums : public CBandInstrumentOverlaySet {
 public:
  float m_afCymbalTime[3] = {-1.0f, -1.0f, -1.0f};  // seconds since the stroke, -1 at rest
  float m_afPadTime[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  uint32_t m_unStrokesSeen = 0;  // the instrument's stroke count last answered

 protected:
  void FixupOverlays() override;
  void ShowPlay(const CPropBandInstrument& instrument) override;
};

/// The harp: every string the pointer's sweep crosses plucked on its strings overlay.
class CBandInstrumentOverlaySetHarp : public CBandInstrumentOverlaySet {
 public:
  int32_t m_nLastString = -1;  // the string under the pointer at the last frame

 protected:
  void FixupOverlays() override;
  void ShowPlay(const CPropBandInstrument& instrument) override;
};

/// The trombone: the reticule only; its slide is the trombone's own.
class CBandInstrumentOverlaySetTrombone : public CBandInstrumentOverlaySet {};

/// The maracas: each turned by a shake of its hand, falling back to rest.
class CBandInstrumentOverlaySetMaracas : public CBandInstrumentOverlaySet {
 protected:
  void FixupOverlays() override;
  void ShowPlay(const CPropBandInstrument& instrument) override;
};

/// The slide whistle: the plunger's end and rod placed below the head by the slide.
class CBandInstrumentOverlaySetWhistle : public CBandInstrumentOverlaySet {
 public:
  float m_fHeadY = 0.0f;  // the head's placed height

 protected:
  void FixupOverlays() override;
  void ShowPlay(const CPropBandInstrument& instrument) override;
};

/// The ukulele: the hand pose's finger and thumb markers on the chord's places, the chord's picture, its four
/// strings plucked by a strum.
class CBandInstrumentOverlaySetGuitar : public CBandInstrumentOverlaySet {
 public:
  float m_afFingerY[3] = {}, m_afThumbY[3] = {};  // the markers' placed heights

 protected:
  void FixupOverlays() override;
  void ShowPlay(const CPropBandInstrument& instrument) override;
};

/// The harmonica: the picture of its breath sliding with the hole played, the hole's light over it.
class CBandInstrumentOverlaySetHarmonica : public CBandInstrumentOverlaySet {
 public:
  float m_afPictureX[3] = {}, m_afPictureY[3] = {};  // the pictures' placed positions

 protected:
  void FixupOverlays() override;
  void ShowPlay(const CPropBandInstrument& instrument) override;
};

CFWorldNode* NodeFactory_CBandInstrumentOverlaySetSynth();
CFWorldNode* NodeFactory_CBandInstrumentOverlaySetDrums();
CFWorldNode* NodeFactory_CBandInstrumentOverlaySetHarp();
CFWorldNode* NodeFactory_CBandInstrumentOverlaySetTrombone();
CFWorldNode* NodeFactory_CBandInstrumentOverlaySetMaracas();
CFWorldNode* NodeFactory_CBandInstrumentOverlaySetWhistle();
CFWorldNode* NodeFactory_CBandInstrumentOverlaySetGuitar();
CFWorldNode* NodeFactory_CBandInstrumentOverlaySetHarmonica();
