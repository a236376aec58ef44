/*
 * Reads names from the world file and turns them into resource clients, reusing an existing client
 * where possible. A shared client gains a reference for its new user; otherwise a new one is made
 * and registered, or replicated from the given one. An empty name becomes 0, which the texture
 * function takes as no texture.
 */
#include "nodes/fOverlayClients.h"

#include "framework/CFResourceHandler.h"
#include "framework/CFTextureResource.h"
#include "kernel/heap.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

void fReadToken(CFWorldFileParser* p, const char* node, const char* what, char* buffer, int size) {
  const size_t length = p->fGetNextToken(buffer, size);
  // The returned length is that of the whole token, and the terminator needs one place: with 64
  // bytes, 63 characters fit and 64 give the warning.
  if (length >= size_t(size))
    bkPrintf("%s::ParseNode: WARNING - %s token of %u characters cut to %u\n", node, what, unsigned(length),
             unsigned(size - 1));
}

uint32_t fTokenCrc(CFWorldFileParser* p, const char* node, const char* what, bool lowerCase) {
  char token[64];
  fReadToken(p, node, what, token, sizeof token);
  if (!token[0]) return 0;
  return lowerCase ? bkStringLwrCRC(token, 0) : bkStringCRC(token, 0);
}

CFResourceClient* fShareOrRegisterClient(CFMode_World* world, unsigned int packageA, unsigned int packageB,
                                         uint32_t name, EFResourceClientType type, EFDeployLocation location,
                                         CFResourceClient* (*make)(uint32_t name)) {
  CFResourceClient* found =
      feResourceHandler ? feResourceHandler->FindResourceClientEx(name, type, world, packageA, packageB, location, 1, 0)
                        : nullptr;
  // Without a resource handler nothing is found, and a new client is made.
  if (found) {
    found->AddRef();
    return found;
  }
  CFResourceClient* made = make(name);
  // The caller gets what registration returns, which need not be the client just made.
  return made ? fRegisterResourceClientEx(made, world, packageA, packageB, location, 1) : nullptr;
}

CFResourceClient* fShareOrReplicateClient(CFResourceClient* client, CFMode* mode) {
  if (!client) return nullptr;
  if (client->flags & FRESCLIENT_SHAREABLE) {
    client->AddRef();
    return client;
  }
  return client->ReplicateResourceClient(nullptr, mode);
}

CFTextureResource* fShareOrRegisterTexture(CFMode_World* world, unsigned int packageA, unsigned int packageB,
                                           uint32_t name, int32_t deploy) {
  if (!name) return nullptr;
  // The cast holds because the search asks for the texture type and the maker creates nothing
  // else. The maker captures nothing, so it converts to the plain function pointer expected, and
  // the name reaches it as an argument.
  return static_cast<CFTextureResource*>(fShareOrRegisterClient(
      world, packageA, packageB, name, FRESCLIENT_TEXTURE, static_cast<EFDeployLocation>(deploy),
      [](uint32_t n) -> CFResourceClient* { return bkNew(0x100D) CFTextureResource(0, n); }));
}
