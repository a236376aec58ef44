// The wakey shakey minigame's classes: "Wakey Shakey Manager Revolution"
// (150), the nodes, play time and end lists of the controller node, and
// "Wakey Shakey Controller Header Revolution" (157), one level of it: the
// button kind of each of the four windows and the time to react. The older
// pair "Wakey Shakey Manager" (57) and "Wakey Shakey Controller Header" (301)
// is still read from world files and kept; nothing reads it, and its node
// class has no factory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/managers/MinigameTables.h"

class CFActionListEntry;

constexpr EFEntityClassId FENTCLASS_WAKEYSHAKEYMANAGERREVOLUTION = 150;
constexpr EFEntityClassId FENTCLASS_WAKEYSHAKEYCONTROLLERHEADERREVOLUTION = 157;
constexpr EFEntityClassId FENTCLASS_WAKEYSHAKEYMANAGER = 57;
constexpr EFEntityClassId FENTCLASS_WAKEYSHAKEYCONTROLLERHEADER = 301;

constexpr int WAKEYSHAKEY_WINDOWS = 4;
constexpr int WAKEYSHAKEY_BUTTONKINDS = 3;  // kind 2 is the target

struct TECWakeyShakeyManagerRevolutionParameters {
  float playTime;  // seconds
  TFNodeValue playerNode;
  TFNodeValue controllerNode;
  TFNodeValue towerNode;
  TFNodeValue endPathNode;
  TFNodeValue endSequenceNode;
  TFNodeValue buttonKindNode[WAKEYSHAKEY_BUTTONKINDS];  // each cloned for the four windows
  TFNodeValue windowsNode;                              // group whose first four members place the windows
  TFNodeValue outroCameraNode;
  uint8_t outroSwitch;
  CFActionListEntry* levelsDoneActions;
  CFActionListEntry* timeUpActions;
};

struct TECWakeyShakeyControllerHeaderRevolutionParameters {
  int32_t windowKind[WAKEYSHAKEY_WINDOWS];
  float reactionTime;  // seconds
};

struct TECWakeyShakeyManagerParameters {
  float time;
  TFNodeValue nodes[10];
  uint8_t firstSwitch;
  TFNodeValue lastNode;
  uint8_t secondSwitch;
  CFActionListEntry* firstActions;
  CFActionListEntry* secondActions;
};

struct TECWakeyShakeyControllerHeaderParameters {
  int32_t values[4];
};

/// The button kind the level gives a window (0 to 3): 0 to 2, or 0 with a log line for any other kind or window.
int fWakeyShakeyWindowKind(const TECWakeyShakeyControllerHeaderRevolutionParameters& level, int window);
/// The window kinds other than 1 over every level row of the table: the accuracy's divisor.
uint32_t fWakeyShakeyCountedKinds(const CFWorldNode* levels);
/// 100 × correct ÷ counted, as an unsigned integer; 0 when nothing is counted.
uint32_t fWakeyShakeyAccuracy(uint32_t correct, uint32_t counted);

CFEntityClass* EntityClassFactory_WakeyShakeyManagerRevolution();
CFEntityClass* EntityClassFactory_WakeyShakeyControllerHeaderRevolution();
CFEntityClass* EntityClassFactory_WakeyShakeyManager();
CFEntityClass* EntityClassFactory_WakeyShakeyControllerHeader();

namespace wakey_shakey_rows {
using R = TECWakeyShakeyManagerRevolutionParameters;
using L = TECWakeyShakeyControllerHeaderRevolutionParameters;
using M = TECWakeyShakeyManagerParameters;
using H = TECWakeyShakeyControllerHeaderParameters;
using namespace minigame_rows;
constexpr size_t node(size_t offset, int i) { return offset + size_t(i) * sizeof(TFNodeValue); }
constexpr size_t word(size_t offset, int i) { return offset + size_t(i) * sizeof(int32_t); }
}  // namespace wakey_shakey_rows

#define WR wakey_shakey_rows
inline constexpr TFValueDescriptor fWakeyShakeyManagerRevolutionValues[] = {
    fValueFloat(offsetof(WR::R, playTime), 90.0f),
    fValueNode(offsetof(WR::R, playerNode)),
    fValueNode(offsetof(WR::R, controllerNode)),
    fValueNode(offsetof(WR::R, towerNode)),
    fValueNode(offsetof(WR::R, endPathNode)),
    fValueNode(offsetof(WR::R, endSequenceNode)),
    fValueNode(WR::node(offsetof(WR::R, buttonKindNode), 0)),
    fValueNode(WR::node(offsetof(WR::R, buttonKindNode), 1)),
    fValueNode(WR::node(offsetof(WR::R, buttonKindNode), 2)),
    fValueNode(offsetof(WR::R, windowsNode)),
    fValueNode(offsetof(WR::R, outroCameraNode)),
    WR::byte(offsetof(WR::R, outroSwitch), 0),
    fValueActionList(offsetof(WR::R, levelsDoneActions)),
    fValueActionList(offsetof(WR::R, timeUpActions)),
};
static_assert(sizeof fWakeyShakeyManagerRevolutionValues / sizeof fWakeyShakeyManagerRevolutionValues[0] == 14,
              "a wakey shakey manager has 14 values");

inline constexpr TFValueDescriptor fWakeyShakeyControllerHeaderRevolutionValues[] = {
    WR::keptInt(WR::word(offsetof(WR::L, windowKind), 0), 0),
    WR::keptInt(WR::word(offsetof(WR::L, windowKind), 1), 0),
    WR::keptInt(WR::word(offsetof(WR::L, windowKind), 2), 0),
    WR::keptInt(WR::word(offsetof(WR::L, windowKind), 3), 0),
    fValueFloat(offsetof(WR::L, reactionTime), 1.0f),
};

inline constexpr TFValueDescriptor fWakeyShakeyManagerValues[] = {
    fValueFloat(offsetof(WR::M, time), 90.0f),
    fValueNode(WR::node(offsetof(WR::M, nodes), 0)),
    fValueNode(WR::node(offsetof(WR::M, nodes), 1)),
    fValueNode(WR::node(offsetof(WR::M, nodes), 2)),
    fValueNode(WR::node(offsetof(WR::M, nodes), 3)),
    fValueNode(WR::node(offsetof(WR::M, nodes), 4)),
    fValueNode(WR::node(offsetof(WR::M, nodes), 5)),
    fValueNode(WR::node(offsetof(WR::M, nodes), 6)),
    fValueNode(WR::node(offsetof(WR::M, nodes), 7)),
    fValueNode(WR::node(offsetof(WR::M, nodes), 8)),
    fValueNode(WR::node(offsetof(WR::M, nodes), 9)),
    WR::byte(offsetof(WR::M, firstSwitch), 1, FBLEND_LERP),
    fValueNode(offsetof(WR::M, lastNode)),
    WR::byte(offsetof(WR::M, secondSwitch), 0),
    fValueActionList(offsetof(WR::M, firstActions)),
    fValueActionList(offsetof(WR::M, secondActions)),
};
static_assert(sizeof fWakeyShakeyManagerValues / sizeof fWakeyShakeyManagerValues[0] == 16,
              "the old wakey shakey manager has 16 values");

inline constexpr TFValueDescriptor fWakeyShakeyControllerHeaderValues[] = {
    WR::keptInt(WR::word(offsetof(WR::H, values), 0), 6),
    WR::keptInt(WR::word(offsetof(WR::H, values), 1), 6),
    WR::keptInt(WR::word(offsetof(WR::H, values), 2), 6),
    WR::keptInt(WR::word(offsetof(WR::H, values), 3), 6),
};

inline constexpr TFEntityClassDescriptor fWakeyShakeyManagerRevolutionDescriptor = fDescribeEntityClass(
    "Wakey Shakey Manager Revolution", FENTCLASS_WAKEYSHAKEYMANAGERREVOLUTION, nullptr,
    "CWakeyShakeyControllerRevolution", 0x8B6AF7C9u, WR::layout(fWakeyShakeyManagerRevolutionValues, sizeof(WR::R)),
    sizeof(WR::R), nullptr, EntityClassFactory_WakeyShakeyManagerRevolution);
inline constexpr TFEntityClassDescriptor fWakeyShakeyControllerHeaderRevolutionDescriptor = fDescribeEntityClass(
    "Wakey Shakey Controller Header Revolution", FENTCLASS_WAKEYSHAKEYCONTROLLERHEADERREVOLUTION, nullptr, nullptr,
    0xDC6D9AB7u, WR::layout(fWakeyShakeyControllerHeaderRevolutionValues, sizeof(WR::L)), sizeof(WR::L), nullptr,
    EntityClassFactory_WakeyShakeyControllerHeaderRevolution);
// Its node class is named for the old controller, which no factory makes.
inline constexpr TFEntityClassDescriptor fWakeyShakeyManagerDescriptor = fDescribeEntityClass(
    "Wakey Shakey Manager", FENTCLASS_WAKEYSHAKEYMANAGER, nullptr, "CWakeyShakeyController", 0x0E2DD943u,
    WR::layout(fWakeyShakeyManagerValues, sizeof(WR::M)), sizeof(WR::M), nullptr,
    EntityClassFactory_WakeyShakeyManager);
static_assert(fWakeyShakeyManagerDescriptor.nodeClassCrc == 0x066D6D08u, "the old controller's class name");
inline constexpr TFEntityClassDescriptor fWakeyShakeyControllerHeaderDescriptor = fDescribeEntityClass(
    "Wakey Shakey Controller Header", FENTCLASS_WAKEYSHAKEYCONTROLLERHEADER, nullptr, nullptr, 0,
    WR::layout(fWakeyShakeyControllerHeaderValues, sizeof(WR::H)), sizeof(WR::H), nullptr,
    EntityClassFactory_WakeyShakeyControllerHeader);
#undef WR

/// The values of each class; null for an instance of any other class.
TECWakeyShakeyManagerRevolutionParameters* fWakeyShakeySettings(CFEntityClass* c);
TECWakeyShakeyControllerHeaderRevolutionParameters* fWakeyShakeyLevelSettings(CFEntityClass* c);
TECWakeyShakeyManagerParameters* fWakeyShakeyOldSettings(CFEntityClass* c);
TECWakeyShakeyControllerHeaderParameters* fWakeyShakeyOldLevelSettings(CFEntityClass* c);
