// The audio actions: the level's music played, stopped and its sub-streams'
// volumes faded, the level's audio packages named, a speech line stopped, and
// sounds heard far off. Volumes are given 0 to 255. Without a music handler,
// speech manager or level they do nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/fEngineVerbs.h"

/// The audio package names "SetAudioPackages" takes, each at most 31 characters.
constexpr int FAUDIOPACKAGE_COUNT = 6;
constexpr int FAUDIOPACKAGE_NAMESIZE = 32;
/// The music's sub-streams.
constexpr int FMUSIC_SUBSTREAMS = 4;

struct TFVerbPlayMusicStream {
  uint32_t streamCrc;  // 0: the music stops
  float fadeInTime;    // seconds
  float volume[FMUSIC_SUBSTREAMS];
};
struct TFVerbSetAudioPackages {
  char package[FAUDIOPACKAGE_COUNT][FAUDIOPACKAGE_NAMESIZE];
};
struct TFVerbSetMusicSubStreamVolume {
  float volume;
  uint8_t subStream;  // 0 to 3
  float fadeTime;     // seconds
};
struct TFVerbPlaySpeech {
  uint32_t speechCrc;
  uint32_t lineCrc;
  int32_t speechValue;
  TFNodeValue speaker;
  uint8_t speechFlag;
  int32_t speechOption;
};
struct TFVerbStopSpeech {
  uint32_t speechCrc;
  uint32_t lineCrc;
};
struct TFVerbPlaySound3DExtendedDistance {
  uint32_t spareCrc;  // read, not used
  uint32_t soundCrc;
  TFNodeValue emitter;  // looked up again while missing; FVERB_ANIMATINGNODE: the animated node in an event
  uint8_t soundByte;    // the volume
  uint8_t tracks;       // the sound follows the emitter
  uint8_t unpositioned;
  float minRange;
  float maxRange;
  float spareFloat1;  // read, not used
  float spareFloat2;  // read, not used
};

inline constexpr TFValueDescriptor fVerbPlayMusicStreamValues[] = {
    fValueHex8(offsetof(TFVerbPlayMusicStream, streamCrc), 0),
    fValueFloat(offsetof(TFVerbPlayMusicStream, fadeInTime), 0.0f),
    fValueFloat(offsetof(TFVerbPlayMusicStream, volume), 0.0f),
    fValueFloat(offsetof(TFVerbPlayMusicStream, volume) + 4, 0.0f),
    fValueFloat(offsetof(TFVerbPlayMusicStream, volume) + 8, 0.0f),
    fValueFloat(offsetof(TFVerbPlayMusicStream, volume) + 12, 0.0f)};
inline constexpr TFValueDescriptor fVerbSetAudioPackagesValues[] = {
    fValueToken(offsetof(TFVerbSetAudioPackages, package), FAUDIOPACKAGE_NAMESIZE, ""),
    fValueToken(offsetof(TFVerbSetAudioPackages, package) + 1 * FAUDIOPACKAGE_NAMESIZE, FAUDIOPACKAGE_NAMESIZE, ""),
    fValueToken(offsetof(TFVerbSetAudioPackages, package) + 2 * FAUDIOPACKAGE_NAMESIZE, FAUDIOPACKAGE_NAMESIZE, ""),
    fValueToken(offsetof(TFVerbSetAudioPackages, package) + 3 * FAUDIOPACKAGE_NAMESIZE, FAUDIOPACKAGE_NAMESIZE, ""),
    fValueToken(offsetof(TFVerbSetAudioPackages, package) + 4 * FAUDIOPACKAGE_NAMESIZE, FAUDIOPACKAGE_NAMESIZE, ""),
    fValueToken(offsetof(TFVerbSetAudioPackages, package) + 5 * FAUDIOPACKAGE_NAMESIZE, FAUDIOPACKAGE_NAMESIZE, "")};
inline constexpr TFValueDescriptor fVerbSetMusicSubStreamVolumeValues[] = {
    fValueFloat(offsetof(TFVerbSetMusicSubStreamVolume, volume), 0.0f),
    fValueUInt(offsetof(TFVerbSetMusicSubStreamVolume, subStream), 1, 0),
    fValueFloat(offsetof(TFVerbSetMusicSubStreamVolume, fadeTime), 0.0f)};
inline constexpr TFValueDescriptor fVerbPlaySpeechValues[] = {
    fValueHex8(offsetof(TFVerbPlaySpeech, speechCrc), 0),
    fValueHex8(offsetof(TFVerbPlaySpeech, lineCrc), 0),
    fValueInt(offsetof(TFVerbPlaySpeech, speechValue), 4, 0),
    fValueNode(offsetof(TFVerbPlaySpeech, speaker)),
    fValueUInt(offsetof(TFVerbPlaySpeech, speechFlag), 1, 0),
    fValueInt(offsetof(TFVerbPlaySpeech, speechOption), 4, 0)};
inline constexpr TFValueDescriptor fVerbStopSpeechValues[] = {fValueHex8(offsetof(TFVerbStopSpeech, speechCrc), 0),
                                                             fValueHex8(offsetof(TFVerbStopSpeech, lineCrc), 0)};
inline constexpr TFValueDescriptor fVerbPlaySound3DExtendedDistanceValues[] = {
    fValueHex8(offsetof(TFVerbPlaySound3DExtendedDistance, spareCrc), 0),
    fValueHex8(offsetof(TFVerbPlaySound3DExtendedDistance, soundCrc), 0),
    fValueNode(offsetof(TFVerbPlaySound3DExtendedDistance, emitter)),
    fValueUInt(offsetof(TFVerbPlaySound3DExtendedDistance, soundByte), 1, 0),
    fValueUInt(offsetof(TFVerbPlaySound3DExtendedDistance, tracks), 1, 0),
    fValueUInt(offsetof(TFVerbPlaySound3DExtendedDistance, unpositioned), 1, 0),
    fValueFloat(offsetof(TFVerbPlaySound3DExtendedDistance, minRange), 0.0f),
    fValueFloat(offsetof(TFVerbPlaySound3DExtendedDistance, maxRange), 0.0f),
    fValueFloat(offsetof(TFVerbPlaySound3DExtendedDistance, spareFloat1), 0.0f),
    fValueFloat(offsetof(TFVerbPlaySound3DExtendedDistance, spareFloat2), 0.0f)};
inline constexpr TFValueLayout VerbPlayMusicStreamLayout =
    fCompiledValueLayout<fVerbPlayMusicStreamValues, TFVerbPlayMusicStream>();
inline constexpr TFValueLayout VerbSetAudioPackagesLayout =
    fCompiledValueLayout<fVerbSetAudioPackagesValues, TFVerbSetAudioPackages>();
inline constexpr TFValueLayout VerbSetMusicSubStreamVolumeLayout =
    fCompiledValueLayout<fVerbSetMusicSubStreamVolumeValues, TFVerbSetMusicSubStreamVolume>();
inline constexpr TFValueLayout VerbPlaySpeechLayout =
    fCompiledValueLayout<fVerbPlaySpeechValues, TFVerbPlaySpeech>();
inline constexpr TFValueLayout VerbStopSpeechLayout =
    fCompiledValueLayout<fVerbStopSpeechValues, TFVerbStopSpeech>();
inline constexpr TFValueLayout VerbPlaySound3DExtendedDistanceLayout =
    fCompiledValueLayout<fVerbPlaySound3DExtendedDistanceValues, TFVerbPlaySound3DExtendedDistance>();

/// "PlayMusicStream" (stream, fade-in, four volumes): the track plays with each sub-stream at its volume / 255,
/// reached at once; stream 0 stops the music; the track already playing goes on.
FENGINE_ACTION(PlayMusicStream, "PlayMusicStream", VerbPlayMusicStream, 0xDC81E5BFu)
/// "SetAudioPackages" (six names): the non-empty names, in order, become the level's audio packages; a name that
/// is no plain name on the disc is left out, logged; six empty names do nothing.
FENGINE_ACTION(SetAudioPackages, "SetAudioPackages", VerbSetAudioPackages, 0x73860C9Au)
/// "SetMusicSubStreamVolume" (volume, sub-stream, fade): the sub-stream's volume becomes volume / 255 (not below
/// 0), a quarter of it sent while the music is muted, faded to over the fade time on the track playing.
FENGINE_ACTION(SetMusicSubStreamVolume, "SetMusicSubStreamVolume", VerbSetMusicSubStreamVolume, 0x37791CEFu)
/// "PlaySpeech": read, and does nothing.
FENGINE_ACTION(PlaySpeech, "PlaySpeech", VerbPlaySpeech, 0x4D65F9D2u)
/// "StopSpeech" (-, line): the line the speech manager plays stops at once; any other line: nothing.
FENGINE_ACTION(StopSpeech, "StopSpeech", VerbStopSpeech, 0xD2932F1Eu)
/// "PlaySound3DExtendedDistance" (-, sound, emitter, volume, tracks, unpositioned, near, far, -, -): the sound at
/// the emitter over its ranges, or unpositioned without one.
FENGINE_ACTION(PlaySound3DExtendedDistance, "PlaySound3DExtendedDistance", VerbPlaySound3DExtendedDistance,
               0xC82AB339u)

inline constexpr TFSimpleVerbRow fAudioActionRows[] = {
    fVerbRow("PlayMusicStream", PlayMusicStream, PbfPlayMusicStream),
    fVerbRow("SetAudioPackages", SetAudioPackages, PbfSetAudioPackages),
    fVerbRow("SetMusicSubStreamVolume", SetMusicSubStreamVolume, PbfSetMusicSubStreamVolume),
    fVerbRow("PlaySpeech", PlaySpeech, PbfPlaySpeech),
    fVerbRow("StopSpeech", StopSpeech, PbfStopSpeech),
    fVerbRow("PlaySound3DExtendedDistance", PlaySound3DExtendedDistance, PbfPlaySound3DExtendedDistance),
};
