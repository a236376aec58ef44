// Texture handles: one handle per live texture, resolved back to it; null,
// unknown and stale handles (the texture deleted since) resolve to null; a
// full table gives 0 with a log line.
#include "display/texture_handle.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/texture.h"
#include "tests/support/log_capture.h"

namespace {

struct TextureHandles : ::testing::Test {
  void SetUp() override { bResetTextureHandles(); }
  void TearDown() override { bResetTextureHandles(); }
};

TEST_F(TextureHandles, AHandleNamesItsTextureUntilTheTextureGoes) {
  _TBTexture a{}, b{};
  const uint32_t ha = bdTextureHandle(&a), hb = bdTextureHandle(&b);
  EXPECT_NE(ha, 0u);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(bdTextureHandle(&a), ha);  // the same while it lives
  EXPECT_EQ(bdTextureFromHandle(ha), &a);
  EXPECT_EQ(bdTextureFromHandle(hb), &b);
  EXPECT_EQ(bdTextureHandle(nullptr), 0u);
  for (uint32_t bad : {0u, 0xFFFFu, uint32_t(BMAX_TEXTURE_HANDLES + 1), ha ^ 0x10000u})
    EXPECT_EQ(bdTextureFromHandle(bad), nullptr) << bad;
  bReleaseTextureHandle(&a);
  EXPECT_EQ(bdTextureFromHandle(ha), nullptr);  // stale
  // The slot serves another texture under a new handle; the old one stays stale.
  _TBTexture c{};
  const uint32_t hc = bdTextureHandle(&c);
  EXPECT_NE(hc, ha);
  EXPECT_EQ(bdTextureFromHandle(ha), nullptr);
  EXPECT_EQ(bdTextureFromHandle(hc), &c);
}

TEST_F(TextureHandles, AFullTableGivesNoHandle) {
  std::vector<_TBTexture> textures(BMAX_TEXTURE_HANDLES + 1);
  for (int i = 0; i < BMAX_TEXTURE_HANDLES; ++i) ASSERT_NE(bdTextureHandle(&textures[size_t(i)]), 0u) << i;
  uint32_t h = 1;
  const std::string log = LogOf([&] { h = bdTextureHandle(&textures.back()); });
  EXPECT_EQ(h, 0u);
  EXPECT_NE(log.find("bdTextureHandle: ERROR - no free texture handle"), std::string::npos) << log;
}

}  // namespace
