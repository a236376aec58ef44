// The floating props' classes: "Bobbing Object" (358), a game object that
// rises, sinks and rocks within drawn bounds and may drift along a spline
// leaving decals, and "Wafting Fan" (229), a game object with no values of
// its own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECPropBase.h"

constexpr EFEntityClassId FENTCLASS_BOBBINGOBJECT = 358;
constexpr EFEntityClassId FENTCLASS_WAFTINGFAN = 229;

/// Loop modes of a bobbing object on its spline.
enum EBobbingSplineLoop : int32_t { BOBBING_LOOP_PINGPONG = 0, BOBBING_LOOP_STOP = 1, BOBBING_LOOP_WRAP = 2 };

struct TECBobbingObjectParameters {
  TECGameObjectParameters object;
  float bobHeightMax;
  float bobHeightMin;
  float bobRate;  // radians per second
  float pitchAngleMax;  // degrees
  float pitchAngleMin;
  float pitchRate;
  float rollAngleMax;
  float rollAngleMin;
  float rollRate;
  TFNodeValue pathSpline;
  int32_t splineLoopMode;  // EBobbingSplineLoop
  float splineSpeed;       // units per second
  uint8_t faceAlongSpline;
  float turnFactor;
  uint8_t reverseTurn;
  TFNodeValue periodicDecalSystem;
  float decalInterval;  // seconds
};

namespace bobbing_rows {
using B = TECBobbingObjectParameters;
}

inline constexpr TFValueDescriptor fBobbingObjectValues[] = {
    fValueFloat(offsetof(bobbing_rows::B, bobHeightMax), 20.0f),
    fValueFloat(offsetof(bobbing_rows::B, bobHeightMin), 5.0f),
    fValueFloat(offsetof(bobbing_rows::B, bobRate), 1.0f),
    fValueFloat(offsetof(bobbing_rows::B, pitchAngleMax), 20.0f),
    fValueFloat(offsetof(bobbing_rows::B, pitchAngleMin), 5.0f),
    fValueFloat(offsetof(bobbing_rows::B, pitchRate), 1.1f),
    fValueFloat(offsetof(bobbing_rows::B, rollAngleMax), 20.0f),
    fValueFloat(offsetof(bobbing_rows::B, rollAngleMin), 5.0f),
    fValueFloat(offsetof(bobbing_rows::B, rollRate), 0.9f),
    fValueNode(offsetof(bobbing_rows::B, pathSpline)),
    fValueInt(offsetof(bobbing_rows::B, splineLoopMode), 4, BOBBING_LOOP_WRAP, FBLEND_KEEP),
    fValueFloat(offsetof(bobbing_rows::B, splineSpeed), 50.0f),
    prop_rows::byteValue(offsetof(bobbing_rows::B, faceAlongSpline), 0),
    fValueFloat(offsetof(bobbing_rows::B, turnFactor), 1.0f),
    prop_rows::byteValue(offsetof(bobbing_rows::B, reverseTurn), 0),
    fValueNode(offsetof(bobbing_rows::B, periodicDecalSystem)),
    fValueFloat(offsetof(bobbing_rows::B, decalInterval), 2.0f),
};
static_assert(sizeof fBobbingObjectValues / sizeof fBobbingObjectValues[0] == 17, "a bobbing object adds 17 values");

inline constexpr TFEntityClassDescriptor fBobbingObjectDescriptor = fDescribeEntityClass(
    "Bobbing Object", FENTCLASS_BOBBINGOBJECT, &fGameObjectDescriptor, "CPropBobbingObject", 0xB86354C8u,
    TFValueLayout{fBobbingObjectValues, 17, sizeof(TECBobbingObjectParameters)}, sizeof(TECBobbingObjectParameters));
inline constexpr TFEntityClassDescriptor fWaftingFanDescriptor = fDescribeEntityClass(
    "Wafting Fan", FENTCLASS_WAFTINGFAN, &fGameObjectDescriptor, "CPropWaftingFan", fGameObjectDescriptor.signature,
    TFValueLayout{nullptr, 0, sizeof(TECGameObjectParameters)}, sizeof(TECGameObjectParameters));

/// The bobbing values of a class of id 358 or one derived from it, or null.
inline TECBobbingObjectParameters* fBobbingObjectSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_BOBBINGOBJECT && !c->HasParentClass(FENTCLASS_BOBBINGOBJECT))) return nullptr;
  return reinterpret_cast<TECBobbingObjectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
