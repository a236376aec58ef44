// The front end's models and pictures: the menu bubble (its inside, a disc
// facing the camera in the inside template "bubble_inside") and its outer
// shell "bubbleouter" (a sphere in the outside template "bubble_outside"),
// the pictures the bubbles show in place of the inside template, the shell's
// skin, the background wave, the second logo, a star for a bubble's attached
// set, and the 29 bonus icons "bonus_icon_00" … "bonus_icon_28".
#pragma once
#include <string>

namespace revtool {

/// Writes bubble.gltf, bubbleouter.gltf, bubble_inside.png, bubble_outside.png, bubbleskin.png, the pictures
/// fe_level, fe_options, fe_load, fe_more, fe_shop, fe_credits, fe_lock, fe_wave, fe_shorl, fe_star, the
/// minigames' fe_minigames, fe_asteroids, fe_shakey, fe_junk and fe_sneaky, the band's fe_band, and
/// bonus_icon_00.png … bonus_icon_28.png.
bool writeDemoFrontEnd(const std::string& dir, std::string* error);

}  // namespace revtool
