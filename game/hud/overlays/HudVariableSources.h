// The values the HUD shows of the player's giant form, stall and minigame
// states and of the minigames and enemies, whose own classes are not built
// yet: one record each, in the place of the fields those classes will hold,
// so that the variable bindings have a live address to read. What the player
// and its Drive state hold, the HUD reads from them.
#pragma once
#include <cstdint>

/// The player's values (read while the main character, global data word 518, exists).
struct THudPlayerValues {
  float flightGauge;            // the second flight gauge, 0 to 100
  float giantMeter;             // 0 to 1
  float giantStompMeter;        // 0 to 1
  uint32_t giantStringId;
  int32_t giantShockwaveReady;
  float giantGrowlCount;        // 0 to 3
  float ownershipMeter[2];      // the business-ownership state's two meters
  float ownershipMaximum[2];
  float stallValue;
  float stallLimit;             // from the flight parameters
};

/// The static values of the minigame, enemy and prop classes that the HUD shows.
struct THudStaticValues {
  float wakeyShakeyTimeRemaining;
  float wakeyShakeyLevelState;
  uint32_t wakeyShakeyNoofLevels;
  int32_t scrapCorrectDrops;
  int32_t scrapBadBinDrops;
  float scrapCountdown;
  int32_t scrapTargetDrops;
  float sneakyGameTimer;
  float sneakyMaxTimer;
  int32_t sneakyPickupsCollected;
  int32_t sneakyTargetPickups;
  int32_t seedLocatorVisible;
  int32_t enemiesKilledThisWave;
  int32_t enemiesThisWave;
  float laserFilterAngle;
  float trainState;
  uint32_t trainCountdownCRC;
  uint32_t ownershipInfoStringCRC;
  float stationHealth;
  float maxStationHealth;
  float asteroidsTimeRemaining;
  float asteroidsGameDuration;
};

extern THudPlayerValues g_xHudPlayerValues;
extern THudStaticValues g_xHudStaticValues;
