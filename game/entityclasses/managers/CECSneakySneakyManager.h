// "SneakySneaky Manager" (139): the nodes, timings, end lists and catch
// effect of the sneaky sneaky controller node; the player's sneaky-sneaky
// state reads its movement values too. The player collects pickups and
// catches a vase while the guard sleeps.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/managers/MinigameTables.h"

class CFActionListEntry;

constexpr EFEntityClassId FENTCLASS_SNEAKYSNEAKYMANAGER = 139;

struct TECSneakySneakyManagerParameters {
  TFNodeValue guardNode;
  TFNodeValue disguiseNode;
  TFNodeValue controllerNode;
  TFNodeValue alertOverlayNode;
  TFNodeValue sneakyNodeC;
  TFNodeValue awarenessOverlayNode;
  TFNodeValue guardAttachmentNode;
  float gameTime;  // seconds
  uint8_t targetPickups;
  float pickupTimeMaxB;
  float pickupTimeMinB;
  float wakeThreshold;
  float pickupTimeMinA;
  float pickupTimeMaxA;
  float pickupFall;
  float moveSmoothing;  // per sixtieth of a second
  float sideOffset;
  float lowHeight;
  float highHeight;
  float riseTime;  // seconds
  int16_t sneakyShort;
  TFNodeValue vaseNode;
  float vaseRangeMin;
  float vaseRangeMax;
  float vaseFall;
  CFActionListEntry* winActions;
  CFActionListEntry* loseActions;
  TFNodeValue catchEffect;  // its CRC names the pooled effect; the node is not used
  uint32_t spareCrc;
  uint32_t catchSound;
};

/// Whether the results are a win: the pickups collected reach the target.
bool fSneakySneakyWon(const TECSneakySneakyManagerParameters& manager, int collected);

CFEntityClass* EntityClassFactory_SneakySneakyManager();

namespace sneaky_sneaky_rows {
using S = TECSneakySneakyManagerParameters;
using namespace minigame_rows;
}  // namespace sneaky_sneaky_rows

#define NR sneaky_sneaky_rows
inline constexpr TFValueDescriptor fSneakySneakyManagerValues[] = {
    fValueNode(offsetof(NR::S, guardNode)),
    fValueNode(offsetof(NR::S, disguiseNode)),
    fValueNode(offsetof(NR::S, controllerNode)),
    fValueNode(offsetof(NR::S, alertOverlayNode)),
    fValueNode(offsetof(NR::S, sneakyNodeC)),
    fValueNode(offsetof(NR::S, awarenessOverlayNode)),
    fValueNode(offsetof(NR::S, guardAttachmentNode)),
    fValueFloat(offsetof(NR::S, gameTime), 60.0f),
    NR::byte(offsetof(NR::S, targetPickups), 25, FBLEND_LERP),
    fValueFloat(offsetof(NR::S, pickupTimeMaxB), 10.0f),
    fValueFloat(offsetof(NR::S, pickupTimeMinB), 2.0f),
    fValueFloat(offsetof(NR::S, wakeThreshold), 1.0f),
    fValueFloat(offsetof(NR::S, pickupTimeMinA), 2.0f),
    fValueFloat(offsetof(NR::S, pickupTimeMaxA), 6.0f),
    fValueFloat(offsetof(NR::S, pickupFall), 0.04f),
    fValueFloat(offsetof(NR::S, moveSmoothing), 0.14f),
    fValueFloat(offsetof(NR::S, sideOffset), 8.0f),
    fValueFloat(offsetof(NR::S, lowHeight), 8.0f),
    fValueFloat(offsetof(NR::S, highHeight), 16.0f),
    fValueFloat(offsetof(NR::S, riseTime), 0.2f),
    fValueInt(offsetof(NR::S, sneakyShort), 2, 140),
    fValueNode(offsetof(NR::S, vaseNode)),
    fValueFloat(offsetof(NR::S, vaseRangeMin), 6.0f),
    fValueFloat(offsetof(NR::S, vaseRangeMax), 12.0f),
    fValueFloat(offsetof(NR::S, vaseFall), 0.343f),
    fValueActionList(offsetof(NR::S, winActions)),
    fValueActionList(offsetof(NR::S, loseActions)),
    fValueNode(offsetof(NR::S, catchEffect), 0x5519FA67u),
    fValueHex8(offsetof(NR::S, spareCrc), 0),
    fValueHex8(offsetof(NR::S, catchSound), 0x4281EA79u),
};
static_assert(sizeof fSneakySneakyManagerValues / sizeof fSneakySneakyManagerValues[0] == 30,
              "a sneaky sneaky manager has 30 values");

inline constexpr TFEntityClassDescriptor fSneakySneakyManagerDescriptor = fDescribeEntityClass(
    "SneakySneaky Manager", FENTCLASS_SNEAKYSNEAKYMANAGER, nullptr, "CSneakySneakyController", 0xCE17AB92u,
    NR::layout(fSneakySneakyManagerValues, sizeof(NR::S)), sizeof(NR::S), nullptr,
    EntityClassFactory_SneakySneakyManager);
#undef NR

/// The manager's values; null for an instance of any other class.
TECSneakySneakyManagerParameters* fSneakySneakySettings(CFEntityClass* c);
