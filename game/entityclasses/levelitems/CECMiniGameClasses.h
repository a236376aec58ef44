// The classes of the minigames played inside a level: "Ref Point Mini Game"
// (id 337), the camera and cutscene values every such minigame starts with,
// and its three children, each the parent's eight values first: the sign-shake
// game "Mini Game Business Ownership" (279), "World Mini Game" (187), which
// loads a world of its own, and the train-pushing "Train Stopers Mini Game"
// (171). Also "Mini Game Overlay Set" (222), the intro and results screens
// of a world minigame.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_REFPOINTMINIGAME = 337;
constexpr EFEntityClassId FENTCLASS_MINIGAMEBUSINESSOWNERSHIP = 279;
constexpr EFEntityClassId FENTCLASS_WORLDMINIGAME = 187;
constexpr EFEntityClassId FENTCLASS_TRAINSTOPERSMINIGAME = 171;
constexpr EFEntityClassId FENTCLASS_MINIGAMEOVERLAYSET = 222;

constexpr int WORLDMINIGAME_NAME_SIZE = 32;  // 31 characters and the terminator
constexpr int MINIGAMEOVERLAY_RESULT_ROWS = 3;

struct TECRefPointMiniGameParameters {
  uint8_t useCamera;       // switch to `camera` on activation and back on deactivation
  TFNodeValue camera;
  uint8_t cutToCamera;     // 0: a 2.0 s blend
  uint8_t cutBack;         // 0: a 2.0 s blend
  uint8_t backToPrevious;  // switch back to the camera current before the last switch
  TFNodeValue introCutscene;  // camera of the full cutscene before activation; 0: none
  TFNodeValue wonCutscene;
  TFNodeValue lostCutscene;
};

struct TECMiniGameBusinessOwnershipParameters {
  TECRefPointMiniGameParameters game;
  TFNodeValue character;    // the main character that shakes the sign
  TFNodeValue removedProp;  // out of play while the game runs
  TFNodeValue standPoint;
  TFNodeValue sign;
  uint8_t winVariant;       // 0: overlay animation 50 and "signfightawin"; else 51 and "signfightawinb"
  TFNodeValue winEffect;
  uint32_t effectPoint;     // name CRC of a node of the sign's actor; never resolved as a node
  float effectHeight;       // added to the effect point's y
};

struct TECWorldMiniGameParameters {
  TECRefPointMiniGameParameters game;
  uint32_t keptNode[2];  // a node CRC no one resolves or reads, and its cleared pointer word
  char worldName[WORLDMINIGAME_NAME_SIZE];
  int32_t keptValue;     // read by no node
};

/// Two of the countdown's words: one kept and read by nothing, then the string CRC shown.
struct TECTrainStopersCountdownStep {
  uint32_t spare;
  uint32_t text;
};

struct TECTrainStopersMiniGameParameters {
  TECRefPointMiniGameParameters game;
  TFNodeValue controller;  // each first press of its channel 4 is one push
  TFNodeValue character;
  TFNodeValue standPoint;
  TFResourceValue pushAnimations;  // the character actor's animations while it pushes, with their deploy location
  TFNodeValue train;
  TFNodeValue firstWatcher;
  TFNodeValue keptWatcher;  // resolved; read by no node
  TFNodeValue secondWatcher;
  uint8_t countdown;        // 0: the train starts with no countdown
  TECTrainStopersCountdownStep countdownSteps[4];  // at 3, 2, 1 and 0 seconds left
};

struct TECMiniGameOverlaySetParameters {
  TFNodeValue introItem;        // shown on the intro screen only
  TFNodeValue hiddenOnResults;  // hidden on the results screen only
  TFNodeValue resultsItems[2];  // shown on the results screen only
  TFNodeValue rowLabels[MINIGAMEOVERLAY_RESULT_ROWS];
  TFNodeValue rowValues[MINIGAMEOVERLAY_RESULT_ROWS];
  TFNodeValue delayedItem;      // shown once `delay` has run out after a screen change
  float delay;                  // seconds
};

CFEntityClass* EntityClassFactory_RefPointMiniGame();
CFEntityClass* EntityClassFactory_MiniGameBusinessOwnership();
CFEntityClass* EntityClassFactory_WorldMiniGame();
CFEntityClass* EntityClassFactory_TrainStopersMiniGame();
CFEntityClass* EntityClassFactory_MiniGameOverlaySet();

namespace minigame_class_rows {
using M = TECRefPointMiniGameParameters;
using B = TECMiniGameBusinessOwnershipParameters;
using W = TECWorldMiniGameParameters;
using T = TECTrainStopersMiniGameParameters;
using O = TECMiniGameOverlaySetParameters;
constexpr TFValueDescriptor flag(size_t offset, uint32_t value) { return fValueUInt(offset, 1, value, FBLEND_KEEP); }

inline constexpr TFValueDescriptor kMiniGame[] = {
    flag(offsetof(M, useCamera), 0),         fValueNode(offsetof(M, camera)),
    flag(offsetof(M, cutToCamera), 0),       flag(offsetof(M, cutBack), 0),
    flag(offsetof(M, backToPrevious), 1),    fValueNode(offsetof(M, introCutscene)),
    fValueNode(offsetof(M, wonCutscene)),    fValueNode(offsetof(M, lostCutscene)),
};
inline constexpr TFValueDescriptor kBusinessOwnership[] = {
    fValueNode(offsetof(B, character)),
    fValueNode(offsetof(B, removedProp)),
    fValueNode(offsetof(B, standPoint)),
    fValueNode(offsetof(B, sign)),
    flag(offsetof(B, winVariant), 0),
    fValueNode(offsetof(B, winEffect), 0x3E4831C1u),
    fValueHex8(offsetof(B, effectPoint), 0xD80A4B47u),
    fValueFloat(offsetof(B, effectHeight), 200.0f),
};
inline constexpr TFValueDescriptor kWorldMiniGame[] = {
    fValueCrcWord(offsetof(W, keptNode), 0),
    fValueToken(offsetof(W, worldName), WORLDMINIGAME_NAME_SIZE, ""),
    fValueInt(offsetof(W, keptValue), 4, 4, FBLEND_KEEP),
};
constexpr size_t step(int i) { return offsetof(T, countdownSteps) + size_t(i) * sizeof(TECTrainStopersCountdownStep); }
inline constexpr TFValueDescriptor kTrainStopers[] = {
    fValueNode(offsetof(T, controller)),
    fValueNode(offsetof(T, character)),
    fValueNode(offsetof(T, standPoint)),
    fValueResource(offsetof(T, pushAnimations), FRESCLIENT_ANIMDATA),
    fValueNode(offsetof(T, train)),
    fValueNode(offsetof(T, firstWatcher)),
    fValueNode(offsetof(T, keptWatcher)),
    fValueNode(offsetof(T, secondWatcher)),
    flag(offsetof(T, countdown), 0),
    fValueHex8(step(0) + offsetof(TECTrainStopersCountdownStep, spare), 0),
    fValueHex8(step(0) + offsetof(TECTrainStopersCountdownStep, text), 0),
    fValueHex8(step(1) + offsetof(TECTrainStopersCountdownStep, spare), 0),
    fValueHex8(step(1) + offsetof(TECTrainStopersCountdownStep, text), 0),
    fValueHex8(step(2) + offsetof(TECTrainStopersCountdownStep, spare), 0),
    fValueHex8(step(2) + offsetof(TECTrainStopersCountdownStep, text), 0),
    fValueHex8(step(3) + offsetof(TECTrainStopersCountdownStep, spare), 0),
    fValueHex8(step(3) + offsetof(TECTrainStopersCountdownStep, text), 0),
};
static_assert(offsetof(O, delayedItem) == offsetof(O, introItem) + 10 * sizeof(TFNodeValue),
              "the overlay set's eleven nodes follow one another");
/// The overlay set's eleven nodes, in file order, then its delay.
constexpr std::array<TFValueDescriptor, 12> overlaySetRows() {
  std::array<TFValueDescriptor, 12> rows{};
  for (size_t i = 0; i < 11; ++i) rows[i] = fValueNode(offsetof(O, introItem) + i * sizeof(TFNodeValue));
  rows[11] = fValueFloat(offsetof(O, delay), 2.0f);
  return rows;
}
inline constexpr std::array<TFValueDescriptor, 12> kOverlaySet = overlaySetRows();

template <class Block, size_t N>
constexpr TFValueLayout layout(const TFValueDescriptor (&rows)[N]) {
  return {rows, int(N), uint32_t(sizeof(Block))};
}
}  // namespace minigame_class_rows

inline constexpr TFEntityClassDescriptor fRefPointMiniGameDescriptor = fDescribeEntityClass(
    "Ref Point Mini Game", FENTCLASS_REFPOINTMINIGAME, nullptr, "CMiniGameBase", 0x2B54D200u,
    minigame_class_rows::layout<TECRefPointMiniGameParameters>(minigame_class_rows::kMiniGame),
    sizeof(TECRefPointMiniGameParameters), nullptr, EntityClassFactory_RefPointMiniGame);
inline constexpr TFEntityClassDescriptor fMiniGameBusinessOwnershipDescriptor = fDescribeEntityClass(
    "Mini Game Business Ownership", FENTCLASS_MINIGAMEBUSINESSOWNERSHIP, &fRefPointMiniGameDescriptor,
    "CMiniGame_BusinessOwnership", 0x6984296Au,
    minigame_class_rows::layout<TECMiniGameBusinessOwnershipParameters>(minigame_class_rows::kBusinessOwnership),
    sizeof(TECMiniGameBusinessOwnershipParameters), nullptr, EntityClassFactory_MiniGameBusinessOwnership);
// Its instances register no clients and leave the header's registered flag as it is.
inline constexpr TFEntityClassDescriptor fWorldMiniGameDescriptor = fDescribeEntityClass(
    "World Mini Game", FENTCLASS_WORLDMINIGAME, &fRefPointMiniGameDescriptor, "CMiniGame_WorldMiniGame", 0x89B6E090u,
    minigame_class_rows::layout<TECWorldMiniGameParameters>(minigame_class_rows::kWorldMiniGame),
    sizeof(TECWorldMiniGameParameters), nullptr, EntityClassFactory_WorldMiniGame);
// Each instance makes a client of its own for the push animations, never one found among the world's.
inline constexpr TFEntityClassDescriptor fTrainStopersMiniGameDescriptor = fDescribeEntityClass(
    "Train Stopers Mini Game", FENTCLASS_TRAINSTOPERSMINIGAME, &fRefPointMiniGameDescriptor,
    "CTrainStopersController", 0x7F9A5A74u,
    minigame_class_rows::layout<TECTrainStopersMiniGameParameters>(minigame_class_rows::kTrainStopers),
    sizeof(TECTrainStopersMiniGameParameters), nullptr, EntityClassFactory_TrainStopersMiniGame);
inline constexpr TFEntityClassDescriptor fMiniGameOverlaySetDescriptor = fDescribeEntityClass(
    "Mini Game Overlay Set", FENTCLASS_MINIGAMEOVERLAYSET, nullptr, "CMiniGameOverlaySet", 0x1AE63FBCu,
    TFValueLayout{minigame_class_rows::kOverlaySet.data(), int(minigame_class_rows::kOverlaySet.size()),
                  sizeof(TECMiniGameOverlaySetParameters)},
    sizeof(TECMiniGameOverlaySetParameters), nullptr, EntityClassFactory_MiniGameOverlaySet);

/// The minigame values of a class of id 337 or one of its children, else null (null is allowed).
TECRefPointMiniGameParameters* fRefPointMiniGameSettings(CFEntityClass* c);
/// The values of a class of that id, else null.
TECMiniGameBusinessOwnershipParameters* fMiniGameBusinessOwnershipSettings(CFEntityClass* c);
TECWorldMiniGameParameters* fWorldMiniGameSettings(CFEntityClass* c);
TECTrainStopersMiniGameParameters* fTrainStopersMiniGameSettings(CFEntityClass* c);
TECMiniGameOverlaySetParameters* fMiniGameOverlaySetSettings(CFEntityClass* c);

/// The world a world minigame's class names, when it is a name a world may be loaded by: not empty and a
/// plain name on the disc (fIsSafeWorldPath). Null otherwise, with a log line for a name refused.
const char* fWorldMiniGameWorldName(CFEntityClass* c);
