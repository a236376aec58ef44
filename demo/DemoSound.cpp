// Sounds: the music loops from its stream package while the chime rings once a
// second, panned from side to side; the chime's first ring comes after a
// second, when its upload into audio memory has surely ended. The music goes
// through the stream handler as a game mode's would: its own stream package,
// a group of its own, a request that starts once a stream slot is free.
#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "framework/CFStreamHandler.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "sound/sample.h"
#include "sound/sound.h"

namespace {
constexpr char kMusicPackage[] = "music";
constexpr char kMusicGroup[] = "demomusic";
constexpr char kMusicStream[] = "demoloop";

bool musicPackage = false;
_TFStreamHandle* music = nullptr;

void soundStart() {
  if (!feStreamHandler) return;
  musicPackage = feStreamHandler->LoadStreamPackage(kMusicPackage) != 0;
  if (!musicPackage) {
    bkPrintf("CDemoMode: no music package\n");
    return;
  }
  feStreamHandler->PushStreamGroup(kMusicGroup, 0.0f, 0);
  // Full level at once; a loop has no end to fade at.
  music = feStreamHandler->PlayStream(bkStringCRC(kMusicStream, 0), bkStringCRC(kMusicGroup, 0),
                                      EFSTREAMMODE_IMMEDIATE, FSTREAMREQ_NOENDFADE, 0.0f, 1.0f, nullptr, nullptr, 0);
  if (!music) bkPrintf("CDemoMode: no music stream \"%s\"\n", kMusicStream);
}

void soundUpdate(float) {
  _TBSample* chime = demoSample("chime");
  if (chime && demoFrame % 60 == 0) bsPlaySample(chime, 200, (demoFrame / 60) % 2 ? 120 : -120, 0, 0);
}

void soundStop() {
  if (!feStreamHandler) return;
  if (music) feStreamHandler->StopStream(music, 0.0f);
  music = nullptr;
  if (musicPackage) {
    feStreamHandler->PopStreamGroup(bkStringCRC(kMusicGroup, 0), 0.0f);
    feStreamHandler->RemoveStreamPackage(kMusicPackage);
  }
  musicPackage = false;
}
}  // namespace

extern const DemoSection demoChimeSection = {"chime", soundStart, soundUpdate, nullptr, soundStop};
