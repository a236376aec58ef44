// The game's own verbs on the game core: the level checkpoint. Their rows
// join the engine's in the game's tables (fWorldTables.cpp).
#pragma once
#include "world/fEngineVerbs.h"

/// "CheckpointLevel": the level's checkpoint record takes the node as its latest checkpoint and a level
/// snapshot is taken, kept as the checkpoint copy too. Nothing without a node or a current level.
FENGINE_ACTION(FaCheckpointLevel, "CheckpointLevel", VerbNode, 0x59724EB8u)

inline constexpr TFSimpleVerbRow fGameCoreActionRows[] = {
    fVerbRow("CheckpointLevel", FaCheckpointLevel, PbfFaCheckpointLevel),
};
