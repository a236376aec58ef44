// The simulation nodes of a world's live sectors, for the traces. Kept apart
// from them: the sectors' own ray settings and the rigid-body world's share
// a name, so one file cannot hold both.
#pragma once

class CFMode_World;
class CFWorldNode;

/// Calls visit(node, data) for each simulation node (type 16) of every loaded sector that is enabled and
/// visible, in the world's sector order and each sector's ring order; shownOnly: only nodes that are shown.
void fForEachLiveSimulationNode(CFMode_World* world, int shownOnly, void (*visit)(CFWorldNode* node, void* data),
                                void* data);
