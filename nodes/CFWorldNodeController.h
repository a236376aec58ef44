// The controller node (type 28, "controller"): builds an input controller
// from its record (named channels with their remote bindings, and the two
// analogue sticks) in the world being read, for the world's players and
// scripts to read; the controller goes with the node.
#pragma once

#include "world/CFWorldNode.h"

class CFController;
class CFMode;

class CFWorldNodeController : public CFWorldNode {
 public:
  explicit CFWorldNodeController(EFWorldNodeSubType subType = 0) : CFWorldNode(FNODETYPE_CONTROLLER, subType) {}
  /// Gives the controller back to the mode that made it.
  ~CFWorldNodeController() override;
  void ParseNode(CFMode_World* world) override;

  CFController* controller = nullptr;

 private:
  CFMode* controllerMode = nullptr;
};

CFWorldNode* NodeFactory_CFWorldNodeController();
