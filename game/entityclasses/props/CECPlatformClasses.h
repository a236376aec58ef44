// The platforms' parameter blocks: "Platform" (id 271: activation at load,
// contact, completion, sounds, load tilt, show and hide), the spline (126),
// rotating (134) and see-saw (205) platforms on it, and the sprint block (66),
// which is no platform and stands on the game object.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "game/entityclasses/props/CECPropBase.h"
#include "world/values_reader.h"

// Describes five prop classes as data. For each class a struct fixes the layout of its parameter
// block, a row table gives the values it adds with their offsets and defaults, and a descriptor
// joins both to an id, a parent and a block size. A struct starts with its parent's struct, so the
// same address can be read as either type, and the parent named in the descriptor has to match
// that first member. A new value needs a field and a row together, in the class that introduces
// it.
constexpr EFEntityClassId FENTCLASS_PLATFORM = 271;
constexpr EFEntityClassId FENTCLASS_SPLINEPLATFORM = 126;
constexpr EFEntityClassId FENTCLASS_ROTATINGPLATFORM = 134;
constexpr EFEntityClassId FENTCLASS_SEESAWPLATFORM = 205;
constexpr EFEntityClassId FENTCLASS_SPRINTBLOCK = 66;

// The game-object block has to stay first: fGameObjectSettings reads a platform's block from the
// same address as TECGameObjectParameters. The spline, rotating and see-saw blocks start with this
// struct in turn, so a field added here moves their own fields too; the offsetof rows follow by
// themselves.
struct TECPlatformParameters {
  TECGameObjectParameters object;
  int8_t startActive;
  uint8_t ignoreContacts;  // bit 0: never offered to riders
  float contactRadius;
  int32_t completionKind;  // 0 nothing, 1 reset, 2 complete, 3 hide and complete
  float contactSide;       // > 0 from above only, < 0 from below only, 0 either
  int8_t hiddenUntilActive;
  uint32_t moveSound;
  uint32_t reservedHex54;
  uint32_t moveSoundOverride;
  float soundInnerRange;
  float soundOuterRange;
  // Off by default, and the angle and speed below default to 0, so turning on this flag alone
  // leaves both the tilt limit and the tilt rate at 0.
  int8_t tiltsUnderLoad;
  float maxTiltAngle;  // degrees
  float tiltSpeed;     // degrees per second
  uint32_t reservedHex61;
  uint32_t startSound;
  uint32_t reservedHex63;
  uint32_t stopSound;
  int8_t applyToAttachments;
  int8_t keepRestOrientation;
};

// Both accessors work on this block: fSplinePlatformSettings returns all of it, and
// fPlatformSettings returns the same address as the platform part, which is why that part comes
// first.
struct TECSplinePlatformParameters {
  TECPlatformParameters platform;
  int32_t stationary;
  // Cannot be interpreted alone: read pathIsSplineManager before deciding which kind of node this
  // refers to.
  TFNodeValue pathNode;  // a spline, or a spline manager with pathIsSplineManager
  uint8_t pathIsSplineManager;
  uint8_t orientToPath;
  int32_t orientMode;  // 0 yaw only, 1 full
  uint8_t faceBackwards;
  int32_t loopMode;  // 0 ping-pong, 1 stop, 2 wrap
  uint8_t endZone;
  float reservedFloat75;
  uint8_t timedRun;
  float runTime;       // seconds
  float accelPercent;  // of the run time
  float decelPercent;
  float speed;  // units per second
  float distanceScale;
  uint32_t reservedHex82;
  uint32_t knotSound;
  TFNodeValue knotEffect;
  float knotEffectHeight;
};

// By default only the Y rate is set, at 10 degrees per second, so a full turn takes 360 / 10 = 36
// seconds.
struct TECRotatingPlatformParameters {
  TECPlatformParameters platform;
  float spinRateX;  // degrees per second about the platform's own axes
  float spinRateY;
  float spinRateZ;
};

struct TECSeeSawPlatformParameters {
  TECPlatformParameters platform;
  float seeSawTravel;
  float sinkSpeed;    // units per second
  float returnSpeed;  // units per second
  TFNodeValue partnerPlatform;
};

// Starts with the game-object block and not the platform block. fPlatformSettings gives null for
// this class, and reading it as TECPlatformParameters would take pushSpeed and the fields after it
// for platform values.
struct TECSprintBlockParameters {
  TECGameObjectParameters object;
  // The default of 50 per 60th comes to 50 * 60 = 3000 units per second; convert before comparing
  // it with the platform speeds, which are per second.
  float pushSpeed;  // units per 60th
  TFNodeValue knotSpline;
  int8_t oneWay;
  uint32_t reservedHex50;
  uint32_t pushSound;
};

namespace platform_rows {
using P = TECPlatformParameters;
using S = TECSplinePlatformParameters;
/// An int kept in one signed byte.
constexpr TFValueDescriptor signedByte(size_t offset, int32_t value) { return fValueInt(offset, 1, value, FBLEND_KEEP); }
// The default is fixed at 0. A four-byte value with another default has to call fValueInt
// directly, as loopMode does.
constexpr TFValueDescriptor word(size_t offset) { return fValueInt(offset, 4, 0, FBLEND_KEEP); }
constexpr TFValueDescriptor crc(size_t offset) { return fValueHex8(offset, 0); }
}  // namespace platform_rows

// Rows for the platform's own fields, in field order; the game object's values stay in
// fGameObjectValues. The offsets still count from the start of the whole block, game-object part
// included. Not every default is 0: with no data a platform starts active, has a contact radius of
// 250 and, with contactSide at 1, takes contact from above only.
inline constexpr TFValueDescriptor fPlatformValues[] = {
    platform_rows::signedByte(offsetof(platform_rows::P, startActive), 1),
    prop_rows::byteValue(offsetof(platform_rows::P, ignoreContacts), 0),
    fValueFloat(offsetof(platform_rows::P, contactRadius), 250.0f),
    platform_rows::word(offsetof(platform_rows::P, completionKind)),
    fValueFloat(offsetof(platform_rows::P, contactSide), 1.0f),
    platform_rows::signedByte(offsetof(platform_rows::P, hiddenUntilActive), 0),
    platform_rows::crc(offsetof(platform_rows::P, moveSound)),
    platform_rows::crc(offsetof(platform_rows::P, reservedHex54)),
    platform_rows::crc(offsetof(platform_rows::P, moveSoundOverride)),
    fValueFloat(offsetof(platform_rows::P, soundInnerRange), 100.0f),
    fValueFloat(offsetof(platform_rows::P, soundOuterRange), 10000.0f),
    platform_rows::signedByte(offsetof(platform_rows::P, tiltsUnderLoad), 0),
    fValueFloat(offsetof(platform_rows::P, maxTiltAngle), 0.0f),
    fValueFloat(offsetof(platform_rows::P, tiltSpeed), 0.0f),
    platform_rows::crc(offsetof(platform_rows::P, reservedHex61)),
    platform_rows::crc(offsetof(platform_rows::P, startSound)),
    platform_rows::crc(offsetof(platform_rows::P, reservedHex63)),
    platform_rows::crc(offsetof(platform_rows::P, stopSound)),
    platform_rows::signedByte(offsetof(platform_rows::P, applyToAttachments), 0),
    platform_rows::signedByte(offsetof(platform_rows::P, keepRestOrientation), 0),
};
// Adding or dropping a row stops the build here until the count is changed as well. It counts rows
// only, so the offset and byte width of a new row still have to be matched to its field by hand.
static_assert(std::size(fPlatformValues) == 20, "a platform adds 20 values");

// Only what the spline platform adds, with offsets that include the platform part. Two defaults
// are easy to miss: loopMode starts at 2, so a path wraps unless data says otherwise, and speed
// starts at 0.
inline constexpr TFValueDescriptor fSplinePlatformValues[] = {
    platform_rows::word(offsetof(platform_rows::S, stationary)),
    fValueNode(offsetof(platform_rows::S, pathNode)),
    prop_rows::byteValue(offsetof(platform_rows::S, pathIsSplineManager), 0),
    prop_rows::byteValue(offsetof(platform_rows::S, orientToPath), 0),
    platform_rows::word(offsetof(platform_rows::S, orientMode)),
    prop_rows::byteValue(offsetof(platform_rows::S, faceBackwards), 0),
    fValueInt(offsetof(platform_rows::S, loopMode), 4, 2, FBLEND_KEEP),
    prop_rows::byteValue(offsetof(platform_rows::S, endZone), 0),
    fValueFloat(offsetof(platform_rows::S, reservedFloat75), 0.0f),
    prop_rows::byteValue(offsetof(platform_rows::S, timedRun), 0),
    fValueFloat(offsetof(platform_rows::S, runTime), 0.5f),
    fValueFloat(offsetof(platform_rows::S, accelPercent), 0.0f),
    fValueFloat(offsetof(platform_rows::S, decelPercent), 0.0f),
    fValueFloat(offsetof(platform_rows::S, speed), 0.0f),
    fValueFloat(offsetof(platform_rows::S, distanceScale), 1.0f),
    platform_rows::crc(offsetof(platform_rows::S, reservedHex82)),
    platform_rows::crc(offsetof(platform_rows::S, knotSound)),
    fValueNode(offsetof(platform_rows::S, knotEffect)),
    fValueFloat(offsetof(platform_rows::S, knotEffectHeight), 0.0f),
};
static_assert(std::size(fSplinePlatformValues) == 19, "a spline platform adds 19 values");

inline constexpr TFValueDescriptor fRotatingPlatformValues[] = {
    fValueFloat(offsetof(TECRotatingPlatformParameters, spinRateX), 0.0f),
    fValueFloat(offsetof(TECRotatingPlatformParameters, spinRateY), 10.0f),
    fValueFloat(offsetof(TECRotatingPlatformParameters, spinRateZ), 0.0f),
};
// Sinking and returning share the default of 60, so the two rates differ only when data changes
// one of them.
inline constexpr TFValueDescriptor fSeeSawPlatformValues[] = {
    fValueFloat(offsetof(TECSeeSawPlatformParameters, seeSawTravel), 500.0f),
    fValueFloat(offsetof(TECSeeSawPlatformParameters, sinkSpeed), 60.0f),
    fValueFloat(offsetof(TECSeeSawPlatformParameters, returnSpeed), 60.0f),
    fValueNode(offsetof(TECSeeSawPlatformParameters, partnerPlatform)),
};
// The offsets here follow the game-object part directly, since no platform values lie between.
inline constexpr TFValueDescriptor fSprintBlockValues[] = {
    fValueFloat(offsetof(TECSprintBlockParameters, pushSpeed), 50.0f),
    fValueNode(offsetof(TECSprintBlockParameters, knotSpline)),
    platform_rows::signedByte(offsetof(TECSprintBlockParameters, oneWay), 0),
    platform_rows::crc(offsetof(TECSprintBlockParameters, reservedHex50)),
    platform_rows::crc(offsetof(TECSprintBlockParameters, pushSound)),
};

// No hooks are passed, so the platform's own defaults come from its table alone. The size is that
// of the whole block, inherited values included, and not just of the part the table describes.
inline constexpr TFEntityClassDescriptor fPlatformDescriptor = fDescribeEntityClass(
    "Platform", FENTCLASS_PLATFORM, &fGameObjectDescriptor, "CPropPlatform", 0x3B2145CCu,
    fCompiledValueLayout<fPlatformValues, TECPlatformParameters>(), sizeof(TECPlatformParameters));
// The parent given here is what makes a spline platform count as a platform:
// HasParentClass(FENTCLASS_PLATFORM) lets fPlatformSettings accept it.
inline constexpr TFEntityClassDescriptor fSplinePlatformDescriptor = fDescribeEntityClass(
    "Spline Platform", FENTCLASS_SPLINEPLATFORM, &fPlatformDescriptor, "CPropSplinePlatform", 0x7A0F8C63u,
    fCompiledValueLayout<fSplinePlatformValues, TECSplinePlatformParameters>(), sizeof(TECSplinePlatformParameters));
inline constexpr TFEntityClassDescriptor fRotatingPlatformDescriptor = fDescribeEntityClass(
    "Rotating Platform", FENTCLASS_ROTATINGPLATFORM, &fPlatformDescriptor, "CPropRotatingPlatform", 0x51225C5Fu,
    fCompiledValueLayout<fRotatingPlatformValues, TECRotatingPlatformParameters>(),
    sizeof(TECRotatingPlatformParameters));
inline constexpr TFEntityClassDescriptor fSeeSawPlatformDescriptor = fDescribeEntityClass(
    "See Saw Platform", FENTCLASS_SEESAWPLATFORM, &fPlatformDescriptor, "CPropSeeSawPlatform", 0x451F2309u,
    fCompiledValueLayout<fSeeSawPlatformValues, TECSeeSawPlatformParameters>(), sizeof(TECSeeSawPlatformParameters));
// Hangs from the game object in line with its struct; with the platform as parent, the platform's
// rows would be written over the sprint block's own fields.
inline constexpr TFEntityClassDescriptor fSprintBlockDescriptor = fDescribeEntityClass(
    "Sprint Block", FENTCLASS_SPRINTBLOCK, &fGameObjectDescriptor, "CPropSprintBlock", 0x6514CA57u,
    fCompiledValueLayout<fSprintBlockValues, TECSprintBlockParameters>(), sizeof(TECSprintBlockParameters));

/// The platform values of a class of id 271 or derived from it, else null (null is allowed).
TECPlatformParameters* fPlatformSettings(CFEntityClass* c);
/// The spline-platform values of a class of id 126 or derived from it, else null.
TECSplinePlatformParameters* fSplinePlatformSettings(CFEntityClass* c);
