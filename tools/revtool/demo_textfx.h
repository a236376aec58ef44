// The demo's pictures for text effects, white so the effect's colours tint
// them: the star-burst flash's strip texture (64×64; u runs from ray to ray,
// v from the outer edge to the inner), a four-pointed sprite star, a thin
// sparkle cross and a soft round blob (32×32 each).
#pragma once
#include <string>

namespace revtool {

/// Writes textflash.png, textsprite.png, textsparkle.png and textblob.png.
bool writeDemoTextEffects(const std::string& dir, std::string* error);

}  // namespace revtool
