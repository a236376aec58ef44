// The demo explosion's pictures, all 64×64 RGBA, white to grey so the
// explosion's vertex colours tint them: a lumpy smoke puff (the fireball), a
// ragged flame blotch whose alpha the fire layer's alpha test cuts, the
// streak atlas (two head sprites in the top band, a soft trail below) and the
// glow atlas of four cells (glow, flash, core, ground glow).
#pragma once
#include <string>

namespace revtool {

/// Writes fireball.png, fire.png, streak.png and glow.png.
bool writeDemoExplosion(const std::string& dir, std::string* error);

}  // namespace revtool
