// The collision-node classes: headers alone, which mark the kind of a
// collision node a world places (dynamic, static, limited, root). Users test
// the class id; the game's sector takes the node of the root class (125) as
// its root collision node.
#pragma once
#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_DYNAMICCOLLISIONNODE = 112;
constexpr EFEntityClassId FENTCLASS_ROOTCOLLISIONNODE = 125;
constexpr EFEntityClassId FENTCLASS_LIMITEDCOLLISIONNODE = 160;
constexpr EFEntityClassId FENTCLASS_STATICCOLLISIONNODE = 175;

// No values, no signature; the names keep their spaces.
inline constexpr TFEntityClassDescriptor fDynamicCollisionNodeDescriptor = fDescribeEntityClass(
    "Dynamic Collision Node", FENTCLASS_DYNAMICCOLLISIONNODE, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fRootCollisionNodeDescriptor = fDescribeEntityClass(
    "Root Collision Node", FENTCLASS_ROOTCOLLISIONNODE, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fLimitedCollisionNodeDescriptor = fDescribeEntityClass(
    "Limited Collision Node", FENTCLASS_LIMITEDCOLLISIONNODE, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fStaticCollisionNodeDescriptor = fDescribeEntityClass(
    "Static Collision Node", FENTCLASS_STATICCOLLISIONNODE, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
