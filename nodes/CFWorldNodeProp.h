// The prop node (type 1, "prop"): a placed, drawn object with a main actor,
// a collision-mesh resource and the fields the simulation objects built on it
// read. It reads the whole prop record and keeps what it uses: the main actor
// (first level of detail that names a mesh), the collision client, the
// animation and shadow settings; it registers its clients and draws its actor.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeAdvanced.h"

class CFActorResource;
class CFResource;
class CFResourceClient;

// Prop flags.
enum : uint32_t {
  FPROP_BOUNDSPENDING = 0x80000000u,
  FPROP_USEANIMTREE = 0x40000000,
  FPROP_LIT = 0x20000000,
  FPROP_CASTSSHADOW = 0x10000000,
  FPROP_MERGEDCOLLISION = 0x08000000,
  FPROP_SHAREANIMATION = 0x04000000,
  FPROP_OWNLIGHTINGRIG = 0x02000000,
  FPROP_OWNAMBIENT = 0x01000000,
  FPROP_DEFAULTANIMFLAG = 0x00800000,
};

class CFWorldNodeProp : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeProp(EFWorldNodeType type);
  ~CFWorldNodeProp() override;

  void ParseNode(CFMode_World* world) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void UnregisterResourceClients() override;
  void Update() override;
  void Render_Midground(TFRoomViewInfo* view) override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  virtual CFActorResource* CreateActorResource(unsigned int packageCrc, char* name);
  virtual CFResource* CreateCollisionResource(unsigned int packageCrc, char* name);
  virtual CFActorResource* CreateShadowResource(unsigned int packageCrc, unsigned int nameCrc);
  CFActorResource* AttachmentActor() override { return actorResource; }

  uint32_t propFlags = FPROP_SHAREANIMATION;
  uint32_t defaultAnimCrc = 0;
  uint32_t animationCrc = 0;
  uint32_t shadowMeshCrc = 0;
  int8_t animationSlots = 0;
  int8_t maxLights = 3;
  CFActorResource* actorResource = nullptr;
  CFResource* collisionResource = nullptr;
  uint8_t actorDeploy = 0;
  uint8_t animationDeploy = 0;
  uint8_t collisionDeploy = 0;
  uint8_t shadowDeploy = 0;
};

CFWorldNode* NodeFactory_CFWorldNodeProp();
/// Lets actor resources mark the bounds of the prop that owns them (runtime start-up).
void fInstallPropOwnerHooks();
