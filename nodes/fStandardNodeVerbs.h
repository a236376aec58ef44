// The engine verbs on the standard nodes: groups, props, splines, text
// overlays, controller input and system controllers, triggers, joints,
// effects, lights and audio streams. Their parameter records are the world
// runtime's (world/fEngineVerbs.h); the game merges these rows into its
// tables beside fEngineFunctionRows and fEngineActionRows.
#pragma once
#include "world/fEngineVerbs.h"

// Each row gives a verb's code name, its script name, its parameter record and a number. The
// number goes with the record, not the verb: the VerbNode rows carry 0x59724EB8u and the
// VerbNodeFlag rows carry 0x597147B2u. A verb moved to another record therefore needs that
// record's number too.
FENGINE_FUNCTION(FfIsAnimating, "ffIsAnimating", VerbNode, 0x59724EB8u)
FENGINE_ACTION(FaEnableGroup, "faEnableGroup", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(FaShowGroup, "faShowGroup", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(FaFollowSpline, "faFollowSpline", VerbFollowSpline, 0x5B5C4FC9u)
/// "faSetPropMesh": a prop's new mesh and clips, whose actor resources it keeps registered.
class CFFaSetPropMesh : public TFEngineVerbParms<CFActionListEntry, TFVerbSetPropMesh, VerbSetPropMeshLayout, 0x40D9EF76u> {
 public:
  // The same spelling as the verb's row in fStandardNodeActionRows. The two strings are written
  // separately, so a rename has to change both.
  const char* GetObjectName() const override { return "faSetPropMesh"; }
  // Takes one reference for the mesh and one for the animation. A value that already holds a
  // client is skipped, so a second call takes no second reference.
  void RegisterResourceClients(CFMode_World* world, unsigned globalPackageCrc, unsigned sectorPackageCrc) override;
  // Gives back what RegisterResourceClients took and sets both clients to null, so it can be
  // repeated, and registering afterwards starts afresh.
  void UnregisterResourceClients() override;
};
// Declared by hand, as the class is, because this verb overrides the resource calls. The name
// keeps the Pbf prefix on the verb's name, which the other rows of the table follow.
CFFunctionActionParms* PbfFaSetPropMesh();
// Returns 1 on every path, also when the node is no prop or the prop has no actor.
int FaSetPropMesh(CFFunctionActionParms* parms);
FENGINE_ACTION(FaPlayAnim, "faPlayAnim", VerbPlayAnim, 0xA463FDAEu)
FENGINE_ACTION(FaSetDefaultAnim, "faSetDefaultAnim", VerbSetDefaultAnim, 0xB975F9C8u)
FENGINE_ACTION(FaSetNodeCounterAsString, "faSetNodeCounterAsString", VerbNodeNode, 0xBC1921D3u)
FENGINE_ACTION(FaSetNodeTimerAsString, "faSetNodeTimerAsString", VerbNodeNode, 0xBC1921D3u)
FENGINE_FUNCTION(FfTestInputChannel, "ffTestInputChannel", VerbTestInputChannel, 0x23B89410u)
FENGINE_FUNCTION(FfInputEdge, "ffInputEdge", VerbNodeInt, 0xF9E99100u)
FENGINE_ACTION(FaSetSystemControllerPower, "faSetSystemControllerPower", VerbControllerPower, 0x2F7B30A7u)
FENGINE_ACTION(FaSetSystemControllerPowerFromInput, "faSetSystemControllerPowerFromInput",
               VerbControllerPowerFromInput, 0x2E4B2E85u)
FENGINE_ACTION(FaSetGearboxTorque, "faSetGearboxTorque", VerbNodeFloat, 0x3906F5DCu)
FENGINE_FUNCTION(FfInTriggerZone, "ffInTriggerZone", VerbNodeNode, 0xBC1921D3u)
FENGINE_FUNCTION(FfCrossedTriggerPlane, "ffCrossedTriggerPlane", VerbCrossedTriggerPlane, 0x7FFC7FC6u)
FENGINE_ACTION(FaEnableJoint, "faEnableJoint", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(FaSwitchOnEffect, "faSwitchOnEffect", VerbNode, 0x59724EB8u)
FENGINE_ACTION(FaSwitchOffEffect, "faSwitchOffEffect", VerbNode, 0x59724EB8u)
FENGINE_ACTION(FaRestartEffect, "faRestartEffect", VerbNode, 0x59724EB8u)
FENGINE_ACTION(FaOffsetEffect, "faOffsetEffect", VerbNodeFloat, 0x3906F5DCu)
FENGINE_ACTION(FaSetAudioStreamEmitterVolume, "faSetAudioStreamEmitterVolume", VerbNodeByte, 0x999E236Eu)
FENGINE_ACTION(FaSetLightColour, "faSetLightColour", VerbLightColour, 0x127F42C8u)

/// The standard nodes' function rows and action rows.
inline constexpr TFSimpleVerbRow fStandardNodeFunctionRows[] = {
    fVerbRow("ffIsAnimating", FfIsAnimating, PbfFfIsAnimating),
    fVerbRow("ffTestInputChannel", FfTestInputChannel, PbfFfTestInputChannel),
    fVerbRow("ffInputEdge", FfInputEdge, PbfFfInputEdge),
    fVerbRow("ffInTriggerZone", FfInTriggerZone, PbfFfInTriggerZone),
    fVerbRow("ffCrossedTriggerPlane", FfCrossedTriggerPlane, PbfFfCrossedTriggerPlane),
};
// Actions stand apart from functions because their results differ: the fa verbs return 1 whatever
// happened, while the ff verbs return an answer that can be 0. A new verb needs its declaration
// above, a row in the matching table and a factory line at the end of the .cpp file. The string in
// the row is the script name and has to match the one in the declaration.
inline constexpr TFSimpleVerbRow fStandardNodeActionRows[] = {
    fVerbRow("faEnableGroup", FaEnableGroup, PbfFaEnableGroup),
    fVerbRow("faShowGroup", FaShowGroup, PbfFaShowGroup),
    fVerbRow("faFollowSpline", FaFollowSpline, PbfFaFollowSpline),
    fVerbRow("faSetPropMesh", FaSetPropMesh, PbfFaSetPropMesh),
    fVerbRow("faPlayAnim", FaPlayAnim, PbfFaPlayAnim),
    fVerbRow("faSetDefaultAnim", FaSetDefaultAnim, PbfFaSetDefaultAnim),
    fVerbRow("faSetNodeCounterAsString", FaSetNodeCounterAsString, PbfFaSetNodeCounterAsString),
    fVerbRow("faSetNodeTimerAsString", FaSetNodeTimerAsString, PbfFaSetNodeTimerAsString),
    fVerbRow("faSetSystemControllerPower", FaSetSystemControllerPower, PbfFaSetSystemControllerPower),
    fVerbRow("faSetSystemControllerPowerFromInput", FaSetSystemControllerPowerFromInput,
             PbfFaSetSystemControllerPowerFromInput),
    fVerbRow("faSetGearboxTorque", FaSetGearboxTorque, PbfFaSetGearboxTorque),
    fVerbRow("faEnableJoint", FaEnableJoint, PbfFaEnableJoint),
    fVerbRow("faSwitchOnEffect", FaSwitchOnEffect, PbfFaSwitchOnEffect),
    fVerbRow("faSwitchOffEffect", FaSwitchOffEffect, PbfFaSwitchOffEffect),
    fVerbRow("faRestartEffect", FaRestartEffect, PbfFaRestartEffect),
    fVerbRow("faOffsetEffect", FaOffsetEffect, PbfFaOffsetEffect),
    fVerbRow("faSetAudioStreamEmitterVolume", FaSetAudioStreamEmitterVolume, PbfFaSetAudioStreamEmitterVolume),
    fVerbRow("faSetLightColour", FaSetLightColour, PbfFaSetLightColour),
};
