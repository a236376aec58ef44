// The world node a script places for a game camera: it makes the camera,
// copies its class's camera values into it on the first fix-up pass, and
// starts disabled: only the camera manager's active node runs.
#pragma once
#include "nodes/CFWorldNodeCamera.h"

class CCameraBase;
struct TECCameraBaseParameters;

class CCameraBaseNode : public CFWorldNodeCamera {
 public:
  CCameraBaseNode() = default;
  ~CCameraBaseNode() override = default;

  /// The camera node's record; the node starts disabled.
  void ParseNode(CFMode_World* world) override;
  /// The camera node's fix-up; on the first pass the class's values, target and room; then the camera's.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The camera's shutdown, then the camera node's.
  void PreShutdown(int pass) override;
  /// A plain game camera.
  CFCamera* CreateCamera() override;

  /// The class's camera values, or null for a node without a camera class.
  TECCameraBaseParameters* Settings() const;

  CFEntityClass* m_pxEntityClass = nullptr;
  CCameraBase* m_pxCamera = nullptr;
};

CFWorldNode* NodeFactory_CCameraBaseNode();
