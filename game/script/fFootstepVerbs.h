// The footstep action that walking characters' animation events run: the
// animating character's foot comes down at the event's bone. Its row joins
// the engine's in the game's tables (fWorldTables.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/fEngineVerbs.h"
#include "world/values_reader.h"

struct TFFootDown {
  uint8_t footFlag;   // handed on as the footfall's variant
  int32_t footKind;   // the foot, 0-2
  uint8_t evenInAir;  // non-zero: also off the ground
};
inline constexpr TFValueDescriptor fFootDownValues[] = {
    fValueUInt(offsetof(TFFootDown, footFlag), 1, 0),
    fValueInt(offsetof(TFFootDown, footKind), 4, 0),
    fValueUInt(offsetof(TFFootDown, evenInAir), 1, 0),
};
inline constexpr TFValueLayout FootDownLayout = fCompiledValueLayout<fFootDownValues, TFFootDown>();

/// "FootDown": the current action node, when it is a character ("Character" or a class derived from it) made
/// by its class's own node class, puts a foot down at the animation event's bone (its position in the
/// animated actor's world). Each footfall is logged with the footstep sound it played. Any other node, or no
/// animation event with a bone: nothing.
FENGINE_ACTION(FootDown, "FootDown", FootDown, 0xB3F7EED5u)

inline constexpr TFSimpleVerbRow fFootstepActionRows[] = {
    fVerbRow("FootDown", FootDown, PbfFootDown),
};
