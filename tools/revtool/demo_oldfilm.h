// The demo's old-film pictures: a sepia overlay with a dark edge and a faint
// grain, and four blemishes (a dust speck, a hair, a ring and a burn mark),
// white on transparent so that they lighten or darken as they are drawn.
#pragma once
#include <string>

namespace revtool {

/// Writes oldfilm.png and blemish0.png to blemish3.png.
bool writeDemoOldFilm(const std::string& dir, std::string* error);

}  // namespace revtool
