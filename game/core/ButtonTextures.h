// The button textures of the resident package: each animated one shows, when
// it is drawn, the frame for the time the game has been running.
#pragma once

#include "framework/CFResourceClient.h"

struct _TBTexture;

/// The textures of g_globalData.m_apxButtonTextures, slot by slot.
extern const char* const g_aszButtonTextureNames[11];

/// Resource-client callback of each button texture: once it has loaded, its bind callback is installed with
/// the slot as data. Other reasons do nothing.
void ButtonTextureResCallback(EFResourceClientReason reason, CFResourceClient* client, CFResourceClient* linked,
                              void* slot);
/// Bind callback: a texture of more than one frame takes the frame for CFSystem::timeRunningSeconds through
/// the slot's client. Always 1 (bind it).
int SwapButtonTextureCallback(_TBTexture* texture, int stage, void* slot);
