// The demo world's entity classes, its script action and its script
// function, listed in the game's tables beside the game's own
// (game/script/fWorldTables.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"

/// "Demo Beacon": a label, a colour, a brightness and an action list.
struct TDemoBeaconParameters {
  char label[32];
  uint32_t colour;
  float brightness;
  CFActionListEntry* actions;
};
/// "Demo Settings": the demo world's own values.
struct TDemoSettingsParameters {
  int32_t greeting;
  uint32_t options;  // stored in the opposite bit order from the script's
};

// Past the game's last class id (379).
constexpr EFEntityClassId FDEMO_CLASS_BEACON = 380;
constexpr EFEntityClassId FDEMO_CLASS_SETTINGS = 381;

inline constexpr TFValueDescriptor fDemoBeaconValues[] = {
    fValueToken(offsetof(TDemoBeaconParameters, label), sizeof(TDemoBeaconParameters::label), "beacon"),
    fValueHex8(offsetof(TDemoBeaconParameters, colour), 0xFFFFFFFFu),
    fValueFloat(offsetof(TDemoBeaconParameters, brightness), 1.0f),
    fValueActionList(offsetof(TDemoBeaconParameters, actions)),
};
inline constexpr TFValueDescriptor fDemoSettingsValues[] = {
    fValueInt(offsetof(TDemoSettingsParameters, greeting), 4, 1),
    fValueBits(offsetof(TDemoSettingsParameters, options), 0x00000001u),
};
inline constexpr TFEntityClassDescriptor fDemoBeaconDescriptor =
    fDescribeEntityClass("Demo Beacon", FDEMO_CLASS_BEACON, nullptr, nullptr, 0x0DE40010u,
                         TFValueLayout{fDemoBeaconValues, 4, sizeof(TDemoBeaconParameters)},
                         sizeof(TDemoBeaconParameters));
inline constexpr TFEntityClassDescriptor fDemoSettingsDescriptor =
    fDescribeEntityClass("Demo Settings", FDEMO_CLASS_SETTINGS, nullptr, nullptr, 0x0DE40020u,
                         TFValueLayout{fDemoSettingsValues, 2, sizeof(TDemoSettingsParameters)},
                         sizeof(TDemoSettingsParameters));

/// "Demo Echo": logs "Demo echo: TEXT (frame N)" each time it runs, N the frames timed so far.
struct TDemoEchoParameters {
  char text[64];
};
int faDemoEcho(CFFunctionActionParms* parms);
CFFunctionActionParms* PbfDemoEcho();
constexpr TFSimpleVerbRow fDemoActionRows[] = {fVerbRow("Demo Echo", faDemoEcho, PbfDemoEcho)};

/// "Demo Ball Right": true while the demo's ball is in the right half of the screen.
int ffDemoBallRight(CFFunctionActionParms* parms);
CFFunctionActionParms* PbfDemoBallRight();
constexpr TFSimpleVerbRow fDemoFunctionRows[] = {fVerbRow("Demo Ball Right", ffDemoBallRight, PbfDemoBallRight)};
