// The entity classes of the two bending string overlays: the circular one's
// turning speed and arc (1) and the scrolling one's speeds and edge width
// (21). Two and three blended floats, no resources.
#pragma once
#include <cstddef>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_CIRCULARSTRINGOVERLAY = 1;
constexpr EFEntityClassId FENTCLASS_SCROLLINGSTRINGOVERLAY = 21;

struct TECCircularStringOverlayParameters {
  float radius;    // the node reads it as the turning speed, revolutions a second
  float arcAngle;  // degrees the text's width spans
};

struct TECScrollingStringOverlayParameters {
  float scrollSpeedX;  // overlay units a second; 0 still
  float scrollSpeedY;
  float edgeWidth;  // fade margin, at most half the box
};

CFEntityClass* EntityClassFactory_CircularStringOverlay();
CFEntityClass* EntityClassFactory_ScrollingStringOverlay();

inline constexpr TFValueDescriptor fCircularStringOverlayValues[] = {
    fValueFloat(offsetof(TECCircularStringOverlayParameters, radius), 0.5f),
    fValueFloat(offsetof(TECCircularStringOverlayParameters, arcAngle), 180.0f),
};
inline constexpr TFValueDescriptor fScrollingStringOverlayValues[] = {
    fValueFloat(offsetof(TECScrollingStringOverlayParameters, scrollSpeedX), 0.0f),
    fValueFloat(offsetof(TECScrollingStringOverlayParameters, scrollSpeedY), 0.0f),
    fValueFloat(offsetof(TECScrollingStringOverlayParameters, edgeWidth), 0.0f),
};

inline constexpr TFEntityClassDescriptor fCircularStringOverlayDescriptor = fDescribeEntityClass(
    "CircularStringOverlay", FENTCLASS_CIRCULARSTRINGOVERLAY, nullptr, "CFWorldNodeCircularStringOverlay",
    0x87CC467Du,
    fCompiledValueLayout<fCircularStringOverlayValues, TECCircularStringOverlayParameters>(),
    sizeof(TECCircularStringOverlayParameters), nullptr, EntityClassFactory_CircularStringOverlay);
inline constexpr TFEntityClassDescriptor fScrollingStringOverlayDescriptor = fDescribeEntityClass(
    "ScrollingStringOverlay", FENTCLASS_SCROLLINGSTRINGOVERLAY, nullptr, "CFWorldNodeScrollingStringOverlay",
    0x803AA57Bu,
    fCompiledValueLayout<fScrollingStringOverlayValues, TECScrollingStringOverlayParameters>(),
    sizeof(TECScrollingStringOverlayParameters), nullptr, EntityClassFactory_ScrollingStringOverlay);

/// The class's values when it is one of these, else the defaults.
TECCircularStringOverlayParameters fCircularStringOverlayParameters(CFEntityClass* entityClass);
TECScrollingStringOverlayParameters fScrollingStringOverlayParameters(CFEntityClass* entityClass);
