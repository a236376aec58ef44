// Texture resource clients: a "TEXR" texture of a package, with its size,
// frame count and format read at load, and its animation frame set through it.
#pragma once
#include <cstdint>

#include "display/texture.h"
#include "framework/CFResourceClient.h"

class CFTextureResource : public CFResourceClient {
 public:
  CFTextureResource() : CFTextureResource(0, 0u) {}
  CFTextureResource(unsigned int packageCrc, unsigned int nameCrc);
  CFTextureResource(unsigned int packageCrc, const char* name);
  /// Finds the texture and reads its size, frames and format; 1 when found.
  int Load(_TBPackageIndex* index) override;
  void Unload() override;
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;
  /// bdSetTextureFrame; -1 without a texture.
  int SetFrame(int frame);
  /// bdSetTextureFrameByTime at seconds × 1000 (truncated); -1 without a texture.
  int SetFrameByTime(float seconds);

  uint16_t width = 0;
  uint16_t height = 0;
  int32_t frameCount = 0;
  EBTextureFormat format = EBTextureFormat(0);
  _TBTexture* texture = nullptr;
};
