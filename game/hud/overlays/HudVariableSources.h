// The values the HUD shows that no built class keeps yet: of the player, the
// second flight gauge, the stall's running value, the business-ownership
// state's meters and the giant form's message and shockwave-ready flag; of
// the asteroids' turret, the train stoppers and the business-ownership
// minigame, their static members. One record each in their place, so that
// the variable bindings have a live address to read.
#pragma once
#include <cstdint>

/// Read while the main character (global data word 518) exists.
struct THudPlayerValues {
  float flightGauge;            // the second flight gauge, 0 to 100
  uint32_t giantStringId;
  int32_t giantShockwaveReady;
  float ownershipMeter[2];      // the business-ownership state's two meters
  float ownershipMaximum[2];
  float stallValue;
  float stallLimit;             // from the flight parameters
};

struct THudStaticValues {
  float laserFilterAngle;           // the asteroids turret's, 0 to 2 pi
  float trainState;                 // the train stoppers', 0 to 1
  uint32_t trainCountdownCRC;       // the train stoppers' countdown text
  uint32_t ownershipInfoStringCRC;  // the business ownership's info text
};

extern THudPlayerValues g_xHudPlayerValues;
extern THudStaticValues g_xHudStaticValues;
