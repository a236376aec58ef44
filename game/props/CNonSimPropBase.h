// The plain prop a level makes for "prop" records of no class of their own:
// a prop node without a body, drawn in the props' layers at its class's
// opacity.
#pragma once
#include "nodes/CFWorldNodeProp.h"

class CNonSimPropBase : public CFWorldNodeProp {
 public:
  CNonSimPropBase() : CFWorldNodeProp(FNODETYPE_PROP) {}
  /// At the last pass: the props' midground and foreground layers, and the class's opacity.
  void PostLoadFixup(CFMode_World* world, int pass) override;
};

CFWorldNode* NodeFactory_CNonSimPropBase();
