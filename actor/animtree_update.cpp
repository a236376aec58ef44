// The animation tree's update, as far as queue playback needs it: a
// tree-mode instance is handed here by baUpdateNodes. Until the tree's node
// types and blending exist a tree poses nothing.
#include "actor/animtree.h"

void bUpdateAnimTree(_TBActorInstance*, float) {}
