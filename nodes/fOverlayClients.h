// How overlays name and hold their resource clients: a name token read as a
// CRC (cut to its field with a log line); an equal shareable client of the
// same mode and packages is shared, else one is made and registered; a copy
// shares a shareable client and gets a replica of any other.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"

class CFMode;
class CFTextureResource;
class CFMode_World;
class CFWorldFileParser;

/// The next token into buffer, cut to size - 1 characters with a log line; node names the log line.
void fReadToken(CFWorldFileParser* p, const char* node, const char* what, char* buffer, int size);
/// The next token as a CRC (lower-cased first when asked); an empty token is 0. node names the log line.
uint32_t fTokenCrc(CFWorldFileParser* p, const char* node, const char* what, bool lowerCase);

/// A reference on an equal shareable client, else make(name) registered shareable; null when nothing is made.
CFResourceClient* fShareOrRegisterClient(CFMode_World* world, unsigned int packageA, unsigned int packageB,
                                         uint32_t name, EFResourceClientType type, EFDeployLocation location,
                                         CFResourceClient* (*make)(uint32_t name));
/// A reference on a shareable client, else a replica of it for mode; null for null.
CFResourceClient* fShareOrReplicateClient(CFResourceClient* client, CFMode* mode);
/// The texture client of that name (none for 0), shared or registered as above.
CFTextureResource* fShareOrRegisterTexture(CFMode_World* world, unsigned int packageA, unsigned int packageB,
                                           uint32_t name, int32_t deploy);
