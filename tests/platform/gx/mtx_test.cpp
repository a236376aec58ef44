// The orthographic builder: the box's corners land on the clip cube's, depth
// from −1 at the near plane to 0 at the far one.
#include <gtest/gtest.h>

#include "platform/mtx/mtx.h"

namespace {

void apply(const Mtx44 m, const float in[3], float out[4]) {
  for (int r = 0; r < 4; ++r) out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2] + m[r][3];
}

TEST(MtxOrtho, TheBoxMapsOntoTheClipCube) {
  Mtx44 m;
  C_MTXOrtho(m, 228, -228, -304, 304, 0, 500);
  const struct {
    float eye[3];
    float clip[3];
  } cases[] = {{{-304, 228, 0}, {-1, 1, -1}}, {{304, -228, -500}, {1, -1, 0}}, {{0, 0, -250}, {0, 0, -0.5f}},
               {{152, 57, 0}, {0.5f, 0.25f, -1}}};
  for (const auto& c : cases) {
    float out[4];
    apply(m, c.eye, out);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.clip[k], 1e-6f) << c.eye[0] << " " << c.eye[1] << " " << k;
    EXPECT_EQ(out[3], 1.0f);
  }
}

TEST(MtxOrtho, AnOffCentreBox) {
  Mtx44 m;
  C_MTXOrtho(m, 10, 0, 0, 20, 1, 3);
  const float corner[3] = {20, 0, -1};
  float out[4];
  apply(m, corner, out);
  EXPECT_NEAR(out[0], 1, 1e-6f);
  EXPECT_NEAR(out[1], -1, 1e-6f);
  EXPECT_NEAR(out[2], -1, 1e-6f);
}

}  // namespace
