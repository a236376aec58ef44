// The nodes attached to a node, as pools and pickups use them: switching the
// attached effects on or off, and giving a pool's clone clones of what its
// template carries.
#pragma once

class CFWorldNode;
class CGameMode_World;

constexpr int UTIL_MOST_ATTACHED = 16;

/// The nodes attached to `node`, at most UTIL_MOST_ATTACHED; how many.
int UtilAttachedNodes(CFWorldNode* node, CFWorldNode** out);
/// Every effect at or below each node attached to `node` switched on, or off (with `hideAndClear` also hidden,
/// disabled and its repeat cleared).
void UtilSwitchAttachedEffects(CFWorldNode* node, bool on, bool hideAndClear = false);
/// A clone of each node attached to `source`, attached to `clone` with the same parameters, reset, disabled and
/// hidden.
void UtilCloneAttachedNodes(CGameMode_World* world, CFWorldNode* source, CFWorldNode* clone);
