// Vertex buffers: creation, range checks of the buffer drawers, and when
// locking or destroying must wait for the graphics processor.
#include <climits>

#include "display/primitive.h"
#include "tests/display/display_fixture.h"

namespace {

// Opens a 640 by 480 display before each test, since creating a buffer fails while
// bDisplayInfo.started is 0.
struct VertexBuffers : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
};

TEST_F(VertexBuffers, CreationNeedsAStartedModeAndGivesAtLeastOneVertex) {
  _TBVertexBuffer* vb = nullptr;
  ASSERT_EQ(bdVertexBufferCreate(&vb, 0, BVERTTYPE_SINGLE, 7, 0), 1);
  EXPECT_EQ(vb->count, 1);
  EXPECT_EQ(vb->vertexSize, 36);
  EXPECT_EQ(vb->flags, 7u);
  // A new buffer is stamped one flip back, so it does not count as read in the current frame.
  EXPECT_EQ(vb->lastUsedFrame, bFlipCount - 1);
  EXPECT_EQ(bVertexBufferList.prev, vb);  // joined at the tail
  bdVertexBufferDestroy(vb);
  bdVertexBufferDestroy(nullptr);

  bDisplayInfo.started = 0;
  // Cleared because it still holds the destroyed buffer's address; the check below then shows that
  // a failed creation leaves it null.
  vb = nullptr;
  EXPECT_EQ(bdVertexBufferCreate(&vb, 10, BVERTTYPE_SINGLE, 0, 0), 0);
  EXPECT_EQ(vb, nullptr);
  bDisplayInfo.started = 1;
}

TEST_F(VertexBuffers, ADrawBeyondTheBufferIsRefused) {
  _TBVertexBuffer* vb = nullptr;
  ASSERT_EQ(bdVertexBufferCreate(&vb, 12, BVERTTYPE_SINGLE, 0, 0), 1);
  // A marker value: a refused draw must not stamp the buffer as used.
  vb->lastUsedFrame = 1234;
  // Against 12 vertices, {10, 5} would end at 15 and {0, 13} runs one over. In the last two pairs
  // start plus count does not fit an int, so a check on the plain sum could wrap negative and let
  // them through.
  const int ranges[][2] = {{10, 5}, {-1, 3}, {0, 13}, {0, -1}, {1, INT_MAX}, {INT_MAX, 1}};
  hostGxRecord(true);
  for (const auto& r : ranges) {
    bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLELIST, vb, r[0], r[1]);
    bDrawPrimitiveVBIndexed(BDPRIMTYPE_TRIANGLELIST, vb, r[0], r[1]);
    bDrawPrimitiveVBNormalVector(BDPRIMTYPE_TRIANGLELIST, vb, r[0], r[1]);
    bDrawPrimitiveVBLineDraw(BDPRIMTYPE_TRIANGLELIST, vb, r[0], r[1]);
  }
  EXPECT_EQ(hostGxCountCalls("GXBegin("), 0);
  EXPECT_EQ(vb->lastUsedFrame, 1234u);
  // 9 + 3 = 12 ends exactly at the last vertex, so this one is drawn.
  bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLELIST, vb, 9, 3);
  EXPECT_EQ(hostGxCountCalls("GXBegin("), 1);
  bdVertexBufferDestroy(vb);
}

TEST_F(VertexBuffers, ALockWaitsOnlyAfterAnIndexedDraw) {
  _TBVertexBuffer* vb = nullptr;
  ASSERT_EQ(bdVertexBufferCreate(&vb, 3, BVERTTYPE_SINGLE, 0, 0), 1);
  hostGxRecord(true);
  bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLELIST, vb, 0, 3);
  EXPECT_EQ(bdVertexBufferLock(vb, 0), vb->data);
  EXPECT_EQ(hostGxCountCalls("GXDrawDone("), 0);
  bDrawPrimitiveVBIndexed(BDPRIMTYPE_TRIANGLELIST, vb, 0, 3);
  EXPECT_EQ(vb->lastUsedFrame, bFlipCount);
  EXPECT_EQ(bdVertexBufferLock(vb, 0), vb->data);
  // The count runs on from hostGxRecord, so this is the first wait of the test.
  EXPECT_EQ(hostGxCountCalls("GXDrawDone("), 1);
  bdVertexBufferUnlock(vb);
  bdVertexBufferDestroy(vb);  // still read this frame: waits again
  EXPECT_EQ(hostGxCountCalls("GXDrawDone("), 2);
}

TEST_F(VertexBuffers, ACopyBufferPointsAtTheCallersVertices) {
  _TBPrimVertex vertices[3] = {};
  _TBVertexBuffer* vb = nullptr;
  ASSERT_EQ(bVertexBufferCreateCopy(&vb, 3, BVERTTYPE_SINGLE, 0, vertices, 0), 1);
  EXPECT_EQ(vb->data, static_cast<void*>(vertices));
  hostGxRecord(true);
  bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLELIST, vb, 0, 3);
  EXPECT_EQ(hostGxCountCalls("GXPosition3f32("), 3);
  // The array lives on this test's stack, so the buffer must go before it does.
  bdVertexBufferDestroy(vb);
  EXPECT_EQ(bVertexBufferCreateCopy(&vb, 3, BVERTTYPE_SINGLE, 0, nullptr, 0), 0);
}

}  // namespace
