// Data resource clients: the raw bytes of one package entry.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"

class CFDataResource : public CFResourceClient {
 public:
  CFDataResource(unsigned int packageCrc, const char* name);
  CFDataResource(unsigned int packageCrc, unsigned int nameCrc);
  /// Frees data read from a file package.
  ~CFDataResource() override;
  /// The entry's bytes: in place in a package image, else read into a heap block; 1 when found.
  int Load(_TBPackageIndex* index) override;
  void Unload() override;
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;

  unsigned char* data = nullptr;
  int32_t size = 0;  // bytes

 private:
  void fForget();
  bool ownsData = false;  // read from a file package into a block of our own
};
