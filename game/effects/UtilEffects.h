// Switching an effect subtree: the effect nodes at and below a node, switched
// on or off without hiding them.
#pragma once

class CFWorldNode;

/// Every effect node at or below node switched on (on) or off; other nodes are passed through. Null is allowed.
void UtilSwitchEffectsRecursive(CFWorldNode* node, bool on);
