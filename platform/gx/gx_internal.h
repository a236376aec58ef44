// Inside the graphics host: the whole hardware state and the stages of the
// pipeline (vertex assembly, transform, clipping, rasterising, combining,
// pixel engine). Not for engine code.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/gx/gx_record.h"

namespace gxh {

constexpr int kEfbWidth = 640;
constexpr int kEfbHeight = 576;
constexpr int kMaxStages = 16;
constexpr int kMaxTexCoords = 8;
constexpr int kMatrixWords = 256;  // matrix memory in rows of four floats (ids count rows)

struct AttrFmt {
  uint8_t count = 1, type = GX_F32, frac = 0;
};

struct TevStage {
  uint8_t texCoord = GX_TEXCOORD_NULL, texMap = GX_TEXMAP_NULL, channel = GX_COLOR_NULL;
  uint8_t colorIn[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
  uint8_t alphaIn[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
  uint8_t colorOp = GX_TEV_ADD, colorBias = GX_TB_ZERO, colorScale = GX_CS_SCALE_1, colorClamp = 1, colorOut = GX_TEVPREV;
  uint8_t alphaOp = GX_TEV_ADD, alphaBias = GX_TB_ZERO, alphaScale = GX_CS_SCALE_1, alphaClamp = 1, alphaOut = GX_TEVPREV;
  uint8_t kColorSel = GX_TEV_KCSEL_8_8, kAlphaSel = GX_TEV_KASEL_8_8;
  uint8_t rasSwap = GX_TEV_SWAP0, texSwap = GX_TEV_SWAP0;
  uint8_t indirect = 0;  // 0: direct (the only kind the host draws)
};

struct ChanCtrl {
  uint8_t enable = 0, ambSrc = GX_SRC_REG, matSrc = GX_SRC_VTX, diffFn = GX_DF_NONE, attnFn = GX_AF_NONE;
  uint32_t lightMask = 0;
};

struct TexGen {
  uint8_t func = GX_TG_MTX2x4, src = GX_TG_TEX0, normalize = 0;
  uint32_t mtx = GX_IDENTITY, postMtx = GX_PTIDENTITY;
};

struct Light {
  float color[4] = {0, 0, 0, 0};  // 0-255
  float a[3] = {1, 0, 0}, k[3] = {1, 0, 0};
  float pos[3] = {0, 0, 0}, dir[3] = {0, 0, -1};
};

// A texture decoded once when it is loaded: every level as linear RGBA bytes.
struct TexMap {
  bool valid = false;
  std::shared_ptr<const std::vector<uint32_t>> texels;  // all levels, one after another
  int levels = 0;
  int width[12] = {}, height[12] = {};
  uint32_t offset[12] = {};
  int wmask[12] = {}, hmask[12] = {};  // size − 1 for power-of-two sizes, else 0
  uint8_t wrapS = GX_CLAMP, wrapT = GX_CLAMP, minFilter = GX_LINEAR, magFilter = GX_LINEAR;
  float minLod = 0, maxLod = 0, lodBias = 0;

  /// On a single level a mip filter reads that level alone: it is plain bilinear or nearest.
  static uint8_t oneLevel(uint8_t filter) {
    return filter == GX_LINEAR || filter == GX_LIN_MIP_NEAR || filter == GX_LIN_MIP_LIN ? GX_LINEAR : GX_NEAR;
  }
  /// Whether the level of detail can change what a sample reads.
  bool needsLod() const { return levels > 1 || oneLevel(minFilter) != oneLevel(magFilter); }
};

struct State {
  // vertex formats
  uint8_t vtxDesc[GX_VA_MAX_ATTR] = {};
  AttrFmt fmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
  const uint8_t* arrayBase[GX_VA_MAX_ATTR] = {};
  uint32_t arrayStride[GX_VA_MAX_ATTR] = {};
  // transform
  float posMtx[kMatrixWords][4] = {};   // position and texture matrices by row id
  float nrmMtx[kMatrixWords][3] = {};   // normal matrices by position-matrix id
  float postMtx[kMatrixWords][4] = {};  // post-transform (dual) texture matrices, ids from 64
  uint32_t currentPosMtx = 0;
  uint32_t currentTexMtx[kMaxTexCoords] = {GX_IDENTITY, GX_IDENTITY, GX_IDENTITY, GX_IDENTITY,
                                           GX_IDENTITY, GX_IDENTITY, GX_IDENTITY, GX_IDENTITY};
  float proj[4][4] = {};
  uint8_t projType = GX_PERSPECTIVE;
  float vpLeft = 0, vpTop = 0, vpWidth = 640, vpHeight = 480, vpNear = 0, vpFar = 1;
  int scLeft = 0, scTop = 0, scRight = 640, scBottom = 480;  // scissor, right and bottom exclusive
  uint8_t cullMode = GX_CULL_BACK;
  uint8_t lineWidth = 6, pointSize = 6;  // in sixths of a pixel
  // lighting
  uint8_t numChans = 1;  // one channel of vertex colours until the lighting sets its own
  ChanCtrl chan[4];  // COLOR0, COLOR1, ALPHA0, ALPHA1
  GXColor ambColor[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  GXColor matColor[2] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
  Light lights[8];
  // texture coordinates and textures
  uint8_t numTexGens = 1;
  TexGen texGen[kMaxTexCoords];
  TexMap texMap[GX_MAX_TEXMAP];
  GXTlutObj tlut[GX_MAX_TLUT] = {};
  // combiner
  uint8_t numTevStages = 1;
  TevStage tev[kMaxStages];
  int16_t tevReg[4][4] = {};  // PREV, REG0-2 as r, g, b, a (10-bit signed)
  GXColor kColor[4] = {};
  uint8_t swapTable[GX_MAX_TEVSWAP][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
  // indirect texturing (kept, not drawn)
  uint8_t numIndStages = 0;
  uint8_t indTexCoord[GX_MAX_INDTEXSTAGE] = {GX_TEXCOORD_NULL, GX_TEXCOORD_NULL, GX_TEXCOORD_NULL, GX_TEXCOORD_NULL};
  uint8_t indTexMap[GX_MAX_INDTEXSTAGE] = {GX_TEXMAP_NULL, GX_TEXMAP_NULL, GX_TEXMAP_NULL, GX_TEXMAP_NULL};
  // pixel engine
  uint8_t alphaComp[2] = {GX_ALWAYS, GX_ALWAYS}, alphaRef[2] = {0, 0}, alphaOp = GX_AOP_AND;
  uint8_t zEnable = 1, zFunc = GX_LEQUAL, zUpdate = 1, zBeforeTex = 1;
  uint8_t blendType = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO, logicOp = GX_LO_COPY;
  uint8_t colorUpdate = 1, alphaUpdate = 1, dstAlphaEnable = 0, dstAlpha = 0;
  uint8_t pixelFmt = GX_PF_RGBA6_Z24;
  uint8_t fogType = GX_FOG_NONE;
  float fogStart = 0, fogEnd = 0, fogNear = 0, fogFar = 0;
  GXColor fogColor = {0, 0, 0, 0};
  uint8_t fogRangeAdj = 0;
  uint16_t fogRangeCenter = 320;
  uint16_t fogRangeTable[10] = {256, 256, 256, 256, 256, 256, 256, 256, 256, 256};
  // copies
  GXColor copyClearColor = {0, 0, 0, 0};
  uint32_t copyClearZ = 0xFFFFFF;
  int copySrc[4] = {0, 0, 640, 480};
  int dispDstWidth = 640, dispDstHeight = 480;
  float dispYScale = 1.0f;
  int texCopySrc[4] = {0, 0, 0, 0};
  int texCopyDst[2] = {0, 0};
  uint32_t texCopyFmt = GX_TF_RGBA8;
  uint8_t texCopyMip = 0;
  // synchronisation and counters
  uint16_t drawSync = 0;
  uint32_t xfCount = 0, rasCount = 0;
};

extern State g;

// The embedded frame buffer: colour as RGBA bytes in a little-endian word, depth 24-bit.
extern uint32_t efbColor[kEfbWidth * kEfbHeight];
extern uint32_t efbDepth[kEfbWidth * kEfbHeight];

// A vertex after transform, lighting and texture-coordinate generation, then
// its place on the screen.
struct ProcVertex {
  float clip[4];
  float color[2][4];  // 0-255
  float tex[kMaxTexCoords][3];
  // Set by prepareVertex, or when the rasteriser places a clipped vertex.
  int64_t x, y;     // 1/16 pixel
  float fx, fy;     // the same in pixels
  double z;         // 0 to 16777215
  float invW;
  uint8_t outside;  // the clip planes it lies outside of, a bit each
  bool onScreen;    // inside every plane and placed (a NaN or a far position is not)
  uint8_t texSet = kMaxTexCoords;  // coordinates from this one on are (0, 0, 1)
};
// The floats at the start of a vertex that clipping interpolates.
constexpr int kVaryingFloats = 4 + 2 * 4 + kMaxTexCoords * 3;

/// Finds which clip planes a processed vertex lies outside of and, inside them all, its
/// screen position: once a vertex, for every triangle that shares it.
void prepareVertex(ProcVertex& v);
/// Draws one triangle of prepared vertices (clip space, any orientation: culling happens here).
void drawTriangle(const ProcVertex& a, const ProcVertex& b, const ProcVertex& c);
/// Draws a line or a point as a screen-aligned quad of the set width.
void drawLine(const ProcVertex& a, const ProcVertex& b);
void drawPoint(const ProcVertex& a);
/// Clears the EFB rectangle to the colour and depth, honouring the update switches.
void clearRect(int left, int top, int width, int height, GXColor color, uint32_t z);
/// True between GXBeginDisplayList and GXEndDisplayList: vertex data goes into the list.
extern bool dlRecording;
/// Appends one byte to the display list being recorded.
void dlPut(uint8_t byte);
/// Draws one primitive of a display list (opcode, vertex count, big-endian vertex data of avail
/// bytes) with the current descriptor and formats; returns the bytes it used, 0 when they ran out.
size_t replayPrimitive(uint8_t opcode, uint16_t count, const uint8_t* data, size_t avail);

/// The combiner's needs (what the stages read) are up to date.
extern bool rasterNeedsValid;
/// The next triangle takes a new pixel-state snapshot.
extern bool rasterStateDirty;
/// Marks the pixel state changed: the next triangle takes a new snapshot (and the combiner's needs).
/// Inline: every combiner and texture set-up calls it.
inline void invalidateRasterCache() {
  rasterNeedsValid = false;
  rasterStateDirty = true;
}
/// Draws every queued triangle (before anything reads or writes the EFB directly).
void flushRaster();
/// Drops queued triangles (at GXInit).
void discardRaster();
/// Threads that draw queued triangles, each taking tiles of the screen.
void setRasterThreads(int n);
/// The threads the rasteriser draws on (chosen at the first call); copies share their work out on as many.
int rasterThreads();
/// Drops the decoded textures read from bytes in [data, data + bytes): a copy has written there.
void invalidateTexturesIn(const void* data, size_t bytes);
/// Keeps the texels a copy to a texture wrote as the decoded form of the bytes it left at data (one level of
/// width × height in format), so that loading them decodes nothing.
void keepCopiedTexture(const void* data, uint32_t format, int width, int height, std::vector<uint8_t> source,
                       std::shared_ptr<const std::vector<uint32_t>> texels);

}  // namespace gxh
