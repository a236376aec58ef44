// World-script records of text effects: the node record ("effect" of class
// CTextEffect) with its own "Text Effect" class record of a parameter
// block's values.
#pragma once
#include <string>

#include "game/entityclasses/effects/CECTextEffect.h"
#include "tools/world_writer.h"

namespace tools {

/// The class defaults, for a record to start from.
TECTextEffectParameters textEffectDefaults();

/// A text effect placed at (x, y, z), enabled or not, with its life cycle.
WorldNode textEffectNode(const std::string& name, const TECTextEffectParameters& values, float x, float y, float z,
                         bool enabled = true, const WorldEffectRecord& effect = WorldEffectRecord{});

}  // namespace tools
