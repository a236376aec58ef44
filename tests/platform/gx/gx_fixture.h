// A small drawing set-up for the rasteriser tests: a 64 × 64 area of the EFB
// with pixel coordinates as positions (x right, y down, z 0 near to 1 far),
// vertex colours passed straight through, no depth test, no culling.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/gx/gx.h"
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
    GXInit(nullptr, 0);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetViewport(0, 0, kArea, kArea, 0, 1);
    GXSetScissor(0, 0, kArea, kArea);
    // Pixel space: x 0..64 → -1..1, y 0..64 → 1..-1, z 0..1 → depth 0..1.
    Mtx44 p = {{2.0f / kArea, 0, 0, -1}, {0, -2.0f / kArea, 0, 1}, {0, 0, 1, -1}, {0, 0, 0, 1}};
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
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
