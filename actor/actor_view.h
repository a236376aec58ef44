// What the display asks of the actor layer for its view and wireframes: the
// camera copied into the view, the lights updated after it, the line colour.
// The actor layer has no cameras or lights of its own yet.
#pragma once
#include <cstdint>

/// Copies the actor layer's current camera into the display's view; 0 when there is none.
int bUpdateViewFromCamera();
/// Updates every active light of the actor layer after a view change.
void bUpdateAllLights();
/// Colour of the wireframe drawer (red << 24 | green << 16 | blue << 8 | alpha).
extern uint32_t bLineColour;
