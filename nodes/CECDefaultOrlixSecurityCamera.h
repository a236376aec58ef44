// The entity class of the security camera: the whole arc it pans through
// (degrees), the seconds of one sweep and the seconds of rest at each end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_DEFAULTORLIXSECURITYCAMERA = 47;

struct TECDefaultOrlixSecurityCameraParameters {
  float sweepAngle;  // degrees, the whole arc
  float sweepTime;   // seconds from one end to the other
  float pauseTime;   // seconds of rest at each end
};

inline constexpr TFValueDescriptor fSecurityCameraValues[] = {
    fValueFloat(offsetof(TECDefaultOrlixSecurityCameraParameters, sweepAngle), 90.0f),
    fValueFloat(offsetof(TECDefaultOrlixSecurityCameraParameters, sweepTime), 3.0f),
    fValueFloat(offsetof(TECDefaultOrlixSecurityCameraParameters, pauseTime), 1.0f),
};
inline constexpr TFEntityClassDescriptor fDefaultOrlixSecurityCameraDescriptor = fDescribeEntityClass(
    "DefaultOrlixSecurityCamera", FENTCLASS_DEFAULTORLIXSECURITYCAMERA, nullptr, "CFWorldNodeSecurityCamera",
    0x803AA57Bu, fCompiledValueLayout<fSecurityCameraValues, TECDefaultOrlixSecurityCameraParameters>(),
    sizeof(TECDefaultOrlixSecurityCameraParameters));
