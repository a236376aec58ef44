// The level's objective bookkeeping shared by the objective pickups: placing
// one hands out the next index of its kind; collecting one sets its bit once,
// raises the kind's collected counter every time and shows the kind's HUD
// counter.
#pragma once
#include <cstdint>

class CFWorldNode;

constexpr int LEVELOBJECTIVE_KINDS = 17;

inline bool gIsLevelObjectiveKind(int32_t kind) { return kind >= 0 && kind < LEVELOBJECTIVE_KINDS; }
/// The next index of the kind (the kind's placed counter, then raised); -1 without progress or outside the 17.
int32_t gPlaceLevelObjective(int32_t kind);
/// Sets the index's bit of the kind's block when it is within the block and clear, counts the collection and shows
/// the kind's HUD counter unless it is showing.
void gCollectLevelObjective(int32_t kind, int32_t index);
/// Whether `node` is an objective pickup, or a game object tracking progress, that counts for its kind and its bit
/// of the kind's block is set.
bool gLevelObjectiveCollected(CFWorldNode* node);
