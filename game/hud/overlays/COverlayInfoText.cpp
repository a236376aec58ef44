/*
 * Calls CFWorldNode's fix-up directly, stepping over the one in CFWorldNodeOverlaySet that its
 * base class supplies.
 */
#include "game/hud/overlays/COverlayInfoText.h"

#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"

CFWorldNode* NodeFactory_COverlayInfoText() { return gNodeFactory<COverlayInfoText>(); }

void COverlayInfoText::PostLoadFixup(CFMode_World* world, int pass) { CFWorldNode::PostLoadFixup(world, pass); }
