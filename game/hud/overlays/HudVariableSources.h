// The values the HUD shows of the player's states and of the minigames and
// enemies, whose own classes are not built yet: one record each, in the
// place of the fields those classes will hold, so that the variable bindings
// have a live address to read.
#pragma once
#include <cstdint>

/// The driving message flags the checkpoint timer and the wrong-way tracker set.
enum EDrivingMessageFlag : uint32_t {
  DRIVINGFLAG_WRONGWAY = 0x80000000u,
  DRIVINGFLAG_CHECKPOINT = 0x40000000u,
  DRIVINGFLAG_LAPCOMPLETE = 0x20000000u,
  DRIVINGFLAG_TIMERANOUT = 0x04000000u,
  DRIVINGFLAG_LOWTIME = 0x02000000u,
};

/// The player's values (read while the main character, global data word 518, exists).
struct THudPlayerValues {
  float health;                 // 0 to 5
  float flightFuel;             // 0 to 100
  float flightGauge;            // the second flight gauge, 0 to 100
  uint32_t flightMessageFlags;  // bit 31 - k while flight-message timer k runs
  float carSpeed;
  float nitroCount;
  float checkpointTimeLeft;     // seconds to the next checkpoint
  int32_t checkpointTimeGained; // seconds gained at the last checkpoint
  float lapTime;                // seconds; the lap message sets it back to 0
  int32_t drivingCountdownRunning;  // set by the action that starts the countdown, cleared when it ends
  float drivingCountdownTime;   // seconds, from 3.0 down through 0
  uint32_t drivingMessageFlags; // EDrivingMessageFlag
  int32_t lapNumber;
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
