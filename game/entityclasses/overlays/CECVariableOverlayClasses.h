// The classes of the HUD overlays that show a game variable: "Variable
// Overlay Set" (id 88), which every variable overlay reads (its variable, how
// it comes and goes, its smoothing, warning and sounds), and the graphic kinds
// on it: gauge (345), slider (107), switch (120), texture (67) with the
// counter (220) on it, and the giant progress bar (270).
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_VARIABLEOVERLAYSET = 88;
constexpr EFEntityClassId FENTCLASS_VARIABLEGAUGEOVERLAY = 345;
constexpr EFEntityClassId FENTCLASS_VARIABLESLIDEROVERLAY = 107;
constexpr EFEntityClassId FENTCLASS_VARIABLESWITCHOVERLAY = 120;
constexpr EFEntityClassId FENTCLASS_VARIABLETEXTUREOVERLAY = 67;
constexpr EFEntityClassId FENTCLASS_VARIABLECOUNTEROVERLAY = 220;
constexpr EFEntityClassId FENTCLASS_VARIABLEGIANTPROGRESS = 270;

/// How an overlay comes and goes (any other value: neither).
enum EOverlayTransition : int32_t { OVERLAYTRANSITION_FADE = 0, OVERLAYTRANSITION_SLIDE = 1 };
/// What lights the warning overlay (any other value keeps the last condition).
enum EOverlayWarningMode : int32_t { OVERLAYWARNING_THRESHOLD = 0, OVERLAYWARNING_ACTIVE = 1, OVERLAYWARNING_CHANGE = 2 };

struct TECVariableOverlaySetParameters {
  int32_t variable;           // EQMVGameVariable
  uint8_t updateEveryFrame;   // ValueChanged every frame, the value not tracked
  uint8_t startsShown;
  int32_t transition;         // EOverlayTransition
  int32_t side;               // 0 to 3, where a slide comes from
  float shownAlpha;           // 0 to 1
  float transitionTime;       // seconds
  float displayTime;          // seconds shown before it hides itself; 0 keeps it
  float smoothingRate;        // of the display value per sixtieth; 1 = none
  uint8_t isAngle;            // radians, smoothed the short way
  uint8_t noTimeOut;
  uint8_t fixed;              // never shown or hidden by the manager once registered
  uint8_t noShowOnChange;     // and left out of the HUD-wide show, hide and suspension
  uint8_t ignoresSuspension;
  uint8_t bitMode;
  uint8_t bitNumber;          // 0 the most significant bit
  uint8_t warningUsed;
  TFNodeValue warningNode;
  int32_t warningMode;        // EOverlayWarningMode
  uint8_t warnBelow;
  float warningThreshold;     // percent of the range
  float warningDuration;      // seconds; 0 as long as the condition holds
  uint8_t warningPulses;
  float pulsePeriod;          // seconds
  uint32_t warningSound;      // sample CRC
  uint8_t stopWarningSound;
  TFNodeValue spareNode;      // resolved and kept; no kind uses it
  uint32_t changeSound;       // sample CRC, played when the display value changes
};

struct TECVariableGaugeOverlayParameters {
  TECVariableOverlaySetParameters set;
  TFNodeValue needle;
  float lowerAngle;  // degrees at the lower limit
  float upperAngle;
};

struct TECVariableSliderOverlayParameters {
  TECVariableOverlaySetParameters set;
  TFNodeValue bar;
  TFNodeValue marker;
  uint8_t resizeBar;
  uint8_t vertical;
  uint8_t reversed;
};

struct TECVariableSwitchOverlayParameters {
  TECVariableOverlaySetParameters set;
  int32_t switchMode;  // 0 texture swap, 1 text swap, 2 enlarge one of two overlays
  uint32_t unusedA;
  uint32_t textOn;     // string CRC
  uint32_t unusedB;
  uint32_t textOff;
  TFNodeValue textOverlay;
  TFResourceValue textureOn;
  TFResourceValue textureOff;
  TFNodeValue textureOverlay;
  TFNodeValue enlargedOn;
  TFNodeValue enlargedOff;
  TFNodeValue enlargedMarker;
  uint8_t animateEnlargement;
  float enlargedScale;
  float normalScale;
};

struct TECVariableTextureOverlayParameters {
  TECVariableOverlaySetParameters set;
  TFNodeValue indicator;  // shown while the value is on (the counter's icon)
  TFNodeValue second;
  uint8_t unusedA;
  float pulsePeriod;      // seconds while on; 0 no pulse
  uint8_t unusedB;
  uint32_t onSound;       // sample CRC, played on and stopped off
  uint8_t soundFollowsPlayer;
};

struct TECVariableCounterOverlayParameters {
  TECVariableTextureOverlayParameters texture;
  int32_t layout;         // 1 zigzag, else a straight row
  int32_t iconAnimation;  // 1 random frame, 2 and random scale, 3 frame by time, else none
  float gap;
  float zigzagHeight;
  float minScaleX, maxScaleX, minScaleY, maxScaleY;
  uint8_t halfTextureIcons;
};

struct TECVariableGiantProgressParameters {
  TECVariableOverlaySetParameters set;
  TFNodeValue bar;
  TFNodeValue runner;         // the spline NPC whose progress is shown
  TFNodeValue runnerMarker;
  TFNodeValue required;       // must be present; not otherwise used
  TFNodeValue pursuerMarker;
};

CFEntityClass* EntityClassFactory_VariableOverlaySet();
CFEntityClass* EntityClassFactory_VariableGaugeOverlay();
CFEntityClass* EntityClassFactory_VariableSliderOverlay();
CFEntityClass* EntityClassFactory_VariableSwitchOverlay();
CFEntityClass* EntityClassFactory_VariableTextureOverlay();
CFEntityClass* EntityClassFactory_VariableCounterOverlay();
CFEntityClass* EntityClassFactory_VariableGiantProgress();

/// The variable overlay parameters of a class of the family (88 or one on it), or null.
TECVariableOverlaySetParameters* fVariableOverlaySettings(CFEntityClass* instance);

namespace variable_overlay_rows {
using S = TECVariableOverlaySetParameters;
/// An int kept in one byte (a flag tested against 0, or a small number).
constexpr TFValueDescriptor byteValue(size_t offset, int32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueUInt(offset, 1, uint32_t(value), blend);
}
constexpr TFValueDescriptor word(size_t offset, int32_t value) { return fValueInt(offset, 4, value, FBLEND_KEEP); }
constexpr TFValueDescriptor crc(size_t offset) { return fValueHex8(offset, 0, FBLEND_KEEP); }
constexpr TFValueDescriptor real(size_t offset, float value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueFloat(offset, value, blend);
}
}  // namespace variable_overlay_rows

#define VOR variable_overlay_rows
inline constexpr TFValueDescriptor fVariableOverlaySetValues[] = {
    VOR::word(offsetof(VOR::S, variable), 0),
    VOR::byteValue(offsetof(VOR::S, updateEveryFrame), 0),
    VOR::byteValue(offsetof(VOR::S, startsShown), 0),
    VOR::word(offsetof(VOR::S, transition), 0),
    VOR::word(offsetof(VOR::S, side), 0),
    VOR::real(offsetof(VOR::S, shownAlpha), 1.0f, FBLEND_LERP),
    VOR::real(offsetof(VOR::S, transitionTime), 0.0f, FBLEND_LERP),
    VOR::real(offsetof(VOR::S, displayTime), 10.0f, FBLEND_LERP),
    VOR::real(offsetof(VOR::S, smoothingRate), 1.0f, FBLEND_LERP),
    VOR::byteValue(offsetof(VOR::S, isAngle), 0),
    VOR::byteValue(offsetof(VOR::S, noTimeOut), 0),
    VOR::byteValue(offsetof(VOR::S, fixed), 0),
    VOR::byteValue(offsetof(VOR::S, noShowOnChange), 0),
    VOR::byteValue(offsetof(VOR::S, ignoresSuspension), 0),
    VOR::byteValue(offsetof(VOR::S, bitMode), 0),
    VOR::byteValue(offsetof(VOR::S, bitNumber), 0, FBLEND_LERP),
    VOR::byteValue(offsetof(VOR::S, warningUsed), 0),
    fValueNode(offsetof(VOR::S, warningNode)),
    VOR::word(offsetof(VOR::S, warningMode), 0),
    VOR::byteValue(offsetof(VOR::S, warnBelow), 1),
    VOR::real(offsetof(VOR::S, warningThreshold), 25.0f, FBLEND_LERP),
    VOR::real(offsetof(VOR::S, warningDuration), 0.0f, FBLEND_LERP),
    VOR::byteValue(offsetof(VOR::S, warningPulses), 0),
    VOR::real(offsetof(VOR::S, pulsePeriod), 0.5f, FBLEND_LERP),
    VOR::crc(offsetof(VOR::S, warningSound)),
    VOR::byteValue(offsetof(VOR::S, stopWarningSound), 0),
    fValueNode(offsetof(VOR::S, spareNode)),
    VOR::crc(offsetof(VOR::S, changeSound)),
};
static_assert(sizeof fVariableOverlaySetValues / sizeof fVariableOverlaySetValues[0] == 28, "28 base values");

inline constexpr TFValueDescriptor fVariableGaugeOverlayValues[] = {
    fValueNode(offsetof(TECVariableGaugeOverlayParameters, needle)),
    VOR::real(offsetof(TECVariableGaugeOverlayParameters, lowerAngle), 0.0f),
    VOR::real(offsetof(TECVariableGaugeOverlayParameters, upperAngle), 0.0f),
};

inline constexpr TFValueDescriptor fVariableSliderOverlayValues[] = {
    fValueNode(offsetof(TECVariableSliderOverlayParameters, bar)),
    fValueNode(offsetof(TECVariableSliderOverlayParameters, marker)),
    VOR::byteValue(offsetof(TECVariableSliderOverlayParameters, resizeBar), 1),
    VOR::byteValue(offsetof(TECVariableSliderOverlayParameters, vertical), 0),
    VOR::byteValue(offsetof(TECVariableSliderOverlayParameters, reversed), 0),
};

inline constexpr TFValueDescriptor fVariableSwitchOverlayValues[] = {
    VOR::word(offsetof(TECVariableSwitchOverlayParameters, switchMode), 1),
    VOR::crc(offsetof(TECVariableSwitchOverlayParameters, unusedA)),
    VOR::crc(offsetof(TECVariableSwitchOverlayParameters, textOn)),
    VOR::crc(offsetof(TECVariableSwitchOverlayParameters, unusedB)),
    VOR::crc(offsetof(TECVariableSwitchOverlayParameters, textOff)),
    fValueNode(offsetof(TECVariableSwitchOverlayParameters, textOverlay)),
    fValueSharedResource(offsetof(TECVariableSwitchOverlayParameters, textureOn), FRESCLIENT_TEXTURE),
    fValueSharedResource(offsetof(TECVariableSwitchOverlayParameters, textureOff), FRESCLIENT_TEXTURE),
    fValueNode(offsetof(TECVariableSwitchOverlayParameters, textureOverlay)),
    fValueNode(offsetof(TECVariableSwitchOverlayParameters, enlargedOn)),
    fValueNode(offsetof(TECVariableSwitchOverlayParameters, enlargedOff)),
    fValueNode(offsetof(TECVariableSwitchOverlayParameters, enlargedMarker)),
    VOR::byteValue(offsetof(TECVariableSwitchOverlayParameters, animateEnlargement), 0),
    VOR::real(offsetof(TECVariableSwitchOverlayParameters, enlargedScale), 1.0f),
    VOR::real(offsetof(TECVariableSwitchOverlayParameters, normalScale), 1.0f),
};

inline constexpr TFValueDescriptor fVariableTextureOverlayValues[] = {
    fValueNode(offsetof(TECVariableTextureOverlayParameters, indicator)),
    fValueNode(offsetof(TECVariableTextureOverlayParameters, second)),
    VOR::byteValue(offsetof(TECVariableTextureOverlayParameters, unusedA), 0),
    VOR::real(offsetof(TECVariableTextureOverlayParameters, pulsePeriod), 0.75f),
    VOR::byteValue(offsetof(TECVariableTextureOverlayParameters, unusedB), 0),
    VOR::crc(offsetof(TECVariableTextureOverlayParameters, onSound)),
    VOR::byteValue(offsetof(TECVariableTextureOverlayParameters, soundFollowsPlayer), 0),
};

inline constexpr TFValueDescriptor fVariableCounterOverlayValues[] = {
    VOR::word(offsetof(TECVariableCounterOverlayParameters, layout), 0),
    VOR::word(offsetof(TECVariableCounterOverlayParameters, iconAnimation), 0),
    VOR::real(offsetof(TECVariableCounterOverlayParameters, gap), 5.0f),
    VOR::real(offsetof(TECVariableCounterOverlayParameters, zigzagHeight), 5.0f),
    VOR::real(offsetof(TECVariableCounterOverlayParameters, minScaleX), 0.6f),
    VOR::real(offsetof(TECVariableCounterOverlayParameters, maxScaleX), 1.1f),
    VOR::real(offsetof(TECVariableCounterOverlayParameters, minScaleY), 0.6f),
    VOR::real(offsetof(TECVariableCounterOverlayParameters, maxScaleY), 1.1f),
    VOR::byteValue(offsetof(TECVariableCounterOverlayParameters, halfTextureIcons), 1),
};

inline constexpr TFValueDescriptor fVariableGiantProgressValues[] = {
    fValueNode(offsetof(TECVariableGiantProgressParameters, bar)),
    fValueNode(offsetof(TECVariableGiantProgressParameters, runner)),
    fValueNode(offsetof(TECVariableGiantProgressParameters, runnerMarker)),
    fValueNode(offsetof(TECVariableGiantProgressParameters, required)),
    fValueNode(offsetof(TECVariableGiantProgressParameters, pursuerMarker)),
};
#undef VOR

#define VARIABLE_OVERLAY_LAYOUT(values, record) \
  TFValueLayout{values, int(sizeof values / sizeof values[0]), sizeof(record)}, sizeof(record)

inline constexpr TFEntityClassDescriptor fVariableOverlaySetDescriptor = fDescribeEntityClass(
    "Variable Overlay Set", FENTCLASS_VARIABLEOVERLAYSET, nullptr, "COverlayVariableSet", 0xE178856Bu,
    VARIABLE_OVERLAY_LAYOUT(fVariableOverlaySetValues, TECVariableOverlaySetParameters), nullptr,
    EntityClassFactory_VariableOverlaySet);
inline constexpr TFEntityClassDescriptor fVariableGaugeOverlayDescriptor = fDescribeEntityClass(
    "Variable Gauge Overlay", FENTCLASS_VARIABLEGAUGEOVERLAY, &fVariableOverlaySetDescriptor, "COverlayVariableGauge",
    0xDF5A2BC0u, VARIABLE_OVERLAY_LAYOUT(fVariableGaugeOverlayValues, TECVariableGaugeOverlayParameters), nullptr,
    EntityClassFactory_VariableGaugeOverlay);
inline constexpr TFEntityClassDescriptor fVariableSliderOverlayDescriptor = fDescribeEntityClass(
    "Variable Slider Overlay", FENTCLASS_VARIABLESLIDEROVERLAY, &fVariableOverlaySetDescriptor,
    "COverlayVariableSlider", 0xF4B9791Fu,
    VARIABLE_OVERLAY_LAYOUT(fVariableSliderOverlayValues, TECVariableSliderOverlayParameters), nullptr,
    EntityClassFactory_VariableSliderOverlay);
inline constexpr TFEntityClassDescriptor fVariableSwitchOverlayDescriptor = fDescribeEntityClass(
    "Variable Switch Overlay", FENTCLASS_VARIABLESWITCHOVERLAY, &fVariableOverlaySetDescriptor,
    "COverlayVariableSwitch", 0x7DC4F0D9u,
    VARIABLE_OVERLAY_LAYOUT(fVariableSwitchOverlayValues, TECVariableSwitchOverlayParameters), nullptr,
    EntityClassFactory_VariableSwitchOverlay);
inline constexpr TFEntityClassDescriptor fVariableTextureOverlayDescriptor = fDescribeEntityClass(
    "Variable Texture Overlay", FENTCLASS_VARIABLETEXTUREOVERLAY, &fVariableOverlaySetDescriptor,
    "COverlayVariableTexture", 0x8D9EB226u,
    VARIABLE_OVERLAY_LAYOUT(fVariableTextureOverlayValues, TECVariableTextureOverlayParameters), nullptr,
    EntityClassFactory_VariableTextureOverlay);
inline constexpr TFEntityClassDescriptor fVariableCounterOverlayDescriptor = fDescribeEntityClass(
    "Variable Counter Overlay", FENTCLASS_VARIABLECOUNTEROVERLAY, &fVariableTextureOverlayDescriptor,
    "COverlayVariableCounter", 0x35530C71u,
    VARIABLE_OVERLAY_LAYOUT(fVariableCounterOverlayValues, TECVariableCounterOverlayParameters), nullptr,
    EntityClassFactory_VariableCounterOverlay);
inline constexpr TFEntityClassDescriptor fVariableGiantProgressDescriptor = fDescribeEntityClass(
    "Variable Giant Progress", FENTCLASS_VARIABLEGIANTPROGRESS, &fVariableOverlaySetDescriptor,
    "COverlayVariableSplineProgress", 0x6B8E78A3u,
    VARIABLE_OVERLAY_LAYOUT(fVariableGiantProgressValues, TECVariableGiantProgressParameters), nullptr,
    EntityClassFactory_VariableGiantProgress);
#undef VARIABLE_OVERLAY_LAYOUT
