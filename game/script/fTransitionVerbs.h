// The script actions that lead out of a level: "PrepareWorldTransition" names
// the transition world the level's end will use (loaded in the background at
// once), "TransitionToNextWorld" ends the level through it. Their rows join
// the engine's in the game's tables (fWorldTables.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/fEngineVerbs.h"

struct TFVerbPrepareWorldTransition {
  char transitionWorldName[64];
  char nextLevelName[64];
  int32_t transitionType;  // EQMVTransitionType; the resident mode refuses the ones it cannot make
  uint8_t skipInFreeMode;
};
struct TFVerbTransitionToNextWorld {
  uint8_t endOfLevel;  // non-zero: a save is offered on the way
};
inline constexpr TFValueDescriptor fVerbPrepareWorldTransitionValues[] = {
    fValueToken(offsetof(TFVerbPrepareWorldTransition, transitionWorldName),
                sizeof(TFVerbPrepareWorldTransition::transitionWorldName), ""),
    fValueToken(offsetof(TFVerbPrepareWorldTransition, nextLevelName),
                sizeof(TFVerbPrepareWorldTransition::nextLevelName), ""),
    fValueInt(offsetof(TFVerbPrepareWorldTransition, transitionType), 4, 0),
    fValueUInt(offsetof(TFVerbPrepareWorldTransition, skipInFreeMode), 1, 0)};
inline constexpr TFValueDescriptor fVerbTransitionToNextWorldValues[] = {
    fValueUInt(offsetof(TFVerbTransitionToNextWorld, endOfLevel), 1, 0)};
inline constexpr TFValueLayout VerbPrepareWorldTransitionLayout =
    fCompiledValueLayout<fVerbPrepareWorldTransitionValues, TFVerbPrepareWorldTransition>();
inline constexpr TFValueLayout VerbTransitionToNextWorldLayout =
    fCompiledValueLayout<fVerbTransitionToNextWorldValues, TFVerbTransitionToNextWorld>();

/// "PrepareWorldTransition": unless skipped in free mode, the resident mode's transition request (its world
/// loaded now, or once a different one held has left); a pending credits request is dropped.
FENGINE_ACTION(PrepareWorldTransition, "PrepareWorldTransition", VerbPrepareWorldTransition, 0x69148B3Fu)
/// "TransitionToNextWorld": the level ends through the prepared transition world, or into the front end.
FENGINE_ACTION(TransitionToNextWorld, "TransitionToNextWorld", VerbTransitionToNextWorld, 0xBC1A28D9u)

inline constexpr TFSimpleVerbRow fTransitionActionRows[] = {
    fVerbRow("PrepareWorldTransition", PrepareWorldTransition, PbfPrepareWorldTransition),
    fVerbRow("TransitionToNextWorld", TransitionToNextWorld, PbfTransitionToNextWorld),
};
