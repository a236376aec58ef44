// One of the player's two stretch arms, right or left: its side and where it
// is in a shot (idle, extending, holding on, retracting) with the time spent
// there. What a touch does to a shot lives here; the shot's shape, placement
// and drawing come with the arms themselves.
#pragma once
#include <cstdint>

// Phases of a shot.
constexpr int32_t STRETCHARM_IDLE = 0;
constexpr int32_t STRETCHARM_EXTENDING = 1;
constexpr int32_t STRETCHARM_HOLDING = 3;
constexpr int32_t STRETCHARM_RETRACTING = 5;

class CStretchArm {
 public:
  /// Pulls an extending or holding arm back from the start of its retraction; other phases stay.
  void Retract() {
    if (phase != STRETCHARM_EXTENDING && phase != STRETCHARM_HOLDING) return;
    phase = STRETCHARM_RETRACTING;
    time = 0.0f;
  }

  int32_t side = 0;  // 0 right, 1 left
  int32_t phase = STRETCHARM_IDLE;
  float time = 0.0f;  // seconds in the phase
};
