// Brings sound up once, with no output and a small audio memory, for the sound fuzz targets.
#pragma once
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/resource.h"
#include "platform/ax/ax.h"
#include "platform/sc/sc.h"
#include "sound/aram.h"
#include "sound/sound.h"

inline void fuzzStartSoundOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  bkInitCRCTable();
  bInitEvents();
  bInitResourceTree();
  hostScReset();
  hostAxSetOutput(HOST_AUDIO_NONE);
  aramBufferSize = 1u << 20;
  bInitSound();
}
