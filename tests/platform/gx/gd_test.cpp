// Display-list objects: the cursor stays inside its list, a texture-image
// patch records its image at the cursor and moves past the three address
// bytes, a patch that would run past the list's end records nothing, and a
// list's patches are forgotten together.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gx/gd.h"

namespace {

TEST(DisplayLists, TexturePatchesAreRecordedInsideTheirList) {
  std::vector<uint8_t> list(32, 0x61);
  int imageA = 0, imageB = 0;
  GDLObj dl;
  GDInitGDLObj(&dl, list.data(), uint32_t(list.size()));
  GDSetCurrent(&dl);
  GDSetCurrOffset(4);
  GDPatchTexImgPtr(&imageA);
  EXPECT_EQ(dl.ptr, list.data() + 7);
  GDPatchTexImgPtr(&imageB);  // straight after the first
  GDSetCurrOffset(29);
  GDPatchTexImgPtr(&imageA);  // the last three bytes: still inside
  GDSetCurrOffset(30);
  GDPatchTexImgPtr(&imageB);  // would run past the end
  GDSetCurrOffset(1000);      // kept at the end
  EXPECT_EQ(dl.ptr, list.data() + list.size());
  GDSetCurrent(nullptr);
  DCStoreRange(list.data(), uint32_t(list.size()));
  EXPECT_EQ(hostGDPatchedImage(list.data(), 4), &imageA);
  EXPECT_EQ(hostGDPatchedImage(list.data(), 7), &imageB);
  EXPECT_EQ(hostGDPatchedImage(list.data(), 29), &imageA);
  EXPECT_EQ(hostGDPatchedImage(list.data(), 30), nullptr);
  EXPECT_EQ(list, std::vector<uint8_t>(32, 0x61));  // the stored bytes stay as they were
  hostGDForgetPatches(list.data(), uint32_t(list.size()));
  EXPECT_EQ(hostGDPatchedImage(list.data(), 4), nullptr);
  EXPECT_EQ(hostGDPatchedImage(list.data(), 29), nullptr);
}

}  // namespace
