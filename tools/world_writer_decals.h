// World-script records of the animated decal systems (a "refpoint" node of
// class CDecalSystemAdvanced or CDecalSystemVeryAdvanced with its own block)
// and of the game's sprite particle systems that lay decals.
#pragma once
#include <string>
#include <vector>

#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "tools/world_writer.h"

namespace tools {

/// The class defaults (the second pass's (2, 0, 2) included).
TECDecalSystemAdvancedParameters decalSystemAdvancedDefaults();
TECDecalSystemVeryAdvancedParameters decalSystemVeryAdvancedDefaults();

/// An advanced decal system at (x, y, z) over those values.
WorldNode decalSystemAdvancedNode(const std::string& name, const TECDecalSystemAdvancedParameters& values,
                                  float x = 0.0f, float y = 0.0f, float z = 0.0f);
/// A very advanced one; its children place or emit its decals.
WorldNode decalSystemVeryAdvancedNode(const std::string& name, const TECDecalSystemVeryAdvancedParameters& values,
                                      float x, float y, float z, std::vector<WorldNode> children);

}  // namespace tools

#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"

namespace tools {

/// The game's sprite particle class defaults (the engine's values first).
TECQLDefaultParticleSystemParameters qlParticleSystemDefaults();
/// An "effect" node of class CQLDefaultParticleSystem at (x, y, z) over those values, placed enabled and of no
/// lifetime.
WorldNode qlParticleSystemNode(const std::string& name, const TECQLDefaultParticleSystemParameters& values,
                               float x = 0.0f, float y = 0.0f, float z = 0.0f);
/// The game's actor particle class defaults.
TECQLDefaultActorParticleSystemParameters qlActorParticleSystemDefaults();
/// The same node of class CQLDefaultActorParticleSystem.
WorldNode qlActorParticleSystemNode(const std::string& name, const TECQLDefaultActorParticleSystemParameters& values,
                                    float x = 0.0f, float y = 0.0f, float z = 0.0f);

}  // namespace tools
