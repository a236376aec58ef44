// What the display asks of the actor layer above it: the colour channels, the
// shader selector, the camera copied into the view, the lights and the
// wireframe colour. The actor layer fills the table in its start-up
// (bInitActor); an operation left null is skipped, and without the actor
// layer the display draws with one colour channel, colour 0 with alpha.
#pragma once
#include <cstdint>

#include "platform/gx/gx.h"

struct BDActorHooks {
  void (*updateColourChannelStatus)();
  void (*initShaderSelector)();
  void (*setNumberOfActiveStages)(int firstStage, int mode);
  int (*updateViewFromCamera)();  // 0 when there is no camera
  void (*updateAllLights)();      // after a view change
  const int* colourChannels;      // 1 or 2; with 2 the primitive drawers send every colour twice
  const GXChannelID* mainColourChannel;  // the channel texture stages take in their TEV order
  const uint32_t* lineColour;     // the wireframe drawer's colour (red << 24 | green << 16 | blue << 8 | alpha)
};
extern BDActorHooks bdActorHooks;

/// The channel texture stages use: the actor layer's choice, colour 0 with alpha without it.
inline GXChannelID bdMainColourChannel() {
  return bdActorHooks.mainColourChannel ? *bdActorHooks.mainColourChannel : GX_COLOR0A0;
}
/// Colour channels in use (1 without the actor layer).
inline int bdColourChannels() { return bdActorHooks.colourChannels ? *bdActorHooks.colourChannels : 1; }
/// The wireframe colour (white without the actor layer).
inline uint32_t bdLineColour() { return bdActorHooks.lineColour ? *bdActorHooks.lineColour : 0xFFFFFFFFu; }
