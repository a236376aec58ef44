// One rumble envelope queued on a game controller: after its delay it runs
// for its duration, ramped up by its attack, down by its release and shaped
// by its waveform.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"

class CControllerRumble : public Util_CListEntry {
 public:
  /// The strength now (before the time advances); 0 unless running, in time and sharing a bit with mask.
  float CurrentAmplitude(int mask);

  int32_t state = 0;       // 0 waiting for its delay; 1 running
  float duration = 0.0f;   // seconds once running
  float amplitude = 0.0f;
  float attack = 0.0f;     // fraction of the duration ramping up; 0 none
  float release = 0.0f;    // fraction of the duration ramping down at the end; 0 none
  int32_t motorMask = 0;
  int32_t waveform = 0;    // 0 constant; 1 rectified sine; 2 square; 3 sawtooth; 4 random; else constant
  float time = 0.0f;       // seconds since queued
  float delay = 0.0f;
};
