// The audio actions over the music handler, the resident speech manager, the
// level's audio packages and its sound context.
#include <cstdio>

#include "framework/CFSoundContext.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CPresentationManagers.h"
#include "game/script/actions/fAudioActionVerbs.h"
#include "kernel/debug.h"
#include "world/CFMode_World.h"
#include "world/fAnimationEvents.h"
#include "world/fVerbFactories.h"

namespace {
// Takes a script volume of 0 to 255 to a gain of 0 to 1: 51 becomes 0.2 and 255 becomes 1. Nothing
// is clamped by it, so 510 would come out as 2.
constexpr float kVolumeScale = 1.0f / 255.0f;
}  // namespace

int PlayMusicStream(CFFunctionActionParms* parms) {
  const TFVerbPlayMusicStream& p = static_cast<CFPlayMusicStream*>(parms)->parameters;
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  if (!music) return 1;
  const float* v = p.volume;
  // Stream 0 gets no branch of its own here; it is passed on like any other, and PlayStream deals
  // with it.
  music->PlayStream(p.streamCrc, p.fadeInTime, v[0] * kVolumeScale, 0.0f, v[1] * kVolumeScale, 0.0f,
                    v[2] * kVolumeScale, 0.0f, v[3] * kVolumeScale, 0.0f);
  return 1;
}
FVERB_FACTORY(PlayMusicStream)

int SetAudioPackages(CFFunctionActionParms* parms) {
  const TFVerbSetAudioPackages& p = static_cast<CFSetAudioPackages*>(parms)->parameters;
  // While the band plays, its world is the one running the script: the level it was reached from, if any, is
  // not running.
  CFMode_World* level = g_globalData.m_pxBandMode ? static_cast<CGameMode_FennBand*>(g_globalData.m_pxBandMode)
                                                  : static_cast<CFMode_World*>(g_globalData.m_pxCurrentWorld);
  if (!level) return 1;
  // One list for every call: the level keeps the names it was handed.
  static char names[FAUDIOPACKAGE_COUNT][FAUDIOPACKAGE_NAMESIZE];
  // Static like the names, since this array itself is handed to the level. Entries from count on
  // may still hold pointers of an earlier call, so only the first count are valid.
  static const char* list[FAUDIOPACKAGE_COUNT];
  int count = 0;
  for (const char* name : p.package) {
    // Skipped slots leave no gap: "a", "", "b" gives a list of two, "a" then "b".
    if (!name[0]) continue;
    // Package names become disc paths.
    if (!fIsSafeWorldPath(name)) {
      bkPrintf("SetAudioPackages: ERROR - package \"%s\" left out: not a plain name on the disc\n", name);
      continue;
    }
    // count rises at most once per slot, so it stays below FAUDIOPACKAGE_COUNT here. Source and
    // destination are the same size, so a terminated name is copied whole.
    std::snprintf(names[count], sizeof names[count], "%s", name);
    list[count] = names[count];
    ++count;
  }
  // When no name was kept the level is not called and goes on with the packages it had.
  if (count > 0) level->SetAudioPackages(list, count);
  return 1;
}
FVERB_FACTORY(SetAudioPackages)

int SetMusicSubStreamVolume(CFFunctionActionParms* parms) {
  const TFVerbSetMusicSubStreamVolume& p = static_cast<CFSetMusicSubStreamVolume*>(parms)->parameters;
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  if (!music) return 1;
  // The index is unsigned, so the upper bound is enough: 3 passes, 4 is refused.
  if (p.subStream >= FMUSIC_SUBSTREAMS) {
    bkPrintf("SetMusicSubStreamVolume: ERROR - sub-stream %d refused: the music has %d\n", int(p.subStream),
             FMUSIC_SUBSTREAMS);
    return 1;
  }
  music->SetSubStreamVolume(p.subStream, p.volume * kVolumeScale, p.fadeTime);
  return 1;
}
FVERB_FACTORY(SetMusicSubStreamVolume)

int PlaySpeech(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(PlaySpeech)

int StopSpeech(CFFunctionActionParms* parms) {
  const TFVerbStopSpeech& p = static_cast<CFStopSpeech*>(parms)->parameters;
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  // The line alone decides; the speechCrc read beside it plays no part.
  if (resident && resident->m_pxSpeechManager) resident->m_pxSpeechManager->StopLine(p.lineCrc);
  return 1;
}
FVERB_FACTORY(StopSpeech)

int PlaySound3DExtendedDistance(CFFunctionActionParms* parms) {
  TFVerbPlaySound3DExtendedDistance& p = static_cast<CFPlaySound3DExtendedDistance*>(parms)->parameters;
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  CFSoundContext* sound = level ? level->soundContext : nullptr;
  if (!sound) return 1;
  CFWorldNode* emitter = nullptr;
  // Tested before any lookup, because this value is a marker and not the name of a node. Outside
  // an animation event the emitter stays null and the sound plays without a position.
  if (p.emitter.crc == FVERB_ANIMATINGNODE) {
    // Stands for the animated node while an animation event plays.
    if (fAnimEventParms.instance) emitter = fCurrentActionNode;
  } else {
    emitter = fResolveNode(p.emitter);
  }
  // A node without a transform has no position to give, so it is treated like a missing emitter;
  // the ranges and the tracking then have no effect.
  if (emitter && emitter->currentTransform) {
    // The bits combine, both set giving 0x18000000. They belong to PlaySoundPositional only:
    // PlaySound below marks an unpositioned sound with 0x200 instead.
    const unsigned int flags = (p.tracks ? 0x08000000u : 0u) | (p.unpositioned ? 0x10000000u : 0u);
    sound->PlaySoundPositional(p.soundCrc, p.soundByte, emitter->currentTransform->position, p.minRange, p.maxRange,
                               flags);
  } else {
    sound->PlaySound(p.soundCrc, p.soundByte, p.unpositioned ? 0x200u : 0u);
  }
  return 1;
}
FVERB_FACTORY(PlaySound3DExtendedDistance)
