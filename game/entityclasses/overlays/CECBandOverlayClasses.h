// The band game's overlay sets: "Band Selection Overlay Set" (id 236), the
// instrument and track choice; the value-less "Band Instrument Overlay
// Strings" (118); "Band Instrument OverlaySet" (259), the strings overlay and
// the pointer reticule that each instrument's HUD starts with, and its eight
// instruments (drums 79, guitar 102, harmonica 374, harp 317, synth 300,
// maracas 132, trombone 190, whistle 209); and the synth's level light, "Band
// Instrument Overlay Synth Main Light" (349), two overlays on a class of its
// own. Almost every value names another overlay of the band world, found at
// fix-up; the trombone alone holds a texture.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_BANDSELECTIONOVERLAYSET = 236;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSTRINGS = 118;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSET = 259;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSETDRUMS = 79;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSETGUITAR = 102;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSETHARMONICA = 374;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSETHARP = 317;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSETSYNTH = 300;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSETMARACAS = 132;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSETTROMBONE = 190;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSETWHISTLE = 209;
constexpr EFEntityClassId FENTCLASS_BANDINSTRUMENTOVERLAYSYNTHMAINLIGHT = 349;

// The instrument sets and the synth's light write two node CRCs under one signature.
constexpr uint32_t BANDOVERLAY_TWO_NODES_SIGNATURE = 0xBC1921D3u;
constexpr int BANDOVERLAY_INSTRUMENTS = 8;

struct TECBandSelectionOverlaySetParameters {
  TFNodeValue instructionsText;
  TFNodeValue trackName;
  TFNodeValue trackNameCompanion;       // shown and hidden with the track name
  TFNodeValue instrumentName;
  TFNodeValue instrumentNameCompanion;  // shown and hidden with the instrument name
  TFNodeValue leftArrow;
  TFNodeValue rightArrow;
  TFNodeValue instructionPanels[BANDOVERLAY_INSTRUMENTS];  // in instrument order
  TFNodeValue glowFrameA;        // first half of the glow cycle
  TFNodeValue glowFrameASecond;  // second half
  TFNodeValue glowFrameB;
  TFNodeValue glowFrameBSecond;
  TFNodeValue glow;              // fades out over the first half and in over the second
};

struct TECBandInstrumentOverlaySetParameters {
  TFNodeValue strings;   // the strings overlay the guitar and the harp pluck
  TFNodeValue reticule;  // the band reticule overlay shown with the set
};

struct TECBandCymbalOverlays {
  TFNodeValue rest;
  TFNodeValue stroke;
  TFNodeValue tilt;    // turned to -tiltAngle, +tiltAngle or 0 for a stroke
  TFNodeValue flash;
  float tiltAngle;     // in the overlay's orientation unit
};
struct TECBandPadOverlays {
  TFNodeValue idle;
  TFNodeValue hit;
};
struct TECBandInstrumentOverlaySetDrumsParameters {
  TECBandInstrumentOverlaySetParameters set;
  TECBandCymbalOverlays cymbals[3];
  TECBandPadOverlays pads[4];
};

struct TECBandInstrumentOverlaySetGuitarParameters {
  TECBandInstrumentOverlaySetParameters set;
  TFNodeValue fingerMarkers[3];  // by hand pose
  TFNodeValue thumbMarkers[3];
  TFNodeValue chords[3];
};

struct TECBandInstrumentOverlaySetHarmonicaParameters {
  TECBandInstrumentOverlaySetParameters set;
  TFNodeValue pictures[3];  // by the harmonica's playing state
  TFNodeValue unread;       // resolved; the harmonica's HUD reads nothing of it
  TFNodeValue holeLight;
};

/// A control drawn as one of two pictures.
struct TECBandOverlayPair {
  TFNodeValue state0;
  TFNodeValue state1;
};
struct TECBandInstrumentOverlaySetSynthParameters {
  TECBandInstrumentOverlaySetParameters set;
  TECBandOverlayPair joystick;
  TECBandOverlayPair selectors[3];
  TECBandOverlayPair mode;  // both hidden for a mode of 2 or more
  TFNodeValue dials[2];     // mesh overlays turned by the synth's two control values
  TFNodeValue mainLight;    // the synth's level light
};

struct TECBandInstrumentOverlaySetMaracasParameters {
  TECBandInstrumentOverlaySetParameters set;
  TFNodeValue left;
  TFNodeValue right;
};

struct TECBandInstrumentOverlaySetTromboneParameters {
  TECBandInstrumentOverlaySetParameters set;
  TFNodeValue unread;       // resolved; the trombone's HUD reads nothing of it
  TFResourceValue texture;  // 0: no client
};

struct TECBandInstrumentOverlaySetWhistleParameters {
  TECBandInstrumentOverlaySetParameters set;
  TFNodeValue head;  // its placed height places the other two
  TFNodeValue plungerEnd;
  TFNodeValue plungerRod;
};

struct TECBandInstrumentOverlaySynthMainLightParameters {
  TFNodeValue red;    // shown unless the level is 0
  TFNodeValue green;  // shown at level 1 only
};

CFEntityClass* EntityClassFactory_BandSelectionOverlaySet();
CFEntityClass* EntityClassFactory_BandInstrumentOverlayStrings();
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySet();
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetDrums();
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetGuitar();
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetHarmonica();
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetHarp();
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetSynth();
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetMaracas();
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetTrombone();
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySetWhistle();
CFEntityClass* EntityClassFactory_BandInstrumentOverlaySynthMainLight();

namespace band_overlay_rows {
/// N node rows over consecutive node values from `first`.
template <size_t N>
constexpr std::array<TFValueDescriptor, N> nodes(size_t first) {
  std::array<TFValueDescriptor, N> rows{};
  for (size_t i = 0; i < N; ++i) rows[i] = fValueNode(first + i * sizeof(TFNodeValue));
  return rows;
}
/// The rows of a block whose values from `first` on are all nodes, to its end.
template <class Block>
constexpr size_t nodesFrom(size_t first) {
  return (sizeof(Block) - first) / sizeof(TFNodeValue);
}
template <class Block, size_t First>
inline constexpr std::array<TFValueDescriptor, nodesFrom<Block>(First)> kNodesToEnd =
    nodes<nodesFrom<Block>(First)>(First);
template <class Block, size_t N>
constexpr TFValueLayout layout(const std::array<TFValueDescriptor, N>& rows) {
  return {rows.data(), int(N), uint32_t(sizeof(Block))};
}

using S = TECBandSelectionOverlaySetParameters;
using I = TECBandInstrumentOverlaySetParameters;
using D = TECBandInstrumentOverlaySetDrumsParameters;
using G = TECBandInstrumentOverlaySetGuitarParameters;
using H = TECBandInstrumentOverlaySetHarmonicaParameters;
using Y = TECBandInstrumentOverlaySetSynthParameters;
using M = TECBandInstrumentOverlaySetMaracasParameters;
using T = TECBandInstrumentOverlaySetTromboneParameters;
using W = TECBandInstrumentOverlaySetWhistleParameters;
using L = TECBandInstrumentOverlaySynthMainLightParameters;
static_assert(sizeof(S) == 20 * sizeof(TFNodeValue) && sizeof(I) == 2 * sizeof(TFNodeValue) &&
                  sizeof(G) == 11 * sizeof(TFNodeValue) && sizeof(H) == 7 * sizeof(TFNodeValue) &&
                  sizeof(Y) == 15 * sizeof(TFNodeValue) && sizeof(M) == 4 * sizeof(TFNodeValue) &&
                  sizeof(W) == 5 * sizeof(TFNodeValue) && sizeof(L) == 2 * sizeof(TFNodeValue),
              "the sets of nodes only are nodes end to end");

/// The drums' own rows: each cymbal's four overlays and tilt angle, then each pad's two overlays.
constexpr std::array<TFValueDescriptor, 23> drumRows() {
  std::array<TFValueDescriptor, 23> rows{};
  size_t r = 0;
  for (size_t c = 0; c < 3; ++c) {
    const size_t at = offsetof(D, cymbals) + c * sizeof(TECBandCymbalOverlays);
    rows[r++] = fValueNode(at + offsetof(TECBandCymbalOverlays, rest));
    rows[r++] = fValueNode(at + offsetof(TECBandCymbalOverlays, stroke));
    rows[r++] = fValueNode(at + offsetof(TECBandCymbalOverlays, tilt));
    rows[r++] = fValueNode(at + offsetof(TECBandCymbalOverlays, flash));
    rows[r++] = fValueFloat(at + offsetof(TECBandCymbalOverlays, tiltAngle), 5.0f);
  }
  for (size_t p = 0; p < 4; ++p) {
    const size_t at = offsetof(D, pads) + p * sizeof(TECBandPadOverlays);
    rows[r++] = fValueNode(at + offsetof(TECBandPadOverlays, idle));
    rows[r++] = fValueNode(at + offsetof(TECBandPadOverlays, hit));
  }
  return rows;
}
inline constexpr std::array<TFValueDescriptor, 23> kDrums = drumRows();
inline constexpr std::array<TFValueDescriptor, 2> kTrombone = {
    fValueNode(offsetof(T, unread)),
    fValueSharedResource(offsetof(T, texture), FRESCLIENT_TEXTURE),
};
}  // namespace band_overlay_rows

inline constexpr TFEntityClassDescriptor fBandSelectionOverlaySetDescriptor = fDescribeEntityClass(
    "Band Selection Overlay Set", FENTCLASS_BANDSELECTIONOVERLAYSET, nullptr, "CBandSelectionOverlaySet", 0x5C219A8Bu,
    band_overlay_rows::layout<band_overlay_rows::S>(band_overlay_rows::kNodesToEnd<band_overlay_rows::S, 0>),
    sizeof(band_overlay_rows::S), nullptr, EntityClassFactory_BandSelectionOverlaySet);
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlayStringsDescriptor = fDescribeEntityClass(
    "Band Instrument Overlay Strings", FENTCLASS_BANDINSTRUMENTOVERLAYSTRINGS, nullptr, "CBandStringOverlay", 0,
    TFValueLayout{nullptr, 0, 0}, 0, nullptr, EntityClassFactory_BandInstrumentOverlayStrings);
// Only its eight instruments are made from world files: no node factory is registered under its node class.
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlaySetDescriptor = fDescribeEntityClass(
    "Band Instrument OverlaySet", FENTCLASS_BANDINSTRUMENTOVERLAYSET, nullptr, "CBandInstrumentOverlaySet",
    BANDOVERLAY_TWO_NODES_SIGNATURE,
    band_overlay_rows::layout<band_overlay_rows::I>(band_overlay_rows::kNodesToEnd<band_overlay_rows::I, 0>),
    sizeof(band_overlay_rows::I), nullptr, EntityClassFactory_BandInstrumentOverlaySet);
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlaySetDrumsDescriptor = fDescribeEntityClass(
    "Band Instrument OverlaySet Drums", FENTCLASS_BANDINSTRUMENTOVERLAYSETDRUMS, &fBandInstrumentOverlaySetDescriptor,
    "CBandInstrumentOverlaySetDrums", 0xB4A73BB4u,
    band_overlay_rows::layout<band_overlay_rows::D>(band_overlay_rows::kDrums), sizeof(band_overlay_rows::D),
    nullptr, EntityClassFactory_BandInstrumentOverlaySetDrums);
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlaySetGuitarDescriptor = fDescribeEntityClass(
    "Band Instrument OverlaySet Guitar", FENTCLASS_BANDINSTRUMENTOVERLAYSETGUITAR,
    &fBandInstrumentOverlaySetDescriptor, "CBandInstrumentOverlaySetGuitar", 0xB55B6B45u,
    band_overlay_rows::layout<band_overlay_rows::G>(
        band_overlay_rows::kNodesToEnd<band_overlay_rows::G, offsetof(band_overlay_rows::G, fingerMarkers)>),
    sizeof(band_overlay_rows::G), nullptr, EntityClassFactory_BandInstrumentOverlaySetGuitar);
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlaySetHarmonicaDescriptor = fDescribeEntityClass(
    "Band Instrument OverlaySet Harmonica", FENTCLASS_BANDINSTRUMENTOVERLAYSETHARMONICA,
    &fBandInstrumentOverlaySetDescriptor, "CBandInstrumentOverlaySetHarmonica", 0x885A7A1Du,
    band_overlay_rows::layout<band_overlay_rows::H>(
        band_overlay_rows::kNodesToEnd<band_overlay_rows::H, offsetof(band_overlay_rows::H, pictures)>),
    sizeof(band_overlay_rows::H), nullptr, EntityClassFactory_BandInstrumentOverlaySetHarmonica);
// Its parent's two values and nothing more, under the parent's signature.
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlaySetHarpDescriptor = fDescribeEntityClass(
    "Band Instrument OverlaySet Harp", FENTCLASS_BANDINSTRUMENTOVERLAYSETHARP, &fBandInstrumentOverlaySetDescriptor,
    "CBandInstrumentOverlaySetHarp", BANDOVERLAY_TWO_NODES_SIGNATURE,
    TFValueLayout{nullptr, 0, sizeof(band_overlay_rows::I)}, sizeof(band_overlay_rows::I), nullptr,
    EntityClassFactory_BandInstrumentOverlaySetHarp);
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlaySetSynthDescriptor = fDescribeEntityClass(
    "Band Instrument OverlaySet Synth", FENTCLASS_BANDINSTRUMENTOVERLAYSETSYNTH, &fBandInstrumentOverlaySetDescriptor,
    "CBandInstrumentOverlaySetSynth", 0x8706271Bu,
    band_overlay_rows::layout<band_overlay_rows::Y>(
        band_overlay_rows::kNodesToEnd<band_overlay_rows::Y, offsetof(band_overlay_rows::Y, joystick)>),
    sizeof(band_overlay_rows::Y), nullptr, EntityClassFactory_BandInstrumentOverlaySetSynth);
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlaySetMaracasDescriptor = fDescribeEntityClass(
    "Band Instrument OverlaySet Maracas", FENTCLASS_BANDINSTRUMENTOVERLAYSETMARACAS,
    &fBandInstrumentOverlaySetDescriptor, "CBandInstrumentOverlaySetMaracas", 0x7396F148u,
    band_overlay_rows::layout<band_overlay_rows::M>(
        band_overlay_rows::kNodesToEnd<band_overlay_rows::M, offsetof(band_overlay_rows::M, left)>),
    sizeof(band_overlay_rows::M), nullptr, EntityClassFactory_BandInstrumentOverlaySetMaracas);
// Its texture is held as a reference to an equal client of the world, else one of its own; unregistering
// releases it and clears the pointer whatever the release leaves.
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlaySetTromboneDescriptor = fDescribeEntityClass(
    "Band Instrument OverlaySet Trombone", FENTCLASS_BANDINSTRUMENTOVERLAYSETTROMBONE,
    &fBandInstrumentOverlaySetDescriptor, "CBandInstrumentOverlaySetTrombone", 0xCF8CD991u,
    band_overlay_rows::layout<band_overlay_rows::T>(band_overlay_rows::kTrombone), sizeof(band_overlay_rows::T),
    nullptr, EntityClassFactory_BandInstrumentOverlaySetTrombone);
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlaySetWhistleDescriptor = fDescribeEntityClass(
    "Band Instrument OverlaySet Whistle", FENTCLASS_BANDINSTRUMENTOVERLAYSETWHISTLE,
    &fBandInstrumentOverlaySetDescriptor, "CBandInstrumentOverlaySetWhistle", 0x334B22C1u,
    band_overlay_rows::layout<band_overlay_rows::W>(
        band_overlay_rows::kNodesToEnd<band_overlay_rows::W, offsetof(band_overlay_rows::W, head)>),
    sizeof(band_overlay_rows::W), nullptr, EntityClassFactory_BandInstrumentOverlaySetWhistle);
// Not an instrument set, though its record is laid out and signed like one.
inline constexpr TFEntityClassDescriptor fBandInstrumentOverlaySynthMainLightDescriptor = fDescribeEntityClass(
    "Band Instrument Overlay Synth Main Light", FENTCLASS_BANDINSTRUMENTOVERLAYSYNTHMAINLIGHT, nullptr,
    "CBandSynthLEDLightOverlay", BANDOVERLAY_TWO_NODES_SIGNATURE,
    band_overlay_rows::layout<band_overlay_rows::L>(band_overlay_rows::kNodesToEnd<band_overlay_rows::L, 0>),
    sizeof(band_overlay_rows::L), nullptr, EntityClassFactory_BandInstrumentOverlaySynthMainLight);

/// The selection HUD's values of a class of id 236, else null (null is allowed).
TECBandSelectionOverlaySetParameters* fBandSelectionOverlaySetSettings(CFEntityClass* c);
/// The two values every instrument set starts with, of a class of id 259 or one of its instruments, else null.
TECBandInstrumentOverlaySetParameters* fBandInstrumentOverlaySetSettings(CFEntityClass* c);
/// An instrument's values, of a class of that instrument's id, else null.
TECBandInstrumentOverlaySetDrumsParameters* fBandDrumsOverlaySettings(CFEntityClass* c);
TECBandInstrumentOverlaySetGuitarParameters* fBandGuitarOverlaySettings(CFEntityClass* c);
TECBandInstrumentOverlaySetHarmonicaParameters* fBandHarmonicaOverlaySettings(CFEntityClass* c);
TECBandInstrumentOverlaySetSynthParameters* fBandSynthOverlaySettings(CFEntityClass* c);
TECBandInstrumentOverlaySetMaracasParameters* fBandMaracasOverlaySettings(CFEntityClass* c);
TECBandInstrumentOverlaySetTromboneParameters* fBandTromboneOverlaySettings(CFEntityClass* c);
TECBandInstrumentOverlaySetWhistleParameters* fBandWhistleOverlaySettings(CFEntityClass* c);
/// The synth light's values of a class of id 349, else null.
TECBandInstrumentOverlaySynthMainLightParameters* fBandSynthMainLightSettings(CFEntityClass* c);
