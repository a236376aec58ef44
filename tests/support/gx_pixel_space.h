// The drawing set-up the rasteriser's tests and benchmark share: pixel coordinates as
// positions (x right, y down, z 0 near to 1 far) over a width × height area of the EFB,
// direct positions, colours and one texture coordinate, vertex colours passed straight through.
#pragma once
#include "platform/gx/gx.h"

inline void gxPixelSpace(int width, int height, GXPixelFmt format) {
  GXInit(nullptr, 0);
  GXSetPixelFmt(format, GX_ZC_LINEAR);
  GXSetViewport(0, 0, float(width), float(height), 0, 1);
  GXSetScissor(0, 0, uint32_t(width), uint32_t(height));
  Mtx44 p = {{2.0f / float(width), 0, 0, -1}, {0, -2.0f / float(height), 0, 1}, {0, 0, 1, -1}, {0, 0, 0, 1}};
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
}
