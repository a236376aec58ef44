// The segment record that the broad phase and the moving point's tree walk
// check boxes against.
#pragma once
#include <cstdint>

#include "collision/collision.h"

struct _TBCollRay {
  float start[4];
  float direction[3];     // normalised
  float length;
  float reciprocal[3];    // 1 / the segment's delta per axis, 0 for a zero component
  uint32_t groups;        // the groups tested
  uint32_t ignoredGroups;
  float fraction;         // the part of the whole segment still searched, from 1
  _TBCollisionAABox box;  // of the segment
};

/// 1 when the ray's segment touches the box: its bounds overlap the box strictly and it starts inside or its
/// slab interval reaches the box within the segment; else 0.
int bcFastRayAABoxCheck(const _TBCollRay* ray, const _TBCollisionAABox* box);
