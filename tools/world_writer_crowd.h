// The world-script records of the fleeing crowd: the manager (a "refpoint"
// node of class CFleeingCrowdManager with its nine actor pairs) and its
// waypoints ("refpoint" nodes of class CFleeingCrowdWaypoint), a waypoint
// with a crowd size being the spawner of a crowd.
#pragma once
#include <string>

#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "tools/world_writer.h"

namespace tools {

/// The class's defaults: no actors, every deploy location 4.
TECFleeingCrowdManagerParameters crowdManagerDefaults();
/// The class's defaults: a plain waypoint of radius 400, speeds 200 and 1500, hop rates 0.5, 0 and 0.167.
TECFleeingCrowdWaypointParameters crowdWaypointDefaults();

/// The manager at the origin with its own class of these values.
WorldNode crowdManagerNode(const std::string& name, const TECFleeingCrowdManagerParameters& values);
/// A waypoint at (x, y, z) with its own class of these values.
WorldNode crowdWaypointNode(const std::string& name, float x, float y, float z,
                            const TECFleeingCrowdWaypointParameters& values);

}  // namespace tools
