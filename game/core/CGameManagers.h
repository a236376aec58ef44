// The world's sound-effect and camera managers. Least forms until the
// presentation and the cameras are built: the fields the world base reads and
// writes, and a record of the calls it makes.
#pragma once
#include <cstdint>

class CFMode_World;
class CFTransform;
class CFWorldNodeCamera;

class CSFXManager {
 public:
  explicit CSFXManager(CFMode_World* world) : m_pxWorld(world) {}
  /// Drops the finished sound entries.
  void RefreshSoundList() { ++m_nRefreshes; }
  /// The global reverb: a reverb set's type (0 switches it off) and its three bytes; a change is logged.
  void SetGlobalReverb(int type, int a, int b, int c, int flag);
  /// Starts the sound `name` (looping when `loop`), attached to `transform` or at `position` when given, in
  /// the sound group `group`; its handle, never 0. Recorded: the name and the number of calls.
  int PlayAdvancedSound(unsigned int name, int volume, int loop, CFTransform* transform, const float* position,
                        int a, int b, unsigned int sound, unsigned int group, float delay);

  CFMode_World* m_pxWorld;
  int32_t m_nAdvancedSounds = 0;
  unsigned int m_unLastAdvancedSound = 0;
  int32_t m_nRefreshes = 0;
  int32_t m_boPaused = 0;  // the pause menu holds the world's sounds
  int32_t m_nReverbType = 0;
  int32_t m_anReverbParams[3] = {};
};

/// The parameters of one SwitchToCamera call.
struct TCameraSwitch {
  CFWorldNodeCamera* m_pxTarget = nullptr;
  int32_t m_nSwitchType = 0;
  int32_t m_nBlendMethod = 0;
  float m_fBlendTime = 0.0f;
  int32_t m_anSmall[5] = {};
};

class CCameraManager {
 public:
  explicit CCameraManager(CFMode_World* world) : m_pxWorld(world) {}
  /// Switches to `target`: the switch is recorded, target becomes the current node and the first viewport's.
  void SwitchToCamera(CFWorldNodeCamera* target, int switchType, int blendMethod, float blendTime, int a, int b,
                      int c, int d, int e);

  CFMode_World* m_pxWorld;
  CFWorldNodeCamera* m_pxDefaultCameraNode = nullptr;
  CFWorldNodeCamera* m_pxPreviousCameraNode = nullptr;
  CFWorldNodeCamera* m_pxTransitionCameraNode = nullptr;
  CFWorldNodeCamera* m_pxCurrentCameraNode = nullptr;
  int32_t m_boOneShot = 0;        // a one-shot camera is on: it goes back when the timer runs out
  float m_fOneShotTimer = 0.0f;   // seconds
  uint32_t m_unCameraChangedThisFrame = 0;
  TCameraSwitch m_xLastSwitch;
  int32_t m_nSwitches = 0;
};
