// The wind the level's movers stir: each frame every moving character adds
// itself (place, velocity and reach) to one list that the swaying plants read;
// the list takes at most WIND_MAX_MOVERS a frame.
#pragma once
#include <cstdint>

constexpr int WIND_MAX_MOVERS = 99;

struct TWindMover {
  float position[4];
  float velocity[3];  // units per second
  float radiusSquared;
  int32_t active;
};

class CWindManager {
 public:
  /// Adds a mover for this frame; 0 when the list is full.
  int AddMover(const float* position, const float* velocity, float radiusSquared);
  /// Empties the list for the next frame.
  void ClearMovers() { moverCount = 0; }

  TWindMover movers[WIND_MAX_MOVERS] = {};
  int32_t moverCount = 0;
};
