// The decoded-texture cache, seen through drawn pixels: a texture edited in
// place, a palette edited in place, and a new texture in a freed one's memory
// are drawn with their new texels; a copy's texture draws as its bytes do; the
// cache stays within its limit.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/gx/gx_fixture.h"

namespace {

struct TextureCache : GxTest {
  void SetUp() override {
    GxTest::SetUp();
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  }
  void TearDown() override { hostGxSetTextureCacheLimit(size_t{128} << 20); }

  // A 4 × 4 RGB565 texture of one colour (one tile: every texel the same big-endian word).
  static void fill565(uint8_t* texels, uint16_t colour) {
    for (int i = 0; i < 16; ++i) {
      texels[2 * i] = static_cast<uint8_t>(colour >> 8);
      texels[2 * i + 1] = static_cast<uint8_t>(colour);
    }
  }
  static void load(const void* data, GXTexFmt format, uint16_t size = 4) {
    GXTexObj obj;
    GXInitTexObj(&obj, data, size, size, format, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
  }
  // Draws the texture over the area and gives the colour in the middle.
  static GXColor drawn() {
    draw(GX_QUADS, {{0, 0, 0, 255, 255, 255, 255, 0, 0},
                    {kArea, 0, 0, 255, 255, 255, 255, 1, 0},
                    {kArea, kArea, 0, 255, 255, 255, 255, 1, 1},
                    {0, kArea, 0, 255, 255, 255, 255, 0, 1}});
    return at(kArea / 2, kArea / 2);
  }
};

TEST_F(TextureCache, ATextureEditedInPlaceIsDrawnWithItsNewTexels) {
  alignas(32) uint8_t texels[32];
  fill565(texels, 0xF800);  // red
  load(texels, GX_TF_RGB565);
  GXColor c = drawn();
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.b, 0);
  fill565(texels, 0x001F);  // blue, at the same address
  load(texels, GX_TF_RGB565);
  c = drawn();
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.b, 255);
  // Loaded again unchanged, it draws the same.
  load(texels, GX_TF_RGB565);
  c = drawn();
  EXPECT_EQ(c.b, 255);
}

TEST_F(TextureCache, APaletteEditedInPlaceIsDrawnWithItsNewColours) {
  alignas(32) uint8_t indices[32] = {};  // 8 × 4 C8 tile of index 0; the 4 × 4 texture reads its left half
  alignas(32) uint8_t palette[2] = {0x07, 0xE0};  // RGB565 green
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, palette, GX_TL_RGB565, 1);
  GXLoadTlut(&tlut, 0);
  GXTexObj obj;
  GXInitTexObjCI(&obj, indices, 4, 4, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, 0);
  GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  EXPECT_EQ(drawn().g, 255);
  palette[0] = 0xF8;  // red
  palette[1] = 0x00;
  GXLoadTlut(&tlut, 0);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  const GXColor c = drawn();
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 0);
}

TEST_F(TextureCache, ATextureInAFreedTexturesMemoryIsDrawnWithItsOwnTexels) {
  // One block of memory that two textures occupy in turn, as a heap hands out a freed block again.
  alignas(32) uint8_t memory[64 * 4];
  fill565(memory, 0x07E0);  // green RGB565
  load(memory, GX_TF_RGB565);
  EXPECT_EQ(drawn().g, 255);
  // The first texture is freed; an RGBA8 texture of the same size is made in its memory, and
  // then one of the first's format and size again, with other texels.
  std::memset(memory, 0, sizeof memory);
  for (int i = 0; i < 16; ++i) {
    memory[2 * i] = 255;         // alpha
    memory[2 * i + 1] = 40;      // red
    memory[32 + 2 * i] = 80;     // green
    memory[32 + 2 * i + 1] = 120;  // blue
  }
  load(memory, GX_TF_RGBA8);
  GXColor c = drawn();
  EXPECT_EQ(c.r, 40);
  EXPECT_EQ(c.g, 80);
  EXPECT_EQ(c.b, 120);
  fill565(memory, 0xFFE0);  // yellow
  load(memory, GX_TF_RGB565);
  c = drawn();
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.b, 0);
}

TEST_F(TextureCache, ACopyIntoATexturesMemoryDropsItsDecodedTexelsAndItDrawsTheCopy) {
  alignas(32) uint8_t texels[32];
  fill565(texels, 0xF800);  // red
  load(texels, GX_TF_RGB565);
  EXPECT_EQ(drawn().r, 255);
  const size_t held = hostGxTextureCacheBytes();
  ASSERT_GT(held, 0u);
  hostGxFillEfb(GXColor{0, 0, 255, 255}, 0xFFFFFF);  // blue
  GXSetTexCopySrc(0, 0, 4, 4);
  GXSetTexCopyDst(4, 4, GX_TF_RGB565, GX_FALSE);
  GXCopyTex(texels, GX_FALSE);
  // The red texels are dropped; the copy's own, as many, take their place.
  EXPECT_EQ(hostGxTextureCacheBytes(), held);
  load(texels, GX_TF_RGB565);
  const GXColor c = drawn();
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.b, 255);
}

TEST_F(TextureCache, TheCacheKeepsToItsLimitAndDropsTheLeastRecentlyLoaded) {
  hostGxSetTextureCacheLimit(256 * 1024);
  // 32 × 32 RGB565 textures of 2 KB decoded into 4 KB each: 6 KB an entry, 64 of them 384 KB.
  std::vector<std::vector<uint8_t>> textures(64, std::vector<uint8_t>(32 * 32 * 2));
  for (size_t k = 0; k < textures.size(); ++k) {
    for (size_t i = 0; i < textures[k].size(); i += 2) {
      textures[k][i] = static_cast<uint8_t>(k << 3);  // red 5 bits: k & 31
      textures[k][i + 1] = static_cast<uint8_t>(k >> 5);
    }
    load(textures[k].data(), GX_TF_RGB565, 32);
    EXPECT_LE(hostGxTextureCacheBytes(), size_t{256 * 1024});
  }
  EXPECT_GT(hostGxTextureCacheBytes(), size_t{128 * 1024});
  // The first, long dropped, is decoded again and drawn right.
  load(textures[3].data(), GX_TF_RGB565, 32);
  const GXColor c = drawn();
  EXPECT_EQ(c.r, (3 << 3) | (3 >> 2));
  // Every load compares the bytes it decoded, so dropping the console's texture cache keeps what is decoded.
  const size_t held = hostGxTextureCacheBytes();
  GXInvalidateTexAll();
  EXPECT_EQ(hostGxTextureCacheBytes(), held);
}

TEST_F(TextureCache, ACopysTexturesDrawAsTheirBytesDecodedAfresh) {
  constexpr int kSize = 32;
  for (const GXTexFmt format : {GX_TF_RGBA8, GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_I8}) {
    SCOPED_TRACE(format);
    // A gradient of every channel in the EFB, copied out as a texture.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    draw(GX_QUADS, {{0, 0, 0, 250, 0, 30, 40, 0, 0},
                    {kSize, 0, 0, 0, 240, 90, 250, 0, 0},
                    {kSize, kSize, 0, 20, 60, 255, 120, 0, 0},
                    {0, kSize, 0, 130, 200, 0, 255, 0, 0}});
    std::vector<uint8_t> texels(GXGetTexBufferSize(kSize, kSize, format, GX_FALSE, 0));
    hostGxSetTextureCacheLimit(0);
    hostGxSetTextureCacheLimit(size_t{128} << 20);
    GXSetTexCopySrc(0, 0, kSize, kSize);
    GXSetTexCopyDst(kSize, kSize, format, GX_FALSE);
    GXCopyTex(texels.data(), GX_FALSE);
    // The colour formats of screen copies leave their decoded texels with the bytes.
    EXPECT_EQ(hostGxTextureCacheBytes() > 0, format != GX_TF_I8);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    load(texels.data(), format, kSize);
    drawn();
    const std::vector<uint8_t> fromCopy = area();
    // Nothing kept: the same bytes decoded by the load.
    hostGxSetTextureCacheLimit(0);
    hostGxSetTextureCacheLimit(size_t{128} << 20);
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    load(texels.data(), format, kSize);
    drawn();
    EXPECT_EQ(area(), fromCopy);
    EXPECT_NE(at(2, 2).r, at(kArea - 3, kArea - 3).r);
  }
}

}  // namespace
