// The third-person player: a character (a simulation object with the
// character controller) steered relative to the camera or by tank
// steering, jumping from the ground, and blending idle, walk and run
// animations of its animation-tree actor by the stick's deflection.
#pragma once

#include "framework/CFResourceClient.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"

class CFAnimTreeActorResource;
struct _TBAnimTreeNode;

class CFWorldNodePlayer3rdPerson : public CFWorldNodeSimulationObject {
 public:
  /// Takes its callback back from the actor resource, which may outlive the node.
  ~CFWorldNodePlayer3rdPerson() override;
  void Update() override;
  /// The prop's actor resource, with the callback that builds the animation tree once its clips are in.
  CFActorResource* CreateActorResource(unsigned int packageCrc, char* name) override;
  /// Reason 2 builds the "move" state with the idle, walk and run nodes; reason 3 forgets them.
  static void ActorResourceCallback(EFResourceClientReason reason, CFResourceClient* client, CFResourceClient* other,
                                    void* node);

  _TBAnimTreeNode* stateNode = nullptr;
  _TBAnimTreeNode* idleNode = nullptr;
  _TBAnimTreeNode* walkNode = nullptr;
  _TBAnimTreeNode* runNode = nullptr;
  _TFResourceClientCallback actorCallback = {};

 private:
  CFAnimTreeActorResource* treeActor = nullptr;  // the actor resource when it is an animation-tree one
};

CFWorldNode* NodeFactory_CFWorldNodePlayer3rdPerson();
