// Morph targets of a node or soft skin chosen with their weights. Blending
// the targets into the vertices comes with the morph blending; until then the
// chosen targets change nothing that is drawn.
#pragma once

struct _TBActorInstance;
struct _TBActorNodeInstance;

/// Sets up to count targets and weights of the node (flags 2: normals too).
void baSetMorphTargetList(_TBActorInstance* instance, _TBActorNodeInstance* node, int count,
                          const unsigned char* targets, const float* weights, int flags);
