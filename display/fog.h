// Fog range and colour of render state 8; a change reaches the hardware at
// once while fog is on.
#pragma once

/// Linear fog from start to end (view distances); stores 1 / (end - start) as the scale.
void bdSetFogRange(float start, float end);
/// Fog colour, 0-255 per channel; alpha is always 255.
void bdSetFogColour(int red, int green, int blue);
