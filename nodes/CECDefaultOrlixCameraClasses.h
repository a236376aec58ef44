// The entity classes of the follow and tracking cameras: the follow camera's
// node, look point, distance and height bands and the smoothings that pull
// it into them; the tracking camera's source and target (each a node and a
// bone of a prop) and the spline transforms it makes on spline nodes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_DEFAULTORLIXFOLLOWCAMERA = 34;
constexpr EFEntityClassId FENTCLASS_DEFAULTORLIXTRACKINGCAMERA = 48;

struct TECDefaultOrlixFollowCameraParameters {
  TFNodeValue followNode;
  float heightOffset;       // added to the look point's height
  float forwardOffset;      // the look point's distance ahead of the node along its z axis
  float lookSmoothing;      // share of the look point's gap closed per second; 1 at once
  float distanceSmoothing;  // the same for the distance and height bands
  float minDistance;        // horizontal, from the look point
  float maxDistance;
  float heightTolerance;  // how far the height may stray from its goal
  float height;           // goal height above the look point
  float yawOffset;        // degrees added to the node's heading
  float yawTolerance;     // degrees the camera may stray from behind the node
  float yawSmoothing;
};

constexpr size_t FTRACKINGCAMERA_BONE_SIZE = 32;

struct TECDefaultOrlixTrackingCameraParameters {
  TFNodeValue sourceNode;
  char sourceBone[FTRACKINGCAMERA_BONE_SIZE];
  TFNodeValue targetNode;
  char targetBone[FTRACKINGCAMERA_BONE_SIZE];
  float splineScale;
  int32_t splinePositionMode;
  int32_t splineLoopMode;
};

inline constexpr TFValueDescriptor fFollowCameraValues[] = {
    fValueNode(offsetof(TECDefaultOrlixFollowCameraParameters, followNode)),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, heightOffset), 0.0f),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, forwardOffset), 0.0f),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, lookSmoothing), 0.1f),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, distanceSmoothing), 0.5f),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, minDistance), 500.0f),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, maxDistance), 1000.0f),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, heightTolerance), 500.0f),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, height), 0.0f),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, yawOffset), 0.0f),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, yawTolerance), 90.0f),
    fValueFloat(offsetof(TECDefaultOrlixFollowCameraParameters, yawSmoothing), 0.5f),
};
inline constexpr TFEntityClassDescriptor fDefaultOrlixFollowCameraDescriptor = fDescribeEntityClass(
    "DefaultOrlixFollowCamera", FENTCLASS_DEFAULTORLIXFOLLOWCAMERA, nullptr, "CFWorldNodeFollowCamera", 0x46B36419u,
    TFValueLayout{fFollowCameraValues, 12, sizeof(TECDefaultOrlixFollowCameraParameters)},
    sizeof(TECDefaultOrlixFollowCameraParameters));

inline constexpr TFValueDescriptor fTrackingCameraValues[] = {
    fValueNode(offsetof(TECDefaultOrlixTrackingCameraParameters, sourceNode)),
    fValueToken(offsetof(TECDefaultOrlixTrackingCameraParameters, sourceBone), FTRACKINGCAMERA_BONE_SIZE, ""),
    fValueNode(offsetof(TECDefaultOrlixTrackingCameraParameters, targetNode)),
    fValueToken(offsetof(TECDefaultOrlixTrackingCameraParameters, targetBone), FTRACKINGCAMERA_BONE_SIZE, ""),
    fValueFloat(offsetof(TECDefaultOrlixTrackingCameraParameters, splineScale), 1.0f),
    fValueInt(offsetof(TECDefaultOrlixTrackingCameraParameters, splinePositionMode), 4, 1, FBLEND_KEEP),
    fValueInt(offsetof(TECDefaultOrlixTrackingCameraParameters, splineLoopMode), 4, 2, FBLEND_KEEP),
};
inline constexpr TFEntityClassDescriptor fDefaultOrlixTrackingCameraDescriptor = fDescribeEntityClass(
    "DefaultOrlixTrackingCamera", FENTCLASS_DEFAULTORLIXTRACKINGCAMERA, nullptr, "CFWorldNodeTrackingCamera",
    0x8D967AF9u, TFValueLayout{fTrackingCameraValues, 7, sizeof(TECDefaultOrlixTrackingCameraParameters)},
    sizeof(TECDefaultOrlixTrackingCameraParameters));
