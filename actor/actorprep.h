// Pose preparation: an instance's pose turned into matrices for drawing. The
// world matrix and the view test of the instance's box, then for every node
// the object matrix (node to actor space), the unscaled frame its children
// are placed in and, for skinning bones, the 3×4 palette entry; a small
// spring for nodes flagged "actor physics", and a look-at that turns one node
// toward a world point. The node named "motion" carries root motion, so its
// own transform does not move its children.
#pragma once

#include "actor/actorinstance.h"

// The bind-matrix palette of a soft skin: 48 bytes (a 3×4 matrix) per bone.
constexpr int BSKINPALETTE_STRIDE = 48;

/// World matrix and view test; with flags bit 0 every node too.
void baPrepActorInstance(_TBActorInstance* instance, int flags);
/// As baPrepActorInstance, marking the instance as prepared by the fast path (BACTORINST_FASTPREP).
void baFastPrepActorInstance(_TBActorInstance* instance, int flags);
/// Every node of the instance (the world-to-object matrix first, then animated morph weights).
void bPrepActorInstance_NodeList(_TBActorInstance* instance);
/// The nodes of first's subtree, with scale and additional transforms.
void bPrepActorNodeList(_TBActorNodeInstance* first, _TBActorInstance* instance);
/// The nodes of first's subtree of a no-scale instance without additional transforms, then its springs.
void bFastPrepActorNodeList(_TBActorNodeInstance* first, _TBActorInstance* instance);
/// One spring update (steps sub-steps, 1 or 2) of an "actor physics" node.
void bFastPrepActorNodeWithPhysics(_TBActorNodeInstance* node, _TBActorInstance* instance, int steps);
/// Re-prepares one node (and with recursive its descendants) after its pose changed.
void bPrepActorNode(_TBActorInstance* instance, _TBActorNodeInstance* node, int recursive);
/// Turns the node's local axis toward the world point target by angleScale of the angle, blended by blend;
/// flags bit 0 re-prepares the node, bit 1 its descendants too.
void baNodeLookAtUnconstrained(_TBActorInstance* instance, _TBActorNodeInstance* node, float* target, float* axis,
                               float angleScale, float blend, unsigned int flags);
/// Writes the palette entry of a kind-1 node from its bind and object matrices.
void bWriteSkinMatrix(_TBActorInstance* instance, _TBActorNodeInstance* node);
