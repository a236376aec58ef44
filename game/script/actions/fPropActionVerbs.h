// Actions that make things happen at a prop: the pickups a destructable
// object's class describes, a hazard armed or made harmless, and a projectile
// fired from one node (or the animation event's bone) at another node or one
// of its bones. A node that did not resolve, or one of another kind, leaves an
// action doing nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/script/actions/fActionVerbs.h"
#include "world/fEngineVerbs.h"

class CFWorldNodeProp;

/// A simulation object or a prop (node type 0 or 1), else null.
CFWorldNodeProp* fPropNodeOf(CFWorldNode* node);

struct TFVerbFireProjectile {
  TFNodeValue source;  // none: the animation event's bone, owned by the node whose list runs
  TFNodeValue target;
  uint32_t spareCrc;     // read, not used
  uint32_t targetBone;   // a bone of the target's actor; 0: the target's own position
  int32_t projectileType;  // EQMVProjectileType
};
inline constexpr TFValueDescriptor fVerbFireProjectileValues[] = {
    fValueNode(offsetof(TFVerbFireProjectile, source)),
    fValueNode(offsetof(TFVerbFireProjectile, target)),
    fValueHex8(offsetof(TFVerbFireProjectile, spareCrc), 0),
    fValueHex8(offsetof(TFVerbFireProjectile, targetBone), 0),
    fValueInt(offsetof(TFVerbFireProjectile, projectileType), 4, 0)};
inline constexpr TFValueLayout VerbFireProjectileLayout =
    fCompiledValueLayout<fVerbFireProjectileValues, TFVerbFireProjectile>();

/// "SpawnPSDSetPickups" (node; none: the node whose list runs): a destructable object ("Prop Destructable
/// Object" or derived) whose class asks for pickups spawns them as its destruction would: spread on a circle at
/// its class's speeds, from its position plus the class's offset.
FENGINE_ACTION(SpawnPSDSetPickups, "SpawnPSDSetPickups", VerbNode, 0x59724EB8u)
/// "Make Hazardous" (hazard, hazardous, start moving): a hazard ("Hazard" or derived) armed or made harmless;
/// a changed value resets it, the same value does nothing.
FENGINE_ACTION(MakeHazardous, "Make Hazardous", VerbNodeTwoBytes, 0x2CC3E663u)
/// "Fire Projectile" (source, target, -, target bone, type): a pooled projectile of the type from the source
/// toward the target, in the owner's room.
FENGINE_ACTION(FireProjectile, "Fire Projectile", VerbFireProjectile, 0xED7A76A4u)

inline constexpr TFSimpleVerbRow fPropActionRows[] = {
    fVerbRow("SpawnPSDSetPickups", SpawnPSDSetPickups, PbfSpawnPSDSetPickups),
    fVerbRow("Make Hazardous", MakeHazardous, PbfMakeHazardous),
    fVerbRow("Fire Projectile", FireProjectile, PbfFireProjectile),
};
