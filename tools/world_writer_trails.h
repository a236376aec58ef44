// World-script records of the strip, ribbon and tube effects: projectile
// trails, skid marks, hot-rod smoke and spline tubes ("effect" nodes with
// their class records), and chains of spline-manager splines laid end to end
// along +x for the smoke and the tube to follow.
#pragma once
#include <string>
#include <vector>

#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "tools/world_writer.h"

namespace tools {

/// The class defaults of each block, for a record to start from.
TECProjectileTrailEffectParameters projectileTrailDefaults();
TECHotRodSmokeEffectParameters hotRodSmokeDefaults();
TECSplineTubeEffectParameters splineTubeDefaults();
TECSkidmarkEffectParameters skidmarkDefaults();

/// Each effect placed at (x, y, z), enabled or not, without a lifetime limit.
WorldNode projectileTrailNode(const std::string& name, const TECProjectileTrailEffectParameters& values, float x,
                              float y, float z, bool enabled = true);
WorldNode hotRodSmokeNode(const std::string& name, const TECHotRodSmokeEffectParameters& values, float x, float y,
                          float z, bool enabled = true);
WorldNode splineTubeNode(const std::string& name, const TECSplineTubeEffectParameters& values, float x, float y,
                         float z, bool enabled = true);
WorldNode skidmarkNode(const std::string& name, const TECSkidmarkEffectParameters& values, float x, float y, float z,
                       bool enabled = true);

/// A spline-manager spline ("spline" node of class CSplineManager) through the knots (local, joined by straight
/// segments), continuing onto `next` (none when empty).
WorldNode splineManagerNode(const std::string& name, const std::vector<std::vector<float>>& knots,
                            const std::string& next = "");
/// Splines named prefix + "1", "2", ..., each `length` long along +x from where the last ended, with `knots`
/// knots each (at least 2), each continuing onto the next.
std::vector<WorldNode> splineManagerChain(const std::string& prefix, int count, float length, int knots = 3);

}  // namespace tools
