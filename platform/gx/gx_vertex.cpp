// Vertex side of the graphics host: attributes as the descriptor orders them
// (direct or read through arrays by index), the position and normal matrices,
// the projection, the two colour channels with their lights, the texture
// coordinate generators, and primitive assembly.
#include <cmath>
#include <cstring>

#include "platform/gx/gx_internal.h"

using gxh::g;

namespace {

enum Kind : uint8_t { kMtxIdx, kPos, kNrm, kClr, kTex };

struct RawVertex {
  uint8_t pnMtx;
  uint8_t texMtx[gxh::kMaxTexCoords];
  float pos[3];
  float nrm[3];
  uint8_t clr[2][4];
  float tex[gxh::kMaxTexCoords][2];
};

// The descriptor's attributes in the order the vertex data gives them.
uint8_t order[GX_VA_MAX_ATTR];
int orderCount = 0;
int cursor = 0;
RawVertex raw;
int primType = 0, primFmt = 0, remaining = 0, emitted = 0;
bool inBegin = false;
gxh::ProcVertex pv[4];

Kind kindOf(int attr) {
  if (attr <= GX_VA_TEX7MTXIDX) return kMtxIdx;
  if (attr == GX_VA_POS) return kPos;
  if (attr == GX_VA_NRM || attr == GX_VA_NBT) return kNrm;
  if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return kClr;
  return kTex;
}

void resetRaw() {
  // Field by field: the compiler makes one memset of the whole a slow string store.
  raw.pnMtx = static_cast<uint8_t>(g.currentPosMtx);
  for (int i = 0; i < gxh::kMaxTexCoords; ++i) raw.texMtx[i] = static_cast<uint8_t>(g.texGen[i].mtx);
  raw.pos[0] = raw.pos[1] = raw.pos[2] = 0.0f;
  raw.nrm[0] = raw.nrm[1] = 0.0f;
  raw.nrm[2] = 1.0f;
  std::memset(raw.clr, 255, sizeof raw.clr);
  std::memset(raw.tex, 0, sizeof raw.tex);
}

void finishVertex();

// The next attribute of the kind at or after the cursor; -1 when none.
int takeAttr(Kind kind) {
  for (int i = cursor; i < orderCount; ++i) {
    if (kindOf(order[i]) == kind) {
      cursor = i + 1;
      return order[i];
    }
  }
  return -1;
}

void afterWrite() {
  if (cursor >= orderCount) finishVertex();
}

float readComponent(const uint8_t* p, uint8_t type, uint8_t frac) {
  const float scale = 1.0f / static_cast<float>(1u << frac);
  switch (type) {
    case GX_U8: return p[0] * scale;
    case GX_S8: return static_cast<int8_t>(p[0]) * scale;
    case GX_U16: { uint16_t v; std::memcpy(&v, p, 2); return v * scale; }
    case GX_S16: { int16_t v; std::memcpy(&v, p, 2); return v * scale; }
    default: { float v; std::memcpy(&v, p, 4); return v; }
  }
}
int componentSize(uint8_t type) { return type == GX_U8 || type == GX_S8 ? 1 : (type == GX_F32 ? 4 : 2); }

void readColour(const uint8_t* p, uint8_t type, uint8_t* out) {
  switch (type) {
    case GX_RGB565: {
      uint16_t v; std::memcpy(&v, p, 2);
      out[0] = static_cast<uint8_t>(((v >> 11) & 31) * 255 / 31);
      out[1] = static_cast<uint8_t>(((v >> 5) & 63) * 255 / 63);
      out[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
      out[3] = 255;
      break;
    }
    case GX_RGB8: case GX_RGBX8: out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; out[3] = 255; break;
    case GX_RGBA4: {
      out[0] = static_cast<uint8_t>((p[0] >> 4) * 17); out[1] = static_cast<uint8_t>((p[0] & 15) * 17);
      out[2] = static_cast<uint8_t>((p[1] >> 4) * 17); out[3] = static_cast<uint8_t>((p[1] & 15) * 17);
      break;
    }
    case GX_RGBA6: {
      const uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(((v >> (18 - 6 * i)) & 63) * 255 / 63);
      break;
    }
    default: std::memcpy(out, p, 4); break;
  }
}

// Reads an indexed attribute from its array.
void readIndexed(int attr, uint32_t index) {
  const uint8_t* base = g.arrayBase[attr == GX_VA_NBT ? GX_VA_NRM : attr];
  if (!base) return;
  const gxh::AttrFmt& f = g.fmt[primFmt][attr == GX_VA_NBT ? GX_VA_NRM : attr];
  const uint8_t* p = base + static_cast<size_t>(index) * g.arrayStride[attr == GX_VA_NBT ? GX_VA_NRM : attr];
  const int cs = componentSize(f.type);
  if (attr == GX_VA_POS) {
    const int n = f.count == GX_POS_XY ? 2 : 3;
    for (int i = 0; i < n; ++i) raw.pos[i] = readComponent(p + i * cs, f.type, f.frac);
    if (n == 2) raw.pos[2] = 0;
  } else if (attr == GX_VA_NRM || attr == GX_VA_NBT) {
    // Normals of 8 and 16 bits have 6 and 14 fraction bits.
    const uint8_t frac = f.type == GX_S8 ? 6 : (f.type == GX_S16 ? 14 : 0);
    for (int i = 0; i < 3; ++i) raw.nrm[i] = readComponent(p + i * cs, f.type, frac);
  } else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
    readColour(p, f.type, raw.clr[attr - GX_VA_CLR0]);
  } else if (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7) {
    float* t = raw.tex[attr - GX_VA_TEX0];
    t[0] = readComponent(p, f.type, f.frac);
    t[1] = f.count == GX_TEX_ST ? readComponent(p + cs, f.type, f.frac) : 0.0f;
  }
}

void writeIndex(Kind kind, uint32_t index) {
  const int attr = takeAttr(kind);
  if (attr < 0) return;
  readIndexed(attr, index);
  afterWrite();
}

// --- transform and lighting ---
void mul34(const float (*m)[4], const float* v, float w, float* out) {
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3] * w;
}

float clamp255(float v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

float lightChannel(const gxh::ChanCtrl& c, int comp, float mat, float amb, const float* eye, const float* n) {
  if (!c.enable) return mat;
  float sum = amb;
  for (int i = 0; i < 8; ++i) {
    if (!(c.lightMask & (1u << i))) continue;
    const gxh::Light& l = g.lights[i];
    float L[3] = {l.pos[0] - eye[0], l.pos[1] - eye[1], l.pos[2] - eye[2]};
    const float dist2 = L[0] * L[0] + L[1] * L[1] + L[2] * L[2];
    const float dist = std::sqrt(dist2);
    if (dist > 0) { L[0] /= dist; L[1] /= dist; L[2] /= dist; }
    const float nl = n[0] * L[0] + n[1] * L[1] + n[2] * L[2];
    float diff = 1.0f;
    if (c.diffFn == GX_DF_SIGN) diff = nl;
    else if (c.diffFn == GX_DF_CLAMP) diff = nl > 0 ? nl : 0;
    float attn = 1.0f;
    if (c.attnFn == GX_AF_SPOT) {
      const float cs = L[0] * l.dir[0] + L[1] * l.dir[1] + L[2] * l.dir[2];
      const float num = std::fmax(0.0f, l.a[0] + l.a[1] * cs + l.a[2] * cs * cs);
      const float den = l.k[0] + l.k[1] * dist + l.k[2] * dist2;
      attn = den != 0 ? num / den : 0.0f;
    } else if (c.attnFn == GX_AF_SPEC) {
      float t = nl > 0 ? n[0] * l.dir[0] + n[1] * l.dir[1] + n[2] * l.dir[2] : 0.0f;
      if (t < 0) t = 0;
      const float num = std::fmax(0.0f, l.a[0] + l.a[1] * t + l.a[2] * t * t);
      const float den = l.k[0] + l.k[1] * t + l.k[2] * t * t;
      attn = den != 0 ? num / den : 0.0f;
    }
    sum += diff * attn * l.color[comp];
  }
  return mat * clamp255(sum) / 255.0f;
}

void processVertex(gxh::ProcVertex& out) {
  ++g.xfCount;
  const uint32_t pm = raw.pnMtx;
  float eye[3];
  mul34(&g.posMtx[pm < gxh::kMatrixWords - 2 ? pm : 0], raw.pos, 1.0f, eye);
  for (int r = 0; r < 4; ++r)
    out.clip[r] = g.proj[r][0] * eye[0] + g.proj[r][1] * eye[1] + g.proj[r][2] * eye[2] + g.proj[r][3];
  // The eye-space normal is read by lit channels alone.
  bool lit = false;
  for (int c = 0; c < 2 && c < g.numChans; ++c) lit = lit || g.chan[c].enable || g.chan[c + 2].enable;
  float n[3] = {0, 0, 0};
  if (lit) {
    const float(*nm)[3] = &g.nrmMtx[pm < gxh::kMatrixWords - 2 ? pm : 0];
    for (int r = 0; r < 3; ++r) n[r] = nm[r][0] * raw.nrm[0] + nm[r][1] * raw.nrm[1] + nm[r][2] * raw.nrm[2];
    const float nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (nl > 0) { n[0] /= nl; n[1] /= nl; n[2] /= nl; }
  }
  for (int c = 0; c < 2; ++c) {
    if (c >= g.numChans) {
      out.color[c][0] = out.color[c][1] = out.color[c][2] = out.color[c][3] = 0;
      continue;
    }
    const gxh::ChanCtrl& cc = g.chan[c];
    const gxh::ChanCtrl& ac = g.chan[c + 2];
    for (int k = 0; k < 4; ++k) {
      const gxh::ChanCtrl& ctl = k < 3 ? cc : ac;
      const uint8_t* matC = ctl.matSrc == GX_SRC_VTX ? raw.clr[c] : &g.matColor[c].r;
      const uint8_t* ambC = ctl.ambSrc == GX_SRC_VTX ? raw.clr[c] : &g.ambColor[c].r;
      out.color[c][k] = lightChannel(ctl, k, matC[k], ambC[k], eye, n);
    }
  }
  for (int i = 0; i < g.numTexGens; ++i) {
    const gxh::TexGen& tg = g.texGen[i];
    float src[4] = {0, 0, 1, 1};
    if (tg.src == GX_TG_POS) { std::memcpy(src, raw.pos, sizeof raw.pos); }
    else if (tg.src == GX_TG_NRM || tg.src == GX_TG_BINRM || tg.src == GX_TG_TANGENT) { std::memcpy(src, raw.nrm, sizeof raw.nrm); }
    else if (tg.src >= GX_TG_TEX0 && tg.src <= GX_TG_TEX7) { src[0] = raw.tex[tg.src - GX_TG_TEX0][0]; src[1] = raw.tex[tg.src - GX_TG_TEX0][1]; }
    else if (tg.src >= GX_TG_TEXCOORD0 && tg.src <= GX_TG_TEXCOORD6) {
      const int k = tg.src - GX_TG_TEXCOORD0;
      src[0] = out.tex[k][0]; src[1] = out.tex[k][1];
    } else if (tg.src == GX_TG_COLOR0 || tg.src == GX_TG_COLOR1) {
      const int c = tg.src - GX_TG_COLOR0;
      src[0] = out.color[c][0] / 255.0f; src[1] = out.color[c][1] / 255.0f;
    }
    float* t = out.tex[i];
    if (tg.func == GX_TG_SRTG) {
      t[0] = out.color[0][0] / 255.0f; t[1] = out.color[0][1] / 255.0f; t[2] = 1.0f;
      continue;
    }
    const uint32_t mid = raw.texMtx[i];
    const float(*m)[4] = &g.posMtx[mid < gxh::kMatrixWords - 2 ? mid : static_cast<uint32_t>(GX_IDENTITY)];
    if (mid == GX_IDENTITY) { t[0] = src[0]; t[1] = src[1]; t[2] = tg.func == GX_TG_MTX3x4 ? src[2] : 1.0f; }
    else {
      mul34(m, src, src[3], t);
      if (tg.func != GX_TG_MTX3x4) t[2] = 1.0f;
    }
    if (tg.normalize) {
      const float len = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
      if (len > 0) { t[0] /= len; t[1] /= len; t[2] /= len; }
    }
    if (tg.postMtx != GX_PTIDENTITY && tg.postMtx + 2 < static_cast<uint32_t>(gxh::kMatrixWords)) {
      float v[3] = {t[0], t[1], t[2]};
      mul34(&g.postMtx[tg.postMtx], v, 1.0f, t);
    }
  }
  for (int i = g.numTexGens; i < gxh::kMaxTexCoords; ++i) out.tex[i][0] = out.tex[i][1] = 0, out.tex[i][2] = 1;
}

// --- primitive assembly ---
void finishVertex() {
  cursor = 0;
  if (!inBegin || remaining <= 0) return;
  --remaining;
  gxh::ProcVertex v;
  processVertex(v);
  resetRaw();
  const int i = emitted++;
  switch (primType) {
    case GX_TRIANGLES:
      pv[i % 3] = v;
      if (i % 3 == 2) gxh::drawTriangle(pv[0], pv[1], pv[2]);
      break;
    case GX_QUADS:
      pv[i % 4] = v;
      if (i % 4 == 3) {
        gxh::drawTriangle(pv[0], pv[1], pv[2]);
        gxh::drawTriangle(pv[0], pv[2], pv[3]);
      }
      break;
    case GX_TRIANGLESTRIP:
      if (i >= 2) {
        if (i & 1) gxh::drawTriangle(pv[1], pv[0], v);
        else gxh::drawTriangle(pv[0], pv[1], v);
        pv[0] = pv[1];
        pv[1] = v;
      } else {
        pv[i] = v;
      }
      break;
    case GX_TRIANGLEFAN:
      if (i >= 2) {
        gxh::drawTriangle(pv[0], pv[1], v);
        pv[1] = v;
      } else {
        pv[i] = v;
      }
      break;
    case GX_LINES:
      pv[i & 1] = v;
      if (i & 1) gxh::drawLine(pv[0], pv[1]);
      break;
    case GX_LINESTRIP:
      if (i >= 1) gxh::drawLine(pv[0], v);
      pv[0] = v;
      break;
    case GX_POINTS:
      gxh::drawPoint(v);
      break;
    default:
      break;
  }
}

inline void dl8(uint32_t v) { gxh::dlPut(static_cast<uint8_t>(v)); }
inline void dl16(uint32_t v) {
  gxh::dlPut(static_cast<uint8_t>(v >> 8));
  gxh::dlPut(static_cast<uint8_t>(v));
}
inline void dlF32(float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  dl16(v >> 16);
  dl16(v);
}

}  // namespace

void GXBegin(GXPrimitive type, GXVtxFmt fmt, uint16_t count) {
  GX_RECORD("GXBegin(0x%x, %d, %u)", type, fmt, count);
  if (gxh::dlRecording) {
    dl8(static_cast<uint32_t>(type) | (static_cast<uint32_t>(fmt) & 7));
    dl16(count);
    return;
  }
  orderCount = 0;
  static const uint8_t attrOrder[] = {GX_VA_PNMTXIDX, GX_VA_TEX0MTXIDX, GX_VA_TEX1MTXIDX, GX_VA_TEX2MTXIDX,
                                      GX_VA_TEX3MTXIDX, GX_VA_TEX4MTXIDX, GX_VA_TEX5MTXIDX, GX_VA_TEX6MTXIDX,
                                      GX_VA_TEX7MTXIDX, GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_CLR1,
                                      GX_VA_TEX0, GX_VA_TEX1, GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5,
                                      GX_VA_TEX6, GX_VA_TEX7};
  for (uint8_t a : attrOrder) {
    const bool on = g.vtxDesc[a] != GX_NONE || (a == GX_VA_NRM && g.vtxDesc[GX_VA_NBT] != GX_NONE);
    if (on) order[orderCount++] = (a == GX_VA_NRM && g.vtxDesc[GX_VA_NRM] == GX_NONE) ? static_cast<uint8_t>(GX_VA_NBT) : a;
  }
  cursor = 0;
  primType = type;
  primFmt = fmt < GX_MAX_VTXFMT ? fmt : 0;
  remaining = count;
  emitted = 0;
  inBegin = orderCount > 0;
  resetRaw();
}

void GXEnd() {
  GX_RECORD("GXEnd()");
  if (gxh::dlRecording) return;
  inBegin = false;
  cursor = 0;
}

namespace {
void writePos(float x, float y, float z) {
  if (takeAttr(kPos) < 0) return;
  raw.pos[0] = x;
  raw.pos[1] = y;
  raw.pos[2] = z;
  afterWrite();
}
void writeNrm(float x, float y, float z) {
  if (takeAttr(kNrm) < 0) return;
  raw.nrm[0] = x;
  raw.nrm[1] = y;
  raw.nrm[2] = z;
  afterWrite();
}
void writeClr(uint8_t r, uint8_t gg, uint8_t b, uint8_t a) {
  const int attr = takeAttr(kClr);
  if (attr < 0) return;
  uint8_t* c = raw.clr[attr - GX_VA_CLR0];
  c[0] = r; c[1] = gg; c[2] = b; c[3] = a;
  afterWrite();
}
void writeTex(float s, float t) {
  const int attr = takeAttr(kTex);
  if (attr < 0) return;
  raw.tex[attr - GX_VA_TEX0][0] = s;
  raw.tex[attr - GX_VA_TEX0][1] = t;
  afterWrite();
}
float fracScale(int attr) { return 1.0f / static_cast<float>(1u << g.fmt[primFmt][attr].frac); }
}  // namespace

void GXPosition3f32(float x, float y, float z) {
  GX_RECORD("GXPosition3f32(%g, %g, %g)", x, y, z);
  if (gxh::dlRecording) {
    dlF32(x); dlF32(y); dlF32(z);
    return;
  }
  writePos(x, y, z);
}
void GXPosition2f32(float x, float y) {
  GX_RECORD("GXPosition2f32(%g, %g)", x, y);
  if (gxh::dlRecording) {
    dlF32(x); dlF32(y);
    return;
  }
  writePos(x, y, 0);
}
void GXPosition3s16(int16_t x, int16_t y, int16_t z) {
  GX_RECORD("GXPosition3s16(%d, %d, %d)", x, y, z);
  if (gxh::dlRecording) {
    dl16(x); dl16(y); dl16(z);
    return;
  }
  const float s = fracScale(GX_VA_POS);
  writePos(x * s, y * s, z * s);
}
void GXPosition2s16(int16_t x, int16_t y) {
  GX_RECORD("GXPosition2s16(%d, %d)", x, y);
  if (gxh::dlRecording) {
    dl16(x); dl16(y);
    return;
  }
  const float s = fracScale(GX_VA_POS);
  writePos(x * s, y * s, 0);
}
void GXPosition3s8(int8_t x, int8_t y, int8_t z) {
  GX_RECORD("GXPosition3s8(%d, %d, %d)", x, y, z);
  if (gxh::dlRecording) {
    dl8(x); dl8(y); dl8(z);
    return;
  }
  const float s = fracScale(GX_VA_POS);
  writePos(x * s, y * s, z * s);
}
void GXPosition1x16(uint16_t index) {
  GX_RECORD("GXPosition1x16(%u)", index);
  if (gxh::dlRecording) {
    dl16(index);
    return;
  }
  writeIndex(kPos, index);
}
void GXPosition1x8(uint8_t index) {
  GX_RECORD("GXPosition1x8(%u)", index);
  if (gxh::dlRecording) {
    dl8(index);
    return;
  }
  writeIndex(kPos, index);
}
void GXNormal3f32(float x, float y, float z) {
  GX_RECORD("GXNormal3f32(%g, %g, %g)", x, y, z);
  if (gxh::dlRecording) {
    dlF32(x); dlF32(y); dlF32(z);
    return;
  }
  writeNrm(x, y, z);
}
void GXNormal3s16(int16_t x, int16_t y, int16_t z) {
  GX_RECORD("GXNormal3s16(%d, %d, %d)", x, y, z);
  if (gxh::dlRecording) {
    dl16(x); dl16(y); dl16(z);
    return;
  }
  writeNrm(x / 16384.0f, y / 16384.0f, z / 16384.0f);
}
void GXNormal3s8(int8_t x, int8_t y, int8_t z) {
  GX_RECORD("GXNormal3s8(%d, %d, %d)", x, y, z);
  if (gxh::dlRecording) {
    dl8(x); dl8(y); dl8(z);
    return;
  }
  writeNrm(x / 64.0f, y / 64.0f, z / 64.0f);
}
void GXNormal1x16(uint16_t index) {
  GX_RECORD("GXNormal1x16(%u)", index);
  if (gxh::dlRecording) {
    dl16(index);
    return;
  }
  writeIndex(kNrm, index);
}
void GXNormal1x8(uint8_t index) {
  GX_RECORD("GXNormal1x8(%u)", index);
  if (gxh::dlRecording) {
    dl8(index);
    return;
  }
  writeIndex(kNrm, index);
}
void GXColor4u8(uint8_t r, uint8_t gg, uint8_t b, uint8_t a) {
  GX_RECORD("GXColor4u8(%u, %u, %u, %u)", r, gg, b, a);
  if (gxh::dlRecording) {
    dl8(r); dl8(gg); dl8(b); dl8(a);
    return;
  }
  writeClr(r, gg, b, a);
}
void GXColor3u8(uint8_t r, uint8_t gg, uint8_t b) {
  GX_RECORD("GXColor3u8(%u, %u, %u)", r, gg, b);
  if (gxh::dlRecording) {
    dl8(r); dl8(gg); dl8(b);
    return;
  }
  writeClr(r, gg, b, 255);
}
void GXColor1u32(uint32_t rgba) {
  GX_RECORD("GXColor1u32(0x%08x)", rgba);
  if (gxh::dlRecording) {
    dl16(rgba >> 16); dl16(rgba);
    return;
  }
  writeClr(static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 8),
           static_cast<uint8_t>(rgba));
}
void GXColor1x16(uint16_t index) {
  GX_RECORD("GXColor1x16(%u)", index);
  if (gxh::dlRecording) {
    dl16(index);
    return;
  }
  writeIndex(kClr, index);
}
void GXColor1x8(uint8_t index) {
  GX_RECORD("GXColor1x8(%u)", index);
  if (gxh::dlRecording) {
    dl8(index);
    return;
  }
  writeIndex(kClr, index);
}
void GXTexCoord2f32(float s, float t) {
  GX_RECORD("GXTexCoord2f32(%g, %g)", s, t);
  if (gxh::dlRecording) {
    dlF32(s); dlF32(t);
    return;
  }
  writeTex(s, t);
}
void GXTexCoord2s16(int16_t s, int16_t t) {
  GX_RECORD("GXTexCoord2s16(%d, %d)", s, t);
  if (gxh::dlRecording) {
    dl16(s); dl16(t);
    return;
  }
  const float k = fracScale(GX_VA_TEX0);
  writeTex(s * k, t * k);
}
void GXTexCoord2u8(uint8_t s, uint8_t t) {
  GX_RECORD("GXTexCoord2u8(%u, %u)", s, t);
  if (gxh::dlRecording) {
    dl8(s); dl8(t);
    return;
  }
  const float k = fracScale(GX_VA_TEX0);
  writeTex(s * k, t * k);
}
void GXTexCoord1x16(uint16_t index) {
  GX_RECORD("GXTexCoord1x16(%u)", index);
  if (gxh::dlRecording) {
    dl16(index);
    return;
  }
  writeIndex(kTex, index);
}
void GXTexCoord1x8(uint8_t index) {
  GX_RECORD("GXTexCoord1x8(%u)", index);
  if (gxh::dlRecording) {
    dl8(index);
    return;
  }
  writeIndex(kTex, index);
}
void GXMatrixIndex1u8(uint8_t index) {
  GX_RECORD("GXMatrixIndex1u8(%u)", index);
  if (gxh::dlRecording) {
    dl8(index);
    return;
  }
  const int attr = takeAttr(kMtxIdx);
  if (attr < 0) return;
  if (attr == GX_VA_PNMTXIDX) raw.pnMtx = index;
  else raw.texMtx[attr - GX_VA_TEX0MTXIDX] = index;
  afterWrite();
}

void GXInitSpecularDir(GXLightObj* light, float x, float y, float z) {
  // A specular light sits far away against its direction; the stored
  // direction is the half-angle between the light and the viewer (+z).
  const float big = 1048576.0f;
  light->pos[0] = -x * big;
  light->pos[1] = -y * big;
  light->pos[2] = -z * big;
  float h[3] = {-x, -y, -z + 1.0f};
  const float len = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
  if (len > 0) { h[0] /= len; h[1] /= len; h[2] /= len; }
  std::memcpy(light->dir, h, sizeof h);
}

namespace gxh {

namespace {
uint32_t be(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}
float componentBE(const uint8_t* p, uint8_t type, uint8_t frac) {
  const float scale = 1.0f / static_cast<float>(1u << frac);
  switch (type) {
    case GX_U8: return p[0] * scale;
    case GX_S8: return static_cast<int8_t>(p[0]) * scale;
    case GX_U16: return static_cast<uint16_t>(be(p, 2)) * scale;
    case GX_S16: return static_cast<int16_t>(be(p, 2)) * scale;
    default: {
      const uint32_t v = be(p, 4);
      float f;
      std::memcpy(&f, &v, 4);
      return f;
    }
  }
}
int colourBytes(uint8_t type) {
  switch (type) {
    case GX_RGB565: case GX_RGBA4: return 2;
    case GX_RGB8: case GX_RGBA6: return 3;
    default: return 4;
  }
}
// The bytes one attribute of a vertex takes in a display list.
int attrBytes(int attr) {
  const uint8_t type = g.vtxDesc[attr];
  if (type == GX_INDEX8) return 1;
  if (type == GX_INDEX16) return 2;
  if (attr <= GX_VA_TEX7MTXIDX) return 1;
  const AttrFmt& f = g.fmt[primFmt][attr == GX_VA_NBT ? GX_VA_NRM : attr];
  const int cs = componentSize(f.type);
  if (attr == GX_VA_POS) return cs * (f.count == GX_POS_XY ? 2 : 3);
  if (attr == GX_VA_NRM || attr == GX_VA_NBT) return cs * (f.count == GX_NRM_XYZ ? 3 : 9);
  if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return colourBytes(f.type);
  return cs * (f.count == GX_TEX_ST ? 2 : 1);
}
void parseAttr(int attr, const uint8_t* p) {
  const uint8_t type = g.vtxDesc[attr];
  if (type == GX_INDEX8 || type == GX_INDEX16) {
    readIndexed(attr, be(p, type == GX_INDEX8 ? 1 : 2));
    return;
  }
  if (attr == GX_VA_PNMTXIDX) { raw.pnMtx = p[0]; return; }
  if (attr <= GX_VA_TEX7MTXIDX) { raw.texMtx[attr - GX_VA_TEX0MTXIDX] = p[0]; return; }
  const AttrFmt& f = g.fmt[primFmt][attr == GX_VA_NBT ? GX_VA_NRM : attr];
  const int cs = componentSize(f.type);
  if (attr == GX_VA_POS) {
    const int n = f.count == GX_POS_XY ? 2 : 3;
    for (int i = 0; i < n; ++i) raw.pos[i] = componentBE(p + i * cs, f.type, f.frac);
    if (n == 2) raw.pos[2] = 0;
  } else if (attr == GX_VA_NRM || attr == GX_VA_NBT) {
    const uint8_t frac = f.type == GX_S8 ? 6 : (f.type == GX_S16 ? 14 : 0);
    for (int i = 0; i < 3; ++i) raw.nrm[i] = componentBE(p + i * cs, f.type, frac);
  } else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
    uint8_t* c = raw.clr[attr - GX_VA_CLR0];
    if (f.type == GX_RGB565 || f.type == GX_RGBA4) {
      const uint8_t native[2] = {static_cast<uint8_t>(be(p, 2)), static_cast<uint8_t>(be(p, 2) >> 8)};
      readColour(f.type == GX_RGBA4 ? p : native, f.type, c);
    } else {
      readColour(p, f.type, c);
    }
  } else {
    float* t = raw.tex[attr - GX_VA_TEX0];
    t[0] = componentBE(p, f.type, f.frac);
    t[1] = f.count == GX_TEX_ST ? componentBE(p + cs, f.type, f.frac) : 0.0f;
  }
}
}  // namespace

size_t replayPrimitive(uint8_t opcode, uint16_t count, const uint8_t* data, size_t avail) {
  const bool wasRecording = recording;
  recording = false;
  GXBegin(static_cast<GXPrimitive>(opcode & 0xF8), static_cast<GXVtxFmt>(opcode & 7), count);
  size_t used = 0;
  bool ok = true;
  for (int v = 0; v < count && ok; ++v) {
    for (int i = 0; i < orderCount; ++i) {
      const int n = attrBytes(order[i]);
      if (used + n > avail) {
        ok = false;
        break;
      }
      parseAttr(order[i], data + used);
      used += static_cast<size_t>(n);
    }
    if (ok) finishVertex();
  }
  GXEnd();
  recording = wasRecording;
  return ok ? used : 0;
}

}  // namespace gxh
