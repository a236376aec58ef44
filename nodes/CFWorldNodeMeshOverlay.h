// The mesh overlay: an actor shown inside the overlay's screen rectangle,
// through a viewport of that rectangle and a camera of its own that frames
// the actor's bounding box, turned and scaled by the overlay's properties.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeOverlay.h"

class CFActorResource;
class CFCamera;

/// What InitialiseFromStructure takes.
struct TFMeshOverlayStructure {
  int32_t actorDeploy;
  CFActorResource* actor;
  CFWorldNodeOverlaySet* overlaySet;
  float fieldOfView;     // 0: 45
  float cameraDistance;  // 0: 10
};

class CFWorldNodeMeshOverlay : public CFWorldNodeOverlay {
 public:
  CFWorldNodeMeshOverlay();
  /// Releases the camera, and the actor when UnregisterResourceClients has not.
  ~CFWorldNodeMeshOverlay() override;
  /// Refuses a level-of-detail count outside 0 to what an actor client holds.
  void ParseNode(CFMode_World* world) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  /// Releases and forgets the actor: the client is made once, by the record.
  void UnregisterResourceClients() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  void InitialiseFromStructure(void* init) override;
  void Render() override;

  CFCamera* camera;
  CFActorResource* actor = nullptr;
  int32_t actorDeploy = 0;
  int32_t fixedCamera = 0;  // non-zero: game code places the camera
  float cameraDistance = 0.0f;  // 0: 1.414 x the actor's bounding radius
  float fieldOfView = 0.0f;     // horizontal, degrees

 private:
  void takeActor(CFActorResource* client);
  void drawActor(float left, float top, int width, int height);
};

/// The "meshoverlay" factory.
CFWorldNode* NodeFactory_CFWorldNodeMeshOverlay();
