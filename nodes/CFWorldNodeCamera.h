// A camera node: places a framework camera in a world. It makes the camera
// (through CreateCamera, which the game's camera nodes override), gives it the
// field of view and clip planes of its record, binds it to the node's
// transform at fix-up and hands it to the world's camera context, where a
// viewport or the game's camera manager activates it.
#pragma once

#include "world/CFWorldNodeAdvanced.h"

class CFCamera;

class CFWorldNodeCamera : public CFWorldNodeAdvanced {
 public:
  CFWorldNodeCamera() : CFWorldNodeAdvanced(FNODETYPE_CAMERA, 0) {}
  /// Destroys only the node: the camera goes in PreShutdown.
  ~CFWorldNodeCamera() override;

  /// The advanced record, a new camera, then the field of view (radians) and the near and far clip distances;
  /// the camera joins the world's camera context when it has one.
  void ParseNode(CFMode_World* world) override;
  /// The base fix-up; on pass 0 the camera follows the node's transform.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// On pass 0 deletes the camera (no viewport of the world keeps the node), then the base shutdown.
  void PreShutdown(int pass) override;
  /// The advanced node's copy, then the copy gets a camera of its own.
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// A node made at run time gets a new camera.
  void InitialiseFromStructure(void* data) override;

  /// A new "CFCamera" with the camera flags 0xE0000000; null when out of memory.
  virtual CFCamera* CreateCamera();
  CFCamera* ViewportCamera() override { return camera; }

  CFCamera* camera = nullptr;  // owned

 private:
  void replaceCamera();
};

CFWorldNode* NodeFactory_CFWorldNodeCamera();
