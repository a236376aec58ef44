// Sound banks ("SBNK", type 12) and their patches ("SPAT", type 13): a patch
// is a set of parts (a sample with volume, pitch, pan, random variation and
// three envelopes) or a sequence that schedules other patches on tracks.
// Banks are decoded into native records at load (the stored offsets are
// checked against the bank and become links between these records); every
// patch is registered as a resource of its own.
#pragma once
#include <cstdint>

#include "kernel/resource.h"

struct _TBPackageIndex;
struct _TBSample;
struct _TBSoundPatch;
struct _TBSoundBank;

struct TBSoundCurvePoint {
  float position;  // 0 … 1 of the part's length
  float value;
};

// Envelope flags.
enum : uint16_t {
  BSENV_WAVEFORM = 0xFF,  // 0 sine, 1 square, 2 saw, 3 triangle
  BSENV_REVERSED = 0x100,
  BSENV_NEGATED = 0x200,
  BSENV_ABSOLUTE = 0x400,
  BSENV_OSCILLATOR = 0x800,
  BSENV_CURVE = 0x1000,
};

struct _TBSoundEnvelope {
  float oscFrequency;  // Hz
  float oscDepth;
  const TBSoundCurvePoint* points;
  float oscStart;  // ms after the part starts
  uint16_t flags;
  uint8_t pointCount;
};

struct _TBSoundPart {
  _TBSample* sample;               // NULL when the bank's sample was not loaded
  _TBSoundEnvelope* envelope[3];   // volume, pitch, pan; NULL for none
  int16_t volume;                  // 256 = unity
  int16_t pitch;                   // tenths of a semitone
  int16_t pan;
  int16_t flags;                   // 0x1 whole-semitone pitch variation; 0x2…0x40 50 % curves and oscillators
  uint8_t volumeVariation, pitchVariation, panVariation;
  uint8_t volumeDirection, pitchDirection, panDirection;  // 0 either way, 1 up, 2 down
  int16_t pitchRange;  // semitones of the pitch envelope
  float length;        // ms at the base frequency
  uint32_t baseFrequency;
};

struct _TBSoundEvent {
  float time;  // ms after the step begins
  int16_t silenceWeight;
  int16_t choiceCount;
  _TBSoundPatch** choices;  // NULL entries play nothing
};

struct _TBSoundStep {
  uint32_t eventCount;
  _TBSoundEvent* events;
  float minDelay, maxDelay;  // ms
};

struct _TBSoundTrack {
  _TBSoundStep* steps;
  uint32_t stepCount;
  float startTime;  // ms after the sequence starts
  int16_t volume;   // 256 = unity
};

struct _TBSoundPatch {
  _TBResourceInfo resource;
  uint16_t playCount;
  uint16_t kind;  // 0 parts, else a sequence
  _TBSoundPart* parts;
  _TBSoundTrack* tracks;
  uint32_t count;  // parts or tracks
  uint32_t flags;  // 0x100: the parts play without sends
  uint16_t playMode;  // 0–4
  uint16_t priority;  // lower values are culled first
  _TBSoundBank* bank;
};

struct _TBSoundBank {
  _TBResourceInfo resource;
  uint8_t privateCopy;
  uint32_t size;
  uint32_t patchCount;
  _TBSoundPatch* patches;
  // The decoded records, one array each.
  _TBSoundPart* parts;
  _TBSoundEnvelope* envelopes;
  TBSoundCurvePoint* points;
  _TBSoundTrack* tracks;
  _TBSoundStep* steps;
  _TBSoundEvent* events;
  _TBSoundPatch** choices;
};

/// Loads a bank and registers its patches; NULL when the entry is missing or bad.
_TBSoundBank* bLoadSoundBankByCRC(_TBPackageIndex* package, unsigned int crc);
/// Stops what plays from the bank and frees its records.
void bDeleteSoundBank(_TBSoundBank* bank);
/// Patches exist only inside banks: NULL.
_TBSoundPatch* bLoadSoundPatchByCRC(_TBPackageIndex* package, unsigned int crc);
/// Does nothing: the bank owns its patches.
void bDeleteSoundPatch(_TBSoundPatch* patch);
