// State-setting operations of the graphics host: they record their arguments
// in the hardware state that the pipeline reads.
#include <cmath>
#include <cstring>

#include "platform/gx/gx_host.h"
#include "platform/gx/gx_internal.h"
#include "platform/gx/gx_transform.h"

namespace gxh {
// One state shared by the functions here: the setters write it, and GXInit replaces it whole. A
// setting therefore stays in force for later draws until it is set again or GXInit runs.
State g;
// Aligned for the packed spans' whole-register moves.
alignas(64) uint32_t efbColor[kEfbWidth * kEfbHeight];
// Depth uses one 32-bit word per pixel and the same dimensions as the colour buffer. GXInit clears
// it to a value that fills just the low 24 bits.
alignas(64) uint32_t efbDepth[kEfbWidth * kEfbHeight];
}  // namespace gxh

using gxh::g;

namespace {
// The only fifo object. GXInit hands out its address, so a second GXInit returns the same pointer
// and overwrites the base and size seen through the first.
GXFifoObj fifo;

// Fills three consecutive rows from m on, so the caller must have rows m[0] to m[2] available.
void setIdentity34(float (*m)[4]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

// Two or three rows of a matrix: each count a copy of its own size, not a
// string move of a size known only at run time.
void copyRows(float (*to)[4], const float (*from)[4], bool threeRows) {
  // With two rows the third row of the target is left as it was, so each caller has to give it a
  // value itself.
  if (threeRows) std::memcpy(to, from, sizeof(float) * 12);
  else std::memcpy(to, from, sizeof(float) * 8);
}

// The default combination: the rasterised colour passes through.
void resetStage(gxh::TevStage& s) { s = gxh::TevStage(); }
}  // namespace

// Puts the whole host back to its starting state: matrices, combiner stages, texture generators,
// constants and both pixel buffers. The two calls on pending transform and raster work come first,
// before the state and the buffers they may relate to are overwritten.
GXFifoObj* GXInit(void* base, uint32_t size) {
  GX_RECORD("GXInit(%u)", size);
  gxh::invalidateTransform();
  gxh::discardRaster();
  g = gxh::State();
  // Matrix memory is addressed by row, and a 3x4 matrix takes three rows, so identities go at ids
  // 0, 3, 6 and so on. The bound keeps the last block inside the arrays; a tail of fewer than
  // three rows keeps what State() gave it.
  for (int id = 0; id + 2 < gxh::kMatrixWords; id += 3) {
    setIdentity34(&g.posMtx[id]);
    setIdentity34(&g.postMtx[id]);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) g.nrmMtx[id + r][c] = r == c ? 1.0f : 0.0f;
  }
  for (gxh::TevStage& s : g.tev) resetStage(s);
  // Stage 0 alone is wired to a texture coordinate, a map and a colour channel here; the other
  // stages keep the defaults of TevStage.
  g.tev[0].texCoord = GX_TEXCOORD0;
  g.tev[0].texMap = GX_TEXMAP0;
  g.tev[0].channel = GX_COLOR0A0;
  for (int i = 0; i < gxh::kMaxTexCoords; ++i) {
    // Each generator takes its own input coordinate: generator 2 reads GX_TG_TEX0 + 2. The other
    // generator fields keep their defaults.
    g.texGen[i].src = static_cast<uint8_t>(GX_TG_TEX0 + i);
  }
  for (int i = 0; i < 4; ++i) g.kColor[i] = {255, 255, 255, 255};
  std::memset(gxh::efbColor, 0, sizeof gxh::efbColor);
  // Depth starts at the largest 24-bit value. This needs a loop, since memset writes one repeated
  // byte and the top byte of each word has to be zero.
  for (uint32_t& z : gxh::efbDepth) z = 0xFFFFFF;
  gxh::invalidateRasterCache();
  fifo.base = base;
  fifo.size = size;
  return &fifo;
}

// Only logged. GXDrawDone and GXPixModeSync are the calls that go on to flush the rasteriser.
void GXFlush() { GX_RECORD("GXFlush()"); }
void GXDrawDone() {
  GX_RECORD("GXDrawDone()");
  gxh::flushRaster();
}
namespace {
// Kept outside the shared state, so GXInit does not reset it: once switched on, withholding lasts
// until hostGxWithholdDrawSync(false).
bool withholdDrawSync = false;
}
void hostGxWithholdDrawSync(bool on) { withholdDrawSync = on; }
// The token becomes readable at once, without waiting for earlier draws. While tokens are withheld
// the call is still logged, but GXReadDrawSync goes on returning the previous token, as a
// processor that never reaches the sync point would.
void GXSetDrawSync(uint16_t token) {
  GX_RECORD("GXSetDrawSync(0x%x)", token);
  if (!withholdDrawSync) g.drawSync = token;
}
uint16_t GXReadDrawSync() { return g.drawSync; }
void GXPixModeSync() {
  GX_RECORD("GXPixModeSync()");
  gxh::flushRaster();
}
void GXInvalidateVtxCache() { GX_RECORD("GXInvalidateVtxCache()"); }
void GXSetGPMetric(GXPerf0 perf0, GXPerf1 perf1) { GX_RECORD("GXSetGPMetric(0x%x, 0x%x)", perf0, perf1); }

// Any pointer may be null to skip that counter. Both transform waits return the same number, and
// the raster counter advances by one per call even if nobody asks for it: if it stood at 5,
// rasBusy and clocks both read 6.
void GXReadXfRasMetric(uint32_t* xfWaitIn, uint32_t* xfWaitOut, uint32_t* rasBusy, uint32_t* clocks) {
  // Work is done at once: the transform unit stands still between reads while the
  // rasteriser's clocks run on, as on an idle processor waiting for input.
  if (xfWaitIn) *xfWaitIn = g.xfCount;
  if (xfWaitOut) *xfWaitOut = g.xfCount;
  ++g.rasCount;
  if (rasBusy) *rasBusy = g.rasCount;
  if (clocks) *clocks = g.rasCount;
}

// Fixed answers describing a processor that has consumed all its input: idle, fifo below its low
// mark, no overflow and no breakpoint. Code that polls for idle therefore leaves its loop on the
// first read. Null pointers are skipped.
void GXGetGPStatus(GXBool* overhi, GXBool* underlow, GXBool* readIdle, GXBool* cmdIdle, GXBool* brkpt) {
  if (overhi) *overhi = GX_FALSE;
  if (underlow) *underlow = GX_TRUE;
  if (readIdle) *readIdle = GX_TRUE;
  if (cmdIdle) *cmdIdle = GX_TRUE;
  if (brkpt) *brkpt = GX_FALSE;
}

// Raw register writes are logged but not decoded, so they leave the shared state unchanged.
void GXWriteBPCommand(uint32_t value) { GX_RECORD("GXWriteBPCommand(0x%08x)", value); }
void GXWriteXFCommand(uint16_t reg, uint32_t value) { GX_RECORD("GXWriteXFCommand(0x%04x, 0x%08x)", reg, value); }

// --- vertex formats ---
void GXClearVtxDesc() {
  GX_RECORD("GXClearVtxDesc()");
  // Zero is GX_NONE, so every attribute is absent until GXSetVtxDesc turns it on. Formats and
  // array bases are kept.
  std::memset(g.vtxDesc, 0, sizeof g.vtxDesc);
}
// Logging comes before the range check here and in most setters, so the log holds the caller's raw
// arguments even when a call is ignored or its value clamped.
void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
  GX_RECORD("GXSetVtxDesc(%d, %d)", attr, type);
  if (attr < GX_VA_MAX_ATTR) g.vtxDesc[attr] = static_cast<uint8_t>(type);
}
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt count, GXCompType type, uint8_t frac) {
  GX_RECORD("GXSetVtxAttrFmt(%d, %d, %d, %d, %u)", fmt, attr, count, type, frac);
  if (fmt >= GX_MAX_VTXFMT || attr >= GX_VA_MAX_ATTR) return;
  g.fmt[fmt][attr] = {static_cast<uint8_t>(count), static_cast<uint8_t>(type), frac};
}
// Keeps the pointer, not the data: the array must stay alive for as long as indexed loads may read
// from it. The stride is in bytes.
void GXSetArray(GXAttr attr, const void* base, uint8_t stride) {
  GX_RECORD("GXSetArray(%d, %u)", attr, stride);
  if (attr >= GX_VA_MAX_ATTR) return;
  g.arrayBase[attr] = static_cast<const uint8_t*>(base);
  g.arrayStride[attr] = stride;
}

// --- transform ---
void GXSetProjection(const Mtx44 m, GXProjectionType type) {
  GX_RECORD("GXSetProjection(%g %g %g %g / %g %g %g %g / %g %g %g %g / %g %g %g %g, %d)", m[0][0], m[0][1], m[0][2],
            m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0], m[2][1], m[2][2], m[2][3], m[3][0], m[3][1], m[3][2],
            m[3][3], type);
  // The projection is the one setting here that invalidates both the transform and the raster
  // cache; other setters call at most one of the two.
  gxh::invalidateTransform();
  gxh::invalidateRasterCache();
  std::memcpy(g.proj, m, sizeof g.proj);
  g.projType = static_cast<uint8_t>(type);
}
// The id is a row number, not a matrix number: id 3 fills rows 3 to 5. A matrix whose third row
// would fall outside the memory is dropped whole rather than cut short.
void GXLoadPosMtxImm(const Mtx m, uint32_t id) {
  GX_RECORD("GXLoadPosMtxImm(%g %g %g %g / %g %g %g %g / %g %g %g %g, %u)", m[0][0], m[0][1], m[0][2], m[0][3],
            m[1][0], m[1][1], m[1][2], m[1][3], m[2][0], m[2][1], m[2][2], m[2][3], id);
  gxh::invalidateTransform();
  if (id + 2 >= gxh::kMatrixWords) return;
  std::memcpy(&g.posMtx[id], m, sizeof(float) * 12);
}
void GXLoadNrmMtxImm(const Mtx m, uint32_t id) {
  GX_RECORD("GXLoadNrmMtxImm(%g %g %g / %g %g %g / %g %g %g, %u)", m[0][0], m[0][1], m[0][2], m[1][0], m[1][1],
            m[1][2], m[2][0], m[2][1], m[2][2], id);
  if (id + 2 >= gxh::kMatrixWords) return;
  // Copied element by element because the source rows are four floats wide and the normal matrix
  // takes only the first three; the translation column is dropped.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.nrmMtx[id + r][c] = m[r][c];
}
namespace {
// An entry of a matrix array, or null when the array is not set.
const float* matrixEntry(GXAttr array, uint16_t index) {
  const uint8_t* base = g.arrayBase[array];
  if (!base) return nullptr;
  // The stride counts bytes, so the offset is added before the cast: index 3 with a stride of 48
  // lies 144 bytes in. The entry is read as floats in the host's own byte order.
  return reinterpret_cast<const float*>(base + size_t(index) * g.arrayStride[array]);
}
}  // namespace

// The entry is copied during the call, so changing the source array afterwards has no effect until
// the matrix is loaded again. With no array set, the matrix memory stays as it was.
void GXLoadPosMtxIndx(uint16_t index, uint32_t id) {
  GX_RECORD("GXLoadPosMtxIndx(%u, %u)", index, id);
  gxh::invalidateTransform();
  const float* m = matrixEntry(GX_POS_MTX_ARRAY, index);
  if (!m || id + 2 >= gxh::kMatrixWords) return;
  std::memcpy(&g.posMtx[id], m, sizeof(float) * 12);
}
void GXLoadNrmMtxIndx3x3(uint16_t index, uint32_t id) {
  GX_RECORD("GXLoadNrmMtxIndx3x3(%u, %u)", index, id);
  const float* m = matrixEntry(GX_NRM_MTX_ARRAY, index);
  if (!m || id + 2 >= gxh::kMatrixWords) return;
  // The source is a packed 3x3 matrix of nine floats, unlike the 3x4 one GXLoadNrmMtxImm takes:
  // row 1, column 2 is float 5.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.nrmMtx[id + r][c] = m[3 * r + c];
}
void GXLoadTexMtxIndx(uint16_t index, uint32_t id, GXTexMtxType type) {
  GX_RECORD("GXLoadTexMtxIndx(%u, %u, %d)", index, id, type);
  gxh::invalidateTransform();
  const float* m = matrixEntry(GX_TEX_MTX_ARRAY, index);
  // Texture matrices share the position matrix memory. Ids from GX_PTTEXMTX0 up belong to the
  // post-transform memory, which only GXLoadTexMtxImm writes.
  if (!m || id + 2 >= gxh::kMatrixWords || id >= static_cast<uint32_t>(GX_PTTEXMTX0)) return;
  const int rows = type == GX_MTX3x4 ? 3 : 2;
  copyRows(&g.posMtx[id], reinterpret_cast<const float(*)[4]>(m), rows == 3);
  // A two-row matrix gets 0 0 0 1 as its third row, so the third coordinate comes out as a
  // constant 1 whatever the input. Without this, a row left by an earlier matrix would show
  // through.
  if (rows == 2)
    for (int c = 0; c < 4; ++c) g.posMtx[id + 2][c] = c == 3 ? 1.0f : 0.0f;
}

// Takes the same row-based id as GXLoadPosMtxImm, so the matrix after the one at 0 is selected
// with 3, not 1.
void GXSetCurrentMtx(uint32_t id) {
  GX_RECORD("GXSetCurrentMtx(%u)", id);
  gxh::invalidateTransform();
  g.currentPosMtx = id;
}
// Recorded after the change, as are the texture generators and the stage order below (all set for every draw):
// nothing is live past the record, so the common path keeps no registers.
void GXLoadTexMtxImm(const Mtx m, uint32_t id, GXTexMtxType type) {
  gxh::invalidateTransform();
  const int rows = type == GX_MTX3x4 ? 3 : 2;
  if (id + 2 < gxh::kMatrixWords) {
    if (id >= static_cast<uint32_t>(GX_PTTEXMTX0)) {
      // The identity is laid down first so that a two-row load ends with 0 0 1 0, which passes the
      // third coordinate through. This differs from the position memory below, where the missing
      // row becomes 0 0 0 1.
      setIdentity34(&g.postMtx[id]);
      copyRows(&g.postMtx[id], m, rows == 3);
    } else {
      if (rows == 2) {
        for (int c = 0; c < 4; ++c) g.posMtx[id + 2][c] = c == 3 ? 1.0f : 0.0f;
      }
      copyRows(&g.posMtx[id], m, rows == 3);
    }
  }
  // The third row is read only for GX_MTX3x4, since a caller with a 2x4 matrix may have just eight
  // floats behind the pointer; zeros are logged in its place.
  GX_RECORD("GXLoadTexMtxImm(%g %g %g %g / %g %g %g %g / %g %g %g %g, %u, %d)", m[0][0], m[0][1], m[0][2], m[0][3],
            m[1][0], m[1][1], m[1][2], m[1][3], type == GX_MTX3x4 ? m[2][0] : 0.0f, type == GX_MTX3x4 ? m[2][1] : 0.0f,
            type == GX_MTX3x4 ? m[2][2] : 0.0f, type == GX_MTX3x4 ? m[2][3] : 0.0f, id, type);
}
void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ) {
  GX_RECORD("GXSetViewport(%g, %g, %g, %g, %g, %g)", left, top, width, height, nearZ, farZ);
  g.vpLeft = left;
  g.vpTop = top;
  g.vpWidth = width;
  g.vpHeight = height;
  g.vpNear = nearZ;
  g.vpFar = farZ;
}
void GXSetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ, uint32_t field) {
  GX_RECORD("GXSetViewportJitter(%g, %g, %g, %g, %g, %g, %u)", left, top, width, height, nearZ, farZ, field);
  // Recording is switched off around the inner call so that the log holds one jitter entry and not
  // a second, already shifted viewport. The previous setting is put back rather than forced on, as
  // it may have been off.
  const bool rec = gxh::recording;
  gxh::recording = false;
  // Field 0 moves the viewport up by half a line: a top of 10 becomes 9.5. Any other field value
  // leaves it in place.
  GXSetViewport(left, field == 0 ? top - 0.5f : top, width, height, nearZ, farZ);
  gxh::recording = rec;
}
void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
  GX_RECORD("GXSetScissor(%u, %u, %u, %u)", left, top, width, height);
  // Edges are summed in 64 bits before clamping. In 32 bits a left of 0xFFFFFFFF plus a width of 2
  // would wrap to 1; here it stays large and clamps to the buffer width. The result lies within
  // the buffer, and is an empty box when the rectangle is wholly outside it.
  auto clampTo = [](int64_t v, int hi) { return static_cast<int>(v < 0 ? 0 : (v > hi ? hi : v)); };
  g.scLeft = clampTo(left, gxh::kEfbWidth);
  g.scTop = clampTo(top, gxh::kEfbHeight);
  g.scRight = clampTo(static_cast<int64_t>(left) + width, gxh::kEfbWidth);
  g.scBottom = clampTo(static_cast<int64_t>(top) + height, gxh::kEfbHeight);
}
void GXSetCullMode(GXCullMode mode) {
  GX_RECORD("GXSetCullMode(%d)", mode);
  g.cullMode = static_cast<uint8_t>(mode);
}
// Only the width is kept; the texture offset is just logged, and GXSetPointSize does the same.
void GXSetLineWidth(uint8_t width, uint32_t texOffsets) {
  GX_RECORD("GXSetLineWidth(%u, %u)", width, texOffsets);
  g.lineWidth = width;
}
void GXSetPointSize(uint8_t size, uint32_t texOffsets) {
  GX_RECORD("GXSetPointSize(%u, %u)", size, texOffsets);
  g.pointSize = size;
}

// --- colour channels and lights ---
void GXSetNumChans(uint8_t count) {
  GX_RECORD("GXSetNumChans(%u)", count);
  gxh::invalidateTransform();
  g.numChans = count > 2 ? 2 : count;
}
// Colour and alpha have separate control slots: 0 and 1 for the colours, 2 and 3 for the alphas. A
// combined id writes the same control to both, so GX_COLOR1A1 fills slots 1 and 3. Other ids store
// nothing.
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, uint32_t lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
  GX_RECORD("GXSetChanCtrl(%d, %u, %d, %d, 0x%x, %d, %d)", chan, enable, ambSrc, matSrc, lightMask, diffFn, attnFn);
  gxh::invalidateTransform();
  const gxh::ChanCtrl c{enable, static_cast<uint8_t>(ambSrc), static_cast<uint8_t>(matSrc),
                        static_cast<uint8_t>(diffFn), static_cast<uint8_t>(attnFn), lightMask};
  switch (chan) {
    case GX_COLOR0: g.chan[0] = c; break;
    case GX_COLOR1: g.chan[1] = c; break;
    case GX_ALPHA0: g.chan[2] = c; break;
    case GX_ALPHA1: g.chan[3] = c; break;
    case GX_COLOR0A0: g.chan[0] = g.chan[2] = c; break;
    case GX_COLOR1A1: g.chan[1] = g.chan[3] = c; break;
    default: break;
  }
}
namespace {
// Serves both the ambient and the material table. Unlike the controls, a colour and its alpha
// share one entry, so the colour-only ids must carry the old alpha over and the alpha-only ids
// touch nothing else.
void setChanColor(GXColor* table, GXChannelID chan, GXColor color) {
  switch (chan) {
    case GX_COLOR0: table[0] = {color.r, color.g, color.b, table[0].a}; break;
    case GX_COLOR1: table[1] = {color.r, color.g, color.b, table[1].a}; break;
    case GX_ALPHA0: table[0].a = color.a; break;
    case GX_ALPHA1: table[1].a = color.a; break;
    case GX_COLOR0A0: table[0] = color; break;
    case GX_COLOR1A1: table[1] = color; break;
    default: break;
  }
}
}  // namespace
void GXSetChanAmbColor(GXChannelID chan, GXColor color) {
  GX_RECORD("GXSetChanAmbColor(%d, %u %u %u %u)", chan, color.r, color.g, color.b, color.a);
  setChanColor(g.ambColor, chan, color);
}
void GXSetChanMatColor(GXChannelID chan, GXColor color) {
  GX_RECORD("GXSetChanMatColor(%d, %u %u %u %u)", chan, color.r, color.g, color.b, color.a);
  setChanColor(g.matColor, chan, color);
}
// The light initialisers write only to the caller's object. Nothing reaches the shared state until
// GXLoadLightObjImm copies it, so an object changed later has to be loaded again.
void GXInitLightColor(GXLightObj* light, GXColor color) { light->color = color; }
void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1, float k2) {
  light->a0 = a0;
  light->a1 = a1;
  light->a2 = a2;
  light->k0 = k0;
  light->k1 = k1;
  light->k2 = k2;
}
void GXInitLightPos(GXLightObj* light, float x, float y, float z) {
  light->pos[0] = x;
  light->pos[1] = y;
  light->pos[2] = z;
}
void GXInitLightDir(GXLightObj* light, float x, float y, float z) {
  // The hardware keeps the direction negated (towards the light).
  light->dir[0] = -x;
  light->dir[1] = -y;
  light->dir[2] = -z;
}
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id) {
  GX_RECORD("GXLoadLightObjImm(%u %u %u %u, %g %g %g, %g %g %g, %g %g %g, %g %g %g, 0x%x)", light->color.r,
            light->color.g, light->color.b, light->color.a, light->a0, light->a1, light->a2, light->k0, light->k1,
            light->k2, light->pos[0], light->pos[1], light->pos[2], light->dir[0], light->dir[1], light->dir[2], id);
  for (int i = 0; i < 8; ++i) {
    // The id is a bit mask, not an index: 0x4 loads light 2, and 0x5 would load the same object
    // into lights 0 and 2.
    if (!(id & (1u << i))) continue;
    gxh::Light& l = g.lights[i];
    l.color[0] = light->color.r;
    l.color[1] = light->color.g;
    l.color[2] = light->color.b;
    l.color[3] = light->color.a;
    l.a[0] = light->a0;
    l.a[1] = light->a1;
    l.a[2] = light->a2;
    l.k[0] = light->k0;
    l.k[1] = light->k1;
    l.k[2] = light->k2;
    std::memcpy(l.pos, light->pos, sizeof l.pos);
    // Copied as stored, already negated by GXInitLightDir; negating again here would turn the
    // light round.
    std::memcpy(l.dir, light->dir, sizeof l.dir);
  }
}

// --- texture coordinate generation ---
void GXSetNumTexGens(uint8_t count) {
  // The stored count is clamped so that it stays within the generator array, while the log below
  // shows the count as passed.
  g.numTexGens = count > gxh::kMaxTexCoords ? gxh::kMaxTexCoords : count;
  GX_RECORD("GXSetNumTexGens(%u)", count);
}
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx, GXBool normalize,
                       uint32_t postMtx) {
  gxh::invalidateTransform();
  if (dst < gxh::kMaxTexCoords)
    g.texGen[dst] = {static_cast<uint8_t>(func), static_cast<uint8_t>(src), normalize, mtx, postMtx};
  GX_RECORD("GXSetTexCoordGen2(%d, %d, %d, %u, %u, %u)", dst, func, src, mtx, normalize, postMtx);
}
// Has no log entry of its own: the inner call records itself, so a log shows GXSetTexCoordGen2
// with GX_PTIDENTITY and no normalisation.
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx) {
  GXSetTexCoordGen2(dst, func, src, mtx, GX_FALSE, GX_PTIDENTITY);
}

// --- combiner ---
void GXSetNumTevStages(uint8_t count) {
  GX_RECORD("GXSetNumTevStages(%u)", count);
  // At least one stage stays active, so a count of 0 becomes 1; larger counts stop at the size of
  // the stage array.
  g.numTevStages = count < 1 ? 1 : (count > gxh::kMaxStages ? gxh::kMaxStages : count);
  gxh::invalidateRasterCache();
}
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID color) {
  if (stage < gxh::kMaxStages) {
    gxh::TevStage& s = g.tev[stage];
    s.texCoord = static_cast<uint8_t>(coord);
    // A map with the disable flag set, or any number past the last map, is stored as
    // GX_TEXMAP_NULL. The test runs on the full 32-bit value, before the cast to eight bits could
    // cut the flag off.
    s.texMap = (map & GX_TEX_DISABLE) || map >= GX_MAX_TEXMAP ? static_cast<uint8_t>(GX_TEXMAP_NULL) : static_cast<uint8_t>(map);
    s.channel = static_cast<uint8_t>(color);
    gxh::invalidateRasterCache();
  }
  GX_RECORD("GXSetTevOrder(%d, %d, %u, %d)", stage, coord, map, color);
}
// Expands a preset into full combiner settings, overwriting what the ColorIn, AlphaIn, ColorOp and
// AlphaOp setters stored for the stage. Order, swap and constant selections are kept.
void GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
  GX_RECORD("GXSetTevOp(%d, %d)", stage, mode);
  if (stage >= gxh::kMaxStages) return;
  gxh::TevStage& s = g.tev[stage];
  // The first stage takes the rasterised colour where later ones take the previous stage's.
  const uint8_t c = stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
  const uint8_t a = stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
  auto setC = [&](uint8_t ia, uint8_t ib, uint8_t ic, uint8_t id) {
    s.colorIn[0] = ia; s.colorIn[1] = ib; s.colorIn[2] = ic; s.colorIn[3] = id;
  };
  auto setA = [&](uint8_t ia, uint8_t ib, uint8_t ic, uint8_t id) {
    s.alphaIn[0] = ia; s.alphaIn[1] = ib; s.alphaIn[2] = ic; s.alphaIn[3] = id;
  };
  switch (mode) {
    // With inputs a, b, c, d a stage yields d + (1 - c) * a + c * b. Modulate sets a and d to
    // zero, leaving texture times incoming colour: 0.5 and 0.5 give 0.25. Decal uses the texture's
    // alpha as c to mix from the incoming colour to the texture, and replace and pass feed d
    // alone.
    case GX_MODULATE: setC(GX_CC_ZERO, GX_CC_TEXC, c, GX_CC_ZERO); setA(GX_CA_ZERO, GX_CA_TEXA, a, GX_CA_ZERO); break;
    case GX_DECAL: setC(c, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO); setA(GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, a); break;
    case GX_BLEND: setC(c, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO); setA(GX_CA_ZERO, GX_CA_TEXA, a, GX_CA_ZERO); break;
    case GX_REPLACE: setC(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC); setA(GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA); break;
    case GX_PASSCLR: setC(GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, c); setA(GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, a); break;
  }
  s.colorOp = s.alphaOp = GX_TEV_ADD;
  s.colorBias = s.alphaBias = GX_TB_ZERO;
  s.colorScale = s.alphaScale = GX_CS_SCALE_1;
  s.colorClamp = s.alphaClamp = 1;
  // The result goes to the register that later stages read as GX_CC_CPREV and GX_CA_APREV, which
  // is what chains the presets together.
  s.colorOut = s.alphaOut = GX_TEVPREV;
  gxh::invalidateRasterCache();
}
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
  GX_RECORD("GXSetTevColorIn(%d, %d, %d, %d, %d)", stage, a, b, c, d);
  if (stage >= gxh::kMaxStages) return;
  uint8_t* in = g.tev[stage].colorIn;
  in[0] = static_cast<uint8_t>(a); in[1] = static_cast<uint8_t>(b);
  in[2] = static_cast<uint8_t>(c); in[3] = static_cast<uint8_t>(d);
  gxh::invalidateRasterCache();
}
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
  GX_RECORD("GXSetTevAlphaIn(%d, %d, %d, %d, %d)", stage, a, b, c, d);
  if (stage >= gxh::kMaxStages) return;
  uint8_t* in = g.tev[stage].alphaIn;
  in[0] = static_cast<uint8_t>(a); in[1] = static_cast<uint8_t>(b);
  in[2] = static_cast<uint8_t>(c); in[3] = static_cast<uint8_t>(d);
  gxh::invalidateRasterCache();
}
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out) {
  GX_RECORD("GXSetTevColorOp(%d, %d, %d, %d, %u, %d)", stage, op, bias, scale, clamp, out);
  if (stage >= gxh::kMaxStages) return;
  gxh::TevStage& s = g.tev[stage];
  s.colorOp = static_cast<uint8_t>(op);
  s.colorBias = static_cast<uint8_t>(bias);
  s.colorScale = static_cast<uint8_t>(scale);
  s.colorClamp = clamp;
  s.colorOut = static_cast<uint8_t>(out);
  gxh::invalidateRasterCache();
}
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out) {
  GX_RECORD("GXSetTevAlphaOp(%d, %d, %d, %d, %u, %d)", stage, op, bias, scale, clamp, out);
  if (stage >= gxh::kMaxStages) return;
  gxh::TevStage& s = g.tev[stage];
  s.alphaOp = static_cast<uint8_t>(op);
  s.alphaBias = static_cast<uint8_t>(bias);
  s.alphaScale = static_cast<uint8_t>(scale);
  s.alphaClamp = clamp;
  s.alphaOut = static_cast<uint8_t>(out);
  gxh::invalidateRasterCache();
}
// Registers are signed 16-bit, so 0 to 255 fits unchanged. Use GXSetTevColorS10 for negative
// values or values above 255.
void GXSetTevColor(GXTevRegID reg, GXColor color) {
  GX_RECORD("GXSetTevColor(%d, %u %u %u %u)", reg, color.r, color.g, color.b, color.a);
  gxh::invalidateRasterCache();
  if (reg > GX_TEVREG2) return;
  int16_t* r = g.tevReg[reg];
  r[0] = color.r; r[1] = color.g; r[2] = color.b; r[3] = color.a;
}
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color) {
  GX_RECORD("GXSetTevColorS10(%d, %d %d %d %d)", reg, color.r, color.g, color.b, color.a);
  gxh::invalidateRasterCache();
  if (reg > GX_TEVREG2) return;
  // Holds each component to the signed 11-bit range: 2000 becomes 1023 and -3000 becomes -1024,
  // where plain truncation would wrap to an unrelated value.
  auto c10 = [](int16_t v) { return static_cast<int16_t>(v < -1024 ? -1024 : (v > 1023 ? 1023 : v)); };
  int16_t* r = g.tevReg[reg];
  r[0] = c10(color.r); r[1] = c10(color.g); r[2] = c10(color.b); r[3] = c10(color.a);
}
void GXSetTevKColor(GXTevKColorID reg, GXColor color) {
  GX_RECORD("GXSetTevKColor(%d, %u %u %u %u)", reg, color.r, color.g, color.b, color.a);
  gxh::invalidateRasterCache();
  if (reg <= GX_KCOLOR3) g.kColor[reg] = color;
}
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) {
  GX_RECORD("GXSetTevKColorSel(%d, %d)", stage, sel);
  gxh::invalidateRasterCache();
  if (stage < gxh::kMaxStages) g.tev[stage].kColorSel = static_cast<uint8_t>(sel);
}
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) {
  GX_RECORD("GXSetTevKAlphaSel(%d, %d)", stage, sel);
  gxh::invalidateRasterCache();
  if (stage < gxh::kMaxStages) g.tev[stage].kAlphaSel = static_cast<uint8_t>(sel);
}
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel) {
  GX_RECORD("GXSetTevSwapMode(%d, %d, %d)", stage, rasSel, texSel);
  // All or nothing: one selector out of range leaves both of the stage's swap selections as they
  // were.
  if (stage >= gxh::kMaxStages || rasSel >= GX_MAX_TEVSWAP || texSel >= GX_MAX_TEVSWAP) return;
  gxh::invalidateRasterCache();
  g.tev[stage].rasSwap = static_cast<uint8_t>(rasSel);
  g.tev[stage].texSwap = static_cast<uint8_t>(texSel);
}
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha) {
  GX_RECORD("GXSetTevSwapModeTable(%d, %d, %d, %d, %d)", table, red, green, blue, alpha);
  if (table >= GX_MAX_TEVSWAP) return;
  gxh::invalidateRasterCache();
  const GXTevColorChan from[4] = {red, green, blue, alpha};
  // Entry c names the source component for output c. The mask keeps it between 0 and 3, so it can
  // index a four-component colour.
  for (int c = 0; c < 4; ++c) g.swapTable[table][c] = static_cast<uint8_t>(from[c] & 3);
}

// --- indirect texturing ---
void GXSetNumIndStages(uint8_t count) {
  GX_RECORD("GXSetNumIndStages(%u)", count);
  // Clamped to the number of indirect stages that GXSetIndTexOrder accepts.
  g.numIndStages = count > GX_MAX_INDTEXSTAGE ? static_cast<uint8_t>(GX_MAX_INDTEXSTAGE) : count;
}
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map) {
  GX_RECORD("GXSetIndTexOrder(%d, %d, %d)", stage, coord, map);
  if (stage >= GX_MAX_INDTEXSTAGE) return;
  g.indTexCoord[stage] = static_cast<uint8_t>(coord);
  g.indTexMap[stage] = static_cast<uint8_t>(map);
}
void GXSetTevDirect(GXTevStageID stage) {
  GX_RECORD("GXSetTevDirect(%d)", stage);
  // Clears the stage's indirect setting only; the orders from GXSetIndTexOrder remain.
  if (stage < gxh::kMaxStages) g.tev[stage].indirect = 0;
}

// --- pixel engine ---
void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1) {
  GX_RECORD("GXSetAlphaCompare(%d, %u, %d, %d, %u)", comp0, ref0, op, comp1, ref1);
  gxh::invalidateRasterCache();
  g.alphaComp[0] = static_cast<uint8_t>(comp0);
  g.alphaComp[1] = static_cast<uint8_t>(comp1);
  g.alphaRef[0] = ref0;
  g.alphaRef[1] = ref1;
  g.alphaOp = static_cast<uint8_t>(op);
}
void GXSetZMode(GXBool compare, GXCompare func, GXBool update) {
  GX_RECORD("GXSetZMode(%u, %d, %u)", compare, func, update);
  gxh::invalidateRasterCache();
  g.zEnable = compare;
  g.zFunc = static_cast<uint8_t>(func);
  g.zUpdate = update;
}
void GXSetZCompLoc(GXBool beforeTex) {
  GX_RECORD("GXSetZCompLoc(%u)", beforeTex);
  gxh::invalidateRasterCache();
  g.zBeforeTex = beforeTex;
}
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
  GX_RECORD("GXSetBlendMode(%d, %d, %d, %d)", type, src, dst, op);
  gxh::invalidateRasterCache();
  g.blendType = static_cast<uint8_t>(type);
  g.blendSrc = static_cast<uint8_t>(src);
  g.blendDst = static_cast<uint8_t>(dst);
  g.logicOp = static_cast<uint8_t>(op);
}
void GXSetColorUpdate(GXBool update) {
  GX_RECORD("GXSetColorUpdate(%u)", update);
  gxh::invalidateRasterCache();
  g.colorUpdate = update;
}
void GXSetAlphaUpdate(GXBool update) {
  GX_RECORD("GXSetAlphaUpdate(%u)", update);
  gxh::invalidateRasterCache();
  g.alphaUpdate = update;
}
void GXSetDstAlpha(GXBool enable, uint8_t alpha) {
  GX_RECORD("GXSetDstAlpha(%u, %u)", enable, alpha);
  gxh::invalidateRasterCache();
  g.dstAlphaEnable = enable;
  g.dstAlpha = alpha;
}
void GXSetDither(GXBool dither) { GX_RECORD("GXSetDither(%u)", dither); }
// Only the pixel format is stored; the 16-bit depth format is just logged.
void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 zFormat) {
  GX_RECORD("GXSetPixelFmt(%d, %d)", pixelFormat, zFormat);
  gxh::invalidateRasterCache();
  g.pixelFmt = static_cast<uint8_t>(pixelFormat);
}
// The four distances are stored as given, with nothing derived from them here, so equal start and
// end values pass through unchanged.
void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color) {
  GX_RECORD("GXSetFog(%d, %g, %g, %g, %g, %u %u %u %u)", type, startZ, endZ, nearZ, farZ, color.r, color.g, color.b,
            color.a);
  gxh::invalidateRasterCache();
  g.fogType = static_cast<uint8_t>(type);
  g.fogStart = startZ;
  g.fogEnd = endZ;
  g.fogNear = nearZ;
  g.fogFar = farZ;
  g.fogColor = color;
}
void GXInitFogAdjTable(GXFogAdjTable* table, uint16_t width, const Mtx44 projection) {
  // Step i covers offsets around (i + 0.5) tenths of the half width; the eye ray there
  // leans by x / p[0][0] across the view axis.
  const float p00 = projection[0][0] != 0 ? projection[0][0] : 1.0f;
  for (int i = 0; i < 10; ++i) {
    const float xn = (static_cast<float>(i) + 0.5f) / 10.0f;
    const float lean = xn / p00;
    // Entries are ray length factors with eight fractional bits, so 256 means 1.0. With p00 = 1,
    // step 0 has a lean of 0.05 and gives 256, while step 9 has 0.95 and gives 256 * 1.379,
    // rounded to 353.
    table->r[i] = static_cast<uint16_t>(std::lround(256.0f * std::sqrt(1.0f + lean * lean)));
  }
  (void)width;
}
void GXSetFogRangeAdj(GXBool enable, uint16_t center, const GXFogAdjTable* table) {
  GX_RECORD("GXSetFogRangeAdj(%u, %u)", enable, center);
  gxh::invalidateRasterCache();
  // Adjustment needs both the flag and a table. With a null table it is switched off, the centre
  // is still stored, and the earlier table entries stay in place.
  g.fogRangeAdj = enable && table ? 1 : 0;
  g.fogRangeCenter = center;
  if (table) std::memcpy(g.fogRangeTable, table->r, sizeof g.fogRangeTable);
}
void GXSetFieldMode(GXBool field, GXBool halfAspect) { GX_RECORD("GXSetFieldMode(%u, %u)", field, halfAspect); }
// Logged only: the depth texture settings do not enter the shared state.
void GXSetZTexture(GXZTexOp op, GXTexFmt format, uint32_t bias) {
  GX_RECORD("GXSetZTexture(%d, 0x%x, %u)", op, format, bias);
}
