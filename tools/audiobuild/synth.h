// The tools' own synthesis of sound effects: tones with pitch sweeps,
// filtered noise bursts, thuds, buzzing loops and runs of tones, each under
// an attack-decay envelope, at a given rate, from a recipe's words.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace audiobuild {

/// Mono 16-bit audio of the recipe `kind ARGS…` (tone F0 F1 MS [sine|square|saw|triangle], noise MS LOWHZ
/// HIGHHZ, thud F0 F1 MS, buzz HZ MS, chirp MS HZ…), its peak at `peak`; the seed varies the noise. False
/// with a reason when the words are no recipe.
bool synthesize(const std::vector<std::string>& words, uint32_t rate, uint32_t seed, int peak,
                std::vector<int16_t>* out, std::string* why);

}  // namespace audiobuild
