/*
 * Registers eleven button textures from the resident package and keeps multi-frame ones on the
 * frame for the running time. SetupButtonTextures fills the slots, then hooks a load callback to
 * each. Once a texture has loaded, that callback installs a bind callback, which picks the frame
 * at each bind.
 */
#include "display/texture.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/ButtonTextures.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "kernel/crc.h"

const char* const g_aszButtonTextureNames[11] = {
    "btn_start",   "btn_select",  "btn_jump",        "btn_attack1",   "btn_attack2",    "btn_attack3",
    "btn_humour",  "btn_special", "menu_btn_select", "menu_btn_back", "menu_btn_rotate",
};

void CGlobalData::SetupButtonTextures() {
  const unsigned int package = bkStringCRC("residentpackage", 0);
  for (int i = 0; i < 11; ++i) {
    auto* client = GAME_NEW CFTextureResource(package, g_aszButtonTextureNames[i]);
    if (!client) fuFatalError("CGlobalData: out of memory for CFTextureResource");
    m_apxButtonTextures[i] = static_cast<CFTextureResource*>(feResourceHandler->RegisterClient(client, nullptr, 0));
  }
  // The callbacks get the slot's address, not the client, so the bind callback reads whatever
  // pointer the slot holds then. The slots are members of this object, so it must outlive the
  // callbacks.
  for (CFTextureResource*& slot : m_apxButtonTextures)
    if (slot) slot->AddCallback(nullptr, ButtonTextureResCallback, &slot);
}

void ButtonTextureResCallback(EFResourceClientReason reason, CFResourceClient* client, CFResourceClient*,
                              void* slot) {
  if (reason != FRESCLIENTREASON_LOADED) return;
  bdSetTextureCallback(static_cast<CFTextureResource*>(client)->texture, BTEXCALLBACK_BIND, SwapButtonTextureCallback,
                       slot);
}

int SwapButtonTextureCallback(_TBTexture* texture, int, void* slot) {
  if (texture && texture->frameCount > 1)
    if (CFTextureResource* client = *static_cast<CFTextureResource**>(slot))
      client->SetFrameByTime(CFSystem::timeRunningSeconds);
  return 1;
}
