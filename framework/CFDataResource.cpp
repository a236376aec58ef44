#include "framework/CFDataResource.h"

#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"

namespace {
constexpr unsigned short kNewTag = BHEAPTAG_NEW_FECORE;  // module "feCore" with the new flag
}  // namespace

CFDataResource::CFDataResource(unsigned int packageCrc, unsigned int nameCrc) {
  type = FRESCLIENT_DATA;
  nameCRC = nameCrc;
  SetPackageCRC(packageCrc);
}

CFDataResource::CFDataResource(unsigned int packageCrc, const char* name)
    : CFDataResource(packageCrc, name ? bkStringLwrCRC(name, 0) : 0u) {}

CFDataResource::~CFDataResource() { fForget(); }

void CFDataResource::fForget() {
  if (ownsData && data) bkHeapFree(data);
  data = nullptr;
  size = 0;
  ownsData = false;
}

int CFDataResource::Load(_TBPackageIndex* index) {
  CFResourceClient::Load(index);
  fForget();
  if (!index) return 0;
  int bytes = 0;
  data = bkLoadFileByCRC(index, nameCRC, nullptr, &bytes, nullptr, 0);
  if (!data) return 0;
  size = bytes;
  // An image's entries are pointed at in place; a file package's are read into a block of their own.
  ownsData = !(index->id & BPACKAGE_IMAGE);
  return 1;
}

void CFDataResource::Unload() {
  fForget();
  CFResourceClient::Unload();
}

CFResourceClient* CFDataResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  if (!target) target = new ("File", 0, kNewTag) CFDataResource(0, 0u);
  return CFResourceClient::ReplicateResourceClient(target, mode);
}
