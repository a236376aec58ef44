// The classes the front-end world's nodes carry: the menu bubble "Prop
// FrontEnd Menu Bubble" (140) and its locked form "Prop Locked Frontend Menu
// Bubble" (75), the bent bubble label "Overlay FrontEnd Bubble Label" (182),
// the pulsing backdrop "FullFrontEndOverlay" (223), the bubble ring "Group
// FrontEnd Menu" (370) and the "Selectable Character" (329) the character
// selection offers. The locked bubble's parent is the menu bubble; the
// selectable character is a game object; the others stand on no class.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECPropBase.h"
#include "world/CFEntityClass.h"

// The accessors compare these ids with classId before they cast a parameter block. A locked bubble
// carries 75, not its parent's 140, so a test for 140 alone misses it.
constexpr EFEntityClassId FENTCLASS_PROPFRONTENDMENUBUBBLE = 140;
constexpr EFEntityClassId FENTCLASS_PROPLOCKEDFRONTENDMENUBUBBLE = 75;
constexpr EFEntityClassId FENTCLASS_OVERLAYFRONTENDBUBBLELABEL = 182;
constexpr EFEntityClassId FENTCLASS_FULLFRONTENDOVERLAY = 223;
constexpr EFEntityClassId FENTCLASS_GROUPFRONTENDMENU = 370;
constexpr EFEntityClassId FENTCLASS_SELECTABLECHARACTER = 329;

/// Menu bubble actions (m_iAction).
enum EFrontEndBubbleAction : int32_t {
  FEBUBBLE_OPENMENU = 0,
  FEBUBBLE_STARTLEVEL = 1,
  // Doing nothing is 2, while the m_iAction row defaults to 0, FEBUBBLE_OPENMENU. A bubble without
  // an action must therefore have this value set explicitly.
  FEBUBBLE_NOTHING = 2,
  FEBUBBLE_LOADGAME = 3,
  FEBUBBLE_OPTIONS = 4,
  FEBUBBLE_NEWSTORY = 5,
  FEBUBBLE_VIDEOS = 6,
  FEBUBBLE_CODES = 7,
  FEBUBBLE_CREDITS = 8,
  FEBUBBLE_CONTINUESTORY = 9,
  FEBUBBLE_SHOP = 10,
  FEBUBBLE_BONUSITEMS = 11,
  FEBUBBLE_GAMESTATUS = 12,
  FEBUBBLE_BANDGAME = 13,
};

// Sizes both the arrays in the records and the widths in their token rows, so the two change
// together.
constexpr int FRONTEND_NAME_BYTES = 32;  // a token of at most 31 characters and its zero

// The rows of fPropFrontEndMenuBubbleValues reach these fields by offset. Each of the four
// textures is paired with a deploy word, and the texture's row also carries that word's offset, so
// a texture and its deploy word must be renamed or moved in the table as a pair.
struct TECPropFrontEndMenuBubbleParameters {
  TFTextureClientValue m_uInsideSlotTexture;
  int32_t m_iInsideSlotTextureDeploy;
  TFTextureClientValue m_uInsidePicture;
  int32_t m_iInsidePictureDeploy;
  TFTextureClientValue m_uOutsideSlotTexture;
  int32_t m_iOutsideSlotTextureDeploy;
  TFTextureClientValue m_uOutsidePicture;
  int32_t m_iOutsidePictureDeploy;
  uint32_t m_uBubbleActorCRC;
  uint32_t bubbleActorSlot;  // never filled
  // Its row is built by the deploy helper, so it starts at 4, like the textures' deploy words, and
  // not at 0 like the record's other plain integers.
  int32_t m_iParam10Int;
  TFNodeValue m_pLabelNode;        // travels with the bubble
  TFNodeValue m_pSelectedOverlay;  // the bent label shown while the bubble is selected
  int32_t m_iAction;               // EFrontEndBubbleAction
  int32_t m_iBonusLevel;
  char m_szLevelWorld[FRONTEND_NAME_BYTES];
  char m_szVideoName[FRONTEND_NAME_BYTES];
  uint8_t m_uParam17Byte;
  char m_szLoadingWorld[FRONTEND_NAME_BYTES];
  uint8_t m_bTransitionFlag;
  int32_t m_iParam20Int;
  TFNodeValue m_pTargetMenuGroup;
  int32_t m_iUnlockIndex;  // into the progress's level-unlocked words
  float m_fDriftRadius;
  float m_fDriftRadiusRange;
  float m_fParam25Real;
  float m_fParam26Real;
  float m_fAttraction;
  float m_fDrag;
};

// The parent's record must stay first. The parent's rows use offsets from the start of the block,
// and fFrontEndBubbleSettings reads a locked instance as a plain bubble; a field placed ahead of
// it would shift what both of them find.
struct TECPropLockedFrontendMenuBubbleParameters {
  TECPropFrontEndMenuBubbleParameters bubble;
  // Starts at 0, so belonging to the locked class does not by itself set it.
  uint8_t m_bStartsLocked;
  TFTextureClientValue m_uLockedPicture;
  int32_t m_iLockedPictureDeploy;
  // Four separate one-byte rows fill this, each with 255 as its default.
  uint8_t m_uParam32Colour[4];
};

struct TECOverlayFrontEndBubbleLabelParameters {
  float unusedA;
  float unusedB;
  // In degrees, so it needs converting before a standard trigonometric call: the default 225 is
  // about 3.93 radians.
  float centreAngleDegrees;
  float radius;  // inner radius of the bent text
};

// With the defaults the alpha runs between 10 and 70 and starts at 50. A rise or fall covers 60
// steps in 2 seconds, so a full pulse takes 4 seconds. Keep the starting value within the two
// limits when changing them, as the defaults do.
struct TECFullFrontEndOverlayParameters {
  int16_t maximumAlpha;
  int16_t minimumAlpha;
  float period;  // seconds for one rise or one fall
  uint16_t startingAlpha;
};

// Each field has a row in fGroupFrontEndMenuValues, the unused ones included, so adding or
// removing a field means changing the table too.
struct TECGroupFrontEndMenuParameters {
  TFNodeValue controller;  // its controller's channels drive the menu
  uint8_t rootMenu;
  TFNodeValue parentMenu;
  float ringRadius;
  float ringDistance;  // for the bubbles' depth brightness
  float tiltDegrees;
  float unused;
  TFNodeValue titleLabelSet;
  int32_t selectChannel;
  TFNodeValue initialBubble;
  // The defaults of the four scales are graded: 1.2 for selected, 1.1 for previous and next, 1.0
  // for normal.
  float selectedScale;
  float normalScale;
  float previousScale;
  float nextScale;
  // Filled by a single vector row whose default is 0, so by default the four floats are 0, 0, 0
  // and 1. The array needs all four places although only three vary.
  float ringOffset[4];  // w always 1.0
  // This and the four flags after it default to 0, so each has to be switched on separately.
  uint8_t showSelect;
  uint8_t showRotate;
  uint8_t showBack;
  uint8_t showPlay;
  uint8_t showMenuLabel;
  uint32_t unusedWord;
  uint32_t titleStringCrc;
};

// The game object's record comes first because the parent's rows address the same block from its
// start. Only the three fields after it have rows in this class's own table.
struct TECSelectableCharacterParameters {
  TECGameObjectParameters object;
  // The row's default is 9, which is neither 7 nor 8, so the seed rule applies only where one of
  // those two is chosen.
  int32_t m_iUnlockPickupType;  // 7 or 8: selectable from 25 seeds of that type on
  char m_szDestinationWorld[FRONTEND_NAME_BYTES];
  TFNodeValue m_pHighlightNode;
};

// Declared ahead of the descriptors because each descriptor stores the address of its factory. The
// factory in turn passes that same descriptor to fCreateEntityClass, so the two must name each
// other correctly.
CFEntityClass* EntityClassFactory_PropFrontEndMenuBubble();
CFEntityClass* EntityClassFactory_PropLockedFrontendMenuBubble();
CFEntityClass* EntityClassFactory_OverlayFrontEndBubbleLabel();
CFEntityClass* EntityClassFactory_FullFrontEndOverlay();
CFEntityClass* EntityClassFactory_GroupFrontEndMenu();
CFEntityClass* EntityClassFactory_SelectableCharacter();

/// The bubble values of a menu bubble or a locked one, else null.
TECPropFrontEndMenuBubbleParameters* fFrontEndBubbleSettings(CFEntityClass* instance);
/// The locked values of a locked bubble, else null.
TECPropLockedFrontendMenuBubbleParameters* fLockedFrontEndBubbleSettings(CFEntityClass* instance);
/// The parameters of an instance of exactly class `id` (182, 223, 370 or 329), or null.
void* fFrontEndClassSettings(CFEntityClass* instance, EFEntityClassId id);

namespace frontend_rows {
using M = TECPropFrontEndMenuBubbleParameters;
using L = TECPropLockedFrontendMenuBubbleParameters;
using O = TECOverlayFrontEndBubbleLabelParameters;
using P = TECFullFrontEndOverlayParameters;
using G = TECGroupFrontEndMenuParameters;
using S = TECSelectableCharacterParameters;
// The two fours differ in meaning: the first is the width in bytes, matching int32_t, the second
// the default value.
constexpr TFValueDescriptor deploy(size_t offset) { return fValueInt(offset, 4, 4, FBLEND_KEEP); }
// The default is 0. The width is in bytes and must match the field's type, 4 for an int32_t, or
// the row would cover the wrong bytes.
constexpr TFValueDescriptor keptInt(size_t offset, size_t width) { return fValueInt(offset, width, 0, FBLEND_KEEP); }
// Exactly one byte wide, so it fits uint8_t fields only; on a wider field it would reach just one
// of the bytes.
constexpr TFValueDescriptor flag(size_t offset) { return fValueUInt(offset, 1, 0, FBLEND_KEEP); }
constexpr TFValueDescriptor keptFloat(size_t offset, float value) { return fValueFloat(offset, value, FBLEND_KEEP); }
}  // namespace frontend_rows

// A short name for the row tables alone; it is undefined after the last of them, so files
// including this header do not inherit it. The one-letter aliases stay inside their namespace for
// the same reason.
#define FR frontend_rows
// Each row ties a field to its offset, kind and default. The first eight alternate between a
// texture and its deploy word. Fields left out of the table get no default from it:
// bubbleActorSlot, between m_uBubbleActorCRC and m_iParam10Int, has no row.
inline constexpr TFValueDescriptor fPropFrontEndMenuBubbleValues[] = {
    fValueTextureClient(offsetof(FR::M, m_uInsideSlotTexture), offsetof(FR::M, m_iInsideSlotTextureDeploy)),
    FR::deploy(offsetof(FR::M, m_iInsideSlotTextureDeploy)),
    fValueTextureClient(offsetof(FR::M, m_uInsidePicture), offsetof(FR::M, m_iInsidePictureDeploy)),
    FR::deploy(offsetof(FR::M, m_iInsidePictureDeploy)),
    fValueTextureClient(offsetof(FR::M, m_uOutsideSlotTexture), offsetof(FR::M, m_iOutsideSlotTextureDeploy)),
    FR::deploy(offsetof(FR::M, m_iOutsideSlotTextureDeploy)),
    fValueTextureClient(offsetof(FR::M, m_uOutsidePicture), offsetof(FR::M, m_iOutsidePictureDeploy)),
    FR::deploy(offsetof(FR::M, m_iOutsidePictureDeploy)),
    fValueCrcWord(offsetof(FR::M, m_uBubbleActorCRC), 0xDC0E0F20u),
    FR::deploy(offsetof(FR::M, m_iParam10Int)),
    fValueNode(offsetof(FR::M, m_pLabelNode)),
    fValueNode(offsetof(FR::M, m_pSelectedOverlay)),
    FR::keptInt(offsetof(FR::M, m_iAction), 4),
    FR::keptInt(offsetof(FR::M, m_iBonusLevel), 4),
    fValueToken(offsetof(FR::M, m_szLevelWorld), FRONTEND_NAME_BYTES, ""),
    fValueToken(offsetof(FR::M, m_szVideoName), FRONTEND_NAME_BYTES, ""),
    FR::flag(offsetof(FR::M, m_uParam17Byte)),
    fValueToken(offsetof(FR::M, m_szLoadingWorld), FRONTEND_NAME_BYTES, ""),
    FR::flag(offsetof(FR::M, m_bTransitionFlag)),
    FR::keptInt(offsetof(FR::M, m_iParam20Int), 4),
    fValueNode(offsetof(FR::M, m_pTargetMenuGroup)),
    FR::keptInt(offsetof(FR::M, m_iUnlockIndex), 4),
    fValueFloat(offsetof(FR::M, m_fDriftRadius), 5.0f),
    fValueFloat(offsetof(FR::M, m_fDriftRadiusRange), 5.0f),
    fValueFloat(offsetof(FR::M, m_fParam25Real), 0.25f),
    fValueFloat(offsetof(FR::M, m_fParam26Real), 0.5f),
    fValueFloat(offsetof(FR::M, m_fAttraction), 0.4f),
    fValueFloat(offsetof(FR::M, m_fDrag), 0.06f),
};

// Holds the added values only; the bubble's own come from the parent descriptor's table. The
// offsets still count from the start of the whole locked record, so they already lie beyond the
// embedded bubble part and need no base added.
inline constexpr TFValueDescriptor fPropLockedFrontendMenuBubbleValues[] = {
    FR::flag(offsetof(FR::L, m_bStartsLocked)),
    fValueTextureClient(offsetof(FR::L, m_uLockedPicture), offsetof(FR::L, m_iLockedPictureDeploy)),
    FR::deploy(offsetof(FR::L, m_iLockedPictureDeploy)),
    fValueUInt(offsetof(FR::L, m_uParam32Colour) + 0, 1, 255),
    fValueUInt(offsetof(FR::L, m_uParam32Colour) + 1, 1, 255),
    fValueUInt(offsetof(FR::L, m_uParam32Colour) + 2, 1, 255),
    fValueUInt(offsetof(FR::L, m_uParam32Colour) + 3, 1, 255),
};

// All four rows are plain floats, without the FBLEND_KEEP that the flag and integer helpers pass.
inline constexpr TFValueDescriptor fOverlayFrontEndBubbleLabelValues[] = {
    fValueFloat(offsetof(FR::O, unusedA), 10.0f),
    fValueFloat(offsetof(FR::O, unusedB), 90.0f),
    fValueFloat(offsetof(FR::O, centreAngleDegrees), 225.0f),
    fValueFloat(offsetof(FR::O, radius), 25.0f),
};

// The width of 2 and the choice of signed or unsigned row follow the record: int16_t for the two
// limits, uint16_t for the starting alpha. Changing a field's type means changing its row as well.
inline constexpr TFValueDescriptor fFullFrontEndOverlayValues[] = {
    fValueInt(offsetof(FR::P, maximumAlpha), 2, 70),
    fValueInt(offsetof(FR::P, minimumAlpha), 2, 10),
    fValueFloat(offsetof(FR::P, period), 2.0f),
    fValueUInt(offsetof(FR::P, startingAlpha), 2, 50),
};

// The rows for unused and unusedWord, with defaults 30 and 0, keep the table in step with the
// record. The node values, parentMenu and initialBubble among them, take no default argument here.
inline constexpr TFValueDescriptor fGroupFrontEndMenuValues[] = {
    fValueNode(offsetof(FR::G, controller)),
    FR::flag(offsetof(FR::G, rootMenu)),
    fValueNode(offsetof(FR::G, parentMenu)),
    fValueFloat(offsetof(FR::G, ringRadius), 80.0f),
    fValueFloat(offsetof(FR::G, ringDistance), 250.0f),
    fValueFloat(offsetof(FR::G, tiltDegrees), 0.0f),
    fValueFloat(offsetof(FR::G, unused), 30.0f),
    fValueNode(offsetof(FR::G, titleLabelSet)),
    fValueInt(offsetof(FR::G, selectChannel), 4, 2, FBLEND_KEEP),
    fValueNode(offsetof(FR::G, initialBubble)),
    fValueFloat(offsetof(FR::G, selectedScale), 1.2f),
    fValueFloat(offsetof(FR::G, normalScale), 1.0f),
    fValueFloat(offsetof(FR::G, previousScale), 1.1f),
    fValueFloat(offsetof(FR::G, nextScale), 1.1f),
    fValueVector3(offsetof(FR::G, ringOffset), 0.0f),
    FR::flag(offsetof(FR::G, showSelect)),
    FR::flag(offsetof(FR::G, showRotate)),
    FR::flag(offsetof(FR::G, showBack)),
    FR::flag(offsetof(FR::G, showPlay)),
    FR::flag(offsetof(FR::G, showMenuLabel)),
    fValueHex8(offsetof(FR::G, unusedWord), 0),
    fValueHex8(offsetof(FR::G, titleStringCrc), 0),
};

// Rows for the added fields only; the object part is described by the table of
// fGameObjectDescriptor, the parent.
inline constexpr TFValueDescriptor fSelectableCharacterValues[] = {
    fValueInt(offsetof(FR::S, m_iUnlockPickupType), 4, 9, FBLEND_KEEP),
    fValueToken(offsetof(FR::S, m_szDestinationWorld), FRONTEND_NAME_BYTES, ""),
    fValueNode(offsetof(FR::S, m_pHighlightNode)),
};
#undef FR

// Expands to two arguments of fDescribeEntityClass, the layout and the block size, hence the comma
// outside the braces. The first argument must be an array and not a pointer, since the row count
// comes from sizeof: fFullFrontEndOverlayValues gives 4. For a derived class the record includes
// its parent's part, so the size covers both.
#define FRONT_END_LAYOUT(values, record) \
  TFValueLayout{values, int(sizeof values / sizeof values[0]), sizeof(record)}, sizeof(record)

/// The locked bubble's changed defaults of its parent's three template textures.
extern const TFEntityClassHooks fPropLockedFrontendMenuBubbleHooks;

// The root of the two bubble classes: it has no parent and no hooks, so its defaults come from its
// rows alone.
inline constexpr TFEntityClassDescriptor fPropFrontEndMenuBubbleDescriptor = fDescribeEntityClass(
    "Prop FrontEnd Menu Bubble", FENTCLASS_PROPFRONTENDMENUBUBBLE, nullptr, "CPropFrontEndMenuBubble", 0x7B04E859u,
    FRONT_END_LAYOUT(fPropFrontEndMenuBubbleValues, TECPropFrontEndMenuBubbleParameters), nullptr,
    EntityClassFactory_PropFrontEndMenuBubble);
// Three sources make up a locked bubble's defaults: the parent's rows, its own rows and the hook
// that replaces three texture names. The block size is that of the whole locked record, so one
// block holds both parts.
inline constexpr TFEntityClassDescriptor fPropLockedFrontendMenuBubbleDescriptor = fDescribeEntityClass(
    "Prop Locked Frontend Menu Bubble", FENTCLASS_PROPLOCKEDFRONTENDMENUBUBBLE, &fPropFrontEndMenuBubbleDescriptor,
    "CPropLockedFrontEndMenuBubble", 0x820D26C5u,
    FRONT_END_LAYOUT(fPropLockedFrontendMenuBubbleValues, TECPropLockedFrontendMenuBubbleParameters),
    &fPropLockedFrontendMenuBubbleHooks, EntityClassFactory_PropLockedFrontendMenuBubble);
// With a null parent, the record holds nothing but this class's own values, from offset 0; the
// overlay and group descriptors below are built the same way.
inline constexpr TFEntityClassDescriptor fOverlayFrontEndBubbleLabelDescriptor = fDescribeEntityClass(
    "Overlay FrontEnd Bubble Label", FENTCLASS_OVERLAYFRONTENDBUBBLELABEL, nullptr, "COverlayFrontEndBubbleLabel",
    0xAF8D1A41u, FRONT_END_LAYOUT(fOverlayFrontEndBubbleLabelValues, TECOverlayFrontEndBubbleLabelParameters),
    nullptr, EntityClassFactory_OverlayFrontEndBubbleLabel);
inline constexpr TFEntityClassDescriptor fFullFrontEndOverlayDescriptor = fDescribeEntityClass(
    "FullFrontEndOverlay", FENTCLASS_FULLFRONTENDOVERLAY, nullptr, "CFullFrontEndOverlay", 0x120A94DAu,
    FRONT_END_LAYOUT(fFullFrontEndOverlayValues, TECFullFrontEndOverlayParameters), nullptr,
    EntityClassFactory_FullFrontEndOverlay);
inline constexpr TFEntityClassDescriptor fGroupFrontEndMenuDescriptor = fDescribeEntityClass(
    "Group FrontEnd Menu", FENTCLASS_GROUPFRONTENDMENU, nullptr, "CGroupFrontEndMenu", 0x1E1F2AF4u,
    FRONT_END_LAYOUT(fGroupFrontEndMenuValues, TECGroupFrontEndMenuParameters), nullptr,
    EntityClassFactory_GroupFrontEndMenu);
// The parent named here and the record embedded first in TECSelectableCharacterParameters must
// agree, or the parent's offsets would land on the wrong fields.
inline constexpr TFEntityClassDescriptor fSelectableCharacterDescriptor = fDescribeEntityClass(
    "Selectable Character", FENTCLASS_SELECTABLECHARACTER, &fGameObjectDescriptor, "CPropSelectableCharacter",
    0x97BD3ED4u, FRONT_END_LAYOUT(fSelectableCharacterValues, TECSelectableCharacterParameters), nullptr,
    EntityClassFactory_SelectableCharacter);
#undef FRONT_END_LAYOUT
