// Shared vertex buffers: room handed out per frame, draws starting on 64-byte
// boundaries, and a store without a display buffer.
#include "display/primitive.h"
#include "framework/CFSharedVertexBuffer.h"
#include "tests/display/display_fixture.h"

namespace {

// Checks how a shared vertex buffer hands out its room on an open display. Lock gives the address
// of the first free vertex and the number left, the caller writes there, and UnlockAndDraw draws
// and moves used forward. Flip sets used back to 0 for the next round.
struct SharedVertexBuffers : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
};

TEST_F(SharedVertexBuffers, LockRefusesMoreThanIsLeft) {
  CFSharedVertexBuffer vb;
  vb.Create(BVERTTYPE_SINGLE2D, 5000);
  ASSERT_NE(vb.buffer, nullptr);
  vb.used = 4990;
  int n = -1;
  // A refused request writes 0 to the count and does not leave the old -1.
  EXPECT_EQ(vb.Lock(&n, 20), nullptr);
  EXPECT_EQ(n, 0);
  // Asking for 0 means whatever is left: 5000 - 4990 = 10.
  void* p = vb.Lock(&n, 0);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(p, static_cast<uint8_t*>(vb.buffer->data) + 4990 * 24);
  // An exact fit is granted, and the count pointer may be null.
  EXPECT_NE(vb.Lock(nullptr, 10), nullptr);
}

TEST_F(SharedVertexBuffers, EachDrawStartsOnA64ByteBoundary) {
  CFSharedVertexBuffer vb;
  vb.Create(BVERTTYPE_SINGLE2D, 100);
  int n = 0;
  auto* v = static_cast<_TBPrimVertex2D*>(vb.Lock(&n, 3));
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 3; ++i) v[i] = _TBPrimVertex2D{float(i), 0, 0, 255, 255, 255, 255, 0, 0};
  hostGxRecord(true);
  vb.UnlockAndDraw(3, BDPRIMTYPE_TRIANGLELIST, nullptr);
  EXPECT_EQ(hostGxCountCalls("GXBegin("), 1);
  // The next start must be a multiple of both 64 and 24: 72 would round up to 128, which is no
  // whole number of vertices, so 192 is the first that fits.
  EXPECT_EQ(vb.used, 8);  // 3 × 24 bytes rounded up to 192
  EXPECT_EQ(static_cast<uint8_t*>(vb.Lock(&n, 0)), static_cast<uint8_t*>(vb.buffer->data) + 192);
  vb.UnlockAndDraw(200, BDPRIMTYPE_TRIANGLELIST, nullptr);  // more than is left: nothing drawn or handed out
  EXPECT_EQ(hostGxCountCalls("GXBegin("), 1);
  EXPECT_EQ(vb.used, 8);
  vb.Flip();
  EXPECT_EQ(vb.used, 0);
}

TEST_F(SharedVertexBuffers, WithoutCapacityNothingIsHandedOut) {
  CFSharedVertexBuffer vb;
  vb.Create(BVERTTYPE_SINGLE, 0);
  int n = -1;
  EXPECT_EQ(vb.buffer, nullptr);
  EXPECT_EQ(vb.Lock(&n, 0), nullptr);
  EXPECT_EQ(n, 0);
  // Drawing without a buffer must simply do nothing.
  vb.UnlockAndDraw(3, BDPRIMTYPE_TRIANGLELIST, nullptr);
  vb.Destroy();

  CFSharedVertexBuffer destroyed;
  destroyed.Create(BVERTTYPE_SINGLE, 10);
  destroyed.Destroy();
  // Destroy clears the capacity, so a later Lock is refused as if there had never been room.
  EXPECT_EQ(destroyed.capacity, 0);
  EXPECT_EQ(destroyed.Lock(&n, 1), nullptr);
}

}  // namespace
