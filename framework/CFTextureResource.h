// Texture resource clients, least version: what render parameters hold of a
// texture (a shared, reference-counted client). Loading the "TEXR" resource
// from a package comes with the resource clients.
#pragma once
#include "framework/CFResourceClient.h"

class CFTextureResource : public CFResourceClient {};
