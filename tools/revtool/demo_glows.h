// The demo's pictures for particle areas and glows, RGBA and white so vertex
// colours tint them: a 4 × 2 sheet of eight snowflakes, each a six-armed
// star turned a little further than the last (128×64), and a soft glow disc
// with a faint ring of rays (64×64).
#pragma once
#include <string>

namespace revtool {

/// Writes snowflakes.png and glowdisc.png.
bool writeDemoGlows(const std::string& dir, std::string* error);

}  // namespace revtool
