// The world's sound-effect manager, a least form until the presentation is
// built, and the hooks through which the world modes reach the camera manager.
#pragma once
#include <cstdint>

class CFMode_World;
class CFTransform;

class CSFXManager {
 public:
  explicit CSFXManager(CFMode_World* world) : m_pxWorld(world) {}
  /// Drops the finished sound entries.
  void RefreshSoundList() { ++m_nRefreshes; }
  /// Stops the world's sounds and empties the list.
  void ClearSoundList() { ++m_nClears; }
  /// The global reverb: a reverb set's type (0 switches it off) and its three bytes; a change is logged.
  void SetGlobalReverb(int type, int a, int b, int c, int flag);
  /// Starts the sound `name` (looping when `loop`), attached to `transform` or at `position` when given, in
  /// the sound group `group`; its handle, never 0. Recorded: the name and the number of calls.
  int PlayAdvancedSound(unsigned int name, int volume, int loop, CFTransform* transform, const float* position,
                        int a, int b, unsigned int sound, unsigned int group, float delay);
  /// Starts the 3D sound `name` at `position` (or following `transform`), heard from `minRange` to `maxRange`;
  /// its handle, never 0. Recorded: the name, the position and the number of calls.
  int PlayPositionalRangeSound(unsigned int name, int volume, int loop, float minRange, float maxRange,
                               CFTransform* transform, const float* position, int a, int b, unsigned int id,
                               unsigned int level, float delay);
  /// Sets a started sound's volume (0-255). Recorded: the handle and the volume.
  void SetSoundVolume(int handle, int volume) {
    m_nLastVolumeHandle = handle;
    m_nLastVolume = volume;
  }
  /// Stops the sound of that handle. Recorded: the handle and the number of calls.
  void StopSound(int handle) {
    m_nLastStoppedSound = handle;
    ++m_nStoppedSounds;
  }

  /// Stops the sounds started with that play id. Recorded: the id and the number of calls.
  void StopSoundByID(unsigned int id) {
    m_unLastStoppedID = id;
    ++m_nStoppedByID;
  }

  CFMode_World* m_pxWorld;
  int32_t m_nStoppedByID = 0;
  unsigned int m_unLastStoppedID = 0;
  int32_t m_nAdvancedSounds = 0;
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
  int32_t m_boPaused = 0;  // the pause menu holds the world's sounds
  int32_t m_nReverbType = 0;
  int32_t m_anReverbParams[3] = {};
};

class CCameraManager;
class CFWorldNode;
class CGameMode_WorldBase;

/// What the world modes ask of their camera manager, which the cameras build above the core: the cameras fill
/// the table at start-up. An empty entry is skipped, so a world runs without cameras (no manager is made then).
struct TCameraManagerHooks {
  CCameraManager* (*create)(CGameMode_WorldBase* world);
  void (*destroy)(CCameraManager* manager);
  void (*oneShotStep)(CCameraManager* manager);  // at the start of every world update
  void (*frameEnded)(CCameraManager* manager);   // at the end of it: the camera-changed word cleared
  void (*cutTo)(CCameraManager* manager, CFWorldNode* camera);  // the start camera: a cut when it is a camera node
};
extern TCameraManagerHooks g_cameraManagerHooks;

class CGameMode_World;

/// The level's pickup manager, built above the core: the props fill the table at start-up. Without it a level
/// has no pickup manager.
struct TPickupManagerHooks {
  void* (*create)(CGameMode_World* world);
  void (*destroy)(void* manager);
  void (*postScriptParse)(void* manager);  // the level start: which pickups are there
  void (*update)(void* manager);           // once a frame, after the nodes' updates
};
extern TPickupManagerHooks g_pickupManagerHooks;

/// The game's platform manager, built above the core: the props fill the table at start-up. Game start makes
/// it (into the global data), game end deletes it; without it nothing rides a platform.
struct TPlatformManagerHooks {
  void* (*create)();
  void (*destroy)(void* manager);
};
extern TPlatformManagerHooks g_platformManagerHooks;
