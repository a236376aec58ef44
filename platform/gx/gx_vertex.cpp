// Vertex side of the graphics host: attributes as the descriptor orders them
// (direct or read through arrays by index) and primitive assembly; the
// transform is gx_transform's.
#include <cmath>
#include <cstring>

#include "platform/gx/gx_internal.h"
#include "platform/gx/gx_transform.h"

using gxh::g;

namespace {

// Groups attributes by the call family that writes them. A GXPosition or GXColor call knows its
// kind only; which attribute it fills is found from the cursor and the descriptor.
enum Kind : uint8_t { kMtxIdx, kPos, kNrm, kClr, kTex };

constexpr int kKinds = 5;

// The descriptor's attributes in the order the vertex data gives them, and for each
// cursor position the first of each kind at or after it (-1: none).
uint8_t order[GX_VA_MAX_ATTR];
// One row more than there can be attributes, so that a cursor past the last one still has a row,
// all -1. With order {POS, CLR0, TEX0, TEX1}, row 0 gives 2 for kTex, row 3 gives 3 and row 4
// gives -1.
int8_t nextOfKind[GX_VA_MAX_ATTR + 1][kKinds];
uint8_t madeFor[GX_VA_MAX_ATTR];  // the descriptor they were made for
bool orderMade = false;
int orderCount = 0;
int cursor = 0;
gxh::RawVertex raw;
// primFmt picks the row of g.fmt for every size and scale below. remaining counts down from
// GXBegin's count, while emitted counts up and decides the slot and when a primitive is complete.
int primType = 0, primFmt = 0, remaining = 0, emitted = 0;
bool inBegin = false;
// The vertices a primitive still needs, written in place; strips and fans keep
// the two that the next triangle shares by slot number.
gxh::ProcVertex slot[4];
// Slot numbers, not vertex numbers. finishVertex sets them again on a strip's or fan's first two
// vertices, so values left by an earlier primitive do no harm there.
int keepA = 0, keepB = 1;

// Relies on the numbering of the attributes: the matrix indices come first, so one comparison
// covers them. Whatever is not named here counts as a texture coordinate.
Kind kindOf(int attr) {
  if (attr <= GX_VA_TEX7MTXIDX) return kMtxIdx;
  if (attr == GX_VA_POS) return kPos;
  if (attr == GX_VA_NRM || attr == GX_VA_NBT) return kNrm;
  if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return kClr;
  return kTex;
}

// An attribute the caller leaves out thus takes its blank value, not the one of the vertex before.
void resetRaw() { raw = gxh::blankVertex(); }

void finishVertex();

// The next attribute of the kind at or after the cursor; -1 when none.
int takeAttr(Kind kind) {
  // Attributes between the cursor and the one found are skipped and keep their blank values. With
  // POS, CLR0, TEX0, a texture coordinate right after the position takes TEX0 and leaves the
  // colour white.
  const int i = nextOfKind[cursor][kind];
  if (i < 0) return -1;
  cursor = i + 1;
  return order[i];
}

// A vertex ends when the last attribute of the order is written, whichever that is. With a
// descriptor of position alone, each position call completes a vertex.
void afterWrite() {
  if (cursor >= orderCount) finishVertex();
}

// For array data in the host's byte order; componentBE is the counterpart for display lists.
// Integers are fixed point: a GX_S16 of 384 with 8 fraction bits gives 384 / 256 = 1.5. Floats
// ignore frac. The copies through memcpy allow p to be unaligned.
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
      // Multiplying before dividing maps the full range onto 0 to 255: 31 gives 255, and 16 gives
      // 4080 / 31 = 131.
      out[0] = static_cast<uint8_t>(((v >> 11) & 31) * 255 / 31);
      out[1] = static_cast<uint8_t>(((v >> 5) & 63) * 255 / 63);
      out[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
      out[3] = 255;
      break;
    }
    // Both formats give an opaque colour. The fourth byte of GX_RGBX8 is not read here; it only
    // counts in the size, see colourBytes.
    case GX_RGB8: case GX_RGBX8: out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; out[3] = 255; break;
    case GX_RGBA4: {
      // Times 17 repeats the four bits in both halves of the byte: 15 becomes 255 and 8 becomes
      // 136. It is read byte by byte, so the host's byte order plays no part.
      out[0] = static_cast<uint8_t>((p[0] >> 4) * 17); out[1] = static_cast<uint8_t>((p[0] & 15) * 17);
      out[2] = static_cast<uint8_t>((p[1] >> 4) * 17); out[3] = static_cast<uint8_t>((p[1] & 15) * 17);
      break;
    }
    case GX_RGBA6: {
      const uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      // Four fields of six bits from the top of the 24 down, at shifts 18, 12, 6 and 0. The bytes
      // 0xFC 0x00 0x00 give red 63, which becomes 255, and 0 for the rest.
      for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(((v >> (18 - 6 * i)) & 63) * 255 / 63);
      break;
    }
    default: std::memcpy(out, p, 4); break;
  }
}

// Reads an indexed attribute from its array.
void readIndexed(int attr, uint32_t index) {
  const uint8_t* base = g.arrayBase[attr == GX_VA_NBT ? GX_VA_NRM : attr];
  // Without an array the attribute keeps its blank value. The callers still count it as given, so
  // the vertex completes as usual.
  if (!base) return;
  const gxh::AttrFmt& f = g.fmt[primFmt][attr == GX_VA_NBT ? GX_VA_NRM : attr];
  // GX_VA_NBT has no array, stride or format of its own here: it uses those of GX_VA_NRM, and only
  // the first three components, the normal, are read.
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

// Shared by the 8-bit and 16-bit index calls. An index whose kind the descriptor does not have is
// ignored and does not move the cursor.
void writeIndex(Kind kind, uint32_t index) {
  const int attr = takeAttr(kind);
  if (attr < 0) return;
  readIndexed(attr, index);
  afterWrite();
}

// --- primitive assembly ---
// The slot the next vertex is written to, the one a strip or fan is not keeping.
int freeSlot(int i) {
  switch (primType) {
    case GX_TRIANGLES: return i % 3;
    case GX_QUADS: return i % 4;
    // Strips and fans use slots 0, 1 and 2, whose numbers add up to 3, so 3 minus the two kept
    // leaves the free one: keeping 1 and 2 frees slot 0.
    case GX_TRIANGLESTRIP: case GX_TRIANGLEFAN: return i < 2 ? i : 3 - keepA - keepB;
    case GX_LINES: return i & 1;
    // A line strip alternates between slots 0 and 1, writing the one that does not hold the
    // previous point.
    case GX_LINESTRIP: return i == 0 ? 0 : 1 - keepA;
    default: return 0;
  }
}

void finishVertex() {
  // The cursor goes back even when the vertex is dropped, so that the next attribute starts a new
  // vertex. Vertices beyond the count given to GXBegin are dropped here.
  cursor = 0;
  if (!inBegin || remaining <= 0) return;
  --remaining;
  const int i = emitted++;
  const int at = freeSlot(i);
  gxh::ProcVertex& v = slot[at];
  gxh::processVertex(raw, v);
  resetRaw();
  switch (primType) {
    case GX_TRIANGLES:
      gxh::prepareVertex(v);
      if (i % 3 == 2) gxh::drawTriangle(slot[0], slot[1], slot[2]);
      break;
    case GX_QUADS:
      gxh::prepareVertex(v);
      if (i % 4 == 3) {
        gxh::drawTriangle(slot[0], slot[1], slot[2]);
        // The quad is split along the diagonal from its first to its third corner, and both halves
        // keep the order of the corners.
        gxh::drawTriangle(slot[0], slot[2], slot[3]);
      }
      break;
    case GX_TRIANGLESTRIP:
      gxh::prepareVertex(v);
      if (i >= 2) {
        // Every second triangle of a strip swaps its first two vertices, which keeps the winding
        // the same throughout. Vertices 0 to 3 give the triangles 0, 1, 2 and then 2, 1, 3.
        if (i & 1) gxh::drawTriangle(slot[keepB], slot[keepA], v);
        else gxh::drawTriangle(slot[keepA], slot[keepB], v);
        keepA = keepB;
        keepB = at;
      } else {
        keepA = 0;
        keepB = 1;
      }
      break;
    case GX_TRIANGLEFAN:
      gxh::prepareVertex(v);
      if (i >= 2) {
        gxh::drawTriangle(slot[keepA], slot[keepB], v);
        // Only keepB moves; keepA stays on slot 0, the fan's centre. Vertices 0 to 3 give 0, 1, 2
        // and then 0, 2, 3, the last vertex having reused slot 1.
        keepB = at;
      } else {
        keepA = 0;
        keepB = 1;
      }
      break;
    case GX_LINES:
      if (i & 1) gxh::drawLine(slot[0], slot[1]);
      break;
    case GX_LINESTRIP:
      // The line must be drawn before keepA moves to the new point, or it would run from that
      // point to itself.
      if (i >= 1) gxh::drawLine(slot[keepA], v);
      keepA = at;
      break;
    case GX_POINTS:
      gxh::drawPoint(v);
      break;
    default:
      break;
  }
}

// The descriptor's order and its next-of-kind table, made again only when the descriptor changed.
void setOrder() {
  // orderMade is needed besides the comparison: madeFor starts as zeros, which a real descriptor
  // could equal before any table was made.
  if (orderMade && std::memcmp(madeFor, g.vtxDesc, sizeof madeFor) == 0) return;
  std::memcpy(madeFor, g.vtxDesc, sizeof madeFor);
  orderMade = true;
  orderCount = 0;
  static const uint8_t attrOrder[] = {GX_VA_PNMTXIDX, GX_VA_TEX0MTXIDX, GX_VA_TEX1MTXIDX, GX_VA_TEX2MTXIDX,
                                      GX_VA_TEX3MTXIDX, GX_VA_TEX4MTXIDX, GX_VA_TEX5MTXIDX, GX_VA_TEX6MTXIDX,
                                      GX_VA_TEX7MTXIDX, GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_CLR1,
                                      GX_VA_TEX0, GX_VA_TEX1, GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5,
                                      GX_VA_TEX6, GX_VA_TEX7};
  for (uint8_t a : attrOrder) {
    // The normal and GX_VA_NBT share one place in the order. If the descriptor enables both,
    // GX_VA_NRM is the one listed.
    const bool on = g.vtxDesc[a] != GX_NONE || (a == GX_VA_NRM && g.vtxDesc[GX_VA_NBT] != GX_NONE);
    if (on) order[orderCount++] = (a == GX_VA_NRM && g.vtxDesc[GX_VA_NRM] == GX_NONE) ? static_cast<uint8_t>(GX_VA_NBT) : a;
  }
  for (int k = 0; k < kKinds; ++k) nextOfKind[orderCount][k] = -1;
  // Built from the end backwards: each row copies the one after it, then puts itself down as the
  // nearest of its own kind.
  for (int i = orderCount - 1; i >= 0; --i) {
    for (int k = 0; k < kKinds; ++k) nextOfKind[i][k] = nextOfKind[i + 1][k];
    nextOfKind[i][kindOf(order[i])] = static_cast<int8_t>(i);
  }
}

inline void dl8(uint32_t v) { gxh::dlPut(static_cast<uint8_t>(v)); }
// High byte first, the order in which be() reads it back. The casts keep only the low 16 bits, so
// a negative int16_t converted to uint32_t is written correctly.
inline void dl16(uint32_t v) {
  gxh::dlPut(static_cast<uint8_t>(v >> 8));
  gxh::dlPut(static_cast<uint8_t>(v));
}
// Writes the float's bit pattern, high half first; componentBE turns it back into the same float.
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
    // Primitive and format share one byte, the format in the low three bits; replayPrimitive takes
    // them apart with the masks 0xF8 and 7. The list does not store the descriptor, so the one in
    // force at replay must describe the same layout.
    dl8(static_cast<uint32_t>(type) | (static_cast<uint32_t>(fmt) & 7));
    dl16(count);
    return;
  }
  setOrder();
  cursor = 0;
  primType = type;
  primFmt = fmt < GX_MAX_VTXFMT ? fmt : 0;
  remaining = count;
  emitted = 0;
  // With no attribute enabled no vertex could ever complete, so the primitive is not opened.
  inBegin = orderCount > 0;
  // The blank vertex holds the current matrices, which may have changed since the last primitive,
  // so it is fetched again here.
  resetRaw();
}

void GXEnd() {
  GX_RECORD("GXEnd()");
  // Nothing is recorded for the end: the count written by GXBegin already tells replay where the
  // primitive stops.
  if (gxh::dlRecording) return;
  // A vertex or primitive still incomplete is not drawn; the next GXBegin starts from a blank
  // vertex.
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
  // The result is only tested, not used as an index, since there is one normal per vertex.
  if (takeAttr(kNrm) < 0) return;
  raw.nrm[0] = x;
  raw.nrm[1] = y;
  raw.nrm[2] = z;
  afterWrite();
}
void writeClr(uint8_t r, uint8_t gg, uint8_t b, uint8_t a) {
  // Successive colour calls in a vertex fill the channels the descriptor enables, in order: the
  // first call takes CLR0 and the second CLR1 when both are on.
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
// Step of a direct integer value in the current format: 8 fraction bits give 1 / 256. It depends
// on primFmt, so it holds for the primitive GXBegin opened last.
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
    // Only two values go into the list, so the format used at replay must have GX_POS_XY; with
    // three components attrBytes would count part of the next attribute.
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
  // Fixed scale, independent of the format's frac: 16384 is 1.0, as with the 14 fraction bits of
  // indexed normals.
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
    // Three bytes, which matches the size colourBytes gives for GX_RGB8.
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
  // Red is the top byte and alpha the lowest: 0xFF8000FF is red 255, green 128, blue 0, alpha 255.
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
  // Matrix indices come before the position in the order, the position matrix first and then the
  // enabled texture matrices, so successive calls fill them in that sequence.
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
  // The sum of the reversed direction and the viewer's (0, 0, 1), which halves the angle only if
  // the direction has unit length. For (0, 0, -1) it is (0, 0, 2), normalised to (0, 0, 1).
  float h[3] = {-x, -y, -z + 1.0f};
  const float len = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
  // A light pointing along +z makes the sum zero; it is then stored as zero instead of being
  // divided by its length.
  if (len > 0) { h[0] /= len; h[1] /= len; h[2] /= len; }
  std::memcpy(light->dir, h, sizeof h);
}

namespace gxh {

namespace {
// Assembles up to four bytes, the first as the highest: 0x01 0x80 gives 0x0180 = 384, on any host.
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
// Has to agree with what readColour reads for each type, since replay advances by this size.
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
  // The index types are tested first because an indexed attribute takes the size of its index,
  // whatever the format of its array.
  if (type == GX_INDEX8) return 1;
  if (type == GX_INDEX16) return 2;
  if (attr <= GX_VA_TEX7MTXIDX) return 1;
  const AttrFmt& f = g.fmt[primFmt][attr == GX_VA_NBT ? GX_VA_NRM : attr];
  const int cs = componentSize(f.type);
  if (attr == GX_VA_POS) return cs * (f.count == GX_POS_XY ? 2 : 3);
  // A count other than GX_NRM_XYZ takes nine components. parseAttr uses the first three; this size
  // makes replay step over the other six.
  if (attr == GX_VA_NRM || attr == GX_VA_NBT) return cs * (f.count == GX_NRM_XYZ ? 3 : 9);
  if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return colourBytes(f.type);
  return cs * (f.count == GX_TEX_ST ? 2 : 1);
}
// Reads from p without a bounds check: the caller first compares attrBytes with the data left. It
// neither moves the cursor nor ends the vertex.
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
      // readColour copies a 565 value in host order, so the two bytes are swapped to put the low
      // one first, as a little-endian host needs. GX_RGBA4 is read byte by byte and passes as it
      // is.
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

// Draws one primitive from list data and returns the bytes it took, so that the caller can move on
// to the next, or 0 when the data ends too early. Vertices completed before that point have
// already been processed and may have been drawn.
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
    // Attributes are walked by order directly, not through takeAttr, so the vertex has to be
    // finished explicitly. A vertex cut short by the end of the data is not.
    if (ok) finishVertex();
  }
  GXEnd();
  recording = wasRecording;
  return ok ? used : 0;
}

}  // namespace gxh
