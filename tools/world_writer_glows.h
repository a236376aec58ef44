// World-script records of particle areas and glows: the node records
// ("effect" nodes of class CFxParticleArea or CGlowEffect) with their own
// class records holding a parameter block's values.
#pragma once
#include <string>

#include "game/entityclasses/effects/CECGlowEffect.h"
#include "game/entityclasses/effects/CECParticleAreaEffect.h"
#include "tools/world_writer.h"

namespace tools {

/// The class defaults of each block, for a record to start from.
TECParticleAreaEffectParameters particleAreaDefaults();
TECGlowEffectParameters glowDefaults();

/// An effect node placed at (x, y, z) with uniform scale, enabled or not, without a lifetime limit.
WorldNode particleAreaNode(const std::string& name, const TECParticleAreaEffectParameters& values, float x, float y,
                           float z, bool enabled = true);
WorldNode glowNode(const std::string& name, const TECGlowEffectParameters& values, float x, float y, float z,
                   bool enabled = true, float scale = 1.0f);

}  // namespace tools
