// Each game world's camera manager: which camera node is on screen and which
// was before, cuts between nodes or blends through the world's transition
// camera (a world without one cuts), runs the nodes' entry and exit lists,
// turns the active camera's hold flags into the world's hold mask (a held
// player ends the live projectiles), and returns from one-shot cameras when
// their time runs out.
#pragma once
#include <cstdint>

class CFWorldNodeCamera;
class CGameMode_WorldBase;
class CTransitionCameraNode;

/// How SwitchToCamera changes camera: 0 cuts, 1 blends through the transition camera; others change nothing.
enum EQMVSwitchCamType : int32_t { SWITCHCAM_CUT = 0, SWITCHCAM_BLEND = 1 };

/// Switches nested deeper than this (one-shot returns, entry or exit lists that switch again) wait for the
/// next frame's one-shot step.
constexpr int CAMERA_MAX_SWITCH_DEPTH = 4;

/// A switch put off to the next frame.
struct TPendingSwitch {
  CFWorldNodeCamera* node = nullptr;
  int type = 0;
  int method = 0;
  float time = 0.0f;
  int holds[5] = {};
};

class CCameraManager {
 public:
  explicit CCameraManager(CGameMode_WorldBase* world) : m_pxWorld(world) {}

  /// Makes `node` active at once: exit list of the old node, entry list of the new one, the hold mask. Null
  /// changes nothing. Returns the active node.
  CFWorldNodeCamera* ActivateCamera(CFWorldNodeCamera* node);
  /// A cut to `node` (type 0, or 1 without a transition camera), a blend of `time` seconds through the transition
  /// camera (type 1), or nothing but the previous node for other types; the five hold flags are the blend's.
  /// Returns the node active before.
  CFWorldNodeCamera* SwitchToCamera(CFWorldNodeCamera* node, int type, int method, float time, int holdApply,
                                    int holdSimulation, int holdPlayer, int holdCharacters, int holdSplines);
  CFWorldNodeCamera* GetActiveCamera() const { return m_pxActiveNode; }
  /// The one-shot camera's countdown (CFSystem::deltaTSeconds); at 0 it switches back as its class says.
  void UpdateOneShotCamera();
  /// After a cut to `node` or a blend's end on it: its one-shot countdown runs when its class makes it one.
  void StartOneShotOf(CFWorldNodeCamera* node);

  CFWorldNodeCamera* m_pxPreviousNode = nullptr;
  CTransitionCameraNode* m_pxTransitionNode = nullptr;  // the first one fixed up; blends go through it
  CFWorldNodeCamera* m_pxActiveNode = nullptr;
  CFWorldNodeCamera* m_pxBlendDestination = nullptr;
  CGameMode_WorldBase* m_pxWorld;
  int32_t m_boOneShotRunning = 0;
  float m_fOneShotTimeLeft = 0.0f;  // seconds
  int32_t m_boChangedThisFrame = 0;  // cleared by the world at the end of every update
  int32_t m_nSwitchDepth = 0;        // SwitchToCamera calls under way
  int32_t m_boDepthLogged = 0;
  int32_t m_boPending = 0;
  TPendingSwitch m_xPending;

 private:
  void applyHolds(CFWorldNodeCamera* node);
};

/// The cameras' start-up: the camera nodes' factories and the world modes' manager hooks.
void gInitCameras();
