/*
 * Sends vertex arrays to GX as points, lines, triangles or quads, and manages the vertex buffers
 * they can come from. A drawer first sets the matrices and active stages and checks the vertex
 * type, then sets the vertex descriptor and sends the vertices between GXBegin and GXEnd.
 * Immediate drawers copy whole vertices into the command stream, while the indexed one sends
 * 16-bit indices that the graphics processor resolves later from memory. Buffers hang in a
 * circular list and carry the frame of their last indexed use, so that locking or destroying one
 * can wait for the hardware first. The last vertex descriptor is cached across draws.
 */
#include "display/primitive.h"

#include <cstring>

#include "display/actor_hooks.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "platform/gx/gx.h"

_TBVertexBuffer bVertexBufferList;
_TBVertexBuffer bIndexBufferList;
// Type and resolved flags of the descriptor last set by bSetupVtxDesc. Code that changes the GX
// descriptor by another route must put -1 back here, or the next matching call returns early and
// draws with the wrong layout.
int bLastVtxFormat = -1;
int bLastVtxFlags = -1;
// Length of the line drawn for a unit normal, in the units of the vertex positions.
float bNormalLength = 20.0f;

// Bytes per vertex, indexed by type. Types with size 0 have no fixed layout here, so
// bGetVertexSize returns 0 for them as it does for a type out of range.
const int vertexSizeTable[BVERTTYPE_COUNT] = {36, 24, 44, 32, 52, 40, 60, 48, 52, 60, 68, 76, 16, 0,
                                              0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  36};
// Byte offsets in the order position, normal, texture, colour; -1 marks an attribute the type does
// not store. Type 0 has position at 0, normal at 12, colour at 24 and texture at 28, and 28 + 8
// gives its size of 36. Rows must stay in step with vertexSizeTable.
const int vertexOffsetTable[BVERTTYPE_COUNT][4] = {
    {0, 12, 28, 24},   {0, -1, 16, 12},   {0, 12, 28, 24},   {0, -1, 16, 12},   {0, 12, 28, 24},
    {0, -1, 16, 12},   {0, 12, 28, 24},   {0, -1, 16, 12},   {0, 28, 44, 40},   {0, 28, 44, 40},
    {0, 28, 44, 40},   {0, 28, 44, 40},   {0, -1, -1, 12},   {-1, -1, -1, -1},  {-1, -1, -1, -1},
    {-1, -1, -1, -1},  {-1, -1, -1, -1},  {-1, -1, -1, -1},  {-1, -1, -1, -1},  {-1, -1, -1, -1},
    {-1, -1, -1, -1},  {-1, -1, -1, -1},  {-1, -1, -1, -1},  {-1, -1, -1, -1},  {-1, -1, -1, -1},
    {-1, -1, -1, -1},  {24, 12, 0, 8}};
const char* const vtypeLUT[BVERTTYPE_COUNT] = {
    "BVERTTYPE_SINGLE", "BVERTTYPE_SINGLE2D", "BVERTTYPE_DUAL", "BVERTTYPE_DUAL2D", "BVERTTYPE_TRI",
    "BVERTTYPE_TRI2D", "BVERTTYPE_QUAD", "BVERTTYPE_QUAD2D", "BVERTTYPE_BLENDEDSINGLE", "BVERTTYPE_BLENDEDDUAL",
    "BVERTTYPE_BLENDEDTRI", "BVERTTYPE_BLENDEDQUAD", "BVERTTYPE_POINTSPRITE", "BVERTTYPE_DISPLAYLIST",
    "BVERTTYPE_DISPLAYLIST_2COLOUR", "BVERTTYPE_DISPLAYLIST_ENVMAP", "BVERTTYPE_DISPLAYLIST_INDEXED",
    "BVERTTYPE_DISPLAYLIST_INDEXED_2COLOUR", "BVERTTYPE_DISPLAYLIST_1BONE", "BVERTTYPE_DISPLAYLIST_1BONE_2COLOUR",
    "BVERTTYPE_DISPLAYLIST_1BONE_ENVMAP", "BVERTTYPE_DISPLAYLIST_1BONE_INDEXED",
    "BVERTTYPE_DISPLAYLIST_1BONE_INDEXED_2COLOUR", "BVERTTYPE_FONT", "BVERTTYPE_DISPLAYLIST_INDEXED_ENVMAP",
    "BVERTTYPE_DISPLAYLIST_1BONE_INDEXED_ENVMAP", "BVERTTYPE_PATCHCONTROL"};

namespace {

constexpr int kMaxBeginCount = 0xFFFF;  // GXBegin's vertex count is 16-bit

GXPrimitive hardwarePrimitive(unsigned int kind) {
  switch (kind) {
    case BDPRIMTYPE_POINTLIST: return GX_POINTS;
    case BDPRIMTYPE_LINELIST: return GX_LINES;
    case BDPRIMTYPE_LINESTRIP: return GX_LINESTRIP;
    case BDPRIMTYPE_TRIANGLELIST: return GX_TRIANGLES;
    case BDPRIMTYPE_TRIANGLEFAN: return GX_TRIANGLEFAN;
    case BDPRIMTYPE_QUADLIST: case BDPRIMTYPE_QUADLIST_ORDERED: return GX_QUADS;
    default: return GX_TRIANGLESTRIP;
  }
}

// The bound matters because drawers pass the rejected type here, which can be any number.
const char* typeName(unsigned int type) { return type < BVERTTYPE_COUNT ? vtypeLUT[type] : "UNKNOWN"; }

// Copies the bytes, so the source needs neither float alignment nor a float type.
float readFloat(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Position, normal, colour and first texture pair of a vertex of type 0, 1 or 8.
struct VertexView {
  float pos[3];
  float nrm[3];
  // Points into the source vertex, or at a replacement colour as in drawLines, so the view must
  // not outlive either.
  const uint8_t* colour;
  float uv[2];
  uint8_t matrixIndex;
};

VertexView viewVertex(const uint8_t* v, unsigned int type) {
  const int* o = vertexOffsetTable[type];
  VertexView r;
  for (int k = 0; k < 3; ++k) r.pos[k] = readFloat(v + o[0] + 4 * k);
  // A type without a stored normal still has one in its descriptor, so a fixed (0, 0, -1) stands
  // in for it and the stream keeps its length.
  if (o[1] >= 0)
    for (int k = 0; k < 3; ++k) r.nrm[k] = readFloat(v + o[1] + 4 * k);
  else
    r.nrm[0] = 0.0f, r.nrm[1] = 0.0f, r.nrm[2] = -1.0f;
  r.colour = v + o[3];
  r.uv[0] = readFloat(v + o[2]);
  r.uv[1] = readFloat(v + o[2] + 4);
  // Type 8 keeps its blend data between the position, which ends at 12, and the normal at 28; byte
  // 24 of the vertex is the matrix index.
  r.matrixIndex = type == BVERTTYPE_BLENDEDSINGLE ? v[24] : 0;
  return r;
}

// The same colour feeds both channels. twoColours must match bit 0 of the flags given to
// bSetupVtxDesc, since the hardware reads exactly the attributes the descriptor lists.
void sendColour(const uint8_t* c, bool twoColours) {
  GXColor4u8(c[0], c[1], c[2], c[3]);
  if (twoColours) GXColor4u8(c[0], c[1], c[2], c[3]);
}

// GX expects attributes in a fixed order: matrix index, position, normal, colours, texture.
// Reordering these calls, or leaving one out, shifts every later value in the stream. The position
// comes separately so that callers can displace it without changing the view.
void sendVertex(const VertexView& v, unsigned int type, const float* pos, bool twoColours) {
  if (type == BVERTTYPE_BLENDEDSINGLE) GXMatrixIndex1u8(v.matrixIndex);
  GXPosition3f32(pos[0], pos[1], pos[2]);
  GXNormal3f32(v.nrm[0], v.nrm[1], v.nrm[2]);
  sendColour(v.colour, twoColours);
  GXTexCoord2f32(v.uv[0], v.uv[1]);
}

// What every drawer does first; false (with the drawer's message) for a type it does not take.
bool beginDrawer(const char* drawer, unsigned int type, bool (*takes)(unsigned int)) {
  // Runs before the type check, so a refused draw has still updated the matrix and the active
  // stages.
  bCalcTotalMatrix();
  if (bdActorHooks.setNumberOfActiveStages) bdActorHooks.setNumberOfActiveStages(bRenderState.stageAfterTextures, 0);
  if (!takes(type)) {
    bkPrintf("%s: Vertex type %d [%s] not yet supported\n", drawer, static_cast<int>(type), typeName(type));
    return false;
  }
  return true;
}

bool immediateType(unsigned int type) {
  return type == BVERTTYPE_SINGLE || type == BVERTTYPE_SINGLE2D || type == BVERTTYPE_BLENDEDSINGLE;
}
// Leaves out the 2D type, which stores no normal to move along or draw.
bool meshType(unsigned int type) { return type == BVERTTYPE_SINGLE || type == BVERTTYPE_BLENDEDSINGLE; }
// Types here must store a normal, because drawIndexed adds its offset to the array base and -1
// would point before the vertex.
bool indexedType(unsigned int type) {
  return type == BVERTTYPE_SINGLE || type == BVERTTYPE_DUAL || type == BVERTTYPE_BLENDEDSINGLE;
}

// Vertex i of a kind-6 group of four goes out as 1, 3, 2, 0.
constexpr int kQuadOrder[4] = {1, 3, 2, 0};

// Sends count vertices (positions moved along the normal by scale when given).
void drawImmediate(unsigned int kind, const uint8_t* vertices, int count, unsigned int type, const float* scale) {
  if (!vertices || count <= 0 || count > kMaxBeginCount) return;
  const bool two = bdColourChannels() > 1;
  bSetupVtxDesc(static_cast<int>(type), two ? 1 : 0);
  const int size = vertexSizeTable[type];
  const bool quads = kind == BDPRIMTYPE_QUADLIST;
  const int sent = quads ? count / 4 * 4 : count;
  GXBegin(hardwarePrimitive(kind), GX_VTXFMT0, static_cast<uint16_t>(sent));
  for (int i = 0; i < sent; ++i) {
    const int at = quads ? i / 4 * 4 + kQuadOrder[i % 4] : i;
    const VertexView v = viewVertex(vertices + static_cast<size_t>(at) * size, type);
    float pos[3] = {v.pos[0], v.pos[1], v.pos[2]};
    // Each axis has its own factor: a normal of (0, 1, 0) with scale (2, 3, 4) raises y by 3 and
    // leaves x and z alone.
    if (scale)
      for (int k = 0; k < 3; ++k) pos[k] += v.nrm[k] * scale[k];
    sendVertex(v, type, pos, two);
  }
  GXEnd();
}

void drawNormals(const uint8_t* vertices, int count, unsigned int type) {
  // Each vertex becomes a line with two ends, so the limit is half of GXBegin's: 32767 vertices
  // give 65534.
  if (!vertices || count <= 0 || count > kMaxBeginCount / 2) return;
  const bool two = bdColourChannels() > 1;
  bSetupVtxDesc(static_cast<int>(type), two ? 1 : 0);
  const int size = vertexSizeTable[type];
  GXBegin(GX_LINES, GX_VTXFMT0, static_cast<uint16_t>(count * 2));
  for (int i = 0; i < count; ++i) {
    const VertexView v = viewVertex(vertices + static_cast<size_t>(i) * size, type);
    sendVertex(v, type, v.pos, two);
    const float end[3] = {v.pos[0] + v.nrm[0] * bNormalLength, v.pos[1] + v.nrm[1] * bNormalLength,
                          v.pos[2] + v.nrm[2] * bNormalLength};
    sendVertex(v, type, end, two);
  }
  GXEnd();
}

// The wireframe's vertex order for a kind: pairs of vertex numbers, one line each.
void lineModeEdges(unsigned int kind, int count, int* edges, int& n) {
  n = 0;
  if (kind == BDPRIMTYPE_TRIANGLELIST) {
    for (int t = 0; t + 2 < count; t += 3) {
      const int e[6] = {t, t + 1, t + 1, t + 2, t + 2, t};
      for (int k : e) edges[n++] = k;
    }
  } else if (kind == BDPRIMTYPE_TRIANGLESTRIP && count >= 3) {
    edges[n++] = 0;
    edges[n++] = 1;
    for (int i = 0; i + 2 < count; ++i) {
      const int e[4] = {i + 1, i + 2, i + 2, i};
      for (int k : e) edges[n++] = k;
    }
  } else if (kind == BDPRIMTYPE_QUADLIST) {
    for (int q = 0; q + 3 < count; q += 4) {
      const int e[8] = {q, q + 1, q + 1, q + 2, q + 2, q + 3, q + 3, q};
      for (int k : e) edges[n++] = k;
    }
  }
}

void drawLines(unsigned int kind, const uint8_t* vertices, int count, unsigned int type) {
  // At most two line vertices per edge and four edges' worth per vertex.
  if (!vertices || count <= 0 || count > kMaxBeginCount / 4) return;
  // A strip is the largest case with 2 + 4 × (count - 2) entries, which stays within this size. A
  // new kind in lineModeEdges must fit it too, and must keep n within 16 bits.
  int* edges = static_cast<int*>(bkMalloc(sizeof(int) * (static_cast<size_t>(count) * 4 + 2), BHEAPTAG_MALLOC_DISPLAY));
  if (!edges) return;
  int n = 0;
  lineModeEdges(kind, count, edges, n);
  if (n > 0) {
    const bool two = bdColourChannels() > 1;
    bSetupVtxDesc(static_cast<int>(type), two ? 1 : 0);
    const uint32_t c = bdLineColour();
    // The line colour is packed with red in the top byte: 0xFF800040 gives 255, 128, 0, 64.
    const uint8_t colour[4] = {static_cast<uint8_t>(c >> 24), static_cast<uint8_t>(c >> 16),
                               static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
    const int size = vertexSizeTable[type];
    GXBegin(GX_LINES, GX_VTXFMT0, static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
      VertexView v = viewVertex(vertices + static_cast<size_t>(edges[i]) * size, type);
      v.colour = colour;
      sendVertex(v, type, v.pos, two);
    }
    GXEnd();
  }
  bkHeapFree(edges);
}

// Only indices enter the command stream; the vertices are read from memory when the hardware
// reaches the draw. They must therefore stay allocated and unchanged until then, which is what
// lastUsedFrame protects for buffers.
void drawIndexed(unsigned int kind, uint8_t* vertices, int count, unsigned int type) {
  if (!vertices || count <= 0 || count > kMaxBeginCount) return;
  const bool two = bdColourChannels() > 1;
  const int* o = vertexOffsetTable[type];
  const uint8_t stride = static_cast<uint8_t>(vertexSizeTable[type]);
  // All arrays interleave in the same vertices, so they share one stride and differ in their base.
  // The second colour reuses the first one's array, and a second texture pair follows 8 bytes
  // after the first.
  GXSetArray(GX_VA_POS, vertices + o[0], stride);
  GXSetArray(GX_VA_NRM, vertices + o[1], stride);
  GXSetArray(GX_VA_CLR0, vertices + o[3], stride);
  if (two) GXSetArray(GX_VA_CLR1, vertices + o[3], stride);
  GXSetArray(GX_VA_TEX0, vertices + o[2], stride);
  if (type == BVERTTYPE_DUAL) GXSetArray(GX_VA_TEX1, vertices + o[2] + 8, stride);
  bSetupVtxDesc(static_cast<int>(type), 4 | (two ? 1 : 0));
  const bool quads = kind == BDPRIMTYPE_QUADLIST;
  const int sent = quads ? count / 4 * 4 : count;
  GXBegin(hardwarePrimitive(kind), GX_VTXFMT0, static_cast<uint16_t>(sent));
  for (int i = 0; i < sent; ++i) {
    const uint16_t at = static_cast<uint16_t>(quads ? i / 4 * 4 + kQuadOrder[i % 4] : i);
    // Skinned vertices carry their matrix index in their blend data; it goes out directly.
    if (type == BVERTTYPE_BLENDEDSINGLE) GXMatrixIndex1u8(vertices[static_cast<size_t>(at) * stride + 24]);
    GXPosition1x16(at);
    GXNormal1x16(at);
    GXColor1x16(at);
    if (two) GXColor1x16(at);
    GXTexCoord1x16(at);
    if (type == BVERTTYPE_DUAL) GXTexCoord1x16(at);
  }
  GXEnd();
}

// The buffer's vertices from first on, or null when [first, first + count) is not inside it.
uint8_t* bufferRange(_TBVertexBuffer* buffer, int first, int count) {
  if (!buffer || !buffer->data || first < 0 || count < 0) return nullptr;
  if (static_cast<int64_t>(first) + count > buffer->count) return nullptr;
  return static_cast<uint8_t*>(buffer->data) + static_cast<size_t>(first) * buffer->vertexSize;
}

// Appends at the tail of a circular list whose head is bVertexBufferList itself, so no end needs a
// special case. The head's links are null until the first reset, hence the check.
void linkBuffer(_TBVertexBuffer* b) {
  if (!bVertexBufferList.next) bResetVertexBufferLists();
  b->prev = bVertexBufferList.prev;
  b->next = &bVertexBufferList;
  bVertexBufferList.prev->next = b;
  bVertexBufferList.prev = b;
}

void unlinkBuffer(_TBVertexBuffer* b) {
  b->prev->next = b->next;
  b->next->prev = b->prev;
  // Linking the buffer to itself makes a second unlink harmless to its former neighbours.
  b->next = b->prev = b;
}

}  // namespace

int bGetVertexSize(int type) { return type >= 0 && type < BVERTTYPE_COUNT ? vertexSizeTable[type] : 0; }

// Sets which attributes each vertex carries and whether they are direct or indexed. Bit 0 of flags
// adds a second colour, bit 1 lets the type decide that instead, bit 2 selects 16-bit indices, and
// bit 3 replaces the normal by the normal/binormal/tangent set for type 16. Returns 0 for a type
// without a case, leaving descriptor and cache as they were.
int bSetupVtxDesc(int type, int flags) {
  // Resolved before the cache test so that equal layouts compare equal: type 17 with flags 2
  // becomes flags 1, type 16 with flags 2 becomes 0.
  if (flags & 2) {
    const bool two = type == 14 || type == 17 || type == 19 || type == 22;
    flags = (flags & ~3) | (two ? 1 : 0);
  }
  if (type == bLastVtxFormat && flags == bLastVtxFlags) return 1;
  const GXAttrType attr = (flags & 4) ? GX_INDEX16 : GX_DIRECT;
  const bool c1 = flags & 1;
  auto common = [&](GXAttrType pos, GXAttrType nrm, GXAttrType clr, GXAttrType tex, bool colour1) {
    GXSetVtxDesc(GX_VA_POS, pos);
    if (nrm != GX_NONE) GXSetVtxDesc((flags & 8) && type == 16 ? GX_VA_NBT : GX_VA_NRM, nrm);
    GXSetVtxDesc(GX_VA_CLR0, clr);
    if (colour1) GXSetVtxDesc(GX_VA_CLR1, clr);
    GXSetVtxDesc(GX_VA_TEX0, tex);
  };
  switch (type) {
    case 0: case 1: case 13: case 14:
      // Clearing comes first in each case, because attributes enabled by the previous type would
      // otherwise remain in the descriptor.
      GXClearVtxDesc();
      common(attr, attr, attr, attr, c1);
      break;
    case 2: case 3:
      GXClearVtxDesc();
      common(attr, attr, attr, attr, c1);
      GXSetVtxDesc(GX_VA_TEX1, attr);
      break;
    case 8: case 18: case 19:
      GXClearVtxDesc();
      GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
      common(attr, attr, attr, attr, c1);
      break;
    case 15:
      GXClearVtxDesc();
      GXSetVtxDesc(GX_VA_TEX0MTXIDX, GX_DIRECT);
      common(attr, attr, attr, attr, c1);
      break;
    // The types that name GX_INDEX16 outright are indexed whatever bit 2 says; types 17 and 22
    // still take their colours directly.
    case 16: case 24:
      GXClearVtxDesc();
      common(GX_INDEX16, GX_INDEX16, GX_INDEX16, GX_INDEX16, false);
      break;
    case 17:
      GXClearVtxDesc();
      common(GX_INDEX16, GX_INDEX16, GX_DIRECT, GX_INDEX16, c1);
      break;
    case 20:
      GXClearVtxDesc();
      GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
      GXSetVtxDesc(GX_VA_TEX0MTXIDX, GX_DIRECT);
      common(attr, attr, attr, attr, c1);
      break;
    case 21:
      GXClearVtxDesc();
      GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
      common(GX_INDEX16, GX_INDEX16, GX_INDEX16, GX_INDEX16, false);
      break;
    case 22:
      GXClearVtxDesc();
      GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
      common(GX_INDEX16, GX_INDEX16, GX_DIRECT, GX_INDEX16, c1);
      break;
    case 23:
      GXClearVtxDesc();
      common(attr, GX_NONE, attr, attr, c1);
      break;
    case 25:
      GXClearVtxDesc();
      GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
      GXSetVtxDesc(GX_VA_TEX0MTXIDX, GX_DIRECT);
      common(GX_INDEX16, GX_INDEX16, GX_INDEX16, GX_INDEX16, false);
      break;
    default:
      return 0;
  }
  bLastVtxFormat = type;
  bLastVtxFlags = flags;
  return 1;
}

void bdDrawPrimitive(unsigned int kind, void* vertices, int count, unsigned int type) {
  if (!beginDrawer("bdDrawPrimitive", type, immediateType)) return;
  drawImmediate(kind, static_cast<const uint8_t*>(vertices), count, type, nullptr);
}

void bdDrawPrimitive(unsigned int kind, _TBPrimVertex* vertices, int count) {
  bdDrawPrimitive(kind, static_cast<void*>(vertices), count, BVERTTYPE_SINGLE);
}

void bDrawPrimitiveScaled(unsigned int kind, void* vertices, int count, unsigned int type, float* scale) {
  if (!beginDrawer("bDrawPrimitiveScaled", type, meshType)) return;
  static const float kNoScale[3] = {0.0f, 0.0f, 0.0f};
  // A null scale becomes zero factors, which leave the positions where they are.
  drawImmediate(kind, static_cast<const uint8_t*>(vertices), count, type, scale ? scale : kNoScale);
}

void bDrawPrimitiveNormalVector(unsigned int, void* vertices, int count, unsigned int type) {
  if (!beginDrawer("bDrawPrimitiveNormalVector", type, meshType)) return;
  drawNormals(static_cast<const uint8_t*>(vertices), count, type);
}

void bDrawPrimitiveLineMode(unsigned int kind, void* vertices, int count, unsigned int type) {
  if (!beginDrawer("bDrawPrimitiveNormalVector", type, meshType)) return;
  drawLines(kind, static_cast<const uint8_t*>(vertices), count, type);
}

void bdDrawPrimitiveIndex(unsigned int kind, void* vertices, int count, unsigned int type) {
  if (!beginDrawer("bdDrawPrimitiveIndex", type, indexedType)) return;
  drawIndexed(kind, static_cast<uint8_t*>(vertices), count, type);
}

void bdDrawPrimitiveVB(unsigned int kind, _TBVertexBuffer* buffer, int first, int count) {
  uint8_t* v = bufferRange(buffer, first, count);
  if (!v) return;
  bdDrawPrimitive(kind, v, count, buffer->type);
  // The vertices are already copied into the command stream, so the buffer is marked as used in
  // the previous frame and a later lock or destroy need not wait.
  buffer->lastUsedFrame = bFlipCount - 1;
}

void bDrawPrimitiveVBNormalVector(unsigned int kind, _TBVertexBuffer* buffer, int first, int count) {
  uint8_t* v = bufferRange(buffer, first, count);
  if (!v) return;
  bDrawPrimitiveNormalVector(kind, v, count, buffer->type);
  buffer->lastUsedFrame = bFlipCount - 1;
}

void bDrawPrimitiveVBLineDraw(unsigned int kind, _TBVertexBuffer* buffer, int first, int count) {
  uint8_t* v = bufferRange(buffer, first, count);
  if (!v) return;
  bDrawPrimitiveLineMode(kind, v, count, buffer->type);
  buffer->lastUsedFrame = bFlipCount - 1;
}

void bDrawPrimitiveVBIndexed(unsigned int kind, _TBVertexBuffer* buffer, int first, int count) {
  uint8_t* v = bufferRange(buffer, first, count);
  if (!v) return;
  bdDrawPrimitiveIndex(kind, v, count, buffer->type);
  // Marks the buffer with the current frame because the hardware may still have to read it;
  // locking or destroying it before bFlipCount changes then waits in GXDrawDone.
  buffer->lastUsedFrame = bFlipCount;
}

// Makes both lists empty by pointing each head at itself. Buffers still linked are not freed, only
// dropped from the lists.
void bResetVertexBufferLists() {
  bVertexBufferList.next = bVertexBufferList.prev = &bVertexBufferList;
  bIndexBufferList.next = bIndexBufferList.prev = &bIndexBufferList;
}

// Returns 1 and stores the buffer in out, or returns 0 with out untouched. A count of zero or less
// is raised to 1.
int bdVertexBufferCreate(_TBVertexBuffer** out, int count, unsigned int type, unsigned int flags, int) {
  if (!out || !bDisplayInfo.started) return 0;
  if (count <= 0) count = 1;
  const int size = bGetVertexSize(static_cast<int>(type));
  // Record and vertices share one block, so a single free releases both. Ten vertices of type 0
  // need the record plus 360 bytes.
  const uint64_t bytes = sizeof(_TBVertexBuffer) + static_cast<uint64_t>(count) * size;
  if (bytes > 0x7FFFFFFFu) return 0;
  auto* b = static_cast<_TBVertexBuffer*>(bkMalloc(bytes, BHEAPTAG_MALLOC_DISPLAY));
  if (!b) return 0;
  b->data = b + 1;
  b->count = count;
  b->vertexSize = size;
  b->flags = flags;
  b->type = type;
  b->lastUsedFrame = bFlipCount - 1;
  linkBuffer(b);
  *out = b;
  return 1;
}

// Wraps the caller's vertices without copying them: only the record is allocated. The data must
// outlive the buffer, and it stays with the caller, as bdVertexBufferDestroy frees just the
// record.
int bVertexBufferCreateCopy(_TBVertexBuffer** out, int count, unsigned int type, unsigned int flags, void* data,
                            int) {
  if (!out || !data || !bDisplayInfo.started) return 0;
  if (count <= 0) count = 1;
  auto* b = static_cast<_TBVertexBuffer*>(bkMalloc(sizeof(_TBVertexBuffer), BHEAPTAG_MALLOC_DISPLAY));
  if (!b) return 0;
  b->data = data;
  b->count = count;
  b->vertexSize = bGetVertexSize(static_cast<int>(type));
  b->flags = flags;
  b->type = type;
  b->lastUsedFrame = bFlipCount - 1;
  linkBuffer(b);
  *out = b;
  return 1;
}

void bdVertexBufferDestroy(_TBVertexBuffer* buffer) {
  if (!buffer) return;
  // Waits for the hardware before the memory goes back to the heap, since an indexed draw of this
  // frame may still be reading it.
  if (buffer->lastUsedFrame == bFlipCount) GXDrawDone();
  unlinkBuffer(buffer);
  bkHeapFree(buffer);
}

// The wait keeps the caller from overwriting vertices that an indexed draw of this frame has yet
// to read.
void* bdVertexBufferLock(_TBVertexBuffer* buffer, unsigned int) {
  if (!buffer) return nullptr;
  if (buffer->lastUsedFrame == bFlipCount) GXDrawDone();
  return buffer->data;
}

// The host's caches are coherent: the graphics processor sees the writes without a store.
void bdVertexBufferUnlock(_TBVertexBuffer*) {}

void bFreeAllVertexBuffers() {
  // Without this, a list that was never set up would have a null next, which differs from the head
  // and would enter the loop. One check serves both lists because they are reset together.
  if (!bVertexBufferList.next) bResetVertexBufferLists();
  while (bVertexBufferList.next != &bVertexBufferList) bdVertexBufferDestroy(bVertexBufferList.next);
  // Unlinking moves the head on, which ends the loop. Here the data is a heap block of its own and
  // is freed before the record that points to it.
  while (bIndexBufferList.next != &bIndexBufferList) {
    _TBVertexBuffer* b = bIndexBufferList.next;
    unlinkBuffer(b);
    bkHeapFree(b->data);
    bkHeapFree(b);
  }
}
