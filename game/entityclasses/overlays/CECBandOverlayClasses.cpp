/*
 * Creates the band overlay classes and gives typed access to their parameter blocks. Each factory
 * passes its class's constexpr descriptor to fCreateEntityClass, and that descriptor names the
 * same factory in turn, so the two must stay paired. Each settings function gives
 * pickup_rows::settingsOf an instance, a class id and the struct to view the block as. Struct and
 * id are matched by hand here, and both must agree with the descriptor that laid out the block.
 */
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"

#include "game/entityclasses/props/CECPickupValues.h"

CFEntityClass* EntityClassFactory_BandSelectionOverlaySet() {
  return fCreateEntityClass(&fBandSelectionOverlaySetDescriptor);
}
// This class has no value rows and a block of 0 bytes, which is why no settings function below
// serves it.
CFEntityClass* EntityClassFactory_BandInstrumentOverlayStrings() {
  return fCreateEntityClass(&fBandInstrumentOverlayStringsDescriptor);
}
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySet() {
  return fCreateEntityClass(&fBandInstrumentOverlaySetDescriptor);
}
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetDrums() {
  return fCreateEntityClass(&fBandInstrumentOverlaySetDrumsDescriptor);
}
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetGuitar() {
  return fCreateEntityClass(&fBandInstrumentOverlaySetGuitarDescriptor);
}
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetHarmonica() {
  return fCreateEntityClass(&fBandInstrumentOverlaySetHarmonicaDescriptor);
}
// The harp adds no rows and its block is just the size of the parent's two nodes, so its values
// are read through fBandInstrumentOverlaySetSettings.
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetHarp() {
  return fCreateEntityClass(&fBandInstrumentOverlaySetHarpDescriptor);
}
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetSynth() {
  return fCreateEntityClass(&fBandInstrumentOverlaySetSynthDescriptor);
}
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetMaracas() {
  return fCreateEntityClass(&fBandInstrumentOverlaySetMaracasDescriptor);
}
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetTrombone() {
  return fCreateEntityClass(&fBandInstrumentOverlaySetTromboneDescriptor);
}
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetWhistle() {
  return fCreateEntityClass(&fBandInstrumentOverlaySetWhistleDescriptor);
}
// The descriptor names no parent, so the light does not count as an instrument set and has its own
// settings function, even though both blocks are two nodes.
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySynthMainLight() {
  return fCreateEntityClass(&fBandInstrumentOverlaySynthMainLightDescriptor);
}

TECBandSelectionOverlaySetParameters* fBandSelectionOverlaySetSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBandSelectionOverlaySetParameters>(c, FENTCLASS_BANDSELECTIONOVERLAYSET);
}
// One view fits the instruments too because their structs begin with this one, at offset 0; a
// member placed ahead of `set` would break that.
TECBandInstrumentOverlaySetParameters* fBandInstrumentOverlaySetSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBandInstrumentOverlaySetParameters>(c, FENTCLASS_BANDINSTRUMENTOVERLAYSET);
}
// Unlike the sets made of nodes only, this block has a float in each cymbal, so its rows are
// written out: 3 * 5 for cymbals and 4 * 2 for pads make 23, besides the parent's two.
TECBandInstrumentOverlaySetDrumsParameters* fBandDrumsOverlaySettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBandInstrumentOverlaySetDrumsParameters>(c,
                                                                             FENTCLASS_BANDINSTRUMENTOVERLAYSETDRUMS);
}
TECBandInstrumentOverlaySetGuitarParameters* fBandGuitarOverlaySettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBandInstrumentOverlaySetGuitarParameters>(
      c, FENTCLASS_BANDINSTRUMENTOVERLAYSETGUITAR);
}
TECBandInstrumentOverlaySetHarmonicaParameters* fBandHarmonicaOverlaySettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBandInstrumentOverlaySetHarmonicaParameters>(
      c, FENTCLASS_BANDINSTRUMENTOVERLAYSETHARMONICA);
}
// Of the 15 nodes in this block the first 2 belong to the parent, which leaves 13 rows for the
// synth's own descriptor.
TECBandInstrumentOverlaySetSynthParameters* fBandSynthOverlaySettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBandInstrumentOverlaySetSynthParameters>(c,
                                                                             FENTCLASS_BANDINSTRUMENTOVERLAYSETSYNTH);
}
TECBandInstrumentOverlaySetMaracasParameters* fBandMaracasOverlaySettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBandInstrumentOverlaySetMaracasParameters>(
      c, FENTCLASS_BANDINSTRUMENTOVERLAYSETMARACAS);
}
// The texture in this block can be 0, so test it before use.
TECBandInstrumentOverlaySetTromboneParameters* fBandTromboneOverlaySettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBandInstrumentOverlaySetTromboneParameters>(
      c, FENTCLASS_BANDINSTRUMENTOVERLAYSETTROMBONE);
}
TECBandInstrumentOverlaySetWhistleParameters* fBandWhistleOverlaySettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBandInstrumentOverlaySetWhistleParameters>(
      c, FENTCLASS_BANDINSTRUMENTOVERLAYSETWHISTLE);
}
TECBandInstrumentOverlaySynthMainLightParameters* fBandSynthMainLightSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBandInstrumentOverlaySynthMainLightParameters>(
      c, FENTCLASS_BANDINSTRUMENTOVERLAYSYNTHMAINLIGHT);
}
