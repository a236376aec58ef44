// The values the HUD shows that no built class keeps yet: of the player, the
// second flight gauge, the stall's running value and the giant form's
// message and shockwave-ready flag; of the asteroids' turret, its static
// member. One record each in their place, so that the variable bindings
// have a live address to read.
#pragma once
#include <cstdint>

/// Read while the main character (global data word 518) exists.
struct THudPlayerValues {
  float flightGauge;            // the second flight gauge, 0 to 100
  uint32_t giantStringId;
  int32_t giantShockwaveReady;
  float stallValue;
  float stallLimit;             // from the flight parameters
};

struct THudStaticValues {
  float laserFilterAngle;           // the asteroids turret's, 0 to 2 pi
};

extern THudPlayerValues g_xHudPlayerValues;
extern THudStaticValues g_xHudStaticValues;
