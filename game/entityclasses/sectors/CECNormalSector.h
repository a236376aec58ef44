// The sector classes: "Normal Sector" (id 80), the settings of an ordinary
// sector, and "World Sector" (id 200), which the global sector "World" holds
// and which adds what belongs to the level as a whole. Both configure no
// node; their records are in game/core/SectorSettings.h, where the world
// modes read them.
#pragma once
#include <cstddef>

#include "game/core/SectorSettings.h"
#include "world/CFEntityClass.h"
#include "world/values_reader.h"

// Both factories are declared ahead of the descriptors because each depends on the other: a
// descriptor stores its factory's address, and the factory's body passes that descriptor to
// fCreateEntityClass.
CFEntityClass* EntityClassFactory_NormalSector();
CFEntityClass* EntityClassFactory_WorldSector();

/// The world sector's own defaults after its parent's: its wind applies unless a room or sector has its own.
void fInitWorldSectorClass(CFEntityClass* instance, uint8_t* parameters);
// The hooks are filled by position. The init function must stay in the fourth slot, and the three
// null slots before it leave the world sector with no other hook.
inline constexpr TFEntityClassHooks fWorldSectorHooks{nullptr, nullptr, nullptr, fInitWorldSectorClass};

namespace sector_rows {
using N = TECNormalSectorParameters;
using W = TECWorldSectorParameters;
// Start of nine consecutive floats. The rows below address them by byte offset in steps of 4, from
// +0 to +32, so the fifth float is at +16. Reordering the floats in the record would silently move
// each default to another setting.
constexpr size_t kWibble = offsetof(N, wibble);
// Same scheme as kWibble, but with eleven floats, from +0 to +40.
constexpr size_t kExcitement = offsetof(N, excitement);
// Describes a one-byte unsigned value, so a default has to lie in 0 to 255. Without a third
// argument the row uses FBLEND_KEEP, which suits switches; rows for amounts such as volumes and
// colours pass FBLEND_LERP instead.
constexpr TFValueDescriptor byteValue(size_t offset, int32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueUInt(offset, 1, uint32_t(value), blend);
}
// Byte offset of reverb slot r within the whole sector record, not within the array: slot 2 is the
// array's offset plus two slot sizes. The index is not checked; the table below uses 0 to 4.
constexpr size_t reverb(int r) { return offsetof(N, reverb) + size_t(r) * sizeof(TSectorReverb); }
// Expands to the five rows of one reverb slot: its switch, off by default, its type, and three
// parameter bytes that start at 0. The last row carries no comma, so the place of use supplies it.
// The helpers are written with their namespace because the macro is expanded outside sector_rows.
// It is undefined again after the tables, which keeps it out of files that include this header.
#define SECTOR_REVERB(r, type)                                                                  \
  sector_rows::byteValue(sector_rows::reverb(r) + offsetof(TSectorReverb, m_bEnabled), 0),        \
      fValueInt(sector_rows::reverb(r) + offsetof(TSectorReverb, m_nType), 4, type, FBLEND_KEEP), \
      sector_rows::byteValue(sector_rows::reverb(r) + offsetof(TSectorReverb, m_aucParams) + 0, 0, FBLEND_LERP), \
      sector_rows::byteValue(sector_rows::reverb(r) + offsetof(TSectorReverb, m_aucParams) + 1, 0, FBLEND_LERP), \
      sector_rows::byteValue(sector_rows::reverb(r) + offsetof(TSectorReverb, m_aucParams) + 2, 0, FBLEND_LERP)
}  // namespace sector_rows

// One row per value, giving its place in the record, its size, its default and, where passed, how
// it blends. Wind, wibble, music excitement and ambience all start switched off, although their
// amounts already have usable defaults. The four excitedVolume bytes start at 255. Reverb slot 0
// has type 0 and the other four have type 1, all disabled.
inline constexpr TFValueDescriptor fNormalSectorValues[] = {
    fValueResource(offsetof(sector_rows::N, texture), FRESCLIENT_TEXTURE, FVALUECLIENT_TEXTURE),
    sector_rows::byteValue(offsetof(sector_rows::N, windEnabled), 0),
    fValueFloat(offsetof(sector_rows::N, windDirection), 0.0f),
    fValueFloat(offsetof(sector_rows::N, windDirectionRange), 360.0f),
    fValueFloat(offsetof(sector_rows::N, windChangeRate), 1.0f),
    fValueFloat(offsetof(sector_rows::N, windMinStrength), 0.1f),
    fValueFloat(offsetof(sector_rows::N, windMaxStrength), 0.75f),
    sector_rows::byteValue(offsetof(sector_rows::N, wibbleEnabled), 0),
    fValueFloat(sector_rows::kWibble + 0, 0.1f),
    fValueFloat(sector_rows::kWibble + 4, 0.1f),
    fValueFloat(sector_rows::kWibble + 8, 1.0f),
    fValueFloat(sector_rows::kWibble + 12, 0.5f),
    fValueFloat(sector_rows::kWibble + 16, 5.0f),
    fValueFloat(sector_rows::kWibble + 20, 5.0f),
    fValueFloat(sector_rows::kWibble + 24, 0.03f),
    fValueFloat(sector_rows::kWibble + 28, 0.024f),
    fValueFloat(sector_rows::kWibble + 32, 1.0f),
    sector_rows::byteValue(offsetof(sector_rows::N, musicExcitement), 0),
    fValueFloat(sector_rows::kExcitement + 0, 50.0f),
    fValueFloat(sector_rows::kExcitement + 4, 2.0f),
    fValueFloat(sector_rows::kExcitement + 8, 2.0f),
    fValueFloat(sector_rows::kExcitement + 12, 1.0f),
    fValueFloat(sector_rows::kExcitement + 16, 10.0f),
    fValueFloat(sector_rows::kExcitement + 20, 100.0f),
    fValueFloat(sector_rows::kExcitement + 24, 0.0f),
    fValueFloat(sector_rows::kExcitement + 28, 60.0f),
    fValueFloat(sector_rows::kExcitement + 32, 10.0f),
    fValueFloat(sector_rows::kExcitement + 36, 2.0f),
    fValueFloat(sector_rows::kExcitement + 40, 2.0f),
    fValueInt(offsetof(sector_rows::N, excitementFlags) + 0, 1, 0, FBLEND_KEEP),
    fValueInt(offsetof(sector_rows::N, excitementFlags) + 1, 1, 0, FBLEND_KEEP),
    sector_rows::byteValue(offsetof(sector_rows::N, excitedVolume) + 0, 255, FBLEND_LERP),
    sector_rows::byteValue(offsetof(sector_rows::N, excitedVolume) + 1, 255, FBLEND_LERP),
    sector_rows::byteValue(offsetof(sector_rows::N, excitedVolume) + 2, 255, FBLEND_LERP),
    sector_rows::byteValue(offsetof(sector_rows::N, excitedVolume) + 3, 255, FBLEND_LERP),
    sector_rows::byteValue(offsetof(sector_rows::N, ambienceEnabled), 0),
    SECTOR_REVERB(0, 0),
    SECTOR_REVERB(1, 1),
    SECTOR_REVERB(2, 1),
    SECTOR_REVERB(3, 1),
    SECTOR_REVERB(4, 1),
};
// Guards the row count: 36 single rows and five reverb slots of five rows each make 61. It catches
// a dropped or extra row at compile time, but not a wrong offset or default, so those need
// checking by hand.
static_assert(sizeof fNormalSectorValues / sizeof fNormalSectorValues[0] == 61,
              "the normal sector has 62 values: the texture and its deploy location one row");

// Only the values the world sector adds; the parent's rows are not repeated here. A node row with
// a second argument has that id as its default. Widths differ between similar settings:
// musicVolume is four floats, hence the steps of 4, while bloomColour is four single bytes and
// bloomValue two 16-bit numbers at +0 and +2. A default such as 256 fits bloomValue but would not
// fit a byte row.
inline constexpr TFValueDescriptor fWorldSectorValues[] = {
    fValueNode(offsetof(sector_rows::W, playerCameraNode), 0x89335B6Eu),  // the node named "camera"
    fValueNode(offsetof(sector_rows::W, defaultCameraNode)),
    fValueNode(offsetof(sector_rows::W, focusNode), 0x6400C3ACu),
    fValueNode(offsetof(sector_rows::W, lightingRigNode), 0x116E4DC0u),
    fValueNode(offsetof(sector_rows::W, characterLightNode), 0xEDD36AC4u),
    fValueInt(offsetof(sector_rows::W, gameType), 4, 1, FBLEND_KEEP),
    sector_rows::byteValue(offsetof(sector_rows::W, driveStateFlag), 1),
    sector_rows::byteValue(offsetof(sector_rows::W, driveCheckpointFlag), 0, FBLEND_LERP),
    fValueFloat(offsetof(sector_rows::W, raceTime), 60.0f),
    fValueNode(offsetof(sector_rows::W, driveNode)),
    fValueNode(offsetof(sector_rows::W, splineTravelNode)),
    fValueNode(offsetof(sector_rows::W, startRoom)),
    fValueNode(offsetof(sector_rows::W, platformNode)),
    fValueNode(offsetof(sector_rows::W, introCutsceneNode)),
    fValueActionList(offsetof(sector_rows::W, levelActions)),
    fValueToken(offsetof(sector_rows::W, musicPackage), sizeof(sector_rows::W::musicPackage), ""),
    fValueHex8(offsetof(sector_rows::W, musicTrack), 0, FBLEND_KEEP),
    fValueFloat(offsetof(sector_rows::W, musicVolume) + 0, 255.0f),
    fValueFloat(offsetof(sector_rows::W, musicVolume) + 4, 255.0f),
    fValueFloat(offsetof(sector_rows::W, musicVolume) + 8, 255.0f),
    fValueFloat(offsetof(sector_rows::W, musicVolume) + 12, 255.0f),
    fValueInt(offsetof(sector_rows::W, levelReference), 4, 0, FBLEND_KEEP),
    fValueFloat(offsetof(sector_rows::W, bloomFactor), 0.0f),
    sector_rows::byteValue(offsetof(sector_rows::W, bloomColour) + 0, 180, FBLEND_LERP),
    sector_rows::byteValue(offsetof(sector_rows::W, bloomColour) + 1, 180, FBLEND_LERP),
    sector_rows::byteValue(offsetof(sector_rows::W, bloomColour) + 2, 180, FBLEND_LERP),
    sector_rows::byteValue(offsetof(sector_rows::W, bloomColour) + 3, 255, FBLEND_LERP),
    sector_rows::byteValue(offsetof(sector_rows::W, bloomCount), 3, FBLEND_LERP),
    fValueUInt(offsetof(sector_rows::W, bloomValue) + 0, 2, 256),
    fValueUInt(offsetof(sector_rows::W, bloomValue) + 2, 2, 224),
    fValueStringTable(offsetof(sector_rows::W, levelStringTable)),
    fValueStringTable(offsetof(sector_rows::W, speechStringTable)),
    sector_rows::byteValue(offsetof(sector_rows::W, loadSpeechGroup), 0),
    fValueInt(offsetof(sector_rows::W, speechGroup), 4, 0, FBLEND_KEEP),
    sector_rows::byteValue(offsetof(sector_rows::W, lock30Fps), 1),
    fValueNode(offsetof(sector_rows::W, controllerHelpNode)),
};
// Counts the added rows only, without the parent's 61. Any row added above needs this number
// changed with it.
static_assert(sizeof fWorldSectorValues / sizeof fWorldSectorValues[0] == 36,
              "the world sector adds 38 values: each string table and its deploy location one row");
#undef SECTOR_REVERB

// Has no parent and no hooks, so its defaults come from the rows alone. The layout and the size
// must name the same record type; changing one without the other would describe a block of the
// wrong size.
inline constexpr TFEntityClassDescriptor fNormalSectorDescriptor = fDescribeEntityClass(
    "Normal Sector", FENTCLASS_NORMALSECTOR, nullptr, nullptr, 0x5811A249u,
    fCompiledValueLayout<fNormalSectorValues, TECNormalSectorParameters>(), sizeof(TECNormalSectorParameters),
    nullptr, EntityClassFactory_NormalSector);
// Points at the normal sector as its parent, so that descriptor has to be defined first. The
// parent's record is embedded in this one as "normal", which lets the init hook reach windEnabled
// through the larger record. Being inline, each descriptor is one object across the program, so
// the parent's address is the same in every file.
inline constexpr TFEntityClassDescriptor fWorldSectorDescriptor = fDescribeEntityClass(
    "World Sector", FENTCLASS_WORLDSECTOR, &fNormalSectorDescriptor, nullptr, 0x401E20C4u,
    fCompiledValueLayout<fWorldSectorValues, TECWorldSectorParameters>(), sizeof(TECWorldSectorParameters),
    &fWorldSectorHooks, EntityClassFactory_WorldSector);
