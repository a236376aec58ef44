// Splash resource clients: one "SPLA" splash screen of a package.
#pragma once

#include "display/splash.h"
#include "framework/CFResourceClient.h"

class CFSplashResource : public CFResourceClient {
 public:
  CFSplashResource(unsigned int packageCrc, const char* name);
  /// Finds the splash under bdFixSplashCRC of the name; 1 when found.
  int Load(_TBPackageIndex* index) override;
  void Unload() override;
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;

  _TBSplash* splash = nullptr;
};
