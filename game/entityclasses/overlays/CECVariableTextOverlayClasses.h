// The classes of the HUD overlays that show a game variable as text, each on
// "Variable Overlay Set": the string overlay (355) with its dual-string
// (59), HUD-string (340) and Z-pickup (97) children, the info overlay (234)
// and the colon-aligned timer (217).
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/overlays/CECVariableOverlayClasses.h"

constexpr EFEntityClassId FENTCLASS_VARIABLESTRINGOVERLAY = 355;
constexpr EFEntityClassId FENTCLASS_VARIABLEDUALSTRINGOVERLAY = 59;
constexpr EFEntityClassId FENTCLASS_VARIABLESTRINGHUDOVERLAY = 340;
constexpr EFEntityClassId FENTCLASS_VARIABLEZPICKUPHUDOVERLAY = 97;
constexpr EFEntityClassId FENTCLASS_VARIABLEINFOOVERLAY = 234;
constexpr EFEntityClassId FENTCLASS_VARIABLECOLONALIGNEDTIMER = 217;

/// The info overlay's variable and text overlay unless its record says otherwise.
constexpr int32_t FVARIABLEINFO_VARIABLE = 70;
constexpr uint32_t FVARIABLEINFO_TEXTNODE = 0xCD5C89E4u;

/// How the string overlay prints a number (any other value: plain).
enum EVariableNumberFormat : int32_t { VARNUMBER_TIME = 1, VARNUMBER_PERCENT = 2 };

struct TECVariableStringOverlayParameters {
  TECVariableOverlaySetParameters set;
  TFNodeValue text;        // the string overlay that shows the value
  uint8_t stringIdMode;    // the value is a string-table CRC, shown as that string
  int32_t numberFormat;    // EVariableNumberFormat
  uint32_t tickSound;      // sample CRC played when a time text changes
  uint8_t alwaysMinutes;
  uint8_t overUpperLimit;  // "value/upper"
  float rotation;          // of the text overlay, set once at fix-up; 0 none
  uint8_t keepShown;       // in string-id mode, not shown and hidden with the string
};

struct TECVariableDualStringOverlayParameters {
  TECVariableStringOverlayParameters string;
  int32_t colourVariable;  // EQMVGameVariable; a colour variable tints each new text
  float crossFadeTime;     // seconds
};

struct TECVariableStringHUDOverlayParameters {
  TECVariableStringOverlayParameters string;
  int32_t objectiveSlot;  // 0 to 16; any other value none
  uint8_t slotEnabled;    // at the start
};

struct TECVariableZPickupHUDOverlayParameters {
  TECVariableStringOverlayParameters string;
  TFNodeValue icon;    // pops in and wobbles while the text is shown
  TFNodeValue hidden;  // hidden at fix-up, not otherwise used
};

struct TECVariableInfoOverlayParameters {
  TECVariableOverlaySetParameters set;
  TFNodeValue text;
  float unused;  // read and kept
};

struct TECVariableColonAlignedTimerParameters {
  TECVariableOverlaySetParameters set;
  TFNodeValue beforeColon;
  TFNodeValue fromColon;  // the colon and the two digits after it
  uint8_t minutesMode;    // minutes and seconds, else seconds and hundredths
};

CFEntityClass* EntityClassFactory_VariableStringOverlay();
CFEntityClass* EntityClassFactory_VariableDualStringOverlay();
CFEntityClass* EntityClassFactory_VariableStringHUDOverlay();
CFEntityClass* EntityClassFactory_VariableZPickupHUDOverlay();
CFEntityClass* EntityClassFactory_VariableInfoOverlay();
CFEntityClass* EntityClassFactory_VariableColonAlignedTimer();
/// The info class's own default of its parent's variable.
void fInitVariableInfoOverlayClass(CFEntityClass* instance, uint8_t* parameters);

#define VOR variable_overlay_rows
inline constexpr TFValueDescriptor fVariableStringOverlayValues[] = {
    fValueNode(offsetof(TECVariableStringOverlayParameters, text)),
    VOR::byteValue(offsetof(TECVariableStringOverlayParameters, stringIdMode), 0),
    VOR::word(offsetof(TECVariableStringOverlayParameters, numberFormat), 0),
    VOR::crc(offsetof(TECVariableStringOverlayParameters, tickSound)),
    VOR::byteValue(offsetof(TECVariableStringOverlayParameters, alwaysMinutes), 0),
    VOR::byteValue(offsetof(TECVariableStringOverlayParameters, overUpperLimit), 0),
    VOR::real(offsetof(TECVariableStringOverlayParameters, rotation), 0.0f),
    VOR::byteValue(offsetof(TECVariableStringOverlayParameters, keepShown), 0),
};

inline constexpr TFValueDescriptor fVariableDualStringOverlayValues[] = {
    VOR::word(offsetof(TECVariableDualStringOverlayParameters, colourVariable), 0),
    VOR::real(offsetof(TECVariableDualStringOverlayParameters, crossFadeTime), 0.5f),
};

inline constexpr TFValueDescriptor fVariableStringHUDOverlayValues[] = {
    VOR::word(offsetof(TECVariableStringHUDOverlayParameters, objectiveSlot), 0),
    VOR::byteValue(offsetof(TECVariableStringHUDOverlayParameters, slotEnabled), 0),
};

inline constexpr TFValueDescriptor fVariableZPickupHUDOverlayValues[] = {
    fValueNode(offsetof(TECVariableZPickupHUDOverlayParameters, icon)),
    fValueNode(offsetof(TECVariableZPickupHUDOverlayParameters, hidden)),
};

inline constexpr TFValueDescriptor fVariableInfoOverlayValues[] = {
    fValueNode(offsetof(TECVariableInfoOverlayParameters, text), FVARIABLEINFO_TEXTNODE),
    VOR::real(offsetof(TECVariableInfoOverlayParameters, unused), 7.5f),
};

inline constexpr TFValueDescriptor fVariableColonAlignedTimerValues[] = {
    fValueNode(offsetof(TECVariableColonAlignedTimerParameters, beforeColon)),
    fValueNode(offsetof(TECVariableColonAlignedTimerParameters, fromColon)),
    VOR::byteValue(offsetof(TECVariableColonAlignedTimerParameters, minutesMode), 0),
};
#undef VOR

inline constexpr TFEntityClassHooks fVariableInfoOverlayHooks{nullptr, nullptr, nullptr, fInitVariableInfoOverlayClass};

#define VARIABLE_TEXT_LAYOUT(values, record) \
  TFValueLayout{values, int(sizeof values / sizeof values[0]), sizeof(record)}, sizeof(record)

inline constexpr TFEntityClassDescriptor fVariableStringOverlayDescriptor = fDescribeEntityClass(
    "Variable String Overlay", FENTCLASS_VARIABLESTRINGOVERLAY, &fVariableOverlaySetDescriptor,
    "COverlayVariableString", 0xC480A5D8u,
    VARIABLE_TEXT_LAYOUT(fVariableStringOverlayValues, TECVariableStringOverlayParameters), nullptr,
    EntityClassFactory_VariableStringOverlay);
inline constexpr TFEntityClassDescriptor fVariableDualStringOverlayDescriptor = fDescribeEntityClass(
    "Variable DualString Overlay", FENTCLASS_VARIABLEDUALSTRINGOVERLAY, &fVariableStringOverlayDescriptor,
    "COverlayVariableDualString", 0x2F7F6C46u,
    VARIABLE_TEXT_LAYOUT(fVariableDualStringOverlayValues, TECVariableDualStringOverlayParameters), nullptr,
    EntityClassFactory_VariableDualStringOverlay);
inline constexpr TFEntityClassDescriptor fVariableStringHUDOverlayDescriptor = fDescribeEntityClass(
    "Variable String HUD Overlay", FENTCLASS_VARIABLESTRINGHUDOVERLAY, &fVariableStringOverlayDescriptor,
    "COverlayVariableHUDString", 0x4F08DE28u,
    VARIABLE_TEXT_LAYOUT(fVariableStringHUDOverlayValues, TECVariableStringHUDOverlayParameters), nullptr,
    EntityClassFactory_VariableStringHUDOverlay);
inline constexpr TFEntityClassDescriptor fVariableZPickupHUDOverlayDescriptor = fDescribeEntityClass(
    "Variable Z Pickup HUD Overlay", FENTCLASS_VARIABLEZPICKUPHUDOVERLAY, &fVariableStringOverlayDescriptor,
    "COverlayVariableZPickup", 0x4F0BD722u,
    VARIABLE_TEXT_LAYOUT(fVariableZPickupHUDOverlayValues, TECVariableZPickupHUDOverlayParameters), nullptr,
    EntityClassFactory_VariableZPickupHUDOverlay);
inline constexpr TFEntityClassDescriptor fVariableInfoOverlayDescriptor = fDescribeEntityClass(
    "Variable Info Overlay", FENTCLASS_VARIABLEINFOOVERLAY, &fVariableOverlaySetDescriptor, "COverlayVariableInfo",
    0x7EC2A281u, VARIABLE_TEXT_LAYOUT(fVariableInfoOverlayValues, TECVariableInfoOverlayParameters),
    &fVariableInfoOverlayHooks, EntityClassFactory_VariableInfoOverlay);
inline constexpr TFEntityClassDescriptor fVariableColonAlignedTimerDescriptor = fDescribeEntityClass(
    "Variable Colon Aligned Timer", FENTCLASS_VARIABLECOLONALIGNEDTIMER, &fVariableOverlaySetDescriptor,
    "COverlayColonAlignedTimer", 0x01E72A0Fu,
    VARIABLE_TEXT_LAYOUT(fVariableColonAlignedTimerValues, TECVariableColonAlignedTimerParameters), nullptr,
    EntityClassFactory_VariableColonAlignedTimer);
#undef VARIABLE_TEXT_LAYOUT
