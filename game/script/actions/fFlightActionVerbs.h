// The flight actions: messages, direction, borders, the headlight, moving the
// flying player to another spline, and the flight checkpoint. Each acts on the
// first player slot's character and does nothing without one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

struct TFVerbIntFloat {
  int32_t value;
  float time;
};
struct TFVerbFloat {
  float value;
};
struct TFVerbFloatFloat {
  float first;
  float second;
};

inline constexpr TFValueDescriptor fVerbIntFloatValues[] = {fValueInt(offsetof(TFVerbIntFloat, value), 4, 0),
                                                            fValueFloat(offsetof(TFVerbIntFloat, time), 0.0f)};
inline constexpr TFValueDescriptor fVerbFloatValues[] = {fValueFloat(offsetof(TFVerbFloat, value), 0.0f)};
inline constexpr TFValueDescriptor fVerbFloatFloatValues[] = {fValueFloat(offsetof(TFVerbFloatFloat, first), 0.0f),
                                                              fValueFloat(offsetof(TFVerbFloatFloat, second), 0.0f)};
inline constexpr TFValueLayout VerbIntFloatLayout = fCompiledValueLayout<fVerbIntFloatValues, TFVerbIntFloat>();
inline constexpr TFValueLayout VerbFloatLayout = fCompiledValueLayout<fVerbFloatValues, TFVerbFloat>();
inline constexpr TFValueLayout VerbFloatFloatLayout = fCompiledValueLayout<fVerbFloatFloatValues, TFVerbFloatFloat>();

/// "ShowFlightMessage": message 0 to 6 shown for the seconds (-1 until cleared); other numbers do nothing.
FENGINE_ACTION(ShowFlightMessage, "ShowFlightMessage", VerbIntFloat, 0xDC6D9AB7u)
/// "ClearAllFlightMessages": all sixteen message timers 0.
FENGINE_ACTION(ClearAllFlightMessages, "ClearAllFlightMessages", VerbNone, 0u)
/// "SetFlightDirection": blends the base pitch and flips the steering above 0.5; not a number is refused, logged.
FENGINE_ACTION(SetFlightDirection, "SetFlightDirection", VerbFloat, 0xDC6D9AB7u)
/// "TeleportPlayerToSpline": in flight, the flying camera's manager takes the spline from its start, with no
/// trigger fired, and the craft is placed on it (and moved into the room when one is named).
FENGINE_ACTION(TeleportPlayerToSpline, "TeleportPlayerToSpline", VerbNodeNode, 0xBC1921D3u)
/// "SwitchHeadlight": on (-1 toggles) and suppressed (-1 keeps it).
FENGINE_ACTION(SwitchHeadlight, "SwitchHeadlight", VerbIntInt, 0x9A26F5AAu)
/// "SetFlightBorders": the two borders, per cent of the profile's window; values not finite are refused, logged.
FENGINE_ACTION(SetFlightBorders, "SetFlightBorders", VerbFloatFloat, 0x87CC467Du)
/// "SetActiveSplineCheckpoint": the flight checkpoint of the node running the list; its node is not used.
FENGINE_ACTION(SetActiveSplineCheckpoint, "SetActiveSplineCheckpoint", VerbNode, 0x59724EB8u)

inline constexpr TFSimpleVerbRow fFlightActionRows[] = {
    fVerbRow("ShowFlightMessage", ShowFlightMessage, PbfShowFlightMessage),
    fVerbRow("ClearAllFlightMessages", ClearAllFlightMessages, PbfClearAllFlightMessages),
    fVerbRow("SetFlightDirection", SetFlightDirection, PbfSetFlightDirection),
    fVerbRow("TeleportPlayerToSpline", TeleportPlayerToSpline, PbfTeleportPlayerToSpline),
    fVerbRow("SwitchHeadlight", SwitchHeadlight, PbfSwitchHeadlight),
    fVerbRow("SetFlightBorders", SetFlightBorders, PbfSetFlightBorders),
    fVerbRow("SetActiveSplineCheckpoint", SetActiveSplineCheckpoint, PbfSetActiveSplineCheckpoint),
};
