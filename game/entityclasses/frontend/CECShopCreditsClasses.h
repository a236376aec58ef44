// The classes of three front-end world nodes: the credits world's overlay
// "Game Credits Overlay" (294), the selection world's controller "Character
// Selection Controller" (333) and the shop's picture place "Ref Point Shop
// Concept Viewer" (247). None has a parent. The credits overlay makes its own
// string-table client, so two overlays naming one table hold one each.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_GAMECREDITSOVERLAY = 294;
constexpr EFEntityClassId FENTCLASS_CHARACTERSELECTIONCONTROLLER = 333;
constexpr EFEntityClassId FENTCLASS_REFPOINTSHOPCONCEPTVIEWER = 247;

/// The credits' table unless a record names another: the CRC of "gamecreditsstringtable".
constexpr uint32_t GAMECREDITS_DEFAULT_TABLE = 0x5FA92A0Du;

struct TECGameCreditsOverlayParameters {
  TFNodeValue textTemplate;     // the string overlay copied into the twenty text lines
  TFNodeValue pictureTemplate;  // the texture overlay copied into the seven picture places
  TFResourceValue stringTable;  // a client of this instance's own; its location is value 4
  TFNodeValue controller;       // its back channel (3) stops the credits
};

struct TECCharacterSelectionControllerParameters {
  TFNodeValue controller;  // channel 0 left and right, channel 4 confirm
  TFNodeValue highlight;   // moved onto the selected character
  TFNodeValue characters[3];  // left, middle (selected first), right
  TFNodeValue completionText;
  TFNodeValue pointsTextKind7;
  TFNodeValue spareText;  // always hidden
  TFNodeValue pointsTextKind8;
};


CFEntityClass* EntityClassFactory_GameCreditsOverlay();
CFEntityClass* EntityClassFactory_CharacterSelectionController();
CFEntityClass* EntityClassFactory_RefPointShopConceptViewer();

/// The values of an instance of exactly class `id` (294 or 333), or null.
void* fShopCreditsClassSettings(CFEntityClass* instance, EFEntityClassId id);

/// The credits table's default CRC.
extern const TFEntityClassHooks fGameCreditsOverlayHooks;

namespace shop_credits_rows {
using C = TECGameCreditsOverlayParameters;
using S = TECCharacterSelectionControllerParameters;
}  // namespace shop_credits_rows

#define SCR shop_credits_rows
inline constexpr TFValueDescriptor fGameCreditsOverlayValues[] = {
    fValueNode(offsetof(SCR::C, textTemplate)),
    fValueNode(offsetof(SCR::C, pictureTemplate)),
    fValueResource(offsetof(SCR::C, stringTable), FRESCLIENT_STRINGTABLE),
    fValueNode(offsetof(SCR::C, controller)),
};

inline constexpr TFValueDescriptor fCharacterSelectionControllerValues[] = {
    fValueNode(offsetof(SCR::S, controller)),
    fValueNode(offsetof(SCR::S, highlight)),
    fValueNode(offsetof(SCR::S, characters) + 0 * sizeof(TFNodeValue)),
    fValueNode(offsetof(SCR::S, characters) + 1 * sizeof(TFNodeValue)),
    fValueNode(offsetof(SCR::S, characters) + 2 * sizeof(TFNodeValue)),
    fValueNode(offsetof(SCR::S, completionText)),
    fValueNode(offsetof(SCR::S, pointsTextKind7)),
    fValueNode(offsetof(SCR::S, spareText)),
    fValueNode(offsetof(SCR::S, pointsTextKind8)),
};
#undef SCR

inline constexpr TFEntityClassDescriptor fGameCreditsOverlayDescriptor = fDescribeEntityClass(
    "Game Credits Overlay", FENTCLASS_GAMECREDITSOVERLAY, nullptr, "CGameCreditsOverlay", 0xC4D548DCu,
    TFValueLayout{fGameCreditsOverlayValues, int(std::size(fGameCreditsOverlayValues)),
                  sizeof(TECGameCreditsOverlayParameters)},
    sizeof(TECGameCreditsOverlayParameters), &fGameCreditsOverlayHooks, EntityClassFactory_GameCreditsOverlay);
inline constexpr TFEntityClassDescriptor fCharacterSelectionControllerDescriptor = fDescribeEntityClass(
    "Character Selection Controller", FENTCLASS_CHARACTERSELECTIONCONTROLLER, nullptr,
    "CCharacterSelectionController", 0xC4ACC057u,
    TFValueLayout{fCharacterSelectionControllerValues, int(std::size(fCharacterSelectionControllerValues)),
                  sizeof(TECCharacterSelectionControllerParameters)},
    sizeof(TECCharacterSelectionControllerParameters), nullptr, EntityClassFactory_CharacterSelectionController);
inline constexpr TFEntityClassDescriptor fRefPointShopConceptViewerDescriptor = fDescribeEntityClass(
    "Ref Point Shop Concept Viewer", FENTCLASS_REFPOINTSHOPCONCEPTVIEWER, nullptr, "CRefPointShopConceptViewer", 0u,
    TFValueLayout{nullptr, 0, 0}, 0, nullptr, EntityClassFactory_RefPointShopConceptViewer);
