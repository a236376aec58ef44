// The classes the pause world's nodes carry: the animated backdrop "Pause
// Menu Texture Box" (198), the list-page binding "Pause Menu Screen Sector"
// (253), the keyboard "Character Entry Overlay Set" (254), the menu list
// "Pause Menu Group" (356) and the countdown texts "321Go Overlay" (368).
// None has a parent class.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_PAUSEMENUTEXTUREBOX = 198;
constexpr EFEntityClassId FENTCLASS_PAUSEMENUSCREENSECTOR = 253;
constexpr EFEntityClassId FENTCLASS_CHARACTERENTRYOVERLAYSET = 254;
constexpr EFEntityClassId FENTCLASS_PAUSEMENUGROUP = 356;
constexpr EFEntityClassId FENTCLASS_321GOOVERLAY = 368;

struct TECPauseMenuTextureBoxParameters {
  TFTextureClientValue texture;  // the two scrolling bands
  int32_t textureDeploy;
  float scrollSpeed;             // texture widths per second
  uint8_t band0[4];              // red, green, blue, alpha (the alpha scaled by the panel fade)
  uint8_t band1[4];
};

struct TECPauseMenuScreenSectorParameters {
  TFNodeValue list;       // the page's CPauseOverlayMenu
  TFNodeValue highlight;  // the bar that follows the selected item
};

struct TECCharacterEntryOverlaySetParameters {
  TFNodeValue templateLetter;  // string overlay: grid cell 0 or slot 0
  int32_t layout;              // 0 a grid of letters, any other value a row of 8 cycling slots
  TFNodeValue cursor;
  int8_t columns;              // the grid needs at least 1
  uint8_t firstCharacter;
  uint8_t lastCharacter;
  float spacingX;              // added to the template's width
  float spacingY;
};

struct TECPauseMenuGroupParameters {
  uint8_t unusedByte;
  float unusedA;
  float unusedB;
  TFTextureClientValue selectedTexture;  // of a selected item's texture overlay
  int32_t selectedDeploy;
  TFTextureClientValue unselectedTexture;
  int32_t unselectedDeploy;
  float glyphIntensity;                  // of the button glyphs in the items' texts
};

struct TEC321GoOverlayParameters {
  TFNodeValue text;     // the string overlay that shows the step text
  uint32_t words[8];    // odd ones the string ids of three, two, one, go; even ones kept
};

CFEntityClass* EntityClassFactory_PauseMenuTextureBox();
CFEntityClass* EntityClassFactory_PauseMenuScreenSector();
CFEntityClass* EntityClassFactory_CharacterEntryOverlaySet();
CFEntityClass* EntityClassFactory_PauseMenuGroup();
CFEntityClass* EntityClassFactory_321GoOverlay();

/// The parameters of an instance of exactly class `id` of this file, or null.
void* fPauseMenuClassSettings(CFEntityClass* instance, EFEntityClassId id);

namespace pause_rows {
using B = TECPauseMenuTextureBoxParameters;
using C = TECCharacterEntryOverlaySetParameters;
using G = TECPauseMenuGroupParameters;
using T = TEC321GoOverlayParameters;
constexpr TFValueDescriptor colour(size_t offset, uint32_t value) { return fValueUInt(offset, 1, value, FBLEND_LERP); }
constexpr TFValueDescriptor word(size_t offset) { return fValueHex8(offset, 0, FBLEND_KEEP); }
}  // namespace pause_rows

#define PR pause_rows
inline constexpr TFValueDescriptor fPauseMenuTextureBoxValues[] = {
    fValueTextureClient(offsetof(PR::B, texture), offsetof(PR::B, textureDeploy)),
    fValueInt(offsetof(PR::B, textureDeploy), 4, 4, FBLEND_KEEP),
    fValueFloat(offsetof(PR::B, scrollSpeed), 0.15f),
    PR::colour(offsetof(PR::B, band0) + 0, 40),
    PR::colour(offsetof(PR::B, band0) + 1, 109),
    PR::colour(offsetof(PR::B, band0) + 2, 126),
    PR::colour(offsetof(PR::B, band0) + 3, 63),
    PR::colour(offsetof(PR::B, band1) + 0, 41),
    PR::colour(offsetof(PR::B, band1) + 1, 125),
    PR::colour(offsetof(PR::B, band1) + 2, 61),
    PR::colour(offsetof(PR::B, band1) + 3, 63),
};

inline constexpr TFValueDescriptor fPauseMenuScreenSectorValues[] = {
    fValueNode(offsetof(TECPauseMenuScreenSectorParameters, list)),
    fValueNode(offsetof(TECPauseMenuScreenSectorParameters, highlight)),
};

inline constexpr TFValueDescriptor fCharacterEntryOverlaySetValues[] = {
    fValueNode(offsetof(PR::C, templateLetter)),
    fValueInt(offsetof(PR::C, layout), 4, 1, FBLEND_KEEP),
    fValueNode(offsetof(PR::C, cursor)),
    fValueInt(offsetof(PR::C, columns), 1, 0),
    fValueUInt(offsetof(PR::C, firstCharacter), 1, 'A'),
    fValueUInt(offsetof(PR::C, lastCharacter), 1, 'Z'),
    fValueFloat(offsetof(PR::C, spacingX), 5.0f),
    fValueFloat(offsetof(PR::C, spacingY), 5.0f),
};

inline constexpr TFValueDescriptor fPauseMenuGroupValues[] = {
    fValueUInt(offsetof(PR::G, unusedByte), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(PR::G, unusedA), 1.0f),
    fValueFloat(offsetof(PR::G, unusedB), 1.0f),
    fValueTextureClient(offsetof(PR::G, selectedTexture), offsetof(PR::G, selectedDeploy)),
    fValueInt(offsetof(PR::G, selectedDeploy), 4, 4, FBLEND_KEEP),
    fValueTextureClient(offsetof(PR::G, unselectedTexture), offsetof(PR::G, unselectedDeploy)),
    fValueInt(offsetof(PR::G, unselectedDeploy), 4, 4, FBLEND_KEEP),
    fValueFloat(offsetof(PR::G, glyphIntensity), 40.0f),
};

inline constexpr TFValueDescriptor f321GoOverlayValues[] = {
    fValueNode(offsetof(PR::T, text)),
    PR::word(offsetof(PR::T, words) + 0),  PR::word(offsetof(PR::T, words) + 4),
    PR::word(offsetof(PR::T, words) + 8),  PR::word(offsetof(PR::T, words) + 12),
    PR::word(offsetof(PR::T, words) + 16), PR::word(offsetof(PR::T, words) + 20),
    PR::word(offsetof(PR::T, words) + 24), PR::word(offsetof(PR::T, words) + 28),
};
#undef PR

#define PAUSE_MENU_LAYOUT(values, record) \
  TFValueLayout{values, int(sizeof values / sizeof values[0]), sizeof(record)}, sizeof(record)

inline constexpr TFEntityClassDescriptor fPauseMenuTextureBoxDescriptor = fDescribeEntityClass(
    "Pause Menu Texture Box", FENTCLASS_PAUSEMENUTEXTUREBOX, nullptr, "COverlayPauseMenuTextureBox", 0xEA40B0AFu,
    PAUSE_MENU_LAYOUT(fPauseMenuTextureBoxValues, TECPauseMenuTextureBoxParameters), nullptr,
    EntityClassFactory_PauseMenuTextureBox);
inline constexpr TFEntityClassDescriptor fPauseMenuScreenSectorDescriptor = fDescribeEntityClass(
    "Pause Menu Screen Sector", FENTCLASS_PAUSEMENUSCREENSECTOR, nullptr, nullptr, 0xBC1921D3u,
    PAUSE_MENU_LAYOUT(fPauseMenuScreenSectorValues, TECPauseMenuScreenSectorParameters), nullptr,
    EntityClassFactory_PauseMenuScreenSector);
inline constexpr TFEntityClassDescriptor fCharacterEntryOverlaySetDescriptor = fDescribeEntityClass(
    "Character Entry Overlay Set", FENTCLASS_CHARACTERENTRYOVERLAYSET, nullptr, "COverlayCharacterEntry", 0x00C38277u,
    PAUSE_MENU_LAYOUT(fCharacterEntryOverlaySetValues, TECCharacterEntryOverlaySetParameters), nullptr,
    EntityClassFactory_CharacterEntryOverlaySet);
inline constexpr TFEntityClassDescriptor fPauseMenuGroupDescriptor = fDescribeEntityClass(
    "Pause Menu Group", FENTCLASS_PAUSEMENUGROUP, nullptr, "CPauseOverlayMenu", 0x10D8F6E2u,
    PAUSE_MENU_LAYOUT(fPauseMenuGroupValues, TECPauseMenuGroupParameters), nullptr,
    EntityClassFactory_PauseMenuGroup);
inline constexpr TFEntityClassDescriptor f321GoOverlayDescriptor = fDescribeEntityClass(
    "321Go Overlay", FENTCLASS_321GOOVERLAY, nullptr, nullptr, 0x53A6026Du,
    PAUSE_MENU_LAYOUT(f321GoOverlayValues, TEC321GoOverlayParameters), nullptr, EntityClassFactory_321GoOverlay);
#undef PAUSE_MENU_LAYOUT
