/*
 * Hands out room for quads and tracks how many vertices are staged and written. Callers go through
 * HasRoom, NextQuad and Commit for each quad, since NextQuad neither checks the room nor advances.
 * Finish must come last, or a partly filled batch never reaches out_.
 */
#include "nodes/fVertexStaging.h"

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "kernel/thread.h"

CFVertexStaging::CFVertexStaging(_TBPrimVertex* out, int available)
    : out_(out), scratch_(static_cast<_TBPrimVertex*>(bLockedCache)), available_(available) {}

_TBPrimVertex* CFVertexStaging::NextQuad() const { return scratch_ ? scratch_ + batched_ : out_ + written_; }

void CFVertexStaging::Commit() {
  if (!scratch_) {
    written_ += 4;
    return;
  }
  batched_ += 4;
  if (batched_ == kBatch) {
    bkSRAMReadToCachedMemory(out_ + written_, scratch_, kBatch * sizeof(_TBPrimVertex));
    // The copy must end before the next quad overwrites the scratch.
    bkSRAMWait();
    written_ += kBatch;
    batched_ = 0;
  }
}

int CFVertexStaging::Finish() {
  if (batched_) {
    bkSRAMReadToCachedMemory(out_ + written_, scratch_, unsigned(batched_) * sizeof(_TBPrimVertex));
    bkSRAMWait();
    written_ += batched_;
    batched_ = 0;
  }
  return written_;
}
