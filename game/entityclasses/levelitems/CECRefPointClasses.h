// Reference points that scripts place: the value-less "Spawn Point" (320),
// "Ref Point Spline Trigger" (180) and "Ref Point Grapple Target" (296), whose
// classes only give their nodes an identity; "Ref Point Cutscene Actor"
// (161), the place a cutscene drives a prop through, with the animations it
// lends the prop and where the prop stands before and after; and "Ref Point
// Cutscene Camera" (137), the cutscene camera's twelve values on a class of
// its own, which no node class reads. Both cutscene classes make their
// resource clients themselves, one per instance.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_SPAWNPOINT = 320;
constexpr EFEntityClassId FENTCLASS_REFPOINTSPLINETRIGGER = 180;
constexpr EFEntityClassId FENTCLASS_REFPOINTGRAPPLETARGET = 296;
constexpr EFEntityClassId FENTCLASS_REFPOINTCUTSCENEACTOR = 161;
constexpr EFEntityClassId FENTCLASS_REFPOINTCUTSCENECAMERA = 137;

struct TECRefPointCutsceneActorParameters {
  TFNodeValue prop;              // the CPropBase the cutscene drives through this place
  TFResourceValue animation;     // lent to the prop's actor for the cutscene; 0: the prop's own
  uint8_t hideProp;              // hidden and disabled for the cutscene instead of moved
  int32_t startPlacement;        // 0 stays, 2 this place, else the cutscene's transform
  int32_t endPlacement;          // 0 stays, 1 where it was, 2 this place, else stays
  uint8_t detach;                // its attachment is taken off for the cutscene
};

/// The cutscene camera's own values, from its camera actor on, laid out as that class lays them out.
struct TECRefPointCutsceneCameraParameters {
  TFResourceValue cameraActor;
  uint32_t actorAnimation;
  TFNodeValue originNode;
  uint32_t reservedCrc;
  uint32_t conversationLine;
  int32_t speechGroup;
  uint8_t lockHoldState;
  TFNodeValue conversationNode;
  uint8_t pauseSounds;
  uint8_t pauseMusic;
  uint8_t startBlack;
};

namespace refpoint_rows {
using A = TECRefPointCutsceneActorParameters;
using K = TECCutsceneCameraParameters;
using R = TECRefPointCutsceneCameraParameters;
constexpr size_t kCameraStart = offsetof(K, cameraActor);
static_assert(offsetof(R, actorAnimation) == offsetof(K, actorAnimation) - kCameraStart &&
                  offsetof(R, originNode) == offsetof(K, originNode) - kCameraStart &&
                  offsetof(R, speechGroup) == offsetof(K, speechGroup) - kCameraStart &&
                  offsetof(R, conversationNode) == offsetof(K, conversationNode) - kCameraStart &&
                  offsetof(R, startBlack) == offsetof(K, startBlack) - kCameraStart,
              "the cutscene camera's values keep their layout");

constexpr int kCameraValues = sizeof fCutsceneCameraValues / sizeof fCutsceneCameraValues[0];
/// The cutscene camera's rows, moved to the start of a block of their own.
constexpr std::array<TFValueDescriptor, kCameraValues> cameraRows() {
  std::array<TFValueDescriptor, kCameraValues> rows{};
  for (int i = 0; i < kCameraValues; ++i) {
    rows[size_t(i)] = fCutsceneCameraValues[i];
    rows[size_t(i)].offset = uint16_t(rows[size_t(i)].offset - kCameraStart);
  }
  return rows;
}
inline constexpr std::array<TFValueDescriptor, kCameraValues> kCamera = cameraRows();

inline constexpr TFValueDescriptor kActor[] = {
    fValueNode(offsetof(A, prop)),
    fValueResource(offsetof(A, animation), FRESCLIENT_ANIMDATA),
    fValueUInt(offsetof(A, hideProp), 1, 0, FBLEND_KEEP),
    fValueInt(offsetof(A, startPlacement), 4, 1, FBLEND_KEEP),
    fValueInt(offsetof(A, endPlacement), 4, 1, FBLEND_KEEP),
    fValueUInt(offsetof(A, detach), 1, 1, FBLEND_KEEP),
};
}  // namespace refpoint_rows

CFEntityClass* EntityClassFactory_RefPointCutsceneActor();
CFEntityClass* EntityClassFactory_RefPointCutsceneCamera();

inline constexpr TFEntityClassDescriptor fSpawnPointDescriptor = fDescribeEntityClass(
    "Spawn Point", FENTCLASS_SPAWNPOINT, nullptr, "CRefPointSpawn", 0, TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fRefPointSplineTriggerDescriptor = fDescribeEntityClass(
    "Ref Point Spline Trigger", FENTCLASS_REFPOINTSPLINETRIGGER, nullptr, "CRefPointSplineTrigger", 0,
    TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fRefPointGrappleTargetDescriptor = fDescribeEntityClass(
    "Ref Point Grapple Target", FENTCLASS_REFPOINTGRAPPLETARGET, nullptr, "CRefPointGrappleTarget", 0,
    TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fRefPointCutsceneActorDescriptor = fDescribeEntityClass(
    "Ref Point Cutscene Actor", FENTCLASS_REFPOINTCUTSCENEACTOR, nullptr, "CRefPointCutsceneActor", 0x7F83BABBu,
    TFValueLayout{refpoint_rows::kActor, 6, sizeof(TECRefPointCutsceneActorParameters)},
    sizeof(TECRefPointCutsceneActorParameters), nullptr, EntityClassFactory_RefPointCutsceneActor);
// No node factory is registered under its node class: the class is data for the cutscene manager.
inline constexpr TFEntityClassDescriptor fRefPointCutsceneCameraDescriptor = fDescribeEntityClass(
    "Ref Point Cutscene Camera", FENTCLASS_REFPOINTCUTSCENECAMERA, nullptr, "CRefPointCutsceneCamera", 0x916DA505u,
    TFValueLayout{refpoint_rows::kCamera.data(), refpoint_rows::kCameraValues,
                  sizeof(TECRefPointCutsceneCameraParameters)},
    sizeof(TECRefPointCutsceneCameraParameters), nullptr, EntityClassFactory_RefPointCutsceneCamera);

/// The values of a class of that id, or null.
TECRefPointCutsceneActorParameters* fRefPointCutsceneActorSettings(CFEntityClass* c);
TECRefPointCutsceneCameraParameters* fRefPointCutsceneCameraSettings(CFEntityClass* c);
