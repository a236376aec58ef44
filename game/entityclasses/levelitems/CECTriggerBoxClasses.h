// The trigger boxes' parameter blocks: "Trigger Box" (id 336: active at start
// and the trigger type) and its kinds, each the box's two values first: the
// checkpoint (169: respawn node, marker prop, commit flag), the death box
// (305: its delay) and the operator box (250: the operated object and where
// the player stands). Each kind sets its own trigger-type default. Also the
// value-less "Spawn Point" (320) and "Ref Point Grapple Target" (296).
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values.h"

constexpr EFEntityClassId FENTCLASS_TRIGGERBOX = 336;
constexpr EFEntityClassId FENTCLASS_TRIGGERBOXCHECKPOINT = 169;
constexpr EFEntityClassId FENTCLASS_TRIGGERBOXDEATHBOX = 305;
constexpr EFEntityClassId FENTCLASS_TRIGGERBOXOPERATOR = 250;
constexpr EFEntityClassId FENTCLASS_SPAWNPOINT = 320;
constexpr EFEntityClassId FENTCLASS_REFPOINTGRAPPLETARGET = 296;

struct TECTriggerBoxParameters {
  uint8_t active;       // the box starts in the trigger-box manager's list
  int32_t triggerType;  // EQMVTriggerType
};

struct TECTriggerBoxCheckpointParameters {
  TECTriggerBoxParameters box;
  TFNodeValue respawnNode;
  TFNodeValue checkpointMarker;  // a prop that pops when the checkpoint is first reached
  uint8_t commitCheckpoint;      // entering makes the snapshot the checkpoint copy
};

struct TECTriggerBoxDeathboxParameters {
  TECTriggerBoxParameters box;
  float deathDelay;  // seconds inside before the watcher is told
};

struct TECTriggerBoxOperatorParameters {
  TECTriggerBoxParameters box;
  TFNodeValue operatedObject;
  TFNodeValue standNode;
};

/// The kinds' trigger-type defaults, after their parent's.
void fInitTriggerBoxDeathboxClass(CFEntityClass* instance, uint8_t* parameters);
void fInitTriggerBoxOperatorClass(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fTriggerBoxDeathboxHooks{nullptr, nullptr, nullptr, fInitTriggerBoxDeathboxClass};
inline constexpr TFEntityClassHooks fTriggerBoxOperatorHooks{nullptr, nullptr, nullptr, fInitTriggerBoxOperatorClass};

inline constexpr TFValueDescriptor fTriggerBoxValues[] = {
    fValueUInt(offsetof(TECTriggerBoxParameters, active), 1, 0, FBLEND_KEEP),
    fValueInt(offsetof(TECTriggerBoxParameters, triggerType), 4, 0, FBLEND_KEEP),
};
inline constexpr TFValueDescriptor fTriggerBoxCheckpointValues[] = {
    fValueNode(offsetof(TECTriggerBoxCheckpointParameters, respawnNode)),
    fValueNode(offsetof(TECTriggerBoxCheckpointParameters, checkpointMarker)),
    fValueUInt(offsetof(TECTriggerBoxCheckpointParameters, commitCheckpoint), 1, 0, FBLEND_KEEP),
};
inline constexpr TFValueDescriptor fTriggerBoxDeathboxValues[] = {
    fValueFloat(offsetof(TECTriggerBoxDeathboxParameters, deathDelay), 0.0f),
};
inline constexpr TFValueDescriptor fTriggerBoxOperatorValues[] = {
    fValueNode(offsetof(TECTriggerBoxOperatorParameters, operatedObject)),
    fValueNode(offsetof(TECTriggerBoxOperatorParameters, standNode)),
};

inline constexpr TFEntityClassDescriptor fTriggerBoxDescriptor = fDescribeEntityClass(
    "Trigger Box", FENTCLASS_TRIGGERBOX, nullptr, "CTriggerBoxBase", 0xB743B994u,
    TFValueLayout{fTriggerBoxValues, 2, sizeof(TECTriggerBoxParameters)}, sizeof(TECTriggerBoxParameters));
inline constexpr TFEntityClassDescriptor fTriggerBoxCheckpointDescriptor = fDescribeEntityClass(
    "Trigger Box Checkpoint", FENTCLASS_TRIGGERBOXCHECKPOINT, &fTriggerBoxDescriptor, "CTriggerBoxCheckpoint",
    0x16EE2F30u, TFValueLayout{fTriggerBoxCheckpointValues, 3, sizeof(TECTriggerBoxCheckpointParameters)},
    sizeof(TECTriggerBoxCheckpointParameters));
inline constexpr TFEntityClassDescriptor fTriggerBoxDeathboxDescriptor = fDescribeEntityClass(
    "Trigger Box Deathbox", FENTCLASS_TRIGGERBOXDEATHBOX, &fTriggerBoxDescriptor, "CTriggerBoxDeathbox",
    0xD3805CBBu, TFValueLayout{fTriggerBoxDeathboxValues, 1, sizeof(TECTriggerBoxDeathboxParameters)},
    sizeof(TECTriggerBoxDeathboxParameters), &fTriggerBoxDeathboxHooks);
inline constexpr TFEntityClassDescriptor fTriggerBoxOperatorDescriptor = fDescribeEntityClass(
    "Trigger Box Operator", FENTCLASS_TRIGGERBOXOPERATOR, &fTriggerBoxDescriptor, "CTriggerBoxOperator",
    0xE3765FA7u, TFValueLayout{fTriggerBoxOperatorValues, 2, sizeof(TECTriggerBoxOperatorParameters)},
    sizeof(TECTriggerBoxOperatorParameters), &fTriggerBoxOperatorHooks);
inline constexpr TFEntityClassDescriptor fSpawnPointDescriptor = fDescribeEntityClass(
    "Spawn Point", FENTCLASS_SPAWNPOINT, nullptr, "CRefPointSpawn", 0, TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fRefPointGrappleTargetDescriptor = fDescribeEntityClass(
    "Ref Point Grapple Target", FENTCLASS_REFPOINTGRAPPLETARGET, nullptr, "CRefPointGrappleTarget", 0,
    TFValueLayout{nullptr, 0, 0}, 0);

/// The box values of a class of id 336 or derived from it, else null (null is allowed).
TECTriggerBoxParameters* fTriggerBoxSettings(CFEntityClass* c);
/// The checkpoint values of a class of id 169, else null.
TECTriggerBoxCheckpointParameters* fTriggerBoxCheckpointSettings(CFEntityClass* c);
/// The death-box values of a class of id 305, else null.
TECTriggerBoxDeathboxParameters* fTriggerBoxDeathboxSettings(CFEntityClass* c);
/// The operator values of a class of id 250, else null.
TECTriggerBoxOperatorParameters* fTriggerBoxOperatorSettings(CFEntityClass* c);
