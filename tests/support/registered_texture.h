// A small texture made with the texture writer and registered in the
// resource tree under the CRC of its name, as a package's load would.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "display/texture.h"
#include "kernel/resource.h"
#include "tools/name_crc.h"
#include "tools/texr_writer.h"

/// A 4 x 4 texture registered under the CRC of name; null (a test failure) when it cannot be decoded.
inline _TBTexture* AddRegisteredTexture(const char* name) {
  tools::TexrSpec recipe;
  recipe.frames.push_back(tools::TexrImage{4, 4, std::vector<uint8_t>(64, 0x80)});
  const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
  const uint32_t crc = tools::nameCrc(name);
  _TBTexture* t = bDecodeTexture(bytes.data(), static_cast<int>(bytes.size()), 0, crc);
  EXPECT_NE(t, nullptr);
  if (!t) return nullptr;
  t->info.crc = crc;
  bAddGlobalResource(&t->info, nullptr, EBRESTYPE_TEXTURE, 0);
  return t;
}
