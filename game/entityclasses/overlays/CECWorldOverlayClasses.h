// The classes of the HUD overlays that follow world objects or race events:
// the target pointer (129), the floating text (130), the driving start
// countdown (74) and the driving message set (245).
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_TARGETPOINTEROVERLAY = 129;
constexpr EFEntityClassId FENTCLASS_FLOATINGTEXTOVERLAY = 130;
constexpr EFEntityClassId FENTCLASS_DRIVINGCOUNTDOWNOVERLAY = 74;
constexpr EFEntityClassId FENTCLASS_DRIVINGGENERALMESSAGEOVERLAYSET = 245;

struct TECTargetPointerOverlayParameters {
  TFNodeValue target;   // the set is shown only while this node is
  TFNodeValue pointer;  // the texture overlay that is moved, turned and mirrored
  float pulseDistance;  // toward the screen centre at the height of a pulse
  float pulsePeriod;    // seconds
  uint8_t flip;         // mirror the pointer when the target changes screen halves
  float flipTime;       // seconds
};

struct TECFloatingTextOverlayParameters {
  float displayTime;  // seconds a text a prop gives it stays shown
  float textScale;    // the scale it grows to over that time
  float speedX;  // of the text's world position, units per second
  float speedY;
};

/// The countdown's and the message set's records have one shape.
struct TECDrivingOverlayParameters {
  TFNodeValue first;   // countdown: the waiting effect; messages: the main text
  TFNodeValue second;  // countdown: the go effect; messages: the number line
};

CFEntityClass* EntityClassFactory_TargetPointerOverlay();
CFEntityClass* EntityClassFactory_FloatingTextOverlay();
CFEntityClass* EntityClassFactory_DrivingCountdownOverlay();
CFEntityClass* EntityClassFactory_DrivingGeneralMessageOverlaySet();

/// The parameters of an instance of class `id`, or null for none or another class.
template <class P>
P* fWorldOverlayClassSettings(CFEntityClass* instance, EFEntityClassId id) {
  if (!instance || instance->classId != id) return nullptr;
  return reinterpret_cast<P*>(static_cast<CECDescribedEntityClass*>(instance)->Parameters());
}

inline constexpr TFValueDescriptor fTargetPointerOverlayValues[] = {
    fValueNode(offsetof(TECTargetPointerOverlayParameters, target)),
    fValueNode(offsetof(TECTargetPointerOverlayParameters, pointer)),
    fValueFloat(offsetof(TECTargetPointerOverlayParameters, pulseDistance), 0.0f),
    fValueFloat(offsetof(TECTargetPointerOverlayParameters, pulsePeriod), 0.5f),
    fValueUInt(offsetof(TECTargetPointerOverlayParameters, flip), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TECTargetPointerOverlayParameters, flipTime), 1.0f),
};
inline constexpr TFValueDescriptor fFloatingTextOverlayValues[] = {
    fValueFloat(offsetof(TECFloatingTextOverlayParameters, displayTime), 2.0f),
    fValueFloat(offsetof(TECFloatingTextOverlayParameters, textScale), 2.5f),
    fValueFloat(offsetof(TECFloatingTextOverlayParameters, speedX), 0.0f),
    fValueFloat(offsetof(TECFloatingTextOverlayParameters, speedY), 50.0f),
};
inline constexpr TFValueDescriptor fDrivingOverlayValues[] = {
    fValueNode(offsetof(TECDrivingOverlayParameters, first)),
    fValueNode(offsetof(TECDrivingOverlayParameters, second)),
};

#define WORLD_OVERLAY_LAYOUT(values, record) \
  TFValueLayout{values, int(sizeof values / sizeof values[0]), sizeof(record)}, sizeof(record)

inline constexpr TFEntityClassDescriptor fTargetPointerOverlayDescriptor = fDescribeEntityClass(
    "Target Pointer Overlay", FENTCLASS_TARGETPOINTEROVERLAY, nullptr, "COverlayTargetPointer", 0xB79C8CA5u,
    WORLD_OVERLAY_LAYOUT(fTargetPointerOverlayValues, TECTargetPointerOverlayParameters), nullptr,
    EntityClassFactory_TargetPointerOverlay);
inline constexpr TFEntityClassDescriptor fFloatingTextOverlayDescriptor = fDescribeEntityClass(
    "Floating Text Overlay", FENTCLASS_FLOATINGTEXTOVERLAY, nullptr, "COverlayFloatingText", 0xAF8D1A41u,
    WORLD_OVERLAY_LAYOUT(fFloatingTextOverlayValues, TECFloatingTextOverlayParameters), nullptr,
    EntityClassFactory_FloatingTextOverlay);
inline constexpr TFEntityClassDescriptor fDrivingCountdownOverlayDescriptor = fDescribeEntityClass(
    "Driving Countdown Overlay", FENTCLASS_DRIVINGCOUNTDOWNOVERLAY, nullptr, "COverlayDrivingStartCountdown",
    0xBC1921D3u, WORLD_OVERLAY_LAYOUT(fDrivingOverlayValues, TECDrivingOverlayParameters), nullptr,
    EntityClassFactory_DrivingCountdownOverlay);
inline constexpr TFEntityClassDescriptor fDrivingGeneralMessageOverlaySetDescriptor = fDescribeEntityClass(
    "Driving General Message Overlay Set", FENTCLASS_DRIVINGGENERALMESSAGEOVERLAYSET, nullptr,
    "COverlayDrivingGeneralMessage", 0xBC1921D3u,
    WORLD_OVERLAY_LAYOUT(fDrivingOverlayValues, TECDrivingOverlayParameters), nullptr,
    EntityClassFactory_DrivingGeneralMessageOverlaySet);
#undef WORLD_OVERLAY_LAYOUT
