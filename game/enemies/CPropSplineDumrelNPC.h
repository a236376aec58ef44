// The spline NPC that runs along its spline manager's spline while its
// pursuer gives chase. Least form: it holds its spline manager and its
// pursuer for the HUD's chase bar; its running, its class and its states come
// with the NPCs.
#pragma once
#include "world/CFWorldNode.h"

class CSplineManager;

class CPropSplineDumrelNPC : public CFWorldNode {
 public:
  CPropSplineDumrelNPC() : CFWorldNode(FNODETYPE_NODE, 0) {}

  CSplineManager* m_pxSplineManager = nullptr;
  CFWorldNode* m_pxPursuer = nullptr;  // the node the NPC's class links it to
};

CFWorldNode* NodeFactory_CPropSplineDumrelNPC();
/// The node as a spline NPC when its factory made it, else null.
CPropSplineDumrelNPC* fAsSplineDumrelNPC(CFWorldNode* node);
