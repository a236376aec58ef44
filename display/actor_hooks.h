// What the display calls of the actor layer above it (lights, colour
// channels, the shader selector). The actor layer defines them; until it
// does, the display goes on without them, hence the weak declarations.
#pragma once
#include "platform/gx/gx.h"

void bUpdateColourChannelStatus() __attribute__((weak));
void bInitShaderSelector() __attribute__((weak));
void bSetNumberOfActiveStages(int firstStage, int mode) __attribute__((weak));
int bUpdateViewFromCamera() __attribute__((weak));
void bUpdateAllLights() __attribute__((weak));
extern int bColourChannels __attribute__((weak));
extern GXChannelID bMainColourChannel __attribute__((weak));

/// The channel texture stages use: the actor layer's choice, colour 0 with alpha without it.
inline GXChannelID bdMainColourChannel() { return &bMainColourChannel ? bMainColourChannel : GX_COLOR0A0; }
/// Colour channels in use (1 without the actor layer).
inline int bdColourChannels() { return &bColourChannels ? bColourChannels : 1; }
