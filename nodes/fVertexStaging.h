// Quads assembled in the locked cache, when it is there, and copied out to
// the locked vertex room a batch at a time; straight into the room without it.
#pragma once

struct _TBPrimVertex;

class CFVertexStaging {
 public:
  static constexpr int kBatch = 256;  // vertices staged per copy

  CFVertexStaging(_TBPrimVertex* out, int available);
  /// True while another quad of 4 vertices fits in the room.
  bool HasRoom() const { return available_ - written_ - batched_ >= 4; }
  /// Where the next quad's 4 vertices go.
  _TBPrimVertex* NextQuad() const;
  /// Counts the quad written at NextQuad, copying a full batch out.
  void Commit();
  /// Copies out what is still staged; the vertices written to the room.
  int Finish();

 private:
  _TBPrimVertex* out_;
  _TBPrimVertex* scratch_;
  int available_;
  int written_ = 0;
  int batched_ = 0;
};
