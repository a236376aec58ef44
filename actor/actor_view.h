// What the display asks of the actor layer for its view, colour channels and
// wireframes: the camera copied into the view, the channels in use (kept by
// the lights) and the line colour (set by the line-draw render mode). The
// camera update lives with the camera instances (camerainstance.cpp).
#pragma once
#include <cstdint>

#include "platform/gx/gx.h"

/// Copies the actor layer's current camera into the display's view; 0 when there is none.
int bUpdateViewFromCamera();
/// Colour channels in use (1 or 2); with 2 the primitive drawers send every colour twice.
extern int bColourChannels;
/// The colour channel texture stages take in their TEV order.
extern GXChannelID bMainColourChannel;
/// Colour of the wireframe drawer (red << 24 | green << 16 | blue << 8 | alpha).
extern uint32_t bLineColour;
