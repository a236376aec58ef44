// What the display asks of the actor layer for its view, colour channels and
// wireframes: the camera copied into the view, the lights updated after it,
// the channels in use and the line colour. The actor layer has no cameras or
// lights of its own yet: one colour channel, colour 0 with alpha.
#pragma once
#include <cstdint>

#include "platform/gx/gx.h"

/// Copies the actor layer's current camera into the display's view; 0 when there is none.
int bUpdateViewFromCamera();
/// Updates every active light of the actor layer after a view change.
void bUpdateAllLights();
/// Colour channels in use (1 or 2); with 2 the primitive drawers send every colour twice.
extern int bColourChannels;
/// The colour channel texture stages take in their TEV order.
extern GXChannelID bMainColourChannel;
/// Colour of the wireframe drawer (red << 24 | green << 16 | blue << 8 | alpha).
extern uint32_t bLineColour;
