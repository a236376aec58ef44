#include "demo/DemoMedia.h"

#include <cstring>

#include "demo/DemoMode.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSoundResource.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFTextureResource.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "sound/sound.h"

// The demo mode's packages, asked for through the package handler as a mode
// does: "media" (the checker and ball textures and the chime) and "demo" (the
// mode's texts in the current language). Resource clients registered for the
// mode bind to their resources when the packages arrive; the mode releases
// them and withdraws its requests when it goes.
namespace {

CFPackage* media = nullptr;
CFTextureResource* checker = nullptr;
CFTextureResource* ball = nullptr;
CFSoundResource* chime = nullptr;
CFStringTableResource* texts = nullptr;

unsigned int crcOf(const char* name) { return bkStringLwrCRC(name, 0); }

// Registers a client for the mode from its package (unshared, so the client stays of its own class).
template <typename T>
T* registerFor(CFMode* mode, T* client, const char* package) {
  return static_cast<T*>(fRegisterResourceClientEx(client, mode, crcOf(package), 0, FDEPLOY_FIRST, 0));
}

void logLoaded(EFResourceClientReason reason, CFResourceClient* client, CFResourceClient*, void* user) {
  if (reason != FRESCLIENTREASON_LOADED) return;
  const char* name = static_cast<const char*>(user);
  if (client->type == FRESCLIENT_TEXTURE) {
    const auto* t = static_cast<const CFTextureResource*>(client);
    bkPrintf("CDemoMode: texture \"%s\" loaded (%dx%d)\n", name, t->width, t->height);
  } else if (client->type == FRESCLIENT_STRINGTABLE) {
    // The title in the current language, as plain text for the log.
    const unsigned short* text = static_cast<CFStringTableResource*>(client)->FindString("title", 0);
    char line[64];
    size_t n = 0;
    for (; text[n] && n < sizeof line - 1; ++n) line[n] = text[n] < 0x80 ? char(text[n]) : '?';
    line[n] = 0;
    bkPrintf("CDemoMode: texts \"%s\" loaded: \"%s\"\n", name, line);
  } else {
    bkPrintf("CDemoMode: sound \"%s\" loaded\n", name);
  }
}

template <typename T>
T* watched(T* client, const char* name) {
  if (client) client->AddCallback(nullptr, logLoaded, const_cast<char*>(name));
  return client;
}

void mediaStart() {
  CFMode* mode = feModeStack ? feModeStack->CurrentMode() : nullptr;  // the demo mode, being pushed
  if (!mode || !fePackageHandler || !feResourceHandler) return;
  media = fePackageHandler->SetPackagePriority("media", EFPackagePriority(3), mode, 0);
  fePackageHandler->SetPackagePriority("demo", EFPackagePriority(2), mode, 0);
  checker = watched(registerFor(mode, bkNew(BHEAPTAG_NEW_FECORE) CFTextureResource(0, "checker"), "media"), "checker");
  ball = watched(registerFor(mode, bkNew(BHEAPTAG_NEW_FECORE) CFTextureResource(0, "ball"), "media"), "ball");
  chime = watched(registerFor(mode, bkNew(BHEAPTAG_NEW_FECORE) CFSoundResource(0, crcOf("chime")), "media"), "chime");
  texts = watched(registerFor(mode, bkNew(BHEAPTAG_NEW_FECORE) CFStringTableResource(0, "demo"), "demo"), "demo");
}

// The mode's destruction releases the clients and withdraws the requests; the sections only forget them.
void mediaStop() {
  if (chime && chime->IsLoaded()) bsStopAllChannels();
  media = nullptr;
  checker = ball = nullptr;
  chime = nullptr;
  texts = nullptr;
}

}  // namespace

_TBPackageIndex* demoMediaPackage() {
  return media && media->state == FPACKAGESTATE_LOADED ? media->index : nullptr;
}

_TBTexture* demoTexture(const char* name) {
  CFTextureResource* client = std::strcmp(name, "checker") == 0 ? checker : std::strcmp(name, "ball") == 0 ? ball
                                                                                                          : nullptr;
  return client && client->IsLoaded() ? client->texture : nullptr;
}

_TBSample* demoSample(const char* name) {
  return std::strcmp(name, "chime") == 0 && chime && chime->IsLoaded() ? chime->sample : nullptr;
}

extern const DemoSection demoMediaSection = {"media", mediaStart, nullptr, nullptr, mediaStop};
