// The save records of spline managers and their triggers, one table over
// every record: the golden bytes of each, a round trip, and every cut of the
// record refused with the node left as it was. Then what a manager record
// names on loading: a name that is no spline manager keeps the followed
// spline, and a value that is not a number refuses the record.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/cameras/spline_fixture.h"
#include "world/fSaveStream.h"

namespace {
using namespace splines;
using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, uint32_t v) {
  while (b.size() % 4) b.push_back(0);
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}
void putF(Bytes& b, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  put32(b, v);
}
void put16(Bytes& b, int16_t v) {
  b.push_back(uint8_t(uint16_t(v) >> 8));
  b.push_back(uint8_t(v));
}

struct SplineRecords : SplineWorldTest {
  void SetUp() override {
    SplineWorldTest::SetUp();
    loadSplines({managerNode("Line", straight({0.0f, 100.0f, 300.0f}), {"Other", "", 0}, {triggerNode("T", 50.0f)}),
                 managerNode("Other", straight({0.0f, 0.0f, 500.0f}))});
    line = manager("Line");
    other = manager("Other");
  }
  void TearDown() override {
    g_ppSaveDataPos = nullptr;
    SplineWorldTest::TearDown();
  }
  /// What the node's writer puts in a stream.
  static Bytes written(CFWorldNode* node, size_t lead = 0) {
    Bytes out(256, 0xEE);
    CFSaveCursor cursor(out.data(), out.size());
    cursor.Seek(lead);
    g_ppSaveDataPos = &cursor;
    node->UserFunction1(nullptr);
    g_ppSaveDataPos = nullptr;
    out.resize(cursor.pos());
    return out;
  }
  /// The node reads the bytes back; the log.
  static std::string read(CFWorldNode* node, Bytes bytes) {
    CFSaveCursor cursor(bytes.data(), bytes.size());
    g_ppSaveDataPos = &cursor;
    std::string log = LogOf([&] { node->UserFunction2(nullptr); });
    g_ppSaveDataPos = nullptr;
    return log;
  }
  CSplineManager* line = nullptr;
  CSplineManager* other = nullptr;
};

struct RecordCase {
  const char* name;
  const TSaveItem* items;
  size_t count;
  /// Sets the node to a known state; returns it.
  std::function<CFWorldNode*(SplineRecords&)> set;
  /// The bytes that state writes.
  std::function<Bytes(SplineRecords&)> golden;
  /// Changes what the record holds, so that a read can be seen.
  std::function<void(SplineRecords&)> change;
  /// The state of the node as a string, for comparing.
  std::function<std::string(SplineRecords&)> state;
};

std::string managerState(SplineRecords& t) {
  const CSplineManager& m = *t.line;
  char s[256];
  std::snprintf(s, sizeof s, "%g %g %g %g %d %g %g %g %g %d %d %p %p", double(m.time), double(m.speed),
                double(m.targetSpeed), double(m.acceleration), int(m.advanceMode), double(m.catchupNear),
                double(m.catchupFar), double(m.catchupSpeed), double(m.lastCatchupDistance), int(m.forward),
                int(m.FollowedSpline()->triggersEnabled), static_cast<const void*>(m.FollowedSpline()),
                static_cast<const void*>(m.catchupTarget));
  return s;
}

const RecordCase kRecords[] = {
    {"spline manager", gSplineManagerRecord, SPLINEMANAGER_RECORD_ITEMS,
     [](SplineRecords& t) -> CFWorldNode* {
       CSplineManager* m = t.line;
       m->SetSpeed(600.0f);
       m->acceleration = 2.0f;
       m->advanceMode = SPLINEADVANCE_CATCHUP;
       m->catchupTarget = t.other;
       m->catchupNear = 40.0f;
       m->catchupFar = 80.0f;
       m->catchupAcceleration = 3.0f;
       m->catchupSpeed = 500.0f;
       m->lastCatchupDistance = 9.0f;
       m->ResetSplineTime(100.0f);
       m->twistLag = 0.0f;
       return m;
     },
     [](SplineRecords& t) {
       Bytes b;
       put32(b, tools::worldNameCrc("Line"));
       for (float f : {100.0f, 600.0f, 600.0f, 2.0f, 0.0f}) putF(b, f);
       put32(b, uint32_t(SPLINEADVANCE_CATCHUP));
       put32(b, 0);  // no trigger ahead of 100
       put32(b, tools::worldNameCrc("Other"));
       for (float f : {40.0f, 80.0f, 3.0f, 500.0f, 9.0f}) putF(b, f);
       put32(b, 1);
       put32(b, 1);
       put32(b, tools::worldNameCrc("Other"));
       for (int16_t v : {1, 100, 0, 0}) put16(b, v);  // scale 1, (100, 0, 0)
       const float* q = t.line->trackingTransform->rotation;
       const float sign = q[3] >= 0.0f ? 1.0f : -1.0f;
       for (int k = 0; k < 3; ++k) put16(b, int16_t(sign * std::trunc(32000.0f * q[k])));
       return b;
     },
     [](SplineRecords& t) {
       t.line->ResetSplineTime(7.0f);
       t.line->SetSpeed(1.0f);
       t.line->advanceMode = SPLINEADVANCE_TIMED;
       t.line->catchupTarget = nullptr;
       t.line->catchupNear = t.line->catchupFar = 1.0f;
     },
     managerState},
    {"spline trigger", gSplineTriggerRecord, 1,
     [](SplineRecords& t) -> CFWorldNode* {
       CRefPointSplineTrigger* n = t.trigger("T");
       n->nodeFlags |= FNODE_RUNACTIONLIST;
       return n;
     },
     [](SplineRecords& t) {
       Bytes b;
       put32(b, t.trigger("T")->nodeFlags);
       return b;
     },
     [](SplineRecords& t) { t.trigger("T")->nodeFlags &= ~(FNODE_RUNACTIONLIST | FNODE_ENABLED); },
     [](SplineRecords& t) { return std::to_string(t.trigger("T")->nodeFlags); }},
};

TEST_F(SplineRecords, EveryRecordWritesItsBytesReadsThemBackAndRefusesEachCut) {
  for (const RecordCase& c : kRecords) {
    SCOPED_TRACE(c.name);
    CFWorldNode* node = c.set(*this);
    const std::string before = c.state(*this);
    const Bytes bytes = written(node);
    EXPECT_EQ(bytes, c.golden(*this));
    EXPECT_EQ(bytes.size(), gSaveItemsSize(c.items, c.count));
    c.change(*this);
    const std::string changed = c.state(*this);
    ASSERT_NE(changed, before);
    EXPECT_EQ(read(node, bytes), "");
    EXPECT_EQ(c.state(*this), before);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      c.change(*this);
      const std::string log = read(node, Bytes(bytes.begin(), bytes.begin() + long(cut)));
      EXPECT_NE(log.find("ERROR - node 0x"), std::string::npos) << log;
      EXPECT_NE(log.find("cut short"), std::string::npos) << log;
      EXPECT_EQ(c.state(*this), changed);
    }
  }
}

// The packed orientation takes 6 bytes: the manager's record ends at 82 and the next record's first word
// aligns to 84.
TEST_F(SplineRecords, TheNextRecordAlignsAfterThePackedOrientation) {
  EXPECT_EQ(gSaveItemsSize(gSplineManagerRecord, SPLINEMANAGER_RECORD_ITEMS), 82u);
  Bytes out(256, 0);
  CFSaveCursor cursor(out.data(), out.size());
  g_ppSaveDataPos = &cursor;
  line->UserFunction1(nullptr);
  EXPECT_EQ(cursor.pos(), 82u);
  trigger("T")->UserFunction1(nullptr);
  EXPECT_EQ(cursor.pos(), 88u);
}

// A record naming a node that is no spline manager keeps the followed spline, logged; a value that is not a
// number refuses the record.
TEST_F(SplineRecords, LoadingChecksWhatTheRecordNames) {
  line->SetSpeed(600.0f);
  Bytes bytes = written(line);
  const uint32_t physics = tools::worldNameCrc("Physics");
  for (int k = 0; k < 4; ++k) bytes[size_t(k)] = uint8_t(physics >> (24 - 8 * k));
  line->SetSpeed(5.0f);
  std::string log = read(line, bytes);
  EXPECT_NE(log.find("is no spline manager; the current one is kept"), std::string::npos) << log;
  EXPECT_EQ(line->FollowedSpline(), line);
  EXPECT_EQ(line->speed, 600.0f);

  Bytes bad = written(line);
  const uint32_t nan = 0x7FC00000u;
  for (int k = 0; k < 4; ++k) bad[size_t(8 + k)] = uint8_t(nan >> (24 - 8 * k));  // the speed
  line->SetSpeed(5.0f);
  log = read(line, bad);
  EXPECT_NE(log.find("the saved speed is not a number"), std::string::npos) << log;
  EXPECT_EQ(line->speed, 5.0f);
}

}  // namespace
