// What the vertex side keeps from one draw to the next: strips, fans and quads share
// vertices yet draw exactly their triangles, and state set between draws reaches the next.
#include <functional>

#include "tests/platform/gx/gx_fixture.h"

namespace {

using DrawStateTest = GxTest;

GxTest::V vertex(int i) {
  // A zig-zag across the area, every vertex its own colour.
  return {float(8 * i), float(i % 2 ? 4 : 48), 0, static_cast<uint8_t>(40 * i), static_cast<uint8_t>(255 - 30 * i),
          static_cast<uint8_t>(90 + 20 * i), 255, 0, 0};
}

TEST_F(DrawStateTest, SharedVerticesDrawTheTrianglesOfAList) {
  struct Case {
    const char* name;
    GXPrimitive prim;
    std::function<std::vector<int>(int)> triangles;  // vertex numbers of a list, for n vertices
  };
  const Case cases[] = {
      {"strip", GX_TRIANGLESTRIP,
       [](int n) {
         std::vector<int> t;
         for (int i = 2; i < n; ++i) t.insert(t.end(), {i & 1 ? i - 1 : i - 2, i & 1 ? i - 2 : i - 1, i});
         return t;
       }},
      {"fan", GX_TRIANGLEFAN,
       [](int n) {
         std::vector<int> t;
         for (int i = 2; i < n; ++i) t.insert(t.end(), {0, i - 1, i});
         return t;
       }},
      {"quads", GX_QUADS,
       [](int n) {
         std::vector<int> t;
         for (int q = 0; q + 3 < n; q += 4) t.insert(t.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
         return t;
       }},
  };
  constexpr int n = 8;
  std::vector<V> shared;
  for (int i = 0; i < n; ++i) shared.push_back(vertex(i));
  // Back faces culled, so that a triangle sent in the wrong order is missed.
  GXSetCullMode(GX_CULL_BACK);
  for (const Case& c : cases) {
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    draw(c.prim, shared);
    const std::vector<uint8_t> got = area();
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    std::vector<V> list;
    for (int k : c.triangles(n)) list.push_back(shared[k]);
    draw(GX_TRIANGLES, list);
    EXPECT_EQ(got, area()) << c.name;
    int lit = 0;
    for (size_t i = 0; i < got.size(); i += 4) lit += got[i] | got[i + 1] | got[i + 2] ? 1 : 0;
    EXPECT_GT(lit, 200) << c.name;
  }
}

TEST_F(DrawStateTest, StateSetBetweenDrawsReachesTheNextDraw) {
  const Mtx shifted = {{1, 0, 0, 32}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  struct Case {
    const char* name;
    std::function<void()> change;
    int x;           // where the triangle's corner lands afterwards
    uint8_t colour;  // and its red there
  };
  const Case cases[] = {
      {"position matrix reloaded", [&] { GXLoadPosMtxImm(shifted, GX_PNMTX0); }, 34, 255},
      {"current matrix switched",
       [&] {
         GXLoadPosMtxImm(shifted, GX_PNMTX1);
         GXSetCurrentMtx(GX_PNMTX1);
       },
       34, 255},
      {"projection moved",
       [] {
         Mtx44 p = {{2.0f / kArea, 0, 0, 0}, {0, -2.0f / kArea, 0, 1}, {0, 0, 1, -1}, {0, 0, 0, 1}};
         GXSetProjection(p, GX_ORTHOGRAPHIC);
       },
       34, 255},
      // Lit with no lights and a black ambient register: black.
      {"channel lit",
       [] { GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE); }, 2, 0},
  };
  const std::vector<V> corner = {{0, 0, 0, 255, 255, 255, 255, 0, 0}, {16, 0, 0, 255, 255, 255, 255, 0, 0},
                                 {0, 16, 0, 255, 255, 255, 255, 0, 0}};
  for (const Case& c : cases) {
    SetUp();
    draw(GX_TRIANGLES, corner);
    ASSERT_EQ(at(2, 2).r, 255) << c.name;
    c.change();
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    draw(GX_TRIANGLES, corner);
    EXPECT_EQ(at(c.x, 2).r, c.colour) << c.name;
    if (c.x != 2) {
      EXPECT_EQ(at(2, 2).r, 0) << c.name;
    }
  }
}

}  // namespace
