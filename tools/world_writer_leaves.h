// World-script records of falling leaves and wind cones: the effect nodes
// ("effect" nodes of class CFallingLeaves or CFxWindCone) with their class
// records, and the trigger nodes that give leaves their area and the posts
// they keep clear of.
#pragma once
#include <string>

#include "game/entityclasses/effects/CECFallingLeavesEffect.h"
#include "game/entityclasses/effects/CECWindConeEffect.h"
#include "tools/world_writer.h"

namespace tools {

/// The class defaults of each block, for a record to start from.
TECFallingLeavesEffectParameters fallingLeavesDefaults();
TECWindConeEffectParameters windConeDefaults();

/// A falling-leaves effect placed at (x, y, z), enabled or not, without a lifetime limit.
WorldNode fallingLeavesNode(const std::string& name, const TECFallingLeavesEffectParameters& values, float x, float y,
                            float z, bool enabled = true);
/// A wind cone placed at (x, y, z) turned by yaw radians about y (it blows along its backward axis).
WorldNode windConeNode(const std::string& name, const TECWindConeEffectParameters& values, float x, float y, float z,
                       float yaw = 0.0f, bool enabled = true);
/// A trigger box from min to max about (x, y, z), its bounds the box: a leaf area.
WorldNode leafAreaBoxNode(const std::string& name, float x, float y, float z, const float (&min)[3],
                          const float (&max)[3]);
/// A sphere trigger of the radius at (x, y, z), its bounds the sphere's cube: a cylinder leaf area.
WorldNode leafAreaCylinderNode(const std::string& name, float x, float y, float z, float radius);
/// A vertical beam trigger of the radius and height at (x, y, z): a post the leaves keep clear of.
WorldNode leafPostNode(const std::string& name, float x, float y, float z, float radius, float height);

}  // namespace tools
