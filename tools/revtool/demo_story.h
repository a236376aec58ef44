// The demo's story transition pictures: two white 64×64 masks whose alpha
// orders their reveal under a falling alpha-test threshold, highest first: a
// wipe from the left, and a disc that grows from the centre.
#pragma once
#include <string>

namespace revtool {

/// Writes storywipe.png and storydisc.png.
bool writeDemoStory(const std::string& dir, std::string* error);

}  // namespace revtool
