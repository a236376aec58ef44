// Vertex types, the vertex descriptor, immediate primitive drawing and
// vertex buffers (heap blocks of vertices in a global list that remember
// the frame in which the graphics processor last read them).
#pragma once
#include <cstdint>

enum {
  BVERTTYPE_SINGLE = 0,
  BVERTTYPE_SINGLE2D = 1,
  BVERTTYPE_DUAL = 2,
  BVERTTYPE_DUAL2D = 3,
  BVERTTYPE_TRI = 4,
  BVERTTYPE_TRI2D = 5,
  BVERTTYPE_QUAD = 6,
  BVERTTYPE_QUAD2D = 7,
  BVERTTYPE_BLENDEDSINGLE = 8,
  BVERTTYPE_BLENDEDDUAL = 9,
  BVERTTYPE_BLENDEDTRI = 10,
  BVERTTYPE_BLENDEDQUAD = 11,
  BVERTTYPE_POINTSPRITE = 12,
  BVERTTYPE_DISPLAYLIST = 13,
  BVERTTYPE_DISPLAYLIST_2COLOUR = 14,
  BVERTTYPE_DISPLAYLIST_ENVMAP = 15,
  BVERTTYPE_DISPLAYLIST_INDEXED = 16,
  BVERTTYPE_DISPLAYLIST_INDEXED_2COLOUR = 17,
  BVERTTYPE_DISPLAYLIST_1BONE = 18,
  BVERTTYPE_DISPLAYLIST_1BONE_2COLOUR = 19,
  BVERTTYPE_DISPLAYLIST_1BONE_ENVMAP = 20,
  BVERTTYPE_DISPLAYLIST_1BONE_INDEXED = 21,
  BVERTTYPE_DISPLAYLIST_1BONE_INDEXED_2COLOUR = 22,
  BVERTTYPE_FONT = 23,
  BVERTTYPE_DISPLAYLIST_INDEXED_ENVMAP = 24,
  BVERTTYPE_DISPLAYLIST_1BONE_INDEXED_ENVMAP = 25,
  BVERTTYPE_PATCHCONTROL = 26,
  BVERTTYPE_COUNT = 27,
};

// Primitive kinds of the drawers.
enum {
  BDPRIMTYPE_POINTLIST = 0,
  BDPRIMTYPE_LINELIST = 1,
  BDPRIMTYPE_LINESTRIP = 2,
  BDPRIMTYPE_TRIANGLELIST = 3,
  BDPRIMTYPE_TRIANGLESTRIP = 4,
  BDPRIMTYPE_TRIANGLEFAN = 5,
  BDPRIMTYPE_QUADLIST = 6,  // stored in strip order, sent 1, 3, 2, 0
  BDPRIMTYPE_TRIANGLESTRIP2 = 7,
  BDPRIMTYPE_QUADLIST_ORDERED = 8,
};

/// The 36-byte vertex of type 0.
struct _TBPrimVertex {
  float x, y, z;
  float nx, ny, nz;
  uint8_t r, g, b, a;
  float u, v;
};
static_assert(sizeof(_TBPrimVertex) == 36, "type-0 vertices are 36 bytes");

/// The 24-byte vertex of type 1 (screen space, no normal).
struct _TBPrimVertex2D {
  float x, y, z;
  uint8_t r, g, b, a;
  float u, v;
};
static_assert(sizeof(_TBPrimVertex2D) == 24, "type-1 vertices are 24 bytes");

struct _TBVertexBuffer {
  void* data;
  int32_t count;       // vertices, at least 1
  int32_t vertexSize;  // bytes, from the type
  uint32_t flags;      // usage flags of the creator, kept
  uint32_t type;
  _TBVertexBuffer* next;
  _TBVertexBuffer* prev;
  uint32_t lastUsedFrame;  // bFlipCount of the last read by the graphics processor
};

extern _TBVertexBuffer bVertexBufferList;
extern _TBVertexBuffer bIndexBufferList;
extern int bLastVtxFormat;
extern int bLastVtxFlags;
/// Length of the lines of bDrawPrimitiveNormalVector (world units, 20).
extern float bNormalLength;
/// Bytes per vertex of each type (0 for the display-list types).
extern const int vertexSizeTable[BVERTTYPE_COUNT];
/// Byte offsets of position, normal, texture and colour of each type, -1 where absent.
extern const int vertexOffsetTable[BVERTTYPE_COUNT][4];
/// The types' names ("BVERTTYPE_SINGLE", …).
extern const char* const vtypeLUT[BVERTTYPE_COUNT];

/// Bytes of a vertex of the type (0 for display-list types and unknown ones).
int bGetVertexSize(int type);
/// Sets the vertex descriptor of a type; 1 set (or already current), 0 for a type without one.
int bSetupVtxDesc(int type, int flags);
/// Draws count vertices of type (0, 1 or 8) as the primitive kind, copied into the command stream.
void bdDrawPrimitive(unsigned int kind, void* vertices, int count, unsigned int type);
/// bdDrawPrimitive of type-0 vertices.
void bdDrawPrimitive(unsigned int kind, _TBPrimVertex* vertices, int count);
/// As bdDrawPrimitive (types 0 and 8), each position moved along its normal by scale (x, y, z).
void bDrawPrimitiveScaled(unsigned int kind, void* vertices, int count, unsigned int type, float* scale);
/// Each vertex's normal as a line of bNormalLength (types 0 and 8); the kind is ignored.
void bDrawPrimitiveNormalVector(unsigned int kind, void* vertices, int count, unsigned int type);
/// The edges of triangles, strips and quads as lines in the actor layer's line colour (types 0 and 8).
void bDrawPrimitiveLineMode(unsigned int kind, void* vertices, int count, unsigned int type);
/// Draws through vertex arrays on the caller's vertices with 16-bit indices (types 0, 2 and 8).
void bdDrawPrimitiveIndex(unsigned int kind, void* vertices, int count, unsigned int type);
/// Draws count vertices of a buffer from first on; nothing when they are not all in the buffer.
void bdDrawPrimitiveVB(unsigned int kind, _TBVertexBuffer* buffer, int first, int count);
void bDrawPrimitiveVBNormalVector(unsigned int kind, _TBVertexBuffer* buffer, int first, int count);
void bDrawPrimitiveVBLineDraw(unsigned int kind, _TBVertexBuffer* buffer, int first, int count);
/// The indexed drawer on a buffer: the graphics processor reads it later, so it counts as used this frame.
void bDrawPrimitiveVBIndexed(unsigned int kind, _TBVertexBuffer* buffer, int first, int count);
/// Creates a buffer of count vertices (at least 1); 0 without a started mode or memory.
int bdVertexBufferCreate(_TBVertexBuffer** out, int count, unsigned int type, unsigned int flags, int unused);
/// A buffer header around vertex data that the caller keeps; 0 without a started mode or memory.
int bVertexBufferCreateCopy(_TBVertexBuffer** out, int count, unsigned int type, unsigned int flags, void* data,
                            int unused);
/// Waits for the graphics processor when it may still read the buffer, unlinks and frees it.
void bdVertexBufferDestroy(_TBVertexBuffer* buffer);
/// The vertex data, after waiting for the graphics processor when it may still read it.
void* bdVertexBufferLock(_TBVertexBuffer* buffer, unsigned int unused);
/// Ends the CPU's writes to the buffer.
void bdVertexBufferUnlock(_TBVertexBuffer* buffer);
/// Empties both buffer lists (display start-up).
void bResetVertexBufferLists();
/// Frees every listed vertex buffer and index buffer (display shutdown).
void bFreeAllVertexBuffers();
