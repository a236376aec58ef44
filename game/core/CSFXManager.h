// The world's sound-effect manager: plays the sounds the game's objects ask
// for by name CRC (a sound patch of a loaded bank, else a loaded sample), flat,
// at a position or following a transform, and keeps a list of what it started
// so that each can be stopped, re-voiced, paused and dropped once it ends. The
// listener follows the world's active camera.
#pragma once
#include <cstdint>

class CFMode_World;
class CFTransform;
struct _TBSample;
struct _TBSoundPatch;

class CSFXManager {
 public:
  static constexpr int kSounds = 32;        // sounds held at once; a play beyond them is not heard
  static constexpr int kUnknownNames = 16;  // names logged as missing, each once

  explicit CSFXManager(CFMode_World* world) : m_pxWorld(world) {}
  /// Stops the sounds still held.
  ~CSFXManager();
  CSFXManager(const CSFXManager&) = delete;
  CSFXManager& operator=(const CSFXManager&) = delete;

  /// Once a frame: drops the finished sounds, moves the following ones, applies the paused flag to the held
  /// sounds and puts the listener at the world's active camera.
  void RefreshSoundList();
  /// Stops the world's sounds and empties the list.
  void ClearSoundList();
  /// The global reverb: a reverb set's type (0 switches it off) and its three bytes, the first its level; a
  /// change is logged.
  void SetGlobalReverb(int type, int a, int b, int c, int flag);
  /// Starts the sound `name` at `volume` (0-255), looping when `loop`, following `transform` or at `position`
  /// when given, flat otherwise; `id` is what StopSoundByID stops. Its handle, never 0, also when nothing could
  /// be heard (name 0 is no sound; an unknown name is logged once; nothing starts while paused).
  int PlayAdvancedSound(unsigned int name, int volume, int loop, CFTransform* transform, const float* position,
                        int a, int b, unsigned int id, unsigned int group, float delay);
  /// Starts the 3D sound `name` at `position` (or following `transform`), heard from `minRange` to `maxRange`;
  /// its handle, as PlayAdvancedSound's.
  int PlayPositionalRangeSound(unsigned int name, int volume, int loop, float minRange, float maxRange,
                               CFTransform* transform, const float* position, int a, int b, unsigned int id,
                               unsigned int level, float delay);
  /// Sets a started sound's volume (0-255).
  void SetSoundVolume(int handle, int volume);
  /// Shifts a started sound's frequency by semitones (12 an octave; a patch's kept within ±24).
  void ShiftSoundResourceFrequency(int handle, float semitones);
  /// 1 while the sound of that handle, started by this manager, still plays.
  int IsSoundHandlePlaying(int handle);
  /// Stops the sound of that handle; a finished or unknown handle does nothing.
  void StopSound(int handle);
  /// Stops the sounds started with that play id.
  void StopSoundByID(unsigned int id);
  /// Stops every held sound of that name.
  void StopSoundByName(unsigned int name);
  /// Sounds in the list (started and not yet seen to end).
  int HeldSounds() const;
  /// 1 while a sound of that name that this manager started still plays.
  int IsSoundPlaying(unsigned int name);

  CFMode_World* m_pxWorld;
  int32_t m_nStoppedByID = 0;
  unsigned int m_unLastStoppedID = 0;
  int32_t m_nAdvancedSounds = 0;  // calls so far, with the last name and position
  unsigned int m_unLastAdvancedSound = 0;
  int32_t m_nPositionalSounds = 0;
  unsigned int m_unLastPositionalSound = 0;
  float m_afLastSoundPosition[3] = {};
  int32_t m_nStoppedSounds = 0;
  int32_t m_nLastStoppedSound = 0;
  int32_t m_nRefreshes = 0;
  int32_t m_nLastVolumeHandle = 0;
  int32_t m_nLastVolume = 0;
  int32_t m_nClears = 0;
  int32_t m_boPaused = 0;  // the pause menu or a minigame's screen holds the world's sounds
  int32_t m_nReverbType = 0;
  int32_t m_anReverbParams[3] = {};

 private:
  struct TSound {
    int32_t handle = 0;  // 0: a free slot
    unsigned int name = 0, id = 0;
    bool patch = false;     // a patch instance, else a sample channel
    uint32_t voice = 0;     // the patch instance id or the channel
    _TBSample* sample = nullptr;
    uint64_t started = 0;   // the channel's start time: a channel reused by another sound is not ours
    CFTransform* transform = nullptr;  // followed, one reference held
    float position[4] = {0, 0, 0, 1};  // the engine reads it while the sound plays
    bool paused = false;
  };

  int play(unsigned int name, int volume, int loop, CFTransform* transform, const float* position, float nearRange,
           float farRange, unsigned int id);
  bool playing(TSound& s) const;
  void stop(TSound& s);
  void pause(TSound& s, bool on);
  TSound* find(int handle);
  void logUnknown(unsigned int name);
  void followCamera();

  // The patch or sample last found for a name, kept while the resource tree is as it was then (name 0: none).
  struct TFound {
    unsigned int name = 0;
    uint32_t treeChanges = 0;
    _TBSoundPatch* patch = nullptr;
    _TBSample* sample = nullptr;
  };
  static constexpr int kFound = 8;  // by the name's low bits
  void lookUp(unsigned int name, _TBSoundPatch*& patch, _TBSample*& sample);

  int32_t m_nNextHandle = 0;
  int32_t m_nFirstMaybeFree = 0;  // every slot below it is held
  TSound m_axSounds[kSounds];
  TFound m_axFound[kFound];
  unsigned int m_aunUnknown[kUnknownNames] = {};
  int32_t m_nUnknown = 0;
};
