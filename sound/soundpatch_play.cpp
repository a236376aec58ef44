// The per-frame playback of sound patches: sequences start the patches of
// their tracks, new parts get their random variation and a channel (culling
// a lower-priority part when none is free), and every playing part follows
// its volume, pitch and pan envelopes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sound/sample.h"
#include "sound/sound3d.h"
#include "sound/soundpatch.h"

/// The engine's global random generator (the kernel owns the state word).
extern unsigned int bHoldRand;

namespace {

// Steps a linear congruential state, relying on unsigned wraparound, and returns bits 16 to 30, so
// 0 to 32767. A state of 0 becomes 2531011 and yields 38.
int holdRand() {
  bHoldRand = bHoldRand * 214013u + 2531011u;
  return static_cast<int>((bHoldRand >> 16) & 0x7FFFu);
}

// A bank's pitch, curve and oscillator values can push a level past what an int holds:
// saturate rather than convert out of range (NaN counts as 0).
int toLevel(float v) {
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  // std::clamp would hand a NaN back, and converting that to int is undefined, so it is caught
  // first.
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -kMax, kMax));
}

bool isActive(int32_t state) {
  return state == BSPATCH_PLAYING || state == BSPATCH_PAUSED || state == BSPATCH_FINISHING;
}

// A random amount up to v in the given direction (0 either way, 1 up, 2 down).
int variation(int v, int direction) {
  int r = std::rand() % (v + 1);
  if (direction == 2) return -r;
  if (direction == 0) return (std::rand() & 1) ? r : -r;
  return r;
}

float stepDelay(const _TBSoundStep* step) {
  if (step->maxDelay <= 0.0f) return 0.0f;
  // A minimum of 200 and a maximum of 500 give a span of 300 and delays of 200 to 499. Equal
  // limits return the minimum, which also avoids a remainder by 0; since holdRand stops at 32767,
  // a longer span is never used in full.
  int span = toLevel(step->maxDelay - step->minDelay);
  if (span <= 0) return step->minDelay;
  return step->minDelay + static_cast<float>(holdRand() % span);
}

void startStep(TBSoundTrackState& t, float time) {
  // Starting just below 0 lets an event at time 0 pass the test for previous < time <= now in
  // updateSequence.
  t.stepTime = -0.001f;
  t.previousStepTime = 0.0f;
  t.stepStart = t.stepLastTime = time;
  t.runningParts = 0;
  t.handledEvents = 0;
  t.remainingDelay = stepDelay(t.step);
}

void fireEvent(_TBSoundSequenceInstance& s, TBSoundTrackState& t, const _TBSoundEvent& e) {
  // Counted before the draw, so a silent outcome also lets the track move past this step.
  ++t.handledEvents;
  int choices = e.choiceCount;
  int choice = 0;
  if (choices != 1) {
    // Weights that sum to nothing choose nothing.
    int total = choices + e.silenceWeight;
    if (total <= 0 || choices <= 0) return;
    // Three choices with a silence weight of 1 draw from 0 to 3: 0 to 2 pick a patch and 3 falls
    // beyond the list, which is silence. A single choice skips the draw and its silence weight.
    choice = holdRand() % total;
  }
  if (choice >= choices || !e.choices[choice]) return;
  bSoundPartHandle = s.id;  // the patch plays under the sequence's ID
  int volume = (s.volume * t.track->volume) >> 8;
  unsigned int id = bsPlaySoundPatch(e.choices[choice], volume, s.pan, s.frequency, s.flags,
                                     s.info.kind != 0 ? &s.info : nullptr, &t.runningParts);
  if (id) bsSetPatchPitchShift(id, s.pitchShift);
}

void updateSequence(_TBSoundSequenceInstance& s, float time) {
  if (s.state == BSPATCH_NEW) {
    s.startTime = s.lastTime = time;
    s.sequenceTime = -0.001f;
    s.previousSequenceTime = 0.0f;
    // The slot has room for 64 track states; further tracks are not played.
    uint32_t tracks = std::min<uint32_t>(s.patch->count, 64);
    for (uint32_t i = 0; i < tracks; ++i) {
      TBSoundTrackState& t = s.tracks[i];
      t = TBSoundTrackState{};
      t.track = &s.patch->tracks[i];
      t.step = t.track->stepCount ? &t.track->steps[0] : nullptr;
    }
    s.state = BSPATCH_PLAYING;
  }
  switch (s.state) {
    case BSPATCH_PLAYING: {
      s.previousSequenceTime = s.sequenceTime;
      s.sequenceTime += time - s.lastTime;
      s.lastTime = time;
      // fireEvent overwrites the global handle and each play advances it, so it is saved here and
      // put back after the tracks; otherwise later plays would get IDs counted on from this
      // sequence's.
      const uint32_t saved = bSoundPartHandle;
      uint32_t tracks = std::min<uint32_t>(s.patch->count, 64);
      bool allFinished = true;
      for (uint32_t i = 0; i < tracks; ++i) {
        TBSoundTrackState& t = s.tracks[i];
        if (!t.started) {
          if (s.previousSequenceTime < t.track->startTime && t.track->startTime <= s.sequenceTime &&
              t.stepIndex < t.track->stepCount) {
            t.started = 1;
            startStep(t, time);
          } else {
            if (t.stepIndex < t.track->stepCount) allFinished = false;
            continue;
          }
        } else if (t.step && (t.handledEvents > 0 || t.step->eventCount == 0) && t.runningParts <= 0) {
          // A step without events is done at once instead of holding its track for ever.
          if (t.stepIndex + 1 < t.track->stepCount) {
            // Apart from a step without events, this is reached once the step has handled an event
            // and none of its counted parts is running. Parts are counted in updatePart, later in
            // the same frame than the event, so the test sees them from the next frame on.
            ++t.stepIndex;
            t.step = &t.track->steps[t.stepIndex];
            startStep(t, time);
          } else {
            t.step = nullptr;
          }
        }
        if (!t.step) continue;
        allFinished = false;
        if (t.remainingDelay > 0.0f) {
          t.remainingDelay -= time - t.stepLastTime;
          t.stepLastTime = time;
          // A delay of 100 with updates 40 ms apart runs 100, 60, 20, -20. The overrun of 20 is
          // dropped: stepLastTime is already now, so the step clock starts from here.
          if (t.remainingDelay >= 0.0f) continue;
          t.remainingDelay = 0.0f;
        }
        t.previousStepTime = t.stepTime;
        t.stepTime += time - t.stepLastTime;
        t.stepLastTime = time;
        for (uint32_t e = 0; e < t.step->eventCount; ++e) {
          const _TBSoundEvent& ev = t.step->events[e];
          // Each event falls in one window only: with the step clock going from 30 to 46, an event
          // at 46 fires now and not at the next update.
          if (t.previousStepTime < ev.time && ev.time <= t.stepTime) fireEvent(s, t, ev);
        }
      }
      bSoundPartHandle = saved;
      if (allFinished) s.state = BSPATCH_FINISHING;
      break;
    }
    case BSPATCH_PAUSED:
      // Moving the last time along keeps the pause out of the sequence clock.
      s.lastTime = time;
      break;
    case BSPATCH_FINISHING:
      s.state = BSPATCH_FREE;
      if (s.patch && s.patch->playCount) --s.patch->playCount;
      s.patch = nullptr;
      --bNumPlayingSequences;
      break;
    default:
      break;
  }
}

void releaseUnstarted(_TBSoundPartInstance& p) {
  // Balances the increment made in updatePart; without it the sequence track would wait for this
  // part for ever.
  if (p.trackCounter) --*p.trackCounter;
  p.trackCounter = nullptr;
  p.state = BSPATCH_FREE;
  p.part = nullptr;
  if (p.channel >= 0) bSoundChannel[p.channel].statusFlags &= ~BSCHANNEL_PATCH;
  p.channel = -1;
  --bNumPlayingParts;
}

void updatePart(_TBSoundPartInstance& p, float time, int& updated) {
  const bool fresh = p.state == BSPATCH_NEW;
  if (fresh) {
    bInitPartInstance(&p, p.part);
    p.startTime = p.lastTime = time;
    p.elapsedTime = p.progressTime = p.progress = 0.0f;
    p.currentFrequency = p.baseFrequency;
    p.currentVolume = p.baseVolume;
    p.currentPan = p.basePan;
    p.channel = -1;
    if (p.trackCounter) ++*p.trackCounter;
  }
  // A new part goes through the playing branch at once, with a time step of 0, so it can start in
  // the same update.
  switch (fresh ? BSPATCH_PLAYING : p.state) {
    case BSPATCH_PLAYING: {
      float dt = time - p.lastTime;
      p.elapsedTime += dt;
      float base = p.part->baseFrequency ? static_cast<float>(p.part->baseFrequency) : 0.0f;
      // The length is given at the base frequency, so time is scaled by the pitch: at 44100 over a
      // base of 22050, 20 ms count as 40. A base of 0 falls back to real time and avoids the
      // division.
      p.progressTime += base > 0.0f ? dt * static_cast<float>(p.effectiveFrequency) / base : dt;
      p.lastTime = time;
      p.progress = p.part->length > 0.0f ? p.progressTime / p.part->length : 1.0f;
      if (p.progress >= 1.0f) {
        if (p.sample && (p.sample->defaultFlags & BSPLAY_LOOP)) {
          p.startTime = p.lastTime = time;
          p.elapsedTime = p.progressTime = p.progress = 0.0f;
        } else {
          p.progress = 1.0f;
          p.state = BSPATCH_FINISHING;
          return;
        }
      }
      p.currentVolume = std::clamp(bEvaluateSoundEnvelope(&p, p.elapsedTime, 0), 0, 255);
      p.currentFrequency = std::clamp(bEvaluateSoundEnvelope(&p, p.elapsedTime, 1), 100, 100000);
      p.currentPan = std::clamp(bEvaluateSoundEnvelope(&p, p.elapsedTime, 2), -255, 255);
      if (fresh) {
        bool started = false;
        if (bAllowPatchPlay(&p)) {
          started = bStartPatchPart(&p) != 0;
          // Culling comes only after a plain attempt fails, and not at all for -2, where the sound
          // is out of hearing and another part's channel would not help.
          if (!started && p.channel != -2 && bFindChannelToCull(&p)) started = bStartPatchPart(&p) != 0;
        }
        if (!started) {
          releaseUnstarted(p);
          return;
        }
      }
      bUpdatePatchPart(&p);
      p.state = BSPATCH_PLAYING;
      ++updated;
      break;
    }
    case BSPATCH_PAUSED:
      p.lastTime = time;
      break;
    case BSPATCH_FINISHING:
      bReleasePartInstance(&p, true);
      break;
    default:
      break;
  }
}

float curveValue(const _TBSoundEnvelope* e, float p, bool& present) {
  present = false;
  for (int i = 0; i + 1 < e->pointCount; ++i) {
    const TBSoundCurvePoint& a = e->points[i];
    const TBSoundCurvePoint& b = e->points[i + 1];
    // The test also proves that b lies beyond a, so the division below cannot be by 0. Outside the
    // points, or with fewer than two, no segment matches and the curve has no effect. From 0 at
    // position 0 to 200 at 0.5, a progress of 0.25 gives 100.
    if (a.position <= p && p < b.position) {
      present = true;
      return a.value + (b.value - a.value) * (p - a.position) / (b.position - a.position);
    }
  }
  return 0.0f;
}

}  // namespace

float bSoundPatchShiftPitch(float frequency, float semitones) { return frequency * bPitchShiftFactor(semitones); }

void bInitPartInstance(_TBSoundPartInstance* p, _TBSoundPart* part) {
  p->baseVolume = (part->volume * p->playVolume) >> 8;
  // Bits 0x2 to 0x40 pair up as curve and oscillator for volume, pitch and pan. A bit set in the
  // part's flags is cleared here half the time; one not set there stays on. Flags 0x6 with random
  // bits 0x2 give 0x2 ^ 0x7E = 0x7C, which turns the volume curve off and leaves its oscillator
  // on.
  p->enableBits = ((uint32_t(part->flags) & 0x7Eu) & (uint32_t(std::rand()) & 0x7Eu)) ^ 0x7Eu;
  if (part->volumeVariation > 0) {
    p->baseVolume = std::clamp(p->baseVolume + variation(part->volumeVariation, part->volumeDirection), 0, 255);
  }
  float frequency = bSoundPatchShiftPitch(static_cast<float>(part->baseFrequency), part->pitch * 0.1f);
  if (part->pitchVariation > 0) {
    int v = part->pitchVariation;
    float r;
    // The variation is in tenths of a semitone: 25 allows 0, 1 or 2 whole semitones here, or up to
    // 2.499 in the fine form below.
    if (part->flags & 0x1) r = static_cast<float>(std::rand() % (v / 10 + 1));
    else r = 0.1f * (static_cast<float>(std::rand() % v) + 0.01f * static_cast<float>(std::rand() % 100));
    if (part->pitchDirection == 2) r = -r;
    else if (part->pitchDirection == 0 && !(std::rand() & 1)) r = -r;
    frequency *= bPitchShiftFactor(std::clamp(r, -24.0f, 24.0f));
  }
  p->baseFrequency = toLevel(frequency);
  p->basePan = part->pan;
  if (part->panVariation > 0) {
    p->basePan = std::clamp(p->basePan + variation(part->panVariation, part->panDirection), -255, 255);
  }
}

// Curves follow progress through the part, which runs with the pitch, while oscillators follow
// elapsed milliseconds. The result is a level for volume, hertz for pitch and a pan position;
// updatePart clamps it to the channel's range.
int bEvaluateSoundEnvelope(_TBSoundPartInstance* p, float time, int which) {
  const _TBSoundEnvelope* e = p->part ? p->part->envelope[which] : nullptr;
  const float progress = std::min(p->progress, 1.0f);
  bool hasCurve = false, hasOsc = false;
  float c = 0.0f, l = 0.0f;
  if (e && (e->flags & BSENV_CURVE) && (p->enableBits & (0x2u << (2 * which)))) c = curveValue(e, progress, hasCurve);
  if (e && (e->flags & BSENV_OSCILLATOR) && (p->enableBits & (0x4u << (2 * which))) && time >= e->oscStart) {
    float frequency = (p->user.flags & bsUserOscFrequencyFlag(which)) ? p->user.oscFrequency[which] : e->oscFrequency;
    // Cycles since the oscillator began, of which the fraction is the phase: 250 ms at 5 Hz is
    // 1.25 cycles, phase 0.25.
    float t = (time - e->oscStart) * frequency / 1000.0f;
    float phase = t - std::trunc(t);
    const bool reversed = (e->flags & BSENV_REVERSED) != 0;
    float w = 0.0f;
    hasOsc = true;
    switch (e->flags & BSENV_WAVEFORM) {
      case 0:
        w = std::sin(2.0f * 3.14159f * phase);
        if (reversed) w = -w;
        break;
      case 1:
        w = phase > 0.5f ? -1.0f : 1.0f;
        break;
      case 2:
        if (reversed) phase = 1.0f - phase;
        w = 2.0f * (phase - 0.5f);
        break;
      case 3:
        if (reversed) phase = 1.0f - phase;
        w = phase < 0.25f ? 4.0f * phase : phase < 0.75f ? -4.0f * (phase - 0.5f) : -4.0f * (1.0f - phase);
        break;
      default:
        hasOsc = false;
        break;
    }
    if (e->flags & BSENV_ABSOLUTE) w = std::fabs(w);
    if (e->flags & BSENV_NEGATED) w = -w;
    l = e->oscDepth * w;
  }
  if (p->user.flags & bsUserOscDepthFlag(which)) l *= p->user.oscDepthScale[which];
  if (p->user.flags & bsUserCurveScaleFlag(which)) c *= p->user.curveScale[which];
  switch (which) {
    case 0: {
      float v = static_cast<float>(p->baseVolume);
      // The curve scales the volume, with 255 as full, while the oscillator is added: a base of
      // 200 under a curve value of 128 gives 100 after truncation, and a depth of 0.5 swings it by
      // 127.5 either way.
      if (hasCurve) v = v * c / 255.0f;
      if (hasOsc) v += 255.0f * l;
      return toLevel(v);
    }
    case 1: {
      if (!e) return p->baseFrequency;
      float f = static_cast<float>(p->baseFrequency);
      if (hasCurve) f *= bPitchShiftFactor(c * p->part->pitchRange);
      if (hasOsc) f *= bPitchShiftFactor(l * p->part->pitchRange);
      return toLevel(f);
    }
    default: {
      float v = static_cast<float>(p->basePan);
      if (hasCurve) v += c;
      if (hasOsc) v += 255.0f * l;
      return toLevel(v);
    }
  }
}

int bAllowPatchPlay(_TBSoundPartInstance* p) {
  // Modes 1 and 3 turn the new part away, 2 and 4 stop the older sound. Modes 1 and 2 look for the
  // same part of the same patch, 3 and 4 for another ID in the patch's resource group; other
  // values allow the play.
  const int mode = p->patch->playMode;
  for (_TBSoundPartInstance& o : bPlayingParts) {
    if (&o == p || !isActive(o.state)) continue;
    const bool samePart = o.patch == p->patch && o.part == p->part;
    const bool sameGroup = o.id != p->id && o.patch && o.patch->resource.group == p->patch->resource.group;
    if ((mode == 1 && samePart) || (mode == 3 && sameGroup)) return 0;
    if ((mode == 2 && samePart) || (mode == 4 && sameGroup)) bsStopSoundPatch(o.id);
  }
  return 1;
}

int bStartPatchPart(_TBSoundPartInstance* p) {
  p->effectiveFrequency = static_cast<uint32_t>(std::max(0, toLevel(bSoundPatchShiftPitch(float(p->currentFrequency), p->pitchShift))));
  const int given = p->channel;
  const int frequency = static_cast<int>(p->effectiveFrequency);
  _TBSoundPatch3dInfo& info = p->info;
  int channel = -1;
  switch (info.kind) {
    case 0:
      channel = given >= 0 ? bsPlaySampleOnChannel(given, p->sample, p->currentVolume, p->currentPan, frequency, p->playFlags)
                           : bsPlaySample(p->sample, p->currentVolume, p->currentPan, frequency, p->playFlags);
      break;
    case 1: {
      int volume = (info.volume * p->currentVolume) >> 8;
      channel = given >= 0 ? bsPlayPositionalSampleOnChannel(given, p->sample, info.position, volume, frequency,
                                                             info.flags, info.nearRange, info.farRange)
                           : bsPlayPositionalSample(p->sample, info.position, volume, frequency, info.flags,
                                                    info.nearRange, info.farRange);
      break;
    }
    case 2: {
      float* position = info.callback ? info.position : info.trackedPosition;
      if (!position) position = info.position;
      channel = given >= 0 ? bsPlayTrackingSampleOnChannel(given, p->sample, position, info.volume, frequency, info.flags,
                                                           info.callback, info.context, info.nearRange, info.farRange)
                           : bsPlayTrackingSample(p->sample, position, info.volume, frequency, info.flags, info.callback,
                                                  info.context, info.nearRange, info.farRange);
      break;
    }
    default:
      break;
  }
  // Negative results are kept too, since updatePart tells -2 from an ordinary failure.
  p->channel = channel;
  if (channel < 0) return 0;
  if (info.kind == 1 || info.kind == 2) bsSetChannelPitchShift(channel, info.pitchShift, info.distancePitchShift);
  p->positionalPan = bSoundChannel[channel].pan;
  bSoundChannel[channel].statusFlags |= BSCHANNEL_PATCH;
  return 1;
}

int bFindChannelToCull(_TBSoundPartInstance* p) {
  _TBSoundPartInstance* victim = nullptr;
  for (_TBSoundPartInstance& o : bPlayingParts) {
    if (&o == p || !isActive(o.state) || !o.patch || o.patch->priority > p->patch->priority) continue;
    // Lowest priority goes first, and among equals the one that has played longest: with
    // priorities 3, 3 and 5 playing for 100, 400 and 900 ms, a newcomer of priority 5 replaces the
    // second.
    if (!victim || o.patch->priority < victim->patch->priority ||
        (o.patch->priority == victim->patch->priority && o.elapsedTime > victim->elapsedTime))
      victim = &o;
  }
  if (!victim) return 0;
  // Saved first because the release resets the victim's channel to -1.
  const int channel = victim->channel;
  bReleasePartInstance(victim, true);
  p->channel = channel;
  return 1;
}

int bUpdatePatchPart(_TBSoundPartInstance* p) {
  if (p->channel < 0) return 0;
  TBSoundChannel& c = bSoundChannel[p->channel];
  p->effectiveFrequency = static_cast<uint32_t>(std::max(0, toLevel(bSoundPatchShiftPitch(float(p->currentFrequency), p->pitchShift))));
  const int frequency = static_cast<int>(p->effectiveFrequency);
  switch (p->info.kind) {
    case 0: {
      int volume = p->playVolume * p->currentVolume / 255;
      bsSetChannelVolume(p->channel, volume);
      bsSetChannelFrequency(p->channel, frequency);
      c.pan = static_cast<int16_t>(std::clamp(p->currentPan + p->playPan, -255, 255));
      bUpdateChannelVolume(p->channel);
      break;
    }
    case 1: {
      // The envelope volume counts once, and the pan moves about the position's own.
      int volume = (p->currentVolume * (std::clamp(p->info.volume, 0, 255) * c.attenuation)) >> 16;
      c.volume = static_cast<uint16_t>(std::clamp(volume, 0, 255));
      bsSetChannelFrequency(p->channel, frequency);
      c.pan = static_cast<int16_t>(std::clamp(p->currentPan + p->positionalPan, -255, 255));
      bUpdateChannelVolume(p->channel);
      break;
    }
    case 2: {
      // Scales the volume the channel holds now, so the tracking side has to write volume and pan
      // afresh before each update, or the envelope would compound.
      c.volume = static_cast<uint16_t>(std::clamp((p->currentVolume * c.volume) >> 8, 0, 255));
      c.pan = static_cast<int16_t>(std::clamp(p->currentPan + c.pan, -255, 255));
      bsSetChannelFrequency(p->channel, frequency);
      bUpdateChannelVolume(p->channel);
      break;
    }
    default:
      break;
  }
  return 1;
}

int bUpdateSoundPatches(unsigned int time) {
  const float now = static_cast<float>(time);
  // Sequences go first, so that parts they queue are started and counted in the same update.
  for (_TBSoundSequenceInstance& s : bPlayingSequences) {
    if (s.state != BSPATCH_FREE && s.patch) updateSequence(s, now);
  }
  int updated = 0;
  for (_TBSoundPartInstance& p : bPlayingParts) {
    if (p.state != BSPATCH_FREE && p.part) updatePart(p, now, updated);
  }
  return updated;
}
