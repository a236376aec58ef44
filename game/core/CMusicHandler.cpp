/*
 * Chooses the music track and mixes its four sub-streams between a plain and an excited set of
 * volumes. RaiseExcitement lifts a level that, once above the start threshold, calls
 * StartExcitement; UpdateExcitment lets it fall again and returns the mix to plain. Both changes
 * go through mixTo and SetSubStreamVolume, which also apply the mute. The thresholds and fades
 * come from SetNextExcitementValues and the two mixes from InitStreamVolumes, so both belong
 * before the first rise.
 */
#include "game/core/CMusicHandler.h"

#include <algorithm>

#include "framework/CFStreamHandler.h"
#include "kernel/crc.h"
#include "kernel/debug.h"

namespace {
// Places in the excitement values.
enum { kCalmLevel = 0, kDecay = 1, kRiseFade = 2, kFallFade = 3, kCalmDelay = 4, kLevelA = 5, kLevelB = 6 };

// The handle still plays its track (queued, fading in or playing), not on its way out.
bool playing(const _TFStreamHandle* handle) {
  return handle && handle->state != EFSTREAM_STOPPED && handle->state != EFSTREAM_FADINGOUT;
}
}  // namespace

void CMusicHandler::Start() {
  if (feStreamHandler && !feStreamHandler->FindGroup(bkStringCRC(kMusicGroup, 0)))
    feStreamHandler->PushStreamGroup(kMusicGroup, 0.0f, 127);
}

void CMusicHandler::Shutdown() {
  m_pxStreamHandle = nullptr;
  m_unStream = 0;
  if (!feStreamHandler) return;
  feStreamHandler->SetStreamGroupStaticData(kMusicGroup, nullptr);
  feStreamHandler->RemoveStreamPackage(kMusicPackage);
  feStreamHandler->PopStreamGroup(bkStringCRC(kMusicGroup, 0), 1.0f);
}

void CMusicHandler::PlayStream(uint32_t stream, float fade, float volume1, float fade1, float volume2, float fade2,
                               float volume3, float fade3, float volume4, float fade4) {
  // Counted before the early returns, so stops and repeats of the same track count too.
  ++m_nPlayCalls;
  if (stream == 0) {
    if (playing(m_pxStreamHandle) && feStreamHandler) feStreamHandler->StopStream(m_pxStreamHandle, fade);
    m_pxStreamHandle = nullptr;
    m_unStream = 0;
    return;
  }
  // A track that is stopped or fading out does not pass playing(), so asking for it again starts
  // it afresh.
  if (stream == m_unStream && playing(m_pxStreamHandle)) return;
  m_unStream = stream;
  m_fLastFade = fade;
  const float volumes[4] = {volume1, volume2, volume3, volume4}, fades[4] = {fade1, fade2, fade3, fade4};
  // Kept before the stream handler is tested, so the volumes are remembered even when nothing can
  // play.
  for (int k = 0; k < 4; ++k) m_afStreamVolume[k] = volumes[k];
  if (!feStreamHandler) return;
  // The group is made at the game's start, else by the first track; a new track cross-fades from the one playing.
  const unsigned int group = bkStringCRC(kMusicGroup, 0);
  if (!feStreamHandler->FindGroup(group)) feStreamHandler->PushStreamGroup(kMusicGroup, 0.0f, 127);
  m_pxStreamHandle =
      feStreamHandler->PlayStream(stream, group, EFSTREAMMODE_CROSSFADE, 0, fade, 1.0f, nullptr, nullptr, 0);
  // m_unStream keeps the failed name, but a null handle is not playing, so the next call with that
  // name tries again.
  if (!m_pxStreamHandle) {
    bkPrintf("CMusicHandler::PlayStream: no music stream 0x%08X\n", stream);
    return;
  }
  for (int k = 0; k < 4; ++k) feStreamHandler->SetStreamVolume(m_pxStreamHandle, volumes[k], k, fades[k]);
}

void CMusicHandler::StopAndForget(float fade) {
  // Unlike PlayStream with stream 0, this also sends the stop to a track already fading out, with
  // the new fade.
  if (m_pxStreamHandle && feStreamHandler) feStreamHandler->StopStream(m_pxStreamHandle, fade);
  m_pxStreamHandle = nullptr;
  m_unStream = 0;
}

void CMusicHandler::SetSubStreamVolume(int subStream, float volume, float fade) {
  if (subStream < 0 || subStream >= 4) return;
  // Written as a negated test so that a NaN becomes 0 as well as a negative volume.
  if (!(volume > 0.0f)) volume = 0.0f;
  // The full volume is stored and only the sent one is reduced: 0.8 while muted is kept as 0.8 and
  // sent as 0.2.
  m_afStreamVolume[subStream] = volume;
  const float sent = m_boMuted ? volume * 0.25f : volume;
  if (playing(m_pxStreamHandle) && feStreamHandler)
    feStreamHandler->SetStreamVolume(m_pxStreamHandle, sent, subStream, fade);
}

void CMusicHandler::SetNextExcitementValues(const float (&values)[11], int8_t flag1, int8_t flag2) {
  for (int i = 0; i < 11; ++i) m_afExcitement[i] = values[i];
  m_ancExcitementFlags[0] = flag1;
  m_ancExcitementFlags[1] = flag2;
  // The two ends may come in either order.
  m_fExcitementMinimum = std::min(values[kLevelA], values[kLevelB]);
  m_fExcitementMaximum = std::max(values[kLevelA], values[kLevelB]);
  // No value names the rise rate or the start threshold: the music starts above the level it calms below, and
  // an enemy near crosses the whole range in the rise fade's time (in a second when that is 0).
  m_fExcitementStartThreshold = values[kCalmLevel];
  const float range = m_fExcitementMaximum - m_fExcitementMinimum;
  // With ends 20 and 80 and a rise fade of 4 s the rate is 60 / 4 = 15 a second; with a rise fade
  // of 0 it is 60.
  m_fExcitementRiseRate = values[kRiseFade] > 0.0f ? range / values[kRiseFade] : range;
}

void CMusicHandler::EnableExcitement(int on, int immediately) {
  m_boExcitement = on;
  m_boExcitementImmediate = immediately;
  ++m_nExcitementCalls;
  // On, the calm music listens for a rise (state 1, or 2 while excited); off is the quiet state 0.
  m_nExcitementState = on ? (m_boExcited ? kStateExcited : kStateCalm) : kStateOff;
  // Only music that is excited is mixed back; the flag is cleared with it, so a second call to
  // switch off sends no new fade.
  if (!on && m_boExcited) {
    m_boExcited = 0;
    mixTo(m_afPlainVolume, immediately ? 0.0f : m_afExcitement[kFallFade]);
  }
}

void CMusicHandler::StartExcitement() {
  ++m_nExcitementStarts;
  // Reset even when the music is already excited, so each rise above the threshold restarts the
  // wait for calm.
  m_fCalmFor = 0.0f;
  // RaiseExcitement can come here on every call above the threshold; without this return each one
  // would restart the fade.
  if (m_boExcited) return;
  m_boExcited = 1;
  bkPrintf("CMusicHandler: excited music, level %.1f\n", double(m_fExcitementLevel));
  if (m_boExcitement) m_nExcitementState = kStateExcited;
  mixTo(m_afExcitedVolume, m_boExcitementImmediate ? 0.0f : m_afExcitement[kRiseFade]);
}

void CMusicHandler::UpdateExcitment(float seconds) {
  m_fExcitementTime += seconds;
  ++m_nExcitementUpdates;
  // The level decays only while excited; what calm music has gathered below the threshold stays
  // until the next rise.
  if (!m_boExcited) return;
  m_fExcitementLevel = std::max(m_fExcitementLevel - seconds * m_afExcitement[kDecay], m_fExcitementMinimum);
  // A level exactly at the calm level keeps excited music going but does not start it, as the
  // start needs a level above it.
  if (m_fExcitementLevel >= m_afExcitement[kCalmLevel]) {
    m_fCalmFor = 0.0f;
    return;
  }
  m_fCalmFor += seconds;
  // With level 50, calm level 40, decay 5 and delay 3, the level passes 40 after about 2 s and the
  // plain mix returns about 3 s later.
  if (m_fCalmFor < m_afExcitement[kCalmDelay]) return;
  m_boExcited = 0;
  m_fCalmFor = 0.0f;
  bkPrintf("CMusicHandler: calm music again\n");
  if (m_boExcitement) m_nExcitementState = kStateCalm;
  mixTo(m_afPlainVolume, m_afExcitement[kFallFade]);
}

void CMusicHandler::mixTo(const float (&volumes)[4], float fade) {
  for (int k = 0; k < 4; ++k) SetSubStreamVolume(k, volumes[k], fade);
}

void CMusicHandler::InitStreamVolumes(float excited0, float excited1, float excited2, float excited3, float plain0,
                                      float plain1, float plain2, float plain3) {
  const float excited[4] = {excited0, excited1, excited2, excited3}, plain[4] = {plain0, plain1, plain2, plain3};
  for (int i = 0; i < 4; ++i) {
    // Only stored: a mix already sent stays as it is until the next mixTo.
    m_afExcitedVolume[i] = excited[i];
    m_afPlainVolume[i] = plain[i];
  }
  ++m_nVolumeInits;
}

void CMusicHandler::RaiseExcitement(float seconds) {
  const int32_t s = m_nExcitementState;
  if (!m_boExcitement || s == 0 || s == 5 || s == 6 || s == 7) return;
  // At a rate of 15, a step of 0.5 s adds 7.5.
  m_fExcitementLevel += seconds * m_fExcitementRiseRate;
  // Not std::clamp: crossed bounds are no fault here, the minimum wins.
  m_fExcitementLevel = std::max(std::min(m_fExcitementLevel, m_fExcitementMaximum), m_fExcitementMinimum);
  if (m_fExcitementLevel > m_fExcitementStartThreshold) StartExcitement();
}
