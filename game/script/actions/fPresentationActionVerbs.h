// The actions that put things in front of the player: the HUD's info line,
// the level's objective and the objective marks, conversations and the
// screen fade; effects switched one by one or by subtree (from ordinary lists
// and from animation events), made intermittent, given an intensity or a
// duration; the env-map colour and shimmer, mesh alpha and texture animation
// of props; the lightning sky, the screen blur and the bloom queue; a prop's
// boing, the remotes' rumble and the hot-or-cold tracker. A node that did
// not resolve leaves an action doing nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/script/actions/fActionVerbs.h"
#include "world/fEngineVerbs.h"

struct TFVerbShowGameInfoText {
  uint32_t spareCrc;  // read, not used
  uint32_t textCrc;
  int8_t asInfoScreen;
  float seconds;
  uint8_t priority;
};
struct TFVerbFlagSeconds {  // "ShowGameObjectiveText" (inPauseMenu) and "Fade Screen" (toBlack)
  int8_t flag;
  float seconds;
};
struct TFVerbSetGameObjectiveText {
  uint32_t spareCrc;  // read, not used
  uint32_t objectiveCrc;
  int8_t show;
  int8_t inPauseMenu;
  float seconds;
};
struct TFVerbShowHUDObjective {
  int32_t objectiveIndex;
  int8_t show;
};
struct TFVerbStartSimpleConversation {
  uint32_t spareCrc;  // read, not used
  uint32_t lineCrc;
  TFNodeValue speaker;
  int32_t speakerType;
  uint8_t colour[4];
  uint8_t chance;  // percent
  uint8_t option;
};
struct TFVerbControllerHelp {  // read, never used
  int32_t helpValue1;
  int32_t helpValue2;
  uint8_t helpFlag1;
  uint8_t helpFlag2;
};
struct TFVerbControllerHelpAnimationList {  // read, never used
  TFVerbControllerHelp groups[5];
  uint8_t animListFlag;
};

struct TFVerbAnimEventSwitchOnEffectRecursive {
  TFNodeValue effect;  // CRC 0: the animated node's first child
  int8_t positionRelative;
  int8_t rotationRelative;
  float offset[4];  // the fourth 1.0
  int8_t alignToBone;
};
struct TFVerbAnimEventStartPooledEffect {
  TFNodeValue templateNode;  // named to the pools by its name CRC
  float offset[4];           // the fourth 1.0
  int8_t alignToBone;
  int8_t positionRelative;
  int8_t rotationRelative;
};
struct TFVerbSwitchOnEffectRecursive {
  TFNodeValue effect;
  int8_t positionRelative;
  int8_t rotationRelative;
  int8_t repeat;
};
struct TFVerbMakeEffectIntermittent {
  TFNodeValue effect;
  int8_t intermittent;
  float onTime;
  float offTime;
};

struct TFVerbEnvMapShimmer {
  TFNodeValue prop;
  float seconds;
  int8_t aroundX;
};
struct TFVerbNodeValueSeconds {  // the lightning sky's intervals, the blur's alpha or scale, a mesh's alpha
  TFNodeValue node;
  float value;
  float seconds;  // or the longest interval
};
struct TFVerbAddNewBloom {
  float fadeIn;
  float hold;  // negative: for ever
  float fadeOut;
  uint8_t colour[4];  // alpha read, not used
  float bloomFactor;
  uint8_t bloomCount;
  int16_t bloomValue1;
  int16_t bloomValue2;
  int8_t replaceTop;
};
struct TFVerbRemoveBloom {
  float fadeOut;
  int8_t keepLevelBloom;
};
struct TFVerbSetPropTextureAnimation {
  TFNodeValue prop;
  float rate;
  int32_t frame;
};

/// One spring group of "StartBoingEffect": on, then seven values.
struct TFBoingGroup {
  int8_t on;
  float targetPercent;
  float randomPercent;
  float gain;
  float maxSpeed;
  float damping;
  float maxPercent;
  float minPercent;
};
struct TFVerbStartBoingEffect {
  TFNodeValue prop;
  TFBoingGroup y;
  TFBoingGroup xz;
};
struct TFVerbStartPadRumble {
  float amplitude;
  float duration;
  float fadeInFraction;
  float fadeOutFraction;
  float delay;
  int32_t waveform;
};
struct TFVerbSetHotColdNodeToTrack {
  TFNodeValue node;
  float radius;
  int8_t start;
};

inline constexpr TFValueDescriptor fVerbShowGameInfoTextValues[] = {
    fValueHex8(offsetof(TFVerbShowGameInfoText, spareCrc), 0),
    fValueHex8(offsetof(TFVerbShowGameInfoText, textCrc), 0),
    fValueInt(offsetof(TFVerbShowGameInfoText, asInfoScreen), 1, 0),
    fValueFloat(offsetof(TFVerbShowGameInfoText, seconds), 0.0f),
    fValueUInt(offsetof(TFVerbShowGameInfoText, priority), 1, 0)};
inline constexpr TFValueDescriptor fVerbFlagSecondsValues[] = {fValueInt(offsetof(TFVerbFlagSeconds, flag), 1, 0),
                                                               fValueFloat(offsetof(TFVerbFlagSeconds, seconds), 0.0f)};
inline constexpr TFValueDescriptor fVerbSetGameObjectiveTextValues[] = {
    fValueHex8(offsetof(TFVerbSetGameObjectiveText, spareCrc), 0),
    fValueHex8(offsetof(TFVerbSetGameObjectiveText, objectiveCrc), 0),
    fValueInt(offsetof(TFVerbSetGameObjectiveText, show), 1, 0),
    fValueInt(offsetof(TFVerbSetGameObjectiveText, inPauseMenu), 1, 0),
    fValueFloat(offsetof(TFVerbSetGameObjectiveText, seconds), 0.0f)};
inline constexpr TFValueDescriptor fVerbShowHUDObjectiveValues[] = {
    fValueInt(offsetof(TFVerbShowHUDObjective, objectiveIndex), 4, 0),
    fValueInt(offsetof(TFVerbShowHUDObjective, show), 1, 0)};
inline constexpr TFValueDescriptor fVerbStartSimpleConversationValues[] = {
    fValueHex8(offsetof(TFVerbStartSimpleConversation, spareCrc), 0),
    fValueHex8(offsetof(TFVerbStartSimpleConversation, lineCrc), 0),
    fValueNode(offsetof(TFVerbStartSimpleConversation, speaker)),
    fValueInt(offsetof(TFVerbStartSimpleConversation, speakerType), 4, 0),
    fValueUInt(offsetof(TFVerbStartSimpleConversation, colour) + 0, 1, 0),
    fValueUInt(offsetof(TFVerbStartSimpleConversation, colour) + 1, 1, 0),
    fValueUInt(offsetof(TFVerbStartSimpleConversation, colour) + 2, 1, 0),
    fValueUInt(offsetof(TFVerbStartSimpleConversation, colour) + 3, 1, 0),
    fValueUInt(offsetof(TFVerbStartSimpleConversation, chance), 1, 0),
    fValueUInt(offsetof(TFVerbStartSimpleConversation, option), 1, 0)};
#define FHELP_GROUP(base)                                                   \
  fValueInt((base) + offsetof(TFVerbControllerHelp, helpValue1), 4, 0),     \
      fValueInt((base) + offsetof(TFVerbControllerHelp, helpValue2), 4, 0), \
      fValueUInt((base) + offsetof(TFVerbControllerHelp, helpFlag1), 1, 0), \
      fValueUInt((base) + offsetof(TFVerbControllerHelp, helpFlag2), 1, 0)
inline constexpr TFValueDescriptor fVerbControllerHelpValues[] = {FHELP_GROUP(0)};
inline constexpr TFValueDescriptor fVerbControllerHelpAnimationListValues[] = {
    FHELP_GROUP(offsetof(TFVerbControllerHelpAnimationList, groups) + 0 * sizeof(TFVerbControllerHelp)),
    FHELP_GROUP(offsetof(TFVerbControllerHelpAnimationList, groups) + 1 * sizeof(TFVerbControllerHelp)),
    FHELP_GROUP(offsetof(TFVerbControllerHelpAnimationList, groups) + 2 * sizeof(TFVerbControllerHelp)),
    FHELP_GROUP(offsetof(TFVerbControllerHelpAnimationList, groups) + 3 * sizeof(TFVerbControllerHelp)),
    FHELP_GROUP(offsetof(TFVerbControllerHelpAnimationList, groups) + 4 * sizeof(TFVerbControllerHelp)),
    fValueUInt(offsetof(TFVerbControllerHelpAnimationList, animListFlag), 1, 0)};
#undef FHELP_GROUP

inline constexpr TFValueDescriptor fVerbAnimEventSwitchOnEffectRecursiveValues[] = {
    fValueNode(offsetof(TFVerbAnimEventSwitchOnEffectRecursive, effect)),
    fValueInt(offsetof(TFVerbAnimEventSwitchOnEffectRecursive, positionRelative), 1, 0),
    fValueInt(offsetof(TFVerbAnimEventSwitchOnEffectRecursive, rotationRelative), 1, 0),
    fValueVector3(offsetof(TFVerbAnimEventSwitchOnEffectRecursive, offset), 0.0f),
    fValueInt(offsetof(TFVerbAnimEventSwitchOnEffectRecursive, alignToBone), 1, 0)};
inline constexpr TFValueDescriptor fVerbAnimEventStartPooledEffectValues[] = {
    fValueNode(offsetof(TFVerbAnimEventStartPooledEffect, templateNode)),
    fValueVector3(offsetof(TFVerbAnimEventStartPooledEffect, offset), 0.0f),
    fValueInt(offsetof(TFVerbAnimEventStartPooledEffect, alignToBone), 1, 0),
    fValueInt(offsetof(TFVerbAnimEventStartPooledEffect, positionRelative), 1, 0),
    fValueInt(offsetof(TFVerbAnimEventStartPooledEffect, rotationRelative), 1, 0)};
inline constexpr TFValueDescriptor fVerbSwitchOnEffectRecursiveValues[] = {
    fValueNode(offsetof(TFVerbSwitchOnEffectRecursive, effect)),
    fValueInt(offsetof(TFVerbSwitchOnEffectRecursive, positionRelative), 1, 0),
    fValueInt(offsetof(TFVerbSwitchOnEffectRecursive, rotationRelative), 1, 0),
    fValueInt(offsetof(TFVerbSwitchOnEffectRecursive, repeat), 1, 0)};
inline constexpr TFValueDescriptor fVerbMakeEffectIntermittentValues[] = {
    fValueNode(offsetof(TFVerbMakeEffectIntermittent, effect)),
    fValueInt(offsetof(TFVerbMakeEffectIntermittent, intermittent), 1, 0),
    fValueFloat(offsetof(TFVerbMakeEffectIntermittent, onTime), 0.0f),
    fValueFloat(offsetof(TFVerbMakeEffectIntermittent, offTime), 0.0f)};

inline constexpr TFValueDescriptor fVerbEnvMapShimmerValues[] = {
    fValueNode(offsetof(TFVerbEnvMapShimmer, prop)), fValueFloat(offsetof(TFVerbEnvMapShimmer, seconds), 0.0f),
    fValueInt(offsetof(TFVerbEnvMapShimmer, aroundX), 1, 0)};
inline constexpr TFValueDescriptor fVerbNodeValueSecondsValues[] = {
    fValueNode(offsetof(TFVerbNodeValueSeconds, node)), fValueFloat(offsetof(TFVerbNodeValueSeconds, value), 0.0f),
    fValueFloat(offsetof(TFVerbNodeValueSeconds, seconds), 0.0f)};
inline constexpr TFValueDescriptor fVerbAddNewBloomValues[] = {
    fValueFloat(offsetof(TFVerbAddNewBloom, fadeIn), 0.0f),
    fValueFloat(offsetof(TFVerbAddNewBloom, hold), 0.0f),
    fValueFloat(offsetof(TFVerbAddNewBloom, fadeOut), 0.0f),
    fValueUInt(offsetof(TFVerbAddNewBloom, colour) + 0, 1, 0),
    fValueUInt(offsetof(TFVerbAddNewBloom, colour) + 1, 1, 0),
    fValueUInt(offsetof(TFVerbAddNewBloom, colour) + 2, 1, 0),
    fValueUInt(offsetof(TFVerbAddNewBloom, colour) + 3, 1, 0),
    fValueFloat(offsetof(TFVerbAddNewBloom, bloomFactor), 0.0f),
    fValueUInt(offsetof(TFVerbAddNewBloom, bloomCount), 1, 0),
    fValueInt(offsetof(TFVerbAddNewBloom, bloomValue1), 2, 0),
    fValueInt(offsetof(TFVerbAddNewBloom, bloomValue2), 2, 0),
    fValueInt(offsetof(TFVerbAddNewBloom, replaceTop), 1, 0)};
inline constexpr TFValueDescriptor fVerbRemoveBloomValues[] = {fValueFloat(offsetof(TFVerbRemoveBloom, fadeOut), 0.0f),
                                                               fValueInt(offsetof(TFVerbRemoveBloom, keepLevelBloom), 1, 0)};
inline constexpr TFValueDescriptor fVerbSetPropTextureAnimationValues[] = {
    fValueNode(offsetof(TFVerbSetPropTextureAnimation, prop)),
    fValueFloat(offsetof(TFVerbSetPropTextureAnimation, rate), 0.0f),
    fValueInt(offsetof(TFVerbSetPropTextureAnimation, frame), 4, 0)};

#define FBOING_GROUP(base)                                                     \
  fValueInt((base) + offsetof(TFBoingGroup, on), 1, 0),                        \
      fValueFloat((base) + offsetof(TFBoingGroup, targetPercent), 0.0f),       \
      fValueFloat((base) + offsetof(TFBoingGroup, randomPercent), 0.0f),       \
      fValueFloat((base) + offsetof(TFBoingGroup, gain), 0.0f),                \
      fValueFloat((base) + offsetof(TFBoingGroup, maxSpeed), 0.0f),            \
      fValueFloat((base) + offsetof(TFBoingGroup, damping), 0.0f),             \
      fValueFloat((base) + offsetof(TFBoingGroup, maxPercent), 0.0f),          \
      fValueFloat((base) + offsetof(TFBoingGroup, minPercent), 0.0f)
inline constexpr TFValueDescriptor fVerbStartBoingEffectValues[] = {
    fValueNode(offsetof(TFVerbStartBoingEffect, prop)), FBOING_GROUP(offsetof(TFVerbStartBoingEffect, y)),
    FBOING_GROUP(offsetof(TFVerbStartBoingEffect, xz))};
#undef FBOING_GROUP
inline constexpr TFValueDescriptor fVerbStartPadRumbleValues[] = {
    fValueFloat(offsetof(TFVerbStartPadRumble, amplitude), 0.0f),
    fValueFloat(offsetof(TFVerbStartPadRumble, duration), 0.0f),
    fValueFloat(offsetof(TFVerbStartPadRumble, fadeInFraction), 0.0f),
    fValueFloat(offsetof(TFVerbStartPadRumble, fadeOutFraction), 0.0f),
    fValueFloat(offsetof(TFVerbStartPadRumble, delay), 0.0f),
    fValueInt(offsetof(TFVerbStartPadRumble, waveform), 4, 0)};
inline constexpr TFValueDescriptor fVerbSetHotColdNodeToTrackValues[] = {
    fValueNode(offsetof(TFVerbSetHotColdNodeToTrack, node)),
    fValueFloat(offsetof(TFVerbSetHotColdNodeToTrack, radius), 0.0f),
    fValueInt(offsetof(TFVerbSetHotColdNodeToTrack, start), 1, 0)};

#define FPRESENTATION_LAYOUT(Name) \
  inline constexpr TFValueLayout Name##Layout = fCompiledValueLayout<f##Name##Values, TF##Name>();
FPRESENTATION_LAYOUT(VerbShowGameInfoText)
FPRESENTATION_LAYOUT(VerbFlagSeconds)
FPRESENTATION_LAYOUT(VerbSetGameObjectiveText)
FPRESENTATION_LAYOUT(VerbShowHUDObjective)
FPRESENTATION_LAYOUT(VerbStartSimpleConversation)
FPRESENTATION_LAYOUT(VerbControllerHelp)
FPRESENTATION_LAYOUT(VerbControllerHelpAnimationList)
FPRESENTATION_LAYOUT(VerbAnimEventSwitchOnEffectRecursive)
FPRESENTATION_LAYOUT(VerbAnimEventStartPooledEffect)
FPRESENTATION_LAYOUT(VerbSwitchOnEffectRecursive)
FPRESENTATION_LAYOUT(VerbMakeEffectIntermittent)
FPRESENTATION_LAYOUT(VerbEnvMapShimmer)
FPRESENTATION_LAYOUT(VerbNodeValueSeconds)
FPRESENTATION_LAYOUT(VerbAddNewBloom)
FPRESENTATION_LAYOUT(VerbRemoveBloom)
FPRESENTATION_LAYOUT(VerbSetPropTextureAnimation)
FPRESENTATION_LAYOUT(VerbStartBoingEffect)
FPRESENTATION_LAYOUT(VerbStartPadRumble)
FPRESENTATION_LAYOUT(VerbSetHotColdNodeToTrack)
#undef FPRESENTATION_LAYOUT

// HUD text, objectives, conversations and the fade.
/// "ShowGameInfoText": the text on the HUD's info line (variable 70) at the priority for the seconds, or, with
/// asInfoScreen, as the pause menu's info page.
FENGINE_ACTION(ShowGameInfoText, "ShowGameInfoText", VerbShowGameInfoText, 0x90093B3Bu)
/// "ShowGameObjectiveText" (inPauseMenu, seconds): the current objective on the info line (priority 100) or on
/// the pause menu's objective page.
FENGINE_ACTION(ShowGameObjectiveText, "ShowGameObjectiveText", VerbFlagSeconds, 0x6B2E2323u)
/// "SetGameObjectiveText": the level's current objective, shown as "ShowGameObjectiveText" shows it when asked.
FENGINE_ACTION(SetGameObjectiveText, "SetGameObjectiveText", VerbSetGameObjectiveText, 0xC0F176BCu)
/// "ShowHUDObjective": the objective slot (0 to 16, others refused) on or off; its overlay shown or hidden at
/// once unless it is already so.
FENGINE_ACTION(ShowHUDObjective, "ShowHUDObjective", VerbShowHUDObjective, 0xBC1A28D9u)
/// "Start Conversation": the conversation node's conversation, at its priority, from the speech group loaded now.
FENGINE_ACTION(StartConversation, "Start Conversation", VerbNode, 0x59724EB8u)
/// "Start Simple Conversation": the one line for the speaker, with its chance, in speech group 19.
FENGINE_ACTION(StartSimpleConversation, "Start Simple Conversation", VerbStartSimpleConversation, 0xA2EFC41Fu)
/// "Fade Screen" (toBlack, seconds): to black (fade 1) or from black (fade 2).
FENGINE_ACTION(FadeScreen, "Fade Screen", VerbFlagSeconds, 0x6B2E2323u)
/// The two controller-help verbs: their values are read and nothing is done.
FENGINE_ACTION(RevolutionControllerHelp, "Revolution Controller Help", VerbControllerHelp, 0x8C95D730u)
FENGINE_ACTION(RevolutionControllerHelpAnimationList, "Revolution Controller Help Animation List",
               VerbControllerHelpAnimationList, 0xA8E73B7Au)

// Effects; the animation-event ones outside an event place at the acting node, or do nothing without one.
/// "AnimEvent_SwitchOnEffect" / "AnimEvent_SwitchOffEffect": the effect (looked up again when it had not
/// resolved) switched on or off; only effect nodes.
FENGINE_ACTION(AnimEvent_SwitchOnEffect, "AnimEvent_SwitchOnEffect", VerbNode, 0x59724EB8u)
FENGINE_ACTION(AnimEvent_SwitchOffEffect, "AnimEvent_SwitchOffEffect", VerbNode, 0x59724EB8u)
/// "AnimEvent_EmitParticles": every particle-system child of the acting node restarted where it stands.
FENGINE_ACTION(AnimEvent_EmitParticles, "AnimEvent_EmitParticles", VerbNone, 0u)
/// "AnimEvent_SwitchOnEffectRecursive": the subtree switched on at the offset from the event's bone.
FENGINE_ACTION(AnimEvent_SwitchOnEffectRecursive, "AnimEvent_SwitchOnEffectRecursive",
               VerbAnimEventSwitchOnEffectRecursive, 0x5A3C3829u)
/// "AnimEvent_StartPooledEffect": a pooled effect at the offset from the event's bone, attached to the acting
/// node; the farthest visible instance is taken over when none is free.
FENGINE_ACTION(AnimEvent_StartPooledEffect, "AnimEvent_StartPooledEffect", VerbAnimEventStartPooledEffect,
               0x9927F33Cu)
/// "AnimEvent_SwitchOffEffectRecursive": the subtree (else the acting node's first child) switched off.
FENGINE_ACTION(AnimEvent_SwitchOffEffectRecursive, "AnimEvent_SwitchOffEffectRecursive", VerbNode, 0x59724EB8u)
/// "AnimEvent_SwitchOffStunnedEffect": an armoured enemy's (226 or derived) stunned effect switched off.
FENGINE_ACTION(AnimEvent_SwitchOffStunnedEffect, "AnimEvent_SwitchOffStunnedEffect", VerbNone, 0u)
/// "Switch On Effect Recursive": every effect of the subtree on where it stands, repeating when asked.
FENGINE_ACTION(SwitchOnEffectRecursive, "Switch On Effect Recursive", VerbSwitchOnEffectRecursive, 0xECA1F0F4u)
/// "Switch Off Effect Recursive": every effect of the subtree off, its repeat cleared first when asked.
FENGINE_ACTION(SwitchOffEffectRecursive, "Switch Off Effect Recursive", VerbNodeFlag, 0x597147B2u)
/// "Make Effect Intermittent": on for onTime, off for offTime, repeating; or endless again. Only effect nodes,
/// and only when the effect is not so already.
FENGINE_ACTION(MakeEffectIntermittent, "Make Effect Intermittent", VerbMakeEffectIntermittent, 0x603427C4u)
/// "Move Light Shaft" (shaft, target): the shaft aims at the target, moves under it, restarts.
FENGINE_ACTION(MoveLightShaft, "Move Light Shaft", VerbNodeNode, 0xBC1921D3u)
/// "Set Effect Intensity": the effect's own intensity; only effect nodes.
FENGINE_ACTION(SetEffectIntensity, "Set Effect Intensity", VerbNodeFloat, 0x3906F5DCu)
/// "Set Effect Duration": 0 endless (the lifetime kept), else the lifetime; only effect nodes.
FENGINE_ACTION(SetEffectDuration, "Set Effect Duration", VerbNodeFloat, 0x3906F5DCu)

// Props' surfaces, the sky, the blur and the bloom. Seconds of 0 or less apply a change at once.
/// "Env Map Colour Fade": from the prop's colour to the given one.
FENGINE_ACTION(EnvMapColourFade, "Env Map Colour Fade", VerbNodeColourTime, 0x562F4A52u)
/// "Env Map Colour Flash": from the given colour back to the prop's.
FENGINE_ACTION(EnvMapColourFlash, "Env Map Colour Flash", VerbNodeColourTime, 0x562F4A52u)
/// "Env Map Shimmer": one shimmer over the seconds, around X or Y.
FENGINE_ACTION(EnvMapShimmer, "Env Map Shimmer", VerbEnvMapShimmer, 0xC021833Du)
/// "Lightning Sky Set Intervals" (sky, shortest, longest).
FENGINE_ACTION(LightningSkySetIntervals, "Lightning Sky Set Intervals", VerbNodeValueSeconds, 0xA0563153u)
/// "Screen Blur Set Alpha": towards the alpha over the seconds; switched on unless the alpha is 0.
FENGINE_ACTION(ScreenBlurSetAlpha, "Screen Blur Set Alpha", VerbNodeValueSeconds, 0xA0563153u)
/// "Screen Blur Set Scale": towards the scale over the seconds.
FENGINE_ACTION(ScreenBlurSetScale, "Screen Blur Set Scale", VerbNodeValueSeconds, 0xA0563153u)
/// "Add New Bloom": a timed request pushed on the bloom queue, or over its newest with replaceTop.
FENGINE_ACTION(AddNewBloom, "Add New Bloom", VerbAddNewBloom, 0xB2862959u)
/// "Remove Bloom": the newest request fades out from now, unless it is the level's own and asked to stay.
FENGINE_ACTION(RemoveBloom, "Remove Bloom", VerbRemoveBloom, 0xE7BBF413u)
/// "FadeMeshAlpha" (prop, alpha, seconds).
FENGINE_ACTION(FadeMeshAlpha, "FadeMeshAlpha", VerbNodeValueSeconds, 0xA0563153u)
/// "Set Prop Texture Animation" (prop, rate, frame): the prop's actor's texture animation.
FENGINE_ACTION(SetPropTextureAnimation, "Set Prop Texture Animation", VerbSetPropTextureAnimation, 0x60B9558Fu)

// Boing, rumble and the hot-or-cold tracker.
/// "StartBoingEffect": the prop's scale springs, vertically and or horizontally.
FENGINE_ACTION(StartBoingEffect, "StartBoingEffect", VerbStartBoingEffect, 0x2196BEEAu)
/// "StartPadRumble": one rumble on each player's remote.
FENGINE_ACTION(StartPadRumble, "StartPadRumble", VerbStartPadRumble, 0x114D9292u)
/// "SetHotColdNodeToTrack": the level's tracker aims at the node, started when asked.
FENGINE_ACTION(SetHotColdNodeToTrack, "SetHotColdNodeToTrack", VerbSetHotColdNodeToTrack, 0xC021833Du)
/// "StartHotColdTracking": the tracker on or off.
FENGINE_ACTION(StartHotColdTracking, "StartHotColdTracking", VerbByte, 0xBC1A28D9u)

inline constexpr TFSimpleVerbRow fPresentationActionRows[] = {
    fVerbRow("ShowGameInfoText", ShowGameInfoText, PbfShowGameInfoText),
    fVerbRow("ShowGameObjectiveText", ShowGameObjectiveText, PbfShowGameObjectiveText),
    fVerbRow("SetGameObjectiveText", SetGameObjectiveText, PbfSetGameObjectiveText),
    fVerbRow("ShowHUDObjective", ShowHUDObjective, PbfShowHUDObjective),
    fVerbRow("Start Conversation", StartConversation, PbfStartConversation),
    fVerbRow("Start Simple Conversation", StartSimpleConversation, PbfStartSimpleConversation),
    fVerbRow("Fade Screen", FadeScreen, PbfFadeScreen),
    fVerbRow("Revolution Controller Help", RevolutionControllerHelp, PbfRevolutionControllerHelp),
    fVerbRow("Revolution Controller Help Animation List", RevolutionControllerHelpAnimationList,
             PbfRevolutionControllerHelpAnimationList),
    fVerbRow("AnimEvent_SwitchOnEffect", AnimEvent_SwitchOnEffect, PbfAnimEvent_SwitchOnEffect),
    fVerbRow("AnimEvent_SwitchOffEffect", AnimEvent_SwitchOffEffect, PbfAnimEvent_SwitchOffEffect),
    fVerbRow("AnimEvent_EmitParticles", AnimEvent_EmitParticles, PbfAnimEvent_EmitParticles),
    fVerbRow("AnimEvent_SwitchOnEffectRecursive", AnimEvent_SwitchOnEffectRecursive,
             PbfAnimEvent_SwitchOnEffectRecursive),
    fVerbRow("AnimEvent_StartPooledEffect", AnimEvent_StartPooledEffect, PbfAnimEvent_StartPooledEffect),
    fVerbRow("AnimEvent_SwitchOffEffectRecursive", AnimEvent_SwitchOffEffectRecursive,
             PbfAnimEvent_SwitchOffEffectRecursive),
    fVerbRow("AnimEvent_SwitchOffStunnedEffect", AnimEvent_SwitchOffStunnedEffect,
             PbfAnimEvent_SwitchOffStunnedEffect),
    fVerbRow("Switch On Effect Recursive", SwitchOnEffectRecursive, PbfSwitchOnEffectRecursive),
    fVerbRow("Switch Off Effect Recursive", SwitchOffEffectRecursive, PbfSwitchOffEffectRecursive),
    fVerbRow("Make Effect Intermittent", MakeEffectIntermittent, PbfMakeEffectIntermittent),
    fVerbRow("Move Light Shaft", MoveLightShaft, PbfMoveLightShaft),
    fVerbRow("Set Effect Intensity", SetEffectIntensity, PbfSetEffectIntensity),
    fVerbRow("Set Effect Duration", SetEffectDuration, PbfSetEffectDuration),
    fVerbRow("Env Map Colour Fade", EnvMapColourFade, PbfEnvMapColourFade),
    fVerbRow("Env Map Colour Flash", EnvMapColourFlash, PbfEnvMapColourFlash),
    fVerbRow("Env Map Shimmer", EnvMapShimmer, PbfEnvMapShimmer),
    fVerbRow("Lightning Sky Set Intervals", LightningSkySetIntervals, PbfLightningSkySetIntervals),
    fVerbRow("Screen Blur Set Alpha", ScreenBlurSetAlpha, PbfScreenBlurSetAlpha),
    fVerbRow("Screen Blur Set Scale", ScreenBlurSetScale, PbfScreenBlurSetScale),
    fVerbRow("Add New Bloom", AddNewBloom, PbfAddNewBloom),
    fVerbRow("Remove Bloom", RemoveBloom, PbfRemoveBloom),
    fVerbRow("FadeMeshAlpha", FadeMeshAlpha, PbfFadeMeshAlpha),
    fVerbRow("Set Prop Texture Animation", SetPropTextureAnimation, PbfSetPropTextureAnimation),
    fVerbRow("StartBoingEffect", StartBoingEffect, PbfStartBoingEffect),
    fVerbRow("StartPadRumble", StartPadRumble, PbfStartPadRumble),
    fVerbRow("SetHotColdNodeToTrack", SetHotColdNodeToTrack, PbfSetHotColdNodeToTrack),
    fVerbRow("StartHotColdTracking", StartHotColdTracking, PbfStartHotColdTracking),
};
