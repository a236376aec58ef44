// World-script records of halos, laser beams and shockwaves: the node records
// ("effect" nodes of class CFxHalo, CFxLazer or CFxShockwave) with their own
// class records holding a parameter block's values.
#pragma once
#include <string>

#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "game/entityclasses/effects/CECLazerEffectClasses.h"
#include "tools/world_writer.h"

namespace tools {

/// The class defaults of each block, for a record to start from.
TECHaloEffectParameters haloDefaults();
TECShockwaveEffectParameters shockwaveDefaults();
TECLazerEffectParameters lazerDefaults();

/// An effect node at (x, y, z), enabled or not, without a lifetime limit; the laser turned by the quaternion
/// (x, y, z, w) so that its +Z axis is the beam.
WorldNode haloNode(const std::string& name, const TECHaloEffectParameters& values, float x, float y, float z,
                   bool enabled = true);
WorldNode shockwaveNode(const std::string& name, const TECShockwaveEffectParameters& values, float x, float y,
                        float z);
WorldNode lazerNode(const std::string& name, const TECLazerEffectParameters& values, float x, float y, float z,
                    const float* rotation = nullptr, bool enabled = true);
/// The same with the record of another laser class (a variant) holding the values.
WorldNode lazerNodeOf(const std::string& name, const TFEntityClassDescriptor& descriptor,
                      const TECLazerEffectParameters& values, float x, float y, float z);

}  // namespace tools
