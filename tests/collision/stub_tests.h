// Recording stand-ins for pair tests and bounds functions, put into the
// collision tables for the length of a test and taken out again.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "collision/collision.h"

namespace collisiontest {

/// One call a recording test saw.
struct StubCall {
  const void* a;
  const void* b;
  int flags;
  int max;
};

/// What the recording test does: the calls it saw and the records it writes per call.
struct StubScript {
  std::vector<StubCall> calls;
  int recordsPerCall = 0;
  float time = 0.0f;
  float depth = 0.0f;
  uint16_t part = 0;
  std::function<void(const void* a, const void* b)> inspect;  // sees the shapes while they live
};
inline StubScript stub;

inline int recordingTest(const void* a, const void* b, const float*, const float*, const float*, int flags,
                         _TBCollision* out, int max) {
  stub.calls.push_back({a, b, flags, max});
  if (stub.inspect) stub.inspect(a, b);
  const int n = stub.recordsPerCall < max ? stub.recordsPerCall : max;
  for (int i = 0; i < n; ++i) {
    out[i].time = stub.time;
    out[i].depth = stub.depth;
    out[i].b.part = stub.part;
    out[i].a.part = stub.part;
  }
  return n;
}

/// Replaces one table entry for the lifetime of the object.
template <typename F>
class Swap {
 public:
  Swap(F& cell, F with) : cell_(cell), saved_(cell) { cell_ = with; }
  ~Swap() { cell_ = saved_; }
  Swap(const Swap&) = delete;
  Swap& operator=(const Swap&) = delete;

 private:
  F& cell_;
  F saved_;
};
using TestSwap = Swap<TBCollisionTest>;
using BoundsSwap = Swap<TBCollisionBoundsFunction>;

struct StubFixture : ::testing::Test {
  void SetUp() override { stub = StubScript{}; }
};

}  // namespace collisiontest
