// The interactive object's script action: reactivate it. It acts on an
// interactive object only; any other node, or none, is left alone.
#pragma once
#include "world/fEngineVerbs.h"

FENGINE_ACTION(ReactivateInteractiveObject, "ReactivateInteractiveObject", VerbNode, 0x59724EB8u)

inline constexpr TFSimpleVerbRow fInteractiveActionRows[] = {
    fVerbRow("ReactivateInteractiveObject", ReactivateInteractiveObject, PbfReactivateInteractiveObject),
};
