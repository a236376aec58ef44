/*
 * Finds a package's splash screen by name CRC and holds a pointer to it between Load and Unload.
 */
#include "framework/CFSplashResource.h"

#include "kernel/heap.h"
#include "kernel/crc.h"
#include "kernel/package.h"
#include "kernel/resource.h"

namespace {
constexpr unsigned short kNewTag = BHEAPTAG_NEW_FECORE;  // module "feCore" with the new flag
}  // namespace

CFSplashResource::CFSplashResource(unsigned int packageCrc, const char* name) {
  type = FRESCLIENT_SPLASH;
  // A null name gives CRC 0, as ReplicateResourceClient relies on when it creates a blank target.
  nameCRC = name ? bkStringLwrCRC(name, 0) : 0u;
  SetPackageCRC(packageCrc);
}

int CFSplashResource::Load(_TBPackageIndex* index) {
  CFResourceClient::Load(index);
  _TBResourceInfo* r =
      index ? bkFindResourceByCRC(EBRESTYPE_SPLASH, bdFixSplashCRC(nameCRC), index->id, BRESGROUP_KEEP, 1) : nullptr;
  // Overwritten on each Load, so a failed lookup or a null index leaves null, not an older splash.
  splash = reinterpret_cast<_TBSplash*>(r);
  return splash ? 1 : 0;
}

void CFSplashResource::Unload() {
  splash = nullptr;
  CFResourceClient::Unload();
}

CFResourceClient* CFSplashResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  if (!target) target = new ("File", 0, kNewTag) CFSplashResource(0, nullptr);
  return CFResourceClient::ReplicateResourceClient(target, mode);
}
