// A small drawing set-up for the rasteriser tests: a 64 × 64 area of the EFB
// with pixel coordinates as positions (x right, y down, z 0 near to 1 far),
// vertex colours passed straight through, no depth test, no culling.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/gx/gx.h"
#include "tests/support/gx_pixel_space.h"
#include "platform/gx/gx_host.h"
#include "platform/gx/gx_record.h"

constexpr int kArea = 64;

struct GxTest : ::testing::Test {
  struct V {
    float x, y, z;
    uint8_t r, g, b, a;
    float s, t;
  };

  void SetUp() override {
    hostGxRecord(false);
    gxPixelSpace(kArea, kArea, GX_PF_RGB8_Z24);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
  }

  static void send(const V& v) {
    GXPosition3f32(v.x, v.y, v.z);
    GXColor4u8(v.r, v.g, v.b, v.a);
    GXTexCoord2f32(v.s, v.t);
  }
  static void draw(GXPrimitive prim, const std::vector<V>& vs) {
    GXBegin(prim, GX_VTXFMT0, static_cast<uint16_t>(vs.size()));
    for (const V& v : vs) send(v);
    GXEnd();
  }
  static std::vector<uint8_t> area() { return hostGxReadEfb(0, 0, kArea, kArea); }
  static GXColor at(int x, int y) { return hostGxEfbPixel(x, y); }
};
