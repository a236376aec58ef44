/*
 * Binds a client to one texture: Load finds it and copies its size, format and frame count into
 * the fields, and the frame setters act on it until Unload clears the pointer.
 */
#include "framework/CFTextureResource.h"

#include "kernel/heap.h"
#include "kernel/crc.h"
#include "kernel/package.h"
#include "kernel/resource.h"

namespace {
constexpr unsigned short kNewTag = BHEAPTAG_NEW_FECORE;  // module "feCore" with the new flag
}  // namespace

CFTextureResource::CFTextureResource(unsigned int packageCrc, unsigned int nameCrc) {
  type = FRESCLIENT_TEXTURE;
  nameCRC = nameCrc;
  SetPackageCRC(packageCrc);
}

CFTextureResource::CFTextureResource(unsigned int packageCrc, const char* name)
    : CFTextureResource(packageCrc, name ? bkStringLwrCRC(name, 0) : 0u) {}

int CFTextureResource::Load(_TBPackageIndex* index) {
  CFResourceClient::Load(index);
  _TBResourceInfo* r =
      index ? bkFindResourceByCRC(EBRESTYPE_TEXTURE, nameCRC, index->id, BRESGROUP_KEEP, 1) : nullptr;
  texture = reinterpret_cast<_TBTexture*>(r);
  // A failed Load returns before the fields are written, so test texture, not width or height, to
  // learn whether one is bound.
  if (!texture) return 0;
  int w = 0, h = 0, frames = 0;
  // The size is returned through int pointers, hence the locals, and is then narrowed to 16 bits.
  bdGetTextureInfo(texture, &w, &h, &format, &frames, nullptr);
  width = uint16_t(w);
  height = uint16_t(h);
  frameCount = frames;
  return 1;
}

void CFTextureResource::Unload() {
  texture = nullptr;
  CFResourceClient::Unload();
}

CFResourceClient* CFTextureResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  if (!target) target = new ("File", 0, kNewTag) CFTextureResource();
  return CFResourceClient::ReplicateResourceClient(target, mode);
}

int CFTextureResource::SetFrame(int frame) { return texture ? bdSetTextureFrame(texture, frame) : -1; }

int CFTextureResource::SetFrameByTime(float seconds) {
  // The time is passed as whole milliseconds: 1.2345 s becomes 1234.
  return texture ? bdSetTextureFrameByTime(texture, int(seconds * 1000.0f)) : -1;
}
