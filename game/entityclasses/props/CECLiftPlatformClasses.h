// The parameter blocks of the platforms that carry, give way or appear:
// "Lift Platform" (366) and its slowdown (265) and bouncy (151) kinds, the
// crumbling (143) and temporary (262) platforms, and the motion-vector
// platform (61), all on "Platform".
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "game/entityclasses/props/CECPlatformClasses.h"

// Used by the descriptors below and by the settings lookups, which accept a class of the given id
// or one derived from it.
constexpr EFEntityClassId FENTCLASS_LIFTPLATFORM = 366;
constexpr EFEntityClassId FENTCLASS_SLOWDOWNLIFTPLATFORM = 265;
constexpr EFEntityClassId FENTCLASS_BOUNCYLIFTPLATFORM = 151;
constexpr EFEntityClassId FENTCLASS_CRUMBLINGPLATFORM = 143;
constexpr EFEntityClassId FENTCLASS_TEMPORARYPLATFORM = 262;
constexpr EFEntityClassId FENTCLASS_MOTIONVECTORPLATFORM = 61;

// First member of the slowdown and bouncy blocks, so fLiftPlatformSettings can return it for all
// three lift kinds. It must stay at their start, just as the platform block must stay at the start
// of this one.
struct TECLiftPlatformParameters {
  TECPlatformParameters platform;
  TFNodeValue pathSpline;
  float pauseTime;
  // At the default of 50, a stretch of 500 units takes 10 seconds.
  float speed;  // units per second
  float reservedFloat70;
  // Values other than 0, 1 and 2 are allowed and mean that the lift never completes.
  int32_t completeAt;  // 0 last knot, 1 back at knot 0, 2 every knot, else never
};

// Adds only the braking near a knot; path, pause and speed come from the lift block.
struct TECSlowdownLiftPlatformParameters {
  TECLiftPlatformParameters lift;
  float slowdownDistance;
  // With the defaults, a speed of 50 and a share of 0.8, 50 x (1 - 0.8) = 10 units per second
  // remain at the knot. A share of 1 would leave none.
  float slowdownAmount;  // share of the speed gone at the knot
};

struct TECBouncyLiftPlatformParameters {
  TECLiftPlatformParameters lift;
  // The default 1.0 gives back the whole landing speed; 0.5 would give back half.
  float bounceFactor;  // of the landing speed; 0 no bounce
};

struct TECCrumblingPlatformParameters {
  TECPlatformParameters platform;
  float crumbleTime;  // seconds
  TFNodeValue crumbleEffectA;
  TFNodeValue crumbleEffectB;
  float shakeAmount;  // world units
  // The default is 0.0, so a crumbled platform stays away unless the data sets a positive time.
  float respawnTime;  // seconds; 0 or less never
};

struct TECTemporaryPlatformParameters {
  TECPlatformParameters platform;
  float fadedOpacity;
};

// Translation and rotation are switched separately, both off by default, and share one duration,
// run mode and pause.
struct TECMotionVectorPlatformParameters {
  TECPlatformParameters platform;
  uint8_t translate;
  float motionVector[4];  // platform frame; w 1
  uint8_t rotate;
  float rotation[4];  // degrees per run; w 1
  // Rotation is given per run, so a shorter run turns faster: 90 degrees in the default 0.5
  // seconds averages 180 degrees per second.
  float runDuration;  // seconds
  int32_t runMode;
  uint8_t stopAtEndOfRun;
  float pauseBetweenRuns;  // seconds
  uint8_t easeInOut;
};

// Lists only what the lift adds to the platform block, in field order. A new field needs its row
// here and a new number in the assertion below.
inline constexpr TFValueDescriptor fLiftPlatformValues[] = {
    fValueNode(offsetof(TECLiftPlatformParameters, pathSpline)),
    fValueFloat(offsetof(TECLiftPlatformParameters, pauseTime), 0.0f),
    fValueFloat(offsetof(TECLiftPlatformParameters, speed), 50.0f),
    fValueFloat(offsetof(TECLiftPlatformParameters, reservedFloat70), 30.0f),
    platform_rows::word(offsetof(TECLiftPlatformParameters, completeAt)),
};
static_assert(std::size(fLiftPlatformValues) == 5, "a lift adds 5 values");

// Offsets are measured from the start of the derived block, so they include the nested lift block.
inline constexpr TFValueDescriptor fSlowdownLiftPlatformValues[] = {
    fValueFloat(offsetof(TECSlowdownLiftPlatformParameters, slowdownDistance), 100.0f),
    fValueFloat(offsetof(TECSlowdownLiftPlatformParameters, slowdownAmount), 0.8f),
};
inline constexpr TFValueDescriptor fBouncyLiftPlatformValues[] = {
    fValueFloat(offsetof(TECBouncyLiftPlatformParameters, bounceFactor), 1.0f),
};

// The defaults give 2 seconds of crumbling, a shake of 35 units and no return.
inline constexpr TFValueDescriptor fCrumblingPlatformValues[] = {
    fValueFloat(offsetof(TECCrumblingPlatformParameters, crumbleTime), 2.0f),
    fValueNode(offsetof(TECCrumblingPlatformParameters, crumbleEffectA)),
    fValueNode(offsetof(TECCrumblingPlatformParameters, crumbleEffectB)),
    fValueFloat(offsetof(TECCrumblingPlatformParameters, shakeAmount), 35.0f),
    fValueFloat(offsetof(TECCrumblingPlatformParameters, respawnTime), 0.0f),
};

inline constexpr TFValueDescriptor fTemporaryPlatformValues[] = {
    fValueFloat(offsetof(TECTemporaryPlatformParameters, fadedOpacity), 0.3f),
};

// Both switches start at 0 and both vectors at 0.0, so the data must supply a switch and a vector
// to get a motion.
inline constexpr TFValueDescriptor fMotionVectorPlatformValues[] = {
    prop_rows::byteValue(offsetof(TECMotionVectorPlatformParameters, translate), 0),
    fValueVector3(offsetof(TECMotionVectorPlatformParameters, motionVector), 0.0f),
    prop_rows::byteValue(offsetof(TECMotionVectorPlatformParameters, rotate), 0),
    fValueVector3(offsetof(TECMotionVectorPlatformParameters, rotation), 0.0f),
    fValueFloat(offsetof(TECMotionVectorPlatformParameters, runDuration), 0.5f),
    platform_rows::word(offsetof(TECMotionVectorPlatformParameters, runMode)),
    prop_rows::byteValue(offsetof(TECMotionVectorPlatformParameters, stopAtEndOfRun), 0),
    fValueFloat(offsetof(TECMotionVectorPlatformParameters, pauseBetweenRuns), 0.0f),
    prop_rows::byteValue(offsetof(TECMotionVectorPlatformParameters, easeInOut), 0),
};

// Has to stand above the slowdown and bouncy descriptors, which take its address as their parent.
inline constexpr TFEntityClassDescriptor fLiftPlatformDescriptor = fDescribeEntityClass(
    "Lift Platform", FENTCLASS_LIFTPLATFORM, &fPlatformDescriptor, "CPropLiftPlatform", 0xDD5BDB3Eu,
    fCompiledValueLayout<fLiftPlatformValues, TECLiftPlatformParameters>(), sizeof(TECLiftPlatformParameters));
// Its parent is the lift, not the platform; that link is what lets a lookup for id 366 accept it.
inline constexpr TFEntityClassDescriptor fSlowdownLiftPlatformDescriptor = fDescribeEntityClass(
    "Slowdown Lift Platform", FENTCLASS_SLOWDOWNLIFTPLATFORM, &fLiftPlatformDescriptor, "CPropSlowdownLiftPlatform",
    0x9C22697Eu, fCompiledValueLayout<fSlowdownLiftPlatformValues, TECSlowdownLiftPlatformParameters>(),
    sizeof(TECSlowdownLiftPlatformParameters));
inline constexpr TFEntityClassDescriptor fBouncyLiftPlatformDescriptor = fDescribeEntityClass(
    "Bouncy Lift Platform", FENTCLASS_BOUNCYLIFTPLATFORM, &fLiftPlatformDescriptor, "CPropBouncyLiftPlatform",
    0xA177D239u, fCompiledValueLayout<fBouncyLiftPlatformValues, TECBouncyLiftPlatformParameters>(),
    sizeof(TECBouncyLiftPlatformParameters));
// This and the two descriptors after it hang directly on the platform, so the lift lookup returns
// null for them.
inline constexpr TFEntityClassDescriptor fCrumblingPlatformDescriptor = fDescribeEntityClass(
    "Crumbling Platform", FENTCLASS_CRUMBLINGPLATFORM, &fPlatformDescriptor, "CPropCrumblingPlatform", 0x92279171u,
    fCompiledValueLayout<fCrumblingPlatformValues, TECCrumblingPlatformParameters>(),
    sizeof(TECCrumblingPlatformParameters));
inline constexpr TFEntityClassDescriptor fTemporaryPlatformDescriptor = fDescribeEntityClass(
    "Temporary Platform", FENTCLASS_TEMPORARYPLATFORM, &fPlatformDescriptor, "CPropTemporaryPlatform", 0xDC3D6022u,
    fCompiledValueLayout<fTemporaryPlatformValues, TECTemporaryPlatformParameters>(),
    sizeof(TECTemporaryPlatformParameters));
inline constexpr TFEntityClassDescriptor fMotionVectorPlatformDescriptor = fDescribeEntityClass(
    "Motion Vector Platform", FENTCLASS_MOTIONVECTORPLATFORM, &fPlatformDescriptor, "CPropMotionVectorPlatform",
    0x5EAF7944u, fCompiledValueLayout<fMotionVectorPlatformValues, TECMotionVectorPlatformParameters>(),
    sizeof(TECMotionVectorPlatformParameters));

/// The lift values of a class of id 366 or derived from it, else null (null is allowed).
TECLiftPlatformParameters* fLiftPlatformSettings(CFEntityClass* c);
// The same rule as above holds for these, each with its own id. A lookup accepts derived classes
// but not parents: a plain lift gives null here.
TECSlowdownLiftPlatformParameters* fSlowdownLiftPlatformSettings(CFEntityClass* c);
TECBouncyLiftPlatformParameters* fBouncyLiftPlatformSettings(CFEntityClass* c);
TECCrumblingPlatformParameters* fCrumblingPlatformSettings(CFEntityClass* c);
TECTemporaryPlatformParameters* fTemporaryPlatformSettings(CFEntityClass* c);
TECMotionVectorPlatformParameters* fMotionVectorPlatformSettings(CFEntityClass* c);
