// World-script records of tint volumes, sphere tint volumes and speed-streak
// areas: the node records with their own class records holding a parameter
// block's values; and the defaults of those blocks and of the sprite point's.
#pragma once
#include <string>

#include "game/entityclasses/effects/CECTintVolumeSpeedStreakClasses.h"
#include "game/entityclasses/levelitems/CECRefPointSpriteClasses.h"
#include "tools/world_writer.h"

namespace tools {

/// The class defaults of each block, for a record to start from.
TECRefPointSpriteParameters refPointSpriteDefaults();
TECTintVolumeEffectParameters tintVolumeDefaults();
TECSphereLightEffectParameters sphereLightDefaults();
TECSpeedStreakAreaEffectParameters speedStreakDefaults();

/// Effect nodes at (x, y, z) with scale (sx, sy, sz), enabled, without a lifetime limit.
WorldNode tintVolumeNode(const std::string& name, const TECTintVolumeEffectParameters& values, float x, float y,
                         float z);
WorldNode sphereTintVolumeNode(const std::string& name, const TECSphereLightEffectParameters& values, float x, float y,
                               float z, float sx, float sy, float sz);
WorldNode speedStreakNode(const std::string& name, const TECSpeedStreakAreaEffectParameters& values, float x, float y,
                          float z, bool enabled = true);

}  // namespace tools
