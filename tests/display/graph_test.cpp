// The end of scene's graph slots: drawing order after the console window,
// deletion at display shutdown, and what each graph samples and draws.
#include <string>
#include <vector>

#include "display/graph.h"
#include "kernel/heap.h"
#include "kernel/timer.h"
#include "tests/display/display_fixture.h"
#include "tests/support/log_capture.h"

namespace {

std::vector<std::string>* renderLog = nullptr;
int alive = 0;

struct NamedGraph : CBGraphBase {
  std::string name;
  explicit NamedGraph(std::string n) : name(std::move(n)) { ++alive; }
  ~NamedGraph() override { --alive; }
  void Render() override { renderLog->push_back(name); }
};

struct Graphs : DisplayTest {
  std::vector<std::string> log;
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
    renderLog = &log;
  }
  void TearDown() override {
    DisplayTest::TearDown();
    renderLog = nullptr;
  }
  // Vertex counts of the GXBegin calls of one end of scene.
  static std::vector<std::string> begins() {
    hostGxClearRecordedCalls();
    hostGxRecord(true);
    bdBeginScene();
    bdEndScene();
    hostGxRecord(false);
    std::vector<std::string> out;
    for (const std::string& c : hostGxRecordedCalls())
      if (c.rfind("GXBegin(", 0) == 0) out.push_back(c);
    return out;
  }
};

TEST_F(Graphs, SlotsDrawInOrderAndShutdownDeletesThem) {
  timeGraph = new NamedGraph("time");
  memGraph[1] = new NamedGraph("mem1");  // empty slots are skipped
  for (int i = 7; i >= 0; i -= 3) processorGraph[i] = new NamedGraph("cpu" + std::to_string(i));
  memGraph[0] = new NamedGraph("mem0");
  bdBeginScene();
  bdEndScene();
  EXPECT_EQ(log, (std::vector<std::string>{"time", "mem0", "mem1", "cpu1", "cpu4", "cpu7"}));
  EXPECT_EQ(alive, 6);
  {
    LogCapture quiet;
    bdCloseDisplay();
    bShutdownDisplay();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(timeGraph, nullptr);
    EXPECT_EQ(memGraph[1], nullptr);
    EXPECT_EQ(processorGraph[7], nullptr);
    ASSERT_EQ(bInitDisplay(), 1);  // for the fixture's own shutdown
  }
  // No mode started: the end of scene draws nothing.
  timeGraph = new NamedGraph("late");
  bdEndScene();
  EXPECT_EQ(log.size(), 6u);
}

TEST_F(Graphs, FrameTimeGraphSamplesTheLastFrameAgainstTwoFrames) {
  auto* g = new CBFrameTimeGraph(-300, 200, 126, 40, 0xFF0000FF);
  timeGraph = g;
  bLastFrameDuration = bkMillisecondsToTimer(1000.0f / 60.0f);
  EXPECT_TRUE(begins().empty());  // one sample is no line yet
  bLastFrameDuration = bkMillisecondsToTimer(100.0f);
  EXPECT_EQ(begins(), std::vector<std::string>{"GXBegin(0xb0, 0, 2)"});  // a line strip of two points
  EXPECT_NEAR(g->samples[0], 0.5f, 1e-3f);
  EXPECT_EQ(g->samples[1], 1.0f);  // clamped at full scale
  for (int i = 0; i < 70; ++i) g->AddSample(0.25f);
  EXPECT_EQ(g->count, BGRAPH_SAMPLES);
  EXPECT_EQ(begins(), std::vector<std::string>{"GXBegin(0xb0, 0, 64)"});
}

TEST_F(Graphs, MemoryAndProcessorGraphsSampleTheirMeasures) {
  auto* used = new CBMemoryGraph(-300, 100, 126, 40, 0x00FF00FF, 0);
  auto* largest = new CBMemoryGraph(-300, 50, 126, 40, 0x00FFFFFF, 1);
  uint64_t busy = 0;
  auto* cpu = new CBProcessorGraph(-300, 0, 126, 40, 0xFFFF00FF, &busy);
  memGraph[0] = used;
  memGraph[1] = largest;
  processorGraph[0] = cpu;
  bLastFrameDuration = 4000;
  busy = 1000;
  void* block = bkMalloc(256 << 10, 0x2001);
  ASSERT_NE(block, nullptr);
  begins();
  int biggest = 0;
  bkHeapFreeSpace(&biggest);
  EXPECT_FLOAT_EQ(used->samples[0], static_cast<float>(bHeap.used) / static_cast<float>(bHeap.size));
  EXPECT_GT(used->samples[0], 0.125f);  // the quarter megabyte of a 2 MB heap at least
  EXPECT_FLOAT_EQ(largest->samples[0], static_cast<float>(biggest) / static_cast<float>(bHeap.size));
  EXPECT_FLOAT_EQ(cpu->samples[0], 0.25f);
  bkHeapFree(block);
  begins();
  EXPECT_LT(used->samples[1], used->samples[0]);
  bLastFrameDuration = 0;  // no frame yet: nothing to compare with
  begins();
  EXPECT_EQ(cpu->samples[2], 0.0f);
}

}  // namespace
