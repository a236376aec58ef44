// The console's graphics library as the engine sees it, drawn by a software
// rasteriser into an embedded frame buffer (EFB) of the host's own, copied to
// the external frame buffer (XFB, YUV 4:2:2) that the video host shows.
// Commands take effect at once; the FIFO memory given to GXInit is not used.
#pragma once
#include <cstdint>

typedef uint8_t GXBool;
#define GX_FALSE 0
#define GX_TRUE 1
#define GX_DISABLE 0
#define GX_ENABLE 1

typedef float Mtx[3][4];
typedef float Mtx44[4][4];
typedef float (*MtxPtr)[4];

struct GXColor {
  uint8_t r, g, b, a;
};
struct GXColorS10 {
  int16_t r, g, b, a;
};

struct GXFifoObj {
  void* base;
  uint32_t size;
};

// --- render modes (video timing and frame-buffer geometry) ---
struct _GXRenderModeObj {
  uint32_t viTVmode;       // VI_TVMODE_… (platform/vi/vi.h)
  uint16_t fbWidth;        // frame-buffer width in pixels
  uint16_t efbHeight;      // embedded-frame-buffer height in lines
  uint16_t xfbHeight;      // external-frame-buffer height in lines
  uint16_t viXOrigin;      // picture position on the TV
  uint16_t viYOrigin;
  uint16_t viWidth;        // picture size on the TV
  uint16_t viHeight;
  uint32_t xFBmode;        // VI_XFBMODE_SF or VI_XFBMODE_DF
  uint8_t field_rendering;
  uint8_t aa;
  uint8_t sample_pattern[12][2];
  uint8_t vfilter[7];
};
typedef _GXRenderModeObj GXRenderModeObj;

extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480IntAa;
extern GXRenderModeObj GXNtsc480Prog;
extern GXRenderModeObj GXPal528IntDf;
extern GXRenderModeObj GXPal524IntAa;
extern GXRenderModeObj GXMpal480IntDf;
extern GXRenderModeObj GXMpal480IntAa;
extern GXRenderModeObj GXEurgb60Hz480IntDf;
extern GXRenderModeObj GXEurgb60Hz480IntAa;

// --- enumerations ---
enum GXPrimitive {
  GX_QUADS = 0x80,
  GX_TRIANGLES = 0x90,
  GX_TRIANGLESTRIP = 0x98,
  GX_TRIANGLEFAN = 0xA0,
  GX_LINES = 0xA8,
  GX_LINESTRIP = 0xB0,
  GX_POINTS = 0xB8,
};

enum GXVtxFmt { GX_VTXFMT0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3, GX_VTXFMT4, GX_VTXFMT5, GX_VTXFMT6, GX_VTXFMT7, GX_MAX_VTXFMT };

enum GXAttr {
  GX_VA_PNMTXIDX = 0,
  GX_VA_TEX0MTXIDX,
  GX_VA_TEX1MTXIDX,
  GX_VA_TEX2MTXIDX,
  GX_VA_TEX3MTXIDX,
  GX_VA_TEX4MTXIDX,
  GX_VA_TEX5MTXIDX,
  GX_VA_TEX6MTXIDX,
  GX_VA_TEX7MTXIDX,
  GX_VA_POS = 9,
  GX_VA_NRM,
  GX_VA_CLR0,
  GX_VA_CLR1,
  GX_VA_TEX0,
  GX_VA_TEX1,
  GX_VA_TEX2,
  GX_VA_TEX3,
  GX_VA_TEX4,
  GX_VA_TEX5,
  GX_VA_TEX6,
  GX_VA_TEX7,
  GX_POS_MTX_ARRAY = 21,  // matrix arrays for the indexed matrix loads
  GX_NRM_MTX_ARRAY = 22,
  GX_TEX_MTX_ARRAY = 23,
  GX_VA_NBT = 25,
  GX_VA_MAX_ATTR = 26,
  GX_VA_NULL = 0xFF,
};

enum GXAttrType { GX_NONE = 0, GX_DIRECT, GX_INDEX8, GX_INDEX16 };

enum GXCompCnt {
  GX_POS_XY = 0,
  GX_POS_XYZ = 1,
  GX_NRM_XYZ = 0,
  GX_NRM_NBT = 1,
  GX_NRM_NBT3 = 2,
  GX_CLR_RGB = 0,
  GX_CLR_RGBA = 1,
  GX_TEX_S = 0,
  GX_TEX_ST = 1,
};

enum GXCompType {
  GX_U8 = 0,
  GX_S8 = 1,
  GX_U16 = 2,
  GX_S16 = 3,
  GX_F32 = 4,
  GX_RGB565 = 0,
  GX_RGB8 = 1,
  GX_RGBX8 = 2,
  GX_RGBA4 = 3,
  GX_RGBA6 = 4,
  GX_RGBA8 = 5,
};

enum GXPosNrmMtx {
  GX_PNMTX0 = 0, GX_PNMTX1 = 3, GX_PNMTX2 = 6, GX_PNMTX3 = 9, GX_PNMTX4 = 12,
  GX_PNMTX5 = 15, GX_PNMTX6 = 18, GX_PNMTX7 = 21, GX_PNMTX8 = 24, GX_PNMTX9 = 27,
};
enum GXTexMtx {
  GX_TEXMTX0 = 30, GX_TEXMTX1 = 33, GX_TEXMTX2 = 36, GX_TEXMTX3 = 39, GX_TEXMTX4 = 42,
  GX_TEXMTX5 = 45, GX_TEXMTX6 = 48, GX_TEXMTX7 = 51, GX_TEXMTX8 = 54, GX_TEXMTX9 = 57,
  GX_IDENTITY = 60,
};
enum GXPTTexMtx { GX_PTTEXMTX0 = 64, GX_PTIDENTITY = 125 };
enum GXTexMtxType { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };

enum GXProjectionType { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 };
enum GXCullMode { GX_CULL_NONE = 0, GX_CULL_FRONT, GX_CULL_BACK, GX_CULL_ALL };
enum GXCompare { GX_NEVER = 0, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS };
enum GXAlphaOp { GX_AOP_AND = 0, GX_AOP_OR, GX_AOP_XOR, GX_AOP_XNOR };
enum GXBlendMode { GX_BM_NONE = 0, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_SUBTRACT };
enum GXBlendFactor {
  GX_BL_ZERO = 0,
  GX_BL_ONE,
  GX_BL_SRCCLR,  // as destination factor: the source colour
  GX_BL_INVSRCCLR,
  GX_BL_SRCALPHA,
  GX_BL_INVSRCALPHA,
  GX_BL_DSTALPHA,
  GX_BL_INVDSTALPHA,
  GX_BL_DSTCLR = GX_BL_SRCCLR,  // as source factor: the destination colour
  GX_BL_INVDSTCLR = GX_BL_INVSRCCLR,
};
enum GXLogicOp {
  GX_LO_CLEAR = 0, GX_LO_AND, GX_LO_REVAND, GX_LO_COPY, GX_LO_INVAND, GX_LO_NOOP, GX_LO_XOR, GX_LO_OR,
  GX_LO_NOR, GX_LO_EQUIV, GX_LO_INV, GX_LO_REVOR, GX_LO_INVCOPY, GX_LO_INVOR, GX_LO_NAND, GX_LO_SET,
};

enum GXPixelFmt { GX_PF_RGB8_Z24 = 0, GX_PF_RGBA6_Z24, GX_PF_RGB565_Z16, GX_PF_Z24, GX_PF_Y8, GX_PF_U8, GX_PF_V8, GX_PF_YUV420 };
enum GXZFmt16 { GX_ZC_LINEAR = 0, GX_ZC_NEAR, GX_ZC_MID, GX_ZC_FAR };

enum GXTevStageID {
  GX_TEVSTAGE0 = 0, GX_TEVSTAGE1, GX_TEVSTAGE2, GX_TEVSTAGE3, GX_TEVSTAGE4, GX_TEVSTAGE5, GX_TEVSTAGE6, GX_TEVSTAGE7,
  GX_TEVSTAGE8, GX_TEVSTAGE9, GX_TEVSTAGE10, GX_TEVSTAGE11, GX_TEVSTAGE12, GX_TEVSTAGE13, GX_TEVSTAGE14, GX_TEVSTAGE15,
  GX_MAX_TEVSTAGE,
};
/// The four swap tables a stage picks its rasterised and texture channel orders from.
enum GXTevSwapSel { GX_TEV_SWAP0 = 0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3, GX_MAX_TEVSWAP };
enum GXTevColorChan { GX_CH_RED = 0, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA };
enum GXIndTexStageID { GX_INDTEXSTAGE0 = 0, GX_INDTEXSTAGE1, GX_INDTEXSTAGE2, GX_INDTEXSTAGE3, GX_MAX_INDTEXSTAGE };
enum GXTexCoordID {
  GX_TEXCOORD0 = 0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3, GX_TEXCOORD4, GX_TEXCOORD5, GX_TEXCOORD6, GX_TEXCOORD7,
  GX_MAX_TEXCOORD, GX_TEXCOORD_NULL = 0xFF,
};
enum GXTexMapID {
  GX_TEXMAP0 = 0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP3, GX_TEXMAP4, GX_TEXMAP5, GX_TEXMAP6, GX_TEXMAP7,
  GX_MAX_TEXMAP, GX_TEXMAP_NULL = 0xFF, GX_TEX_DISABLE = 0x100,
};
enum GXChannelID {
  GX_COLOR0 = 0, GX_COLOR1, GX_ALPHA0, GX_ALPHA1, GX_COLOR0A0, GX_COLOR1A1, GX_COLOR_ZERO, GX_ALPHA_BUMP, GX_ALPHA_BUMPN,
  GX_COLOR_NULL = 0xFF,
};
enum GXTevMode { GX_MODULATE = 0, GX_DECAL, GX_BLEND, GX_REPLACE, GX_PASSCLR };
enum GXTevColorArg {
  GX_CC_CPREV = 0, GX_CC_APREV, GX_CC_C0, GX_CC_A0, GX_CC_C1, GX_CC_A1, GX_CC_C2, GX_CC_A2,
  GX_CC_TEXC, GX_CC_TEXA, GX_CC_RASC, GX_CC_RASA, GX_CC_ONE, GX_CC_HALF, GX_CC_KONST, GX_CC_ZERO,
};
enum GXTevAlphaArg { GX_CA_APREV = 0, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO };
enum GXTevOp {
  GX_TEV_ADD = 0,
  GX_TEV_SUB = 1,
  GX_TEV_COMP_R8_GT = 8,
  GX_TEV_COMP_R8_EQ,
  GX_TEV_COMP_GR16_GT,
  GX_TEV_COMP_GR16_EQ,
  GX_TEV_COMP_BGR24_GT,
  GX_TEV_COMP_BGR24_EQ,
  GX_TEV_COMP_RGB8_GT,
  GX_TEV_COMP_RGB8_EQ,
  GX_TEV_COMP_A8_GT = GX_TEV_COMP_RGB8_GT,
  GX_TEV_COMP_A8_EQ = GX_TEV_COMP_RGB8_EQ,
};
enum GXTevBias { GX_TB_ZERO = 0, GX_TB_ADDHALF, GX_TB_SUBHALF };
enum GXTevScale { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2, GX_CS_SCALE_4, GX_CS_DIVIDE_2 };
enum GXTevRegID { GX_TEVPREV = 0, GX_TEVREG0, GX_TEVREG1, GX_TEVREG2 };
enum GXTevKColorID { GX_KCOLOR0 = 0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 };
enum GXTevKColorSel {
  GX_TEV_KCSEL_8_8 = 0, GX_TEV_KCSEL_7_8, GX_TEV_KCSEL_6_8, GX_TEV_KCSEL_5_8, GX_TEV_KCSEL_4_8, GX_TEV_KCSEL_3_8,
  GX_TEV_KCSEL_2_8, GX_TEV_KCSEL_1_8,
  GX_TEV_KCSEL_1 = GX_TEV_KCSEL_8_8,
  GX_TEV_KCSEL_K0 = 12, GX_TEV_KCSEL_K1, GX_TEV_KCSEL_K2, GX_TEV_KCSEL_K3,
  GX_TEV_KCSEL_K0_R = 16, GX_TEV_KCSEL_K1_R, GX_TEV_KCSEL_K2_R, GX_TEV_KCSEL_K3_R,
  GX_TEV_KCSEL_K0_G, GX_TEV_KCSEL_K1_G, GX_TEV_KCSEL_K2_G, GX_TEV_KCSEL_K3_G,
  GX_TEV_KCSEL_K0_B, GX_TEV_KCSEL_K1_B, GX_TEV_KCSEL_K2_B, GX_TEV_KCSEL_K3_B,
  GX_TEV_KCSEL_K0_A, GX_TEV_KCSEL_K1_A, GX_TEV_KCSEL_K2_A, GX_TEV_KCSEL_K3_A,
};
enum GXTevKAlphaSel {
  GX_TEV_KASEL_8_8 = 0, GX_TEV_KASEL_7_8, GX_TEV_KASEL_6_8, GX_TEV_KASEL_5_8, GX_TEV_KASEL_4_8, GX_TEV_KASEL_3_8,
  GX_TEV_KASEL_2_8, GX_TEV_KASEL_1_8,
  GX_TEV_KASEL_1 = GX_TEV_KASEL_8_8,
  GX_TEV_KASEL_K0_R = 16, GX_TEV_KASEL_K1_R, GX_TEV_KASEL_K2_R, GX_TEV_KASEL_K3_R,
  GX_TEV_KASEL_K0_G, GX_TEV_KASEL_K1_G, GX_TEV_KASEL_K2_G, GX_TEV_KASEL_K3_G,
  GX_TEV_KASEL_K0_B, GX_TEV_KASEL_K1_B, GX_TEV_KASEL_K2_B, GX_TEV_KASEL_K3_B,
  GX_TEV_KASEL_K0_A, GX_TEV_KASEL_K1_A, GX_TEV_KASEL_K2_A, GX_TEV_KASEL_K3_A,
};

enum GXTexGenType { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4, GX_TG_BUMP0, GX_TG_SRTG = 10 };
enum GXTexGenSrc {
  GX_TG_POS = 0, GX_TG_NRM, GX_TG_BINRM, GX_TG_TANGENT,
  GX_TG_TEX0, GX_TG_TEX1, GX_TG_TEX2, GX_TG_TEX3, GX_TG_TEX4, GX_TG_TEX5, GX_TG_TEX6, GX_TG_TEX7,
  GX_TG_TEXCOORD0, GX_TG_TEXCOORD1, GX_TG_TEXCOORD2, GX_TG_TEXCOORD3, GX_TG_TEXCOORD4, GX_TG_TEXCOORD5, GX_TG_TEXCOORD6,
  GX_TG_COLOR0, GX_TG_COLOR1,
};

enum GXTexFmt {
  GX_TF_I4 = 0x0, GX_TF_I8 = 0x1, GX_TF_IA4 = 0x2, GX_TF_IA8 = 0x3, GX_TF_RGB565 = 0x4, GX_TF_RGB5A3 = 0x5,
  GX_TF_RGBA8 = 0x6, GX_TF_CMPR = 0xE,
  GX_TF_Z8 = 0x11, GX_TF_Z16 = 0x13, GX_TF_Z24X8 = 0x16,
  // copy-only formats (GXSetTexCopyDst)
  GX_CTF_R4 = 0x20, GX_CTF_RA4 = 0x22, GX_CTF_RA8 = 0x23, GX_CTF_A8 = 0x27, GX_CTF_R8 = 0x28, GX_CTF_G8 = 0x29,
  GX_CTF_B8 = 0x2A, GX_CTF_RG8 = 0x2B, GX_CTF_GB8 = 0x2C,
};
enum GXCITexFmt { GX_TF_C4 = 0x8, GX_TF_C8 = 0x9, GX_TF_C14X2 = 0xA };
enum GXTexWrapMode { GX_CLAMP = 0, GX_REPEAT, GX_MIRROR };
enum GXTexFilter { GX_NEAR = 0, GX_LINEAR, GX_NEAR_MIP_NEAR, GX_LIN_MIP_NEAR, GX_NEAR_MIP_LIN, GX_LIN_MIP_LIN };
enum GXAnisotropy { GX_ANISO_1 = 0, GX_ANISO_2, GX_ANISO_4 };
enum GXTlutFmt { GX_TL_IA8 = 0, GX_TL_RGB565, GX_TL_RGB5A3 };
enum GXTlut { GX_TLUT0 = 0, GX_TLUT15 = 15, GX_MAX_TLUT = 16 };
enum GXZTexOp { GX_ZT_DISABLE = 0, GX_ZT_ADD, GX_ZT_REPLACE };

enum GXColorSrc { GX_SRC_REG = 0, GX_SRC_VTX };
enum GXDiffuseFn { GX_DF_NONE = 0, GX_DF_SIGN, GX_DF_CLAMP };
enum GXAttnFn { GX_AF_SPEC = 0, GX_AF_SPOT, GX_AF_NONE };
enum GXLightID {
  GX_LIGHT_NULL = 0, GX_LIGHT0 = 0x01, GX_LIGHT1 = 0x02, GX_LIGHT2 = 0x04, GX_LIGHT3 = 0x08,
  GX_LIGHT4 = 0x10, GX_LIGHT5 = 0x20, GX_LIGHT6 = 0x40, GX_LIGHT7 = 0x80,
};

enum GXFogType { GX_FOG_NONE = 0, GX_FOG_LIN = 2, GX_FOG_EXP = 4, GX_FOG_EXP2 = 5, GX_FOG_REVEXP = 6, GX_FOG_REVEXP2 = 7 };

enum GXPerf0 { GX_PERF0_NONE = 0x23 };
enum GXPerf1 { GX_PERF1_NONE = 0x16 };

// --- objects initialised by the caller and loaded into the hardware ---
struct GXTexObj {
  const void* data;
  uint16_t width, height;
  uint8_t format;  // GXTexFmt or GXCITexFmt
  uint8_t wrapS, wrapT, mipmap;
  uint8_t minFilter, magFilter, edgeLod, biasClamp, anisotropy, tlut;
  uint8_t isCI, maxLevel;
  float minLod, maxLod, lodBias;
};
struct GXTlutObj {
  const void* data;
  uint16_t entries;
  uint8_t format;
};
struct GXLightObj {
  GXColor color;
  float a0, a1, a2, k0, k1, k2;
  float pos[3];
  float dir[3];
};

// --- start-up and synchronisation ---
/// Resets the whole graphics state; returns the FIFO object (the memory is kept, not used).
GXFifoObj* GXInit(void* base, uint32_t size);
void GXFlush();
/// Waits until everything issued has been drawn (immediate in this host).
void GXDrawDone();
/// Sets the draw-synchronisation token that GXReadDrawSync reports once reached.
void GXSetDrawSync(uint16_t token);
uint16_t GXReadDrawSync();
void GXPixModeSync();
void GXInvalidateVtxCache();
void GXInvalidateTexAll();
void GXSetGPMetric(GXPerf0 perf0, GXPerf1 perf1);
/// Transform and rasteriser activity counters (they advance with every primitive drawn).
void GXReadXfRasMetric(uint32_t* xfWaitIn, uint32_t* xfWaitOut, uint32_t* rasBusy, uint32_t* clocks);
void GXGetGPStatus(GXBool* overhi, GXBool* underlow, GXBool* readIdle, GXBool* cmdIdle, GXBool* brkpt);
/// A raw pixel-engine (BP) register load written into the command stream.
void GXWriteBPCommand(uint32_t value);
/// A raw transform-unit (XF) register load written into the command stream.
void GXWriteXFCommand(uint16_t reg, uint32_t value);

// --- vertex formats and vertex data ---
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt count, GXCompType type, uint8_t frac);
/// Array of an indexed attribute: base address and stride in bytes.
void GXSetArray(GXAttr attr, const void* base, uint8_t stride);
void GXBegin(GXPrimitive type, GXVtxFmt fmt, uint16_t count);
void GXEnd();
void GXPosition3f32(float x, float y, float z);
void GXPosition2f32(float x, float y);
void GXPosition3s16(int16_t x, int16_t y, int16_t z);
void GXPosition2s16(int16_t x, int16_t y);
void GXPosition3s8(int8_t x, int8_t y, int8_t z);
void GXPosition1x16(uint16_t index);
void GXPosition1x8(uint8_t index);
void GXNormal3f32(float x, float y, float z);
void GXNormal3s16(int16_t x, int16_t y, int16_t z);
void GXNormal3s8(int8_t x, int8_t y, int8_t z);
void GXNormal1x16(uint16_t index);
void GXNormal1x8(uint8_t index);
void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void GXColor3u8(uint8_t r, uint8_t g, uint8_t b);
void GXColor1u32(uint32_t rgba);
void GXColor1x16(uint16_t index);
void GXColor1x8(uint8_t index);
void GXTexCoord2f32(float s, float t);
void GXTexCoord2s16(int16_t s, int16_t t);
void GXTexCoord2u8(uint8_t s, uint8_t t);
void GXTexCoord1x16(uint16_t index);
void GXTexCoord1x8(uint8_t index);
void GXMatrixIndex1u8(uint8_t index);

// --- display lists ---
/// Vertex data from here on goes into list (size bytes, a multiple of 32) instead of being drawn.
void GXBeginDisplayList(void* list, uint32_t size);
/// Ends recording; the list's size in bytes (padded to 32), 0 when it did not fit.
uint32_t GXEndDisplayList();
/// Draws the primitives of a display list of nbytes bytes.
void GXCallDisplayList(const void* list, uint32_t nbytes);

// --- transform ---
/// Loads a projection: m is row-major for column vectors (clip = m · eye).
void GXSetProjection(const Mtx44 m, GXProjectionType type);
void GXLoadPosMtxImm(const Mtx m, uint32_t id);
/// Loads the 3×3 part of m as the normal matrix of slot id.
void GXLoadNrmMtxImm(const Mtx m, uint32_t id);
void GXSetCurrentMtx(uint32_t id);
void GXLoadTexMtxImm(const Mtx m, uint32_t id, GXTexMtxType type);
/// Loads entry index of the GX_POS_MTX_ARRAY array (a 3×4 matrix) as the position matrix of slot id.
void GXLoadPosMtxIndx(uint16_t index, uint32_t id);
/// Loads entry index of the GX_NRM_MTX_ARRAY array (a 3×3 matrix) as the normal matrix of slot id.
void GXLoadNrmMtxIndx3x3(uint16_t index, uint32_t id);
/// Loads entry index of the GX_TEX_MTX_ARRAY array as the texture matrix id.
void GXLoadTexMtxIndx(uint16_t index, uint32_t id, GXTexMtxType type);
void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ);
/// As GXSetViewport, shifted half a line down when field is 0.
void GXSetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ, uint32_t field);
void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height);
void GXSetCullMode(GXCullMode mode);
void GXSetLineWidth(uint8_t width, uint32_t texOffsets);
void GXSetPointSize(uint8_t size, uint32_t texOffsets);

// --- colour channels and lights ---
void GXSetNumChans(uint8_t count);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, uint32_t lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXInitLightColor(GXLightObj* light, GXColor color);
void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1, float k2);
void GXInitLightPos(GXLightObj* light, float x, float y, float z);
void GXInitLightDir(GXLightObj* light, float x, float y, float z);
void GXInitSpecularDir(GXLightObj* light, float x, float y, float z);
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);

// --- texture coordinates and textures ---
void GXSetNumTexGens(uint8_t count);
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx);
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx, GXBool normalize,
                       uint32_t postMtx);
void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjCI(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, uint32_t tlut);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, float minLod, float maxLod,
                     float lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy aniso);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT);
GXTexWrapMode GXGetTexObjWrapS(const GXTexObj* obj);
GXTexWrapMode GXGetTexObjWrapT(const GXTexObj* obj);
/// Decodes the texture into the map's texel cache (the host's upload).
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);
void GXInitTlutObj(GXTlutObj* obj, const void* table, GXTlutFmt format, uint16_t entries);
void GXLoadTlut(const GXTlutObj* obj, uint32_t tlut);
/// Bytes of a texture of the format with the given levels (tiled layout).
uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap, uint8_t maxLod);
void GXSetZTexture(GXZTexOp op, GXTexFmt format, uint32_t bias);

// --- texture combiner (TEV) ---
void GXSetNumTevStages(uint8_t count);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID color);
/// One of the preset combinations for the stage (modulate, decal, blend, replace, pass colour).
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out);
void GXSetTevColor(GXTevRegID reg, GXColor color);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID reg, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
/// The swap tables the stage reads its rasterised colour and its texture colour through.
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
/// Swap table `table`: the source channel of each of red, green, blue and alpha (identity: 0, 1, 2, 3).
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha);

// --- indirect texturing ---
// The host draws no indirect texture lookups: every stage is direct. These keep the state the calls give.
void GXSetNumIndStages(uint8_t count);
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map);
/// The stage takes its texture coordinates unchanged.
void GXSetTevDirect(GXTevStageID stage);

// --- pixel engine ---
void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1);
void GXSetZMode(GXBool compare, GXCompare func, GXBool update);
/// Depth test before texturing (1) or after the combiner and alpha test (0).
void GXSetZCompLoc(GXBool beforeTex);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetColorUpdate(GXBool update);
void GXSetAlphaUpdate(GXBool update);
void GXSetDstAlpha(GXBool enable, uint8_t alpha);
void GXSetDither(GXBool dither);
void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 zFormat);
void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color);
/// Range fog: the eye distance grows with the horizontal distance from the centre column.
struct GXFogAdjTable {
  uint16_t r[10];  // distance factors (8.8 fixed) for ten steps from the centre to the edge
};
/// Fills the table for a viewport of width pixels under projection (row-major, column vectors).
void GXInitFogAdjTable(GXFogAdjTable* table, uint16_t width, const Mtx44 projection);
void GXSetFogRangeAdj(GXBool enable, uint16_t center, const GXFogAdjTable* table);
void GXSetFieldMode(GXBool field, GXBool halfAspect);

// --- copies out of the EFB ---
void GXSetCopyClear(GXColor color, uint32_t z);
void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
void GXSetDispCopyDst(uint16_t width, uint16_t height);
/// Sets the vertical scale of the display copy; returns the number of XFB lines it gives.
uint32_t GXSetDispCopyYScale(float scale);
void GXSetDispCopyGamma(uint32_t gamma);
void GXSetCopyFilter(GXBool aa, const uint8_t samplePattern[12][2], GXBool vf, const uint8_t vfilter[7]);
/// Copies the EFB source rectangle to an XFB (YUV 4:2:2, 2 bytes a pixel); with clear, clears the EFB.
void GXCopyDisp(void* dest, GXBool clear);
void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap);
/// Copies the EFB source rectangle into a texture in the tiled layout of the copy format.
void GXCopyTex(void* dest, GXBool clear);
