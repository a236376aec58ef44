// A splash screen node: loads a splash image through its own splash client
// and shows it over the whole screen in the background pass while it is
// loaded.
#pragma once

#include "framework/CFSplashResource.h"
#include "world/CFWorldNodeAdvanced.h"

class CFWorldNodeSplashScreen : public CFWorldNodeAdvanced, public CFSplashResource {
 public:
  /// Drawn in the background pass, visible without a frustum test.
  CFWorldNodeSplashScreen();

  /// The advanced record, then the splash's name CRC and the deploy location.
  void ParseNode(CFMode_World* world) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  /// Its own client only: the node's registered flag stays set.
  void UnregisterResourceClients() override;
  /// The copy looks for the splash named like this node, from the same deploy location.
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// The loaded splash, asked for and shown as a full-screen texture.
  void Render_Background(TFRoomViewInfo* view) override;

  EFDeployLocation deployLocation = FDEPLOY_NONE;
};

CFWorldNode* NodeFactory_CFWorldNodeSplashScreen();
