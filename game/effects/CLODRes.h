// A level-of-detail record: the owner hands it its distance to the camera
// every frame; once `interval` seconds have passed (or when forced) the record
// turns it into an apparent size (object size over the distance times the
// sine of half the view's width) and a factor between the values at the lower
// and the upper apparent size. Props drive their outline width with it.
#pragma once
#include <cstdint>

#include "framework/CFSystem.h"

enum : uint32_t {
  LODRES_RANDOMFIRSTTIMER = 0x80000000u,  // the next re-measure restarts the timer at a random part of the interval
  LODRES_CLAMP = 0x40000000,              // the size's place between the two sizes is kept within 0 to 1
  LODRES_NOFACTOR = 0x20000000,           // only the size is measured; the factor stays
};

struct CLODRes {
  float interval = 0.0f;  // seconds between measures
  float timer = 0.0f;
  float factor = 1.0f;
  uint32_t flags = 0;
  float scaledDistance = 0.0f;  // distance × the sine of half the view's width
  float valueAtSmallSize = 1.0f;
  float valueAtLargeSize = 1.0f;
  float lowerSize = 0.0f;
  float upperSize = 1.0f;
  float apparentSize = 0.0f;
  float distance = 0.0f;
  int32_t exactDistance = 0;  // the owner measures the true distance, not the depth along the view
  float objectSize = 50.0f;
  int32_t measured = 0;  // it has re-measured once

  /// Keeps the distance; when forced or once the timer has passed the interval, re-measures: apparent size,
  /// factor, timer restarted. The timer then runs on by the frame time. 1 when it re-measured.
  /// Inline up to the measure: most frames only keep the distance and run the timer on.
  int UpdateForDistance(float d, int force) {
    distance = d;
    return UpdateForMeasuredDistance([d] { return d; }, force);
  }
  /// The same for an owner whose distance takes work: distanceNow() is asked only when the record re-measures,
  /// and between measures the record keeps the distance of the last one.
  template <class DistanceNow>
  int UpdateForMeasuredDistance(DistanceNow&& distanceNow, int force) {
    if (!force && timer <= interval) {
      timer += CFSystem::deltaTSeconds;
      return 0;
    }
    return Measure(distanceNow());
  }
  /// The re-measure itself (the distance kept too); 1.
  int Measure(float distance);
};
