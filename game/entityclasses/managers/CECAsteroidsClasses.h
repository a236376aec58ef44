// The asteroids minigame's classes: "Asteroids Controller" (163), the tuning,
// nodes and end lists of the controller node; "Asteroids Controller Header"
// (136), one row of its spawn schedule; "Asteroid Item Data" (348), one row of
// the item table: a kind's template node, whether it is friendly and what it
// scores. Kinds 0 to 5 are asteroids (5 blasts its neighbours), 6 to 8 craft;
// the controller flies at most four items of a kind at once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/managers/MinigameTables.h"

class CFActionListEntry;

constexpr EFEntityClassId FENTCLASS_ASTEROIDSCONTROLLER = 163;
constexpr EFEntityClassId FENTCLASS_ASTEROIDSCONTROLLERHEADER = 136;
constexpr EFEntityClassId FENTCLASS_ASTEROIDITEMDATA = 348;

constexpr int ASTEROIDS_ITEMKINDS = 9;
constexpr int ASTEROIDS_SLOTSPERKIND = 4;

struct TECAsteroidsControllerParameters {
  float gameDuration;  // seconds
  TFNodeValue cameraNode;
  TFNodeValue turretNode;
  TFNodeValue itemTableNode;  // data table of Asteroid Item Data rows
  TFNodeValue spareNodeA;
  float fieldAngle;  // degrees
  float fieldOffsetX;
  float itemSpeed;  // units per second
  float spawnDistance;
  float blastRadius;
  int32_t stationHealth;
  float spriteOffset;
  float laserRadius;
  uint8_t itemHitPoints;  // kinds 0 to 3; the others have 1
  uint8_t laserDamage;
  TFNodeValue spareNodeB;
  TFNodeValue keptNode;
  TFNodeValue explosionNode;
  TFNodeValue blastExplosionNode;
  TFNodeValue shieldNode;
  float timeScale;
  CFActionListEntry* craftShotActions;
  CFActionListEntry* craftArrivedActions;
  CFActionListEntry* gameEndActions;
  CFActionListEntry* stationLostActions;
};

struct TECAsteroidsControllerHeaderParameters {
  float spawnTime;  // seconds on the scaled clock
  int32_t itemKind;
  uint8_t lane;  // the item starts 250 × lane off the centre line
};

struct TECAsteroidItemDataParameters {
  int32_t itemKind;
  TFNodeValue templateNode;  // the kind's first slot; the other three are copies
  uint8_t friendly;
  uint8_t points;  // scored when a friendly item reaches the station
};

/// The item row of each kind: the first of the kind in the table's order, null where no row has it.
struct TAsteroidItemKinds {
  const TECAsteroidItemDataParameters* row[ASTEROIDS_ITEMKINDS];
  /// The kind's friendly switch and points; 0 for a kind without a row.
  uint8_t Friendly(int kind) const { return row[kind] ? row[kind]->friendly : 0; }
  uint8_t Points(int kind) const { return row[kind] ? row[kind]->points : 0; }
};
/// The item kinds of a data table of item rows (none without one); a row of a kind outside 0 to 8 is ignored
/// with a log line.
TAsteroidItemKinds fAsteroidItemKinds(const CFWorldNode* itemTable);
/// Row `index` of the controller's spawn schedule (its own rows), or null past the end: an empty schedule launches
/// nothing.
const TECAsteroidsControllerHeaderParameters* fAsteroidScheduleRow(const CFWorldNode* controller, int index);
/// The kind a schedule row launches, or -1 with a log line for a kind outside 0 to 8 (the row launches nothing).
int fAsteroidScheduledKind(const TECAsteroidsControllerHeaderParameters& row);

CFEntityClass* EntityClassFactory_AsteroidsController();
CFEntityClass* EntityClassFactory_AsteroidsControllerHeader();
CFEntityClass* EntityClassFactory_AsteroidItemData();

namespace asteroids_rows {
using C = TECAsteroidsControllerParameters;
using H = TECAsteroidsControllerHeaderParameters;
using I = TECAsteroidItemDataParameters;
using namespace minigame_rows;
}  // namespace asteroids_rows

#define AR asteroids_rows
inline constexpr TFValueDescriptor fAsteroidsControllerValues[] = {
    fValueFloat(offsetof(AR::C, gameDuration), 90.0f),
    fValueNode(offsetof(AR::C, cameraNode)),
    fValueNode(offsetof(AR::C, turretNode)),
    fValueNode(offsetof(AR::C, itemTableNode)),
    fValueNode(offsetof(AR::C, spareNodeA)),
    fValueFloat(offsetof(AR::C, fieldAngle), 0.0f),
    fValueFloat(offsetof(AR::C, fieldOffsetX), 50.0f),
    fValueFloat(offsetof(AR::C, itemSpeed), 10.0f),
    fValueFloat(offsetof(AR::C, spawnDistance), 2000.0f),
    fValueFloat(offsetof(AR::C, blastRadius), 1500.0f),
    fValueInt(offsetof(AR::C, stationHealth), 4, 3),
    fValueFloat(offsetof(AR::C, spriteOffset), 300.0f),
    fValueFloat(offsetof(AR::C, laserRadius), 150.0f),
    AR::byte(offsetof(AR::C, itemHitPoints), 6, FBLEND_LERP),
    AR::byte(offsetof(AR::C, laserDamage), 6, FBLEND_LERP),
    fValueNode(offsetof(AR::C, spareNodeB)),
    fValueNode(offsetof(AR::C, keptNode)),
    fValueNode(offsetof(AR::C, explosionNode)),
    fValueNode(offsetof(AR::C, blastExplosionNode)),
    fValueNode(offsetof(AR::C, shieldNode)),
    fValueFloat(offsetof(AR::C, timeScale), 1.0f),
    fValueActionList(offsetof(AR::C, craftShotActions)),
    fValueActionList(offsetof(AR::C, craftArrivedActions)),
    fValueActionList(offsetof(AR::C, gameEndActions)),
    fValueActionList(offsetof(AR::C, stationLostActions)),
};
static_assert(sizeof fAsteroidsControllerValues / sizeof fAsteroidsControllerValues[0] == 25,
              "an asteroids controller has 25 values");

inline constexpr TFValueDescriptor fAsteroidsControllerHeaderValues[] = {
    fValueFloat(offsetof(AR::H, spawnTime), 0.0f),
    AR::keptInt(offsetof(AR::H, itemKind), 0),
    AR::byte(offsetof(AR::H, lane), 0, FBLEND_LERP),
};

inline constexpr TFValueDescriptor fAsteroidItemDataValues[] = {
    AR::keptInt(offsetof(AR::I, itemKind), 0),
    fValueNode(offsetof(AR::I, templateNode)),
    AR::byte(offsetof(AR::I, friendly), 0),
    AR::byte(offsetof(AR::I, points), 0, FBLEND_LERP),
};

inline constexpr TFEntityClassDescriptor fAsteroidsControllerDescriptor = fDescribeEntityClass(
    "Asteroids Controller", FENTCLASS_ASTEROIDSCONTROLLER, nullptr, "CAsteroidsController", 0xA2853C4Au,
    AR::layout(fAsteroidsControllerValues, sizeof(AR::C)), sizeof(AR::C), nullptr,
    EntityClassFactory_AsteroidsController);
inline constexpr TFEntityClassDescriptor fAsteroidsControllerHeaderDescriptor = fDescribeEntityClass(
    "Asteroids Controller Header", FENTCLASS_ASTEROIDSCONTROLLERHEADER, nullptr, nullptr, 0x7B03AF03u,
    AR::layout(fAsteroidsControllerHeaderValues, sizeof(AR::H)), sizeof(AR::H), nullptr,
    EntityClassFactory_AsteroidsControllerHeader);
inline constexpr TFEntityClassDescriptor fAsteroidItemDataDescriptor = fDescribeEntityClass(
    "Asteroid Item Data", FENTCLASS_ASTEROIDITEMDATA, nullptr, nullptr, 0xEC2C82BFu,
    AR::layout(fAsteroidItemDataValues, sizeof(AR::I)), sizeof(AR::I), nullptr, EntityClassFactory_AsteroidItemData);
#undef AR

/// The values of each class; null for an instance of any other class.
TECAsteroidsControllerParameters* fAsteroidsControllerSettings(CFEntityClass* c);
TECAsteroidsControllerHeaderParameters* fAsteroidsScheduleSettings(CFEntityClass* c);
TECAsteroidItemDataParameters* fAsteroidItemSettings(CFEntityClass* c);
