/*
 * Defines the shared display settings with their starting values: one colour channel, opaque white
 * lines.
 */
#include "actor/actor_view.h"

int bColourChannels = 1;
GXChannelID bMainColourChannel = GX_COLOR0A0;
uint32_t bLineColour = 0xFFFFFFFFu;

