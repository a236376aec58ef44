/*
 * Each Render call reduces one measure to a fraction, stores it through AddSample and then calls
 * Draw, so a graph moves on by one step per call rather than per unit of time. The frame duration
 * and heap figures are read from shared globals that this code does not change.
 */
#include "display/graph.h"

#include "display/actor_hooks.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "kernel/heap.h"
#include "kernel/timer.h"

CBSampleGraph::CBSampleGraph(int x, int y, int width, int height, uint32_t colour)
    : x(x), y(y), width(width), height(height), colour(colour) {}

void CBSampleGraph::AddSample(float fraction) {
  if (!(fraction > 0.0f)) fraction = 0.0f;  // NaN too
  if (fraction > 1.0f) fraction = 1.0f;
  samples[next] = fraction;
  next = (next + 1) % BGRAPH_SAMPLES;
  if (count < BGRAPH_SAMPLES) ++count;
}

void CBSampleGraph::Draw() {
  if (count < 2) return;
  _TBPrimVertex line[BGRAPH_SAMPLES];
  const float step = static_cast<float>(width) / static_cast<float>(BGRAPH_SAMPLES - 1);
  // A part-filled ring starts further right, so its last point still lands on the right edge: with
  // width 126 the step is 2, and 10 samples start at x + 108 and end at x + 126.
  const float left = static_cast<float>(x) + step * static_cast<float>(BGRAPH_SAMPLES - count);
  const float bottom = static_cast<float>(y - height);
  for (int i = 0; i < count; ++i) {
    // Reads oldest first. Adding BGRAPH_SAMPLES keeps the index from going negative: next 5, count
    // 64 and i 0 give slot 5.
    const float s = samples[(next - count + i + BGRAPH_SAMPLES) % BGRAPH_SAMPLES];
    line[i] = {left + step * static_cast<float>(i),
               bottom + s * static_cast<float>(height),
               0.0f, 0.0f, 0.0f, 1.0f,
               static_cast<uint8_t>(colour >> 24), static_cast<uint8_t>(colour >> 16),
               static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour),
               0.0f, 0.0f};
  }
  // Untextured, in screen units with the identity object matrix, whatever the scene left behind.
  _TBTexture* remembered = nullptr;
  if (bRenderState.stageEnable[0]) {
    remembered = bRenderState.stageTexture[0];
    bSetTexture(0, nullptr, bdMainColourChannel(), 0);
  }
  bdPushRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 0, 0);
  bdPushProjectionMode(BDPROJECTION_ORTHO);
  bdDrawPrimitive(BDPRIMTYPE_LINESTRIP, line, count);
  bdPopProjectionMode();
  bdPopRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX);
  if (bRenderState.stageEnable[0] && remembered) bSetTexture(0, remembered, bdMainColourChannel(), 0);
}

void CBFrameTimeGraph::Render() {
  // A 16.7 ms frame plots at half height; 33.3 ms or longer stays at the top.
  AddSample(static_cast<float>(bLastFrameDuration) / static_cast<float>(bkMillisecondsToTimer(1000.0f / 30.0f)));
  Draw();
}

CBMemoryGraph::CBMemoryGraph(int x, int y, int width, int height, uint32_t colour, int largestFree)
    : CBSampleGraph(x, y, width, height, colour), largestFree(largestFree) {}

void CBMemoryGraph::Render() {
  const float size = static_cast<float>(bHeap.size);
  // An empty heap would divide by zero, so it plots as 0.
  if (size <= 0.0f) {
    AddSample(0.0f);
  } else if (largestFree) {
    int largest = 0;
    bkHeapFreeSpace(&largest);
    AddSample(static_cast<float>(largest) / size);
  } else {
    AddSample(static_cast<float>(bHeap.used) / size);
  }
  Draw();
}

CBProcessorGraph::CBProcessorGraph(int x, int y, int width, int height, uint32_t colour, const uint64_t* ticks)
    : CBSampleGraph(x, y, width, height, colour), ticks(ticks) {}

void CBProcessorGraph::Render() {
  const float frame = static_cast<float>(bLastFrameDuration);
  // The counter is read through the pointer on every call, so it must outlive the graph.
  AddSample(ticks && frame > 0.0f ? static_cast<float>(*ticks) / frame : 0.0f);
  Draw();
}
