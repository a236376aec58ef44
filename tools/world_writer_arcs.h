// World-script records of electric arcs, climbing-arc ladders, electric
// conductors, chains and super novas: the node records ("effect" nodes of class
// CFxElectric, CFxJacobsLadder, CChainEffect or CSuperNovaEffect, "refpoint" nodes of class
// CRefPointElectricConductor) with their own class records holding a
// parameter block's values.
#pragma once
#include <string>

#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "game/entityclasses/effects/CECSuperNovaEffect.h"
#include "tools/world_writer.h"

namespace tools {

/// The class defaults of each block, for a record to start from.
TECElectricEffectParameters electricDefaults();
TECJacobsLadderEffectParameters ladderDefaults();
TECSuperNovaEffectParameters superNovaDefaults();
TECChainEffectParameters chainDefaults();

/// An effect node at (x, y, z), enabled or not, without a lifetime limit.
WorldNode electricNode(const std::string& name, const TECElectricEffectParameters& values, float x, float y, float z,
                       bool enabled = true);
WorldNode ladderNode(const std::string& name, const TECJacobsLadderEffectParameters& values, float x, float y,
                     float z, bool enabled = true);
/// A chain at (x, y, z), enabled, without a lifetime limit.
WorldNode chainNode(const std::string& name, const TECChainEffectParameters& values, float x, float y, float z);
/// The super nova with a lifetime of `lifetime` seconds (0: none) that repeats after `restartDelay` when given.
WorldNode superNovaNode(const std::string& name, const TECSuperNovaEffectParameters& values, float x, float y,
                        float z, bool enabled = true, float lifetime = 0.0f, float restartDelay = -1.0f);
/// A conductor at (x, y, z) of that weight, enabled or not.
WorldNode conductorNode(const std::string& name, float weight, float x, float y, float z, bool enabled = true);

}  // namespace tools
