// Debug graphs for the end-of-scene slots: each keeps the last 64 samples of
// one measure (0 to 1 of its full scale) and draws them as a line across its
// rectangle in screen units, the newest sample on the right.
#pragma once
#include <cstdint>

#include "display/gcDisplay.h"

constexpr int BGRAPH_SAMPLES = 64;

/// The ring of samples and its drawing, shared by the three graphs.
class CBSampleGraph : public CBGraphBase {
 public:
  /// Rectangle: left and top in orthographic units (y upwards), width and height; colour bytes 0-255.
  CBSampleGraph(int x, int y, int width, int height, uint32_t colour);
  /// Stores a sample (clamped to 0-1), dropping the oldest once 64 are kept.
  void AddSample(float fraction);
  /// Draws the kept samples as a line strip; nothing with fewer than two.
  void Draw();

  float samples[BGRAPH_SAMPLES] = {};
  int count = 0;  // samples kept, at most 64
  int next = 0;   // slot of the next sample
  int x, y, width, height;
  uint32_t colour;  // red << 24 | green << 16 | blue << 8 | alpha
};

/// The last frame's duration, full scale two frames at 60 Hz (33.3 ms).
class CBFrameTimeGraph : public CBSampleGraph {
 public:
  using CBSampleGraph::CBSampleGraph;
  void Render() override;
};

/// The engine heap: the used share of the heap, or (largestFree) the largest free block's share.
class CBMemoryGraph : public CBSampleGraph {
 public:
  CBMemoryGraph(int x, int y, int width, int height, uint32_t colour, int largestFree);
  void Render() override;
  int largestFree;
};

/// A processor time in ticks (the flip's render or idle duration, say) as a share of the last frame.
class CBProcessorGraph : public CBSampleGraph {
 public:
  CBProcessorGraph(int x, int y, int width, int height, uint32_t colour, const uint64_t* ticks);
  void Render() override;
  const uint64_t* ticks;
};
