// The engine verbs on simulation objects: contacts, collision, gravity,
// exclusion from the simulation and the materials' friction. Their parameter
// records are the world runtime's (world/fEngineVerbs.h); the game merges
// these rows into its tables beside fEngineFunctionRows and fEngineActionRows.
#pragma once
#include "world/fEngineVerbs.h"

struct _TBSimulationSystem;

/// The system of a system object (a simulation object of kind 1), or null.
_TBSimulationSystem* fNodeSystem(CFWorldNode* node);

FENGINE_FUNCTION(FfIsInContact, "ffIsInContact", VerbIsInContact, 0xC9AB8002u)
FENGINE_ACTION(FaEnableCollision, "faEnableCollision", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(FaSetGravityMultiplier, "faSetGravityMultiplier", VerbNodeFloat, 0x3906F5DCu)
FENGINE_ACTION(FaSetMaterialFriction, "faSetMaterialFriction", VerbMaterialFriction, 0xDC6D9AB7u)
FENGINE_ACTION(FaExcludeFromSimulation, "faExcludeFromSimulation", VerbNodeFlag, 0x597147B2u)

/// The simulation nodes' function rows and action rows.
inline constexpr TFSimpleVerbRow fSimulationFunctionRows[] = {
    fVerbRow("ffIsInContact", FfIsInContact, PbfFfIsInContact),
};
inline constexpr TFSimpleVerbRow fSimulationActionRows[] = {
    fVerbRow("faEnableCollision", FaEnableCollision, PbfFaEnableCollision),
    fVerbRow("faSetGravityMultiplier", FaSetGravityMultiplier, PbfFaSetGravityMultiplier),
    fVerbRow("faSetMaterialFriction", FaSetMaterialFriction, PbfFaSetMaterialFriction),
    fVerbRow("faExcludeFromSimulation", FaExcludeFromSimulation, PbfFaExcludeFromSimulation),
};
