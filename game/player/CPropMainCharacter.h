// The player, in its least form until the player's states come: a character
// of the "Main Character" class that walks where the stick of its controller
// node points, turned by the camera's heading as the engine's third-person
// player is, and stands in g_globalData's first player slot while its world
// lasts. It carries the fields the props read of the player (game type,
// health, pickup reach).
#pragma once
#include <cstdint>

#include "game/props/CPropCharacter.h"

class CPickup;
struct TECMainCharacterParameters;

/// Walking speed at full stick, units per second.
constexpr float MAINCHARACTER_WALK_SPEED = 150.0f;
/// Share of the turn towards the stick's heading taken each sixtieth of a second.
constexpr float MAINCHARACTER_TURN_SHARE = 0.25f;
constexpr float MAINCHARACTER_HEALTH = 5.0f;
constexpr float MAINCHARACTER_PICKUP_ATTRACTION = 240.0f;
constexpr float MAINCHARACTER_PICKUP_COLLECTION = 72.0f;

// Game types.
constexpr int32_t MAINCHARACTER_ON_FOOT = 1;

class CPropMainCharacter : public CPropCharacter {
 public:
  ~CPropMainCharacter() override;

  /// First pass: takes the first player slot.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Gives the slot up.
  void PreShutdown(int pass) override;
  /// The character's update, then the stick's walk.
  void Update() override;
  int GetType() override { return QMVPROPTYPE_MAINCHARACTER; }

  /// The main-character values of the node's class, or null.
  TECMainCharacterParameters* MainCharacterSettings() const;
  /// Takes a pickup that reached the player (1) or refuses it (0: health pickups at full health); a taken one
  /// counts for its type and is collected.
  int ProcessPickup(CPickup* pickup);

  int32_t gameType = MAINCHARACTER_ON_FOOT;
  float health = MAINCHARACTER_HEALTH;
  float maxHealth = MAINCHARACTER_HEALTH;
  const float pickupAttractionDistance = MAINCHARACTER_PICKUP_ATTRACTION;
  const float pickupCollectionDistance = MAINCHARACTER_PICKUP_COLLECTION;
  CPickup* stretchArmsTarget = nullptr;  // the pickup the stretch arms fetch, or none

 private:
  void leavePlayerSlot();
};

CFWorldNode* NodeFactory_CPropMainCharacter();
