// The shop's pictures: ten 64 x 48 concept pictures for galleries 1 and 2
// ("L1_Concept01" to "L2_Concept05"), each a diagonal band over its gallery's
// colour with a bar per picture number, the grey card the other galleries
// show, and the gallery's four icons: a grey and a coloured frame, a grey and
// a coloured note.
#pragma once
#include <string>

namespace revtool {

/// Writes L1_Concept01.png … L2_Concept05.png, concept_card.png, concept_gray.png, concept_colour.png,
/// music_note_gray.png and music_note_colour.png.
bool writeDemoShop(const std::string& dir, std::string* error);

}  // namespace revtool
