// The game's own verbs on checkpoints and trigger boxes. Their rows join the
// engine's in the game's tables (fWorldTables.cpp).
#pragma once
#include "world/fEngineVerbs.h"

/// "CheckpointLevel": what entering the checkpoint box does, whether or not the player is in it (the box's edge
/// state and action list aside). Nothing for a node that is no checkpoint box.
FENGINE_ACTION(FaCheckpointLevel, "CheckpointLevel", VerbNode, 0x59724EB8u)
/// "ActivateTriggerBox": the box takes part in trigger tests (non-zero) or leaves them. Nothing for a node that
/// is no trigger box.
FENGINE_ACTION(ActivateTriggerBox, "ActivateTriggerBox", VerbNodeFlag, 0x597147B2u)

inline constexpr TFSimpleVerbRow fGameCoreActionRows[] = {
    fVerbRow("CheckpointLevel", FaCheckpointLevel, PbfFaCheckpointLevel),
    fVerbRow("ActivateTriggerBox", ActivateTriggerBox, PbfActivateTriggerBox),
};
