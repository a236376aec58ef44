// A per-frame transient vertex store: users that draw variable geometry lock
// room for some vertices, fill them and draw them with one call; all of them
// share one display vertex buffer that starts empty again every frame.
#pragma once
#include <cstdint>

struct _TBVertexBuffer;

class CFSharedVertexBuffer {
 public:
  CFSharedVertexBuffer();
  ~CFSharedVertexBuffer();

  /// Stores type and capacity (vertices) and, for a capacity above 0, creates the display buffer.
  void Create(int vertexType, int capacity);
  /// Destroys the display buffer; the store hands out nothing afterwards.
  void Destroy();
  /// The first free vertex, with the vertices left in available; null when fewer than wanted are left.
  void* Lock(int* available, int wanted);
  /// Draws count vertices from the first free one as primitiveType; the next start lies on 64 bytes.
  void UnlockAndDraw(int count, int primitiveType, char* name);
  /// Starts the frame empty.
  void Flip() { used = 0; }

  int32_t capacity;    // vertices; 0: no display buffer
  int32_t used;        // vertices handed out this frame
  int32_t vertexType;
  int32_t vertexSize;  // bytes
  _TBVertexBuffer* buffer;
  int32_t spare;
};
