// Hits sent to a prop frame by frame, as the player's states and projectiles
// send them: each hit a frame number, a kind, a vector and a strength.
#pragma once
#include <vector>

#include "game/props/CPropBase.h"

struct HitDriver {
  struct Hit {
    int frame;
    EQMVHitType kind;
    float vector[4];
    float strength;
  };
  /// The same hit on every `every`-th frame from `first` up to (not including) `end`.
  HitDriver& repeat(int first, int end, int every, EQMVHitType kind, const float (&vector)[3], float strength) {
    for (int f = first; f < end; f += every) hits.push_back({f, kind, {vector[0], vector[1], vector[2], 1.0f}, strength});
    return *this;
  }
  /// Sends the hits of that frame to the prop; how many took (a non-zero answer).
  int send(CPropBase* prop, int frame) {
    int taken = 0;
    for (Hit& h : hits)
      if (h.frame == frame) taken += prop->Hit(h.kind, nullptr, h.vector, nullptr, h.strength) != 0;
    return taken;
  }
  std::vector<Hit> hits;
};
