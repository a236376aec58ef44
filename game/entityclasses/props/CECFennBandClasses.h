// The band minigame's classes: "FennBand Character" (324), "FennBand
// Instrument" (314) and its eight instruments, which keep its values under
// defaults of their own (the drums, maracas and harp add the props their
// leader holds), and "FennBand Overlay Mesh" (277), which has no values. None
// stands on a prop class.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values.h"

// An id says nothing about an instrument's index: the drums are id 156 but index 7, the trombone
// id 91 but index 0.
constexpr EFEntityClassId FENTCLASS_FENNBANDCHARACTER = 324;
constexpr EFEntityClassId FENTCLASS_FENNBANDINSTRUMENT = 314;
constexpr EFEntityClassId FENTCLASS_FENNBANDINSTRUMENTDRUMS = 156;
constexpr EFEntityClassId FENTCLASS_FENNBANDINSTRUMENTMARACAS = 162;
constexpr EFEntityClassId FENTCLASS_FENNBANDINSTRUMENTSYNTH = 214;
constexpr EFEntityClassId FENTCLASS_FENNBANDINSTRUMENTTROMBONE = 91;
constexpr EFEntityClassId FENTCLASS_FENNBANDINSTRUMENTHARP = 122;
constexpr EFEntityClassId FENTCLASS_FENNBANDINSTRUMENTWHISTLE = 238;
constexpr EFEntityClassId FENTCLASS_FENNBANDINSTRUMENTGUITAR = 332;
constexpr EFEntityClassId FENTCLASS_FENNBANDINSTRUMENTHARMONICA = 145;
constexpr EFEntityClassId FENTCLASS_FENNBANDOVERLAYMESH = 277;

// Shared by the base instrument and the five instruments that add no values of their own; those
// with extra props carry a different signature.
constexpr uint32_t FENNBANDINSTRUMENT_SIGNATURE = 0xDB5E8574u;
constexpr uint32_t FENNBANDINSTRUMENT_ONEPROP_SIGNATURE = 0xC7B8D17Bu;  // the maracas and the harp

// The value table reaches these fields by offsetof, so a new field needs a row in
// fFennBandCharacterValues and a higher row count in the descriptor.
struct TECFennBandCharacterParameters {
  int32_t characterIndex;  // 0 to 2; 3 or more: never in the band
  TFNodeValue stageSpline;
  TFNodeValue altStageSpline;
  // Instrument 0 is 0x80000000 and instrument 7 is 0x01000000, so a star of both has 0x81000000;
  // the default 0 names none.
  uint32_t leaderInstruments;  // bit 31 - instrument index per instrument played as the star
  TFNodeValue homeSpline;
};

// Common start of the instruments' blocks. The larger blocks hold it as their first member, so the
// base table's offsets and the init hooks work on them unchanged.
struct TECFennBandInstrumentParameters {
  int32_t instrumentIndex;  // 0 to 7; 8 or more: never offered
  int32_t characterIndex;
  TFNodeValue cameraSplineGroup;
  // 0 for the maracas and the drums, 1 for the other six and for a plain instrument.
  int32_t musicPart;
  TFNodeValue playEffectA;
  TFNodeValue playEffectB;
  TFNodeValue hudOverlay;
};

// The base block has to stay first: a field placed before it would shift the base's values away
// from the offsets in fFennBandInstrumentValues.
struct TECFennBandInstrumentDrumsParameters {
  TECFennBandInstrumentParameters instrument;
  TFNodeValue leaderPropLeft;
  TFNodeValue leaderPropRight;
};

/// The maracas' and the harp's block.
struct TECFennBandInstrumentOnePropParameters {
  TECFennBandInstrumentParameters instrument;
  TFNodeValue leaderProp;
};

namespace band_rows {
using C = TECFennBandCharacterParameters;
using I = TECFennBandInstrumentParameters;
using D = TECFennBandInstrumentDrumsParameters;
using P = TECFennBandInstrumentOnePropParameters;
// Four-byte integer row with FBLEND_KEEP. The band's index and part numbers go through it, so they
// share one width and one blend mode.
constexpr TFValueDescriptor keptInt(size_t offset, int32_t value) { return fValueInt(offset, 4, value, FBLEND_KEEP); }
}  // namespace band_rows

// Rows follow the order of the struct's fields. A node row takes no default, while the integers
// and the bit mask start at 0.
inline constexpr TFValueDescriptor fFennBandCharacterValues[] = {
    band_rows::keptInt(offsetof(band_rows::C, characterIndex), 0),
    fValueNode(offsetof(band_rows::C, stageSpline)),
    fValueNode(offsetof(band_rows::C, altStageSpline)),
    fValueBits(offsetof(band_rows::C, leaderInstruments), 0),
    fValueNode(offsetof(band_rows::C, homeSpline)),
};
// A plain instrument starts as index 5, music part 1. The maracas have index 5 too, but their hook
// sets the part to 0; the other seven hooks put in another index.
inline constexpr TFValueDescriptor fFennBandInstrumentValues[] = {
    band_rows::keptInt(offsetof(band_rows::I, instrumentIndex), 5),
    band_rows::keptInt(offsetof(band_rows::I, characterIndex), 0),
    fValueNode(offsetof(band_rows::I, cameraSplineGroup)),
    band_rows::keptInt(offsetof(band_rows::I, musicPart), 1),
    fValueNode(offsetof(band_rows::I, playEffectA)),
    fValueNode(offsetof(band_rows::I, playEffectB)),
    fValueNode(offsetof(band_rows::I, hudOverlay)),
};
// Lists just the two added nodes; the seven base values stay in the parent's table. The offsets
// still count from the start of the whole drums block, not from the end of the base part.
inline constexpr TFValueDescriptor fFennBandInstrumentDrumsValues[] = {
    fValueNode(offsetof(band_rows::D, leaderPropLeft)),
    fValueNode(offsetof(band_rows::D, leaderPropRight)),
};
// Serves both the maracas and the harp, which share block type, table and signature and differ in
// id, names and init hook.
inline constexpr TFValueDescriptor fFennBandInstrumentOnePropValues[] = {
    fValueNode(offsetof(band_rows::P, leaderProp)),
};

/// Each instrument's own instrumentIndex and musicPart over the base's defaults.
void fInitBandTrombone(CFEntityClass*, uint8_t* parameters);
void fInitBandWhistle(CFEntityClass*, uint8_t* parameters);
void fInitBandGuitar(CFEntityClass*, uint8_t* parameters);
void fInitBandSynth(CFEntityClass*, uint8_t* parameters);
void fInitBandHarp(CFEntityClass*, uint8_t* parameters);
void fInitBandMaracas(CFEntityClass*, uint8_t* parameters);
void fInitBandHarmonica(CFEntityClass*, uint8_t* parameters);
void fInitBandDrums(CFEntityClass*, uint8_t* parameters);

namespace band_rows {
// Puts the function in the fourth slot and leaves the other three hooks null. Being constexpr, it
// lets the hook objects below be compile-time constants.
constexpr TFEntityClassHooks initOnly(void (*init)(CFEntityClass*, uint8_t*)) {
  return TFEntityClassHooks{nullptr, nullptr, nullptr, init};
}
// The hooks are named objects rather than temporaries because each descriptor takes the address of
// one in a constant expression, which needs static storage.
inline constexpr TFEntityClassHooks kTrombone = initOnly(fInitBandTrombone);
inline constexpr TFEntityClassHooks kWhistle = initOnly(fInitBandWhistle);
inline constexpr TFEntityClassHooks kGuitar = initOnly(fInitBandGuitar);
inline constexpr TFEntityClassHooks kSynth = initOnly(fInitBandSynth);
inline constexpr TFEntityClassHooks kHarp = initOnly(fInitBandHarp);
inline constexpr TFEntityClassHooks kMaracas = initOnly(fInitBandMaracas);
inline constexpr TFEntityClassHooks kHarmonica = initOnly(fInitBandHarmonica);
inline constexpr TFEntityClassHooks kDrums = initOnly(fInitBandDrums);
// No rows, yet the size is that of the full instrument block: the classes that use this add no
// fields but still hold the base's seven values.
constexpr TFValueLayout kNoValues{nullptr, 0, sizeof(I)};
}  // namespace band_rows

// With no parent, its five rows are all the values it has. The 5 is written by hand and has to
// follow the length of the table.
inline constexpr TFEntityClassDescriptor fFennBandCharacterDescriptor = fDescribeEntityClass(
    "FennBand Character", FENTCLASS_FENNBANDCHARACTER, nullptr, "CPropBandCharacter", 0x58EA5D42u,
    TFValueLayout{fFennBandCharacterValues, 5, sizeof(TECFennBandCharacterParameters)},
    sizeof(TECFennBandCharacterParameters));
// Parent of the eight instruments. It has no init hook, so the defaults of its table stand as they
// are.
inline constexpr TFEntityClassDescriptor fFennBandInstrumentDescriptor = fDescribeEntityClass(
    "FennBand Instrument", FENTCLASS_FENNBANDINSTRUMENT, nullptr, "CPropBandInstrument", FENNBANDINSTRUMENT_SIGNATURE,
    TFValueLayout{fFennBandInstrumentValues, 7, sizeof(TECFennBandInstrumentParameters)},
    sizeof(TECFennBandInstrumentParameters));
// Two rows on top of the parent's seven make nine values. The size appears twice, in the layout
// and as the block size, and both must name the derived struct, or the two props would fall
// outside the block.
inline constexpr TFEntityClassDescriptor fFennBandInstrumentDrumsDescriptor = fDescribeEntityClass(
    "FennBand Instrument Drums", FENTCLASS_FENNBANDINSTRUMENTDRUMS, &fFennBandInstrumentDescriptor,
    "CPropBandInstrumentDrums", 0x3C745A2Eu,
    TFValueLayout{fFennBandInstrumentDrumsValues, 2, sizeof(TECFennBandInstrumentDrumsParameters)},
    sizeof(TECFennBandInstrumentDrumsParameters), &band_rows::kDrums);
// The hook writes index 5, the same as the table's default, so what it really changes is the music
// part, from 1 to 0.
inline constexpr TFEntityClassDescriptor fFennBandInstrumentMaracasDescriptor = fDescribeEntityClass(
    "FennBand Instrument Maracas", FENTCLASS_FENNBANDINSTRUMENTMARACAS, &fFennBandInstrumentDescriptor,
    "CPropBandInstrumentMaracas", FENNBANDINSTRUMENT_ONEPROP_SIGNATURE,
    TFValueLayout{fFennBandInstrumentOnePropValues, 1, sizeof(TECFennBandInstrumentOnePropParameters)},
    sizeof(TECFennBandInstrumentOnePropParameters), &band_rows::kMaracas);
// With no rows of its own, its data differs from a plain instrument's just through the hook: index
// 3 in place of 5, with the music part left at 1.
inline constexpr TFEntityClassDescriptor fFennBandInstrumentSynthDescriptor = fDescribeEntityClass(
    "FennBand Instrument Synth", FENTCLASS_FENNBANDINSTRUMENTSYNTH, &fFennBandInstrumentDescriptor,
    "CPropBandInstrumentSynth", FENNBANDINSTRUMENT_SIGNATURE, band_rows::kNoValues,
    sizeof(TECFennBandInstrumentParameters), &band_rows::kSynth);
// Its index 0 is a real instrument, so 0 can't be used to mean that no instrument is set.
inline constexpr TFEntityClassDescriptor fFennBandInstrumentTromboneDescriptor = fDescribeEntityClass(
    "FennBand Instrument Trombone", FENTCLASS_FENNBANDINSTRUMENTTROMBONE, &fFennBandInstrumentDescriptor,
    "CPropBandInstrumentTrombone", FENNBANDINSTRUMENT_SIGNATURE, band_rows::kNoValues,
    sizeof(TECFennBandInstrumentParameters), &band_rows::kTrombone);
// Takes the same one-prop block as the maracas, but with index 4 and music part 1.
inline constexpr TFEntityClassDescriptor fFennBandInstrumentHarpDescriptor = fDescribeEntityClass(
    "FennBand Instrument Harp", FENTCLASS_FENNBANDINSTRUMENTHARP, &fFennBandInstrumentDescriptor,
    "CPropBandInstrumentHarp", FENNBANDINSTRUMENT_ONEPROP_SIGNATURE,
    TFValueLayout{fFennBandInstrumentOnePropValues, 1, sizeof(TECFennBandInstrumentOnePropParameters)},
    sizeof(TECFennBandInstrumentOnePropParameters), &band_rows::kHarp);
inline constexpr TFEntityClassDescriptor fFennBandInstrumentWhistleDescriptor = fDescribeEntityClass(
    "FennBand Instrument Whistle", FENTCLASS_FENNBANDINSTRUMENTWHISTLE, &fFennBandInstrumentDescriptor,
    "CPropBandInstrumentWhistle", FENNBANDINSTRUMENT_SIGNATURE, band_rows::kNoValues,
    sizeof(TECFennBandInstrumentParameters), &band_rows::kWhistle);
inline constexpr TFEntityClassDescriptor fFennBandInstrumentGuitarDescriptor = fDescribeEntityClass(
    "FennBand Instrument Guitar", FENTCLASS_FENNBANDINSTRUMENTGUITAR, &fFennBandInstrumentDescriptor,
    "CPropBandInstrumentGuitar", FENNBANDINSTRUMENT_SIGNATURE, band_rows::kNoValues,
    sizeof(TECFennBandInstrumentParameters), &band_rows::kGuitar);
// Reuses the base's block and signature. An instrument that gets a value of its own needs a block,
// a table and a signature to match, as the harp has.
inline constexpr TFEntityClassDescriptor fFennBandInstrumentHarmonicaDescriptor = fDescribeEntityClass(
    "FennBand Instrument Harmonica", FENTCLASS_FENNBANDINSTRUMENTHARMONICA, &fFennBandInstrumentDescriptor,
    "CPropBandInstrumentHarmonica", FENNBANDINSTRUMENT_SIGNATURE, band_rows::kNoValues,
    sizeof(TECFennBandInstrumentParameters), &band_rows::kHarmonica);
// No parent, no rows and a block size of 0: the descriptor ties the id to its runtime class name,
// and there are no parameters to read.
inline constexpr TFEntityClassDescriptor fFennBandOverlayMeshDescriptor = fDescribeEntityClass(
    "FennBand Overlay Mesh", FENTCLASS_FENNBANDOVERLAYMESH, nullptr, "CPropBandMeshOverlay", 0x00000000u,
    TFValueLayout{nullptr, 0, 0}, 0);
