// The world-script records of the giant-form levels' machines, the giant's
// collision cylinder and the bosses: each a "simulation_object" of its own
// class on a body, the vehicle with its route (a spline manager) as its child.
#pragma once
#include <string>

#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "tools/world_writer.h"
#include "tools/world_writer_simulation.h"

namespace tools {

/// A helicopter at (x, y, z) with its own class of these values, drawn as `mesh` ("<nomesh>": not drawn).
WorldNode giantHelicopterNode(const std::string& name, float x, float y, float z,
                              const TECGiantSnivvetHelicopterParameters& values, const WorldSimBodyClass& body,
                              const std::string& mesh = "<nomesh>");
/// A vehicle at (x, y, z) with its own class of these values; `route` (a spline manager node) becomes its child.
WorldNode giantVehicleNode(const std::string& name, float x, float y, float z,
                           const TECGiantSnivvetVehicleParameters& values, const WorldSimBodyClass& body,
                           WorldNode route, const std::string& mesh = "<nomesh>");
/// The giant's collision cylinder at (x, y, z) with its own class of these values, on a fixed body.
WorldNode giantCollisionCylinderNode(const std::string& name, float x, float y, float z,
                                     const TECPropBaseParameters& values, WorldSimBodyClass body);

/// The giant boss at (x, y, z) with its own class of these values, drawn as `mesh`, running `actions` (its
/// action list: `actionCount` entries, each with its parameters; none when the count is 0).
WorldNode giantBossNode(const std::string& name, float x, float y, float z,
                        const TECGiantSnivvetBossParameters& values, const WorldSimBodyClass& body,
                        const std::string& mesh, int32_t actionCount = 0, const WorldScriptWriter* actions = nullptr);
/// The rooftop boss, likewise.
WorldNode roofTopBossNode(const std::string& name, float x, float y, float z, const TECRoofTopSnivvetParameters& values,
                          const WorldSimBodyClass& body, const std::string& mesh, int32_t actionCount = 0,
                          const WorldScriptWriter* actions = nullptr);

}  // namespace tools
