// World-script records of the liquid effects: drips, plumes, gloop streams
// and goo surfaces ("effect" nodes of class CFxDrip, CFxPlume, CFxGloopStream
// and CFxGooSurface) with their class records, and the reference points and
// trigger boxes that give drips their sources and goo its pool.
#pragma once
#include <string>

#include "game/entityclasses/effects/CECLiquidEffectClasses.h"
#include "tools/world_writer.h"

namespace tools {

/// The class defaults of each block, for a record to start from.
TECDripEffectParameters dripDefaults();
TECPlumeEffectParameters plumeDefaults();
TECGloopStreamEffectParameters gloopStreamDefaults();
TECGooSurfaceEffectParameters gooSurfaceDefaults();

/// A drip at (x, y, z) whose children are its sources, enabled or not, without a lifetime limit.
WorldNode dripNode(const std::string& name, const TECDripEffectParameters& values, float x, float y, float z,
                   std::vector<WorldNode> sources, bool enabled = true);
/// A plume at (x, y, z).
WorldNode plumeNode(const std::string& name, const TECPlumeEffectParameters& values, float x, float y, float z,
                    bool enabled = true);
/// A gloop stream at (x, y, z) pouring along the node's -z axis turned by yaw radians about y.
WorldNode gloopStreamNode(const std::string& name, const TECGloopStreamEffectParameters& values, float x, float y,
                          float z, float yaw = 0.0f, bool enabled = true);
/// A goo surface at (x, y, z).
WorldNode gooSurfaceNode(const std::string& name, const TECGooSurfaceEffectParameters& values, float x, float y,
                         float z, bool enabled = true);
/// A plain reference point at (x, y, z): a drop source.
WorldNode dripPointNode(const std::string& name, float x, float y, float z);
/// A trigger box from min to max about (x, y, z): drop sources over its top face, or a goo pool.
WorldNode liquidBoxNode(const std::string& name, float x, float y, float z, const float (&min)[3],
                        const float (&max)[3]);

}  // namespace tools
