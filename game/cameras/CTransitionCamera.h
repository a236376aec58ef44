// The world's transition camera: during a blended switch it is the active
// camera and moves every frame from the view of the node that was on screen
// to the view of the target node (which keeps computing its own), along an
// easing curve; when the blend is complete it activates the target itself.
#pragma once
#include <cstdint>

#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraBaseNode.h"

class CCameraManager;
class CFWorldNodeCamera;

/// The share of the way at u = elapsed / duration (0 to 1) for a blend curve: 0 and 3 ease in and out, 1 eases
/// in, 2 eases out, 4 is fast at both ends and slow in the middle; any other curve is 1 at once.
float gBlendFactor(int method, float u);

class CTransitionCamera : public CCameraBase {
 public:
  CTransitionCamera() : CCameraBase(kCameraBaseName, 0xE0000000u) {}

  /// A blend of `time` seconds from `from` to `to`, started here and run once the manager activates this camera's
  /// node; the five switches become the hold flags while it runs. Without both cameras it never runs.
  void PrepareTransition(CCameraManager* manager, CFWorldNodeCamera* from, CFWorldNodeCamera* to, int method,
                         float time, int holdApply, int holdSimulation, int holdPlayer, int holdCharacters,
                         int holdSplines);
  /// Runs when both nodes of the prepared blend have their cameras.
  void Activate() override;
  /// The blend step, then the base update.
  void Update(float weight) override;
  /// One step: the blended view, or, on the step after the blend completed, the hand-over to the destination.
  void UpdateTransition(float weight);
  /// Advances the elapsed time; the blend factor.
  float UpdateBlend();

  CCameraManager* m_pxManager = nullptr;
  CFWorldNodeCamera* m_pxFromNode = nullptr;
  CFWorldNodeCamera* m_pxToNode = nullptr;
  int32_t m_nBlendMethod = 0;
  int32_t m_boFinished = 0;
  int32_t m_boRunning = 0;
  float m_fElapsed = 0.0f;   // seconds
  float m_fDuration = 0.0f;  // seconds
};

/// The transition camera's node. The first one fixed up in a world is its manager's transition node.
class CTransitionCameraNode : public CCameraBaseNode {
 public:
  void ParseNode(CFMode_World* world) override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void PreShutdown(int pass) override;
  CFCamera* CreateCamera() override;
  /// The node's camera, made by CreateCamera; null before the parse.
  CTransitionCamera* TransitionCamera() const { return static_cast<CTransitionCamera*>(m_pxCamera); }

  CFWorldNodeRoom* m_pxParsedRoom = nullptr;
  CFWorldSector* m_pxParsedSector = nullptr;
};

CFWorldNode* NodeFactory_CTransitionCameraNode();
