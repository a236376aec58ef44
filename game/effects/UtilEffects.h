// Switching an effect subtree: the effect nodes at and below a node (and,
// when asked, the nodes attached to the same prop) switched on at a place or
// off, marked finished or to be deleted, given an intensity, hidden, or asked
// whether anything of it is shown. Every walk is depth-first, a node before
// its children, children in ring order. A null root does nothing (the tests
// answer 0): a pool or prop whose effect was never found passes null.
#pragma once
#include <cstdint>

class CFWorldNode;

/// Every effect node at or below node switched on (on) or off; other nodes are passed through.
void UtilSwitchEffectsRecursive(CFWorldNode* node, bool on);

/// 1 as soon as a node of the tree is shown, else 0.
int UtilIsNodeVisibleRecursive(CFWorldNode* node);
/// Every node of the tree, of any type, hidden and then disabled.
void UtilDisableAndHideRecursive(CFWorldNode* node);
/// Every effect's delete-when-finished flag set to bit 0 of on.
void UtilSetDeleteWhenFinishedRecursive(CFWorldNode* node, int on);
/// Every effect's finished flag set to bit 0 of on.
void UtilSetFinishedRecursive(CFWorldNode* node, int on);
/// Every effect's UserFunction4(data): its intensity (a particle system's target intensity, a float; null 0).
void UtilSetEffectIntensityRecursive(CFWorldNode* node, void* data);

/// Every effect switched on; with a position (four floats) or an orientation (a quaternion) it is placed
/// there first. Relative placement moves (turns) the first effect reached to the position (orientation) and
/// every effect below it by the same offset (rotation). Callers pass moveBy and rotateBy null. A particle
/// system jumps without strewing particles and never repeats; followAttached also starts every other node
/// attached to the same parent as an effect that has one.
void UtilSwitchOnEffectRecursive(CFWorldNode* node, const float* position, const float* orientation,
                                 int deleteWhenFinished, int positionRelative, const float* moveBy,
                                 int orientationRelative, const float* rotateBy, int reset, int followAttached,
                                 int repeat);
/// Every effect switched off (its repeat cleared first with clearRepeat; hidden and disabled with hide), then
/// its children, then, with followAttached, the other nodes attached to the same parent.
void UtilSwitchOffEffectRecursive(CFWorldNode* node, int hide, int followAttached, int clearRepeat);
