// The speech manager over real streams: a line's stream from its group's
// package plays and the speaker's mouth follows the line's lip-sync record
// frame by frame, on the speaker's actor too (its mouth's morph target and its
// head's nod); a line whose stream is missing or shorter than its record
// shows for its text's time with one log line.
#include <cmath>
#include <cstring>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "display/primitive.h"
#include "framework/CFActorResource.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CSpeechManager.h"
#include "kernel/crc.h"
#include "kernel/file.h"
#include "kernel/maths/matrix.h"
#include "kernel/stringtable.h"
#include "sound/lipsync.h"
#include "tests/game/string_table_package.h"
#include "tests/sound/stream_test_fixture.h"
#include "tools/sbnk_writer.h"
#include "world/CFWorldNode.h"

namespace streamtest {
namespace {

constexpr int kRecordFrames = 60;

struct SpeechLine : StreamFixture {
  CFStreamHandler* handler = nullptr;
  _TBPackageIndex* tables = nullptr;
  CFStringTableResource* table = nullptr;
  CSpeechManager* speech = nullptr;

  void SetUp() override {
    StreamFixture::SetUp();
    // "full" is one second with a one-second record; "short" half a second under the same record.
    std::vector<tools::StreamSpec> streams = {monoStream("guide_full", 32000), monoStream("guide_short", 16000)};
    tools::StreamPackageOptions options;
    options.id = 9;
    for (const char* name : {"guide_full", "guide_short"})
      options.extraEntries.push_back({name, std::nullopt, {tools::fourCC("LIPS")}, tools::writeLipSync(record(name))});
    std::string error;
    const std::vector<uint8_t> bytes = tools::writeStreamPackage(streams, options, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    writeDiscFile("AUDIOREV/speech00.rev", bytes);
    handler = new CFStreamHandler;
    feStreamHandler = handler;
    handler->fInitialise();
    handler->isPackageLoading = [] { return 0; };
    handler->PushStreamGroup(CSpeechManager::kStreamGroup, 0.0f, 127);
    CFSystem::deltaTSeconds = CFSystem::deltaTDebugSeconds = 1.0f / 60.0f;
    tools::StringTableSpec lines;
    for (const char* audio : {"guide_full", "guide_short", "guide_gone"})
      lines.entries.push_back({std::string("line_") + audio, std::nullopt, u"Words\nmore words", u"", audio, 0, {}});
    tables = gPackStringTables({{"speech", lines}});
    ASSERT_NE(tables, nullptr);
    table = gStringTableResource(tables, "speech");
    ASSERT_NE(table->table, nullptr);
    speech = new CSpeechManager;
    speech->LoadGroup(0, table, 0);
  }
  void TearDown() override {
    delete speech;
    if (table) {
      bDeleteStringTable(table->table);
      table->table = nullptr;
      table->Release();
      bkDeleteFilenameTable(tables->id);
      bClosePackage(tables, 1);
    }
    delete handler;
    feStreamHandler = nullptr;
    StreamFixture::TearDown();
  }
  static tools::LipSyncSpec record(const std::string& name) {
    tools::LipSyncSpec lips;
    lips.name = name;
    for (int f = 0; f < kRecordFrames; ++f) lips.amplitudes.push_back(uint8_t((f * 37) % 256));
    lips.frames = kRecordFrames;
    return lips;
  }
  void step() {
    frame();
    handler->fUpdate();
    speech->Update();
  }
  void play(const char* audio) {
    speech->PrepareLine(tools::nameCrc(std::string("line_") + audio), 0, 0, nullptr);
    step();
    pumpLoads();
  }
};

TEST_F(SpeechLine, TheMouthFollowsTheLineRecordFrameByFrameUntilTheStreamEnds) {
  play("guide_full");
  ASSERT_NE(speech->m_pxLineStream, nullptr);
  ASSERT_NE(speech->m_pxLipSync, nullptr);
  EXPECT_NEAR(speech->LineSeconds(), 1.0f, 0.05f);
  EXPECT_EQ(speech->m_unStateFlags, uint32_t{SPEECH_PLAYING});
  int checked = 0;
  while (!(speech->m_unLineFlags & SPEECHLINE_ENDED) && checked < 2 * kRecordFrames) {
    step();
    if (speech->m_unLineFlags & SPEECHLINE_ENDED) break;
    const int f = int(speech->m_fLineTime * 60.0f);
    if (f >= kRecordFrames) continue;
    int expected = 0;
    bsGetLipSyncData(speech->m_pxLipSync, speech->m_fLineTime * 1024.0f, &expected, nullptr, nullptr);
    // The record's frame of this time (the kernel rounds the time on its own at a frame's edge).
    EXPECT_TRUE(expected == (f * 37) % 256 || expected == ((f + 1) * 37) % 256 || expected == ((f + 255) * 37) % 256)
        << "frame " << f;
    EXPECT_FLOAT_EQ(speech->m_xLipAnim.weight, float(expected) / 255.0f) << "frame " << f;
    ++checked;
  }
  EXPECT_GE(checked, kRecordFrames - 2);
  EXPECT_TRUE(speech->m_unLineFlags & SPEECHLINE_ENDED);
  EXPECT_EQ(speech->m_xLipAnim.weight, 0.0f);
  EXPECT_EQ(speech->m_pxLineStream, nullptr);
}

// A speaker whose actor is one mesh node, whose morph target 1 lifts its vertex 0 by 10 (the mouth), with a child
// node "head".
struct Speaker : CFWorldNode {
  _TBMorphRecord records[2] = {};  // the base shape, target 1
  _TBMorphHeader morph{};
  _TBPrimVertex vertex{};
  _TBActorNode meshNode{}, headNode{};
  _TBActorNodeInstance nodes[2] = {};
  _TBActor actor{};
  _TBActorInstance instance{};
  CFActorResource resource{0, "speaker", 1, 0};

  explicit Speaker(uint32_t actorFlags) : CFWorldNode(FNODETYPE_REFERENCEPOINT, 0) {
    records[1].position[1] = 10.0f;
    morph.targetCount = 1;
    morph.vertexCount = 1;
    morph.firstVertex = 0;
    morph.lastVertex = 1;
    morph.blocks = records;
    meshNode.morph = &morph;
    meshNode.mesh.vertexData = &vertex;
    for (int i = 0; i < 2; ++i) {
      nodes[i].next = nodes[i].prev = &nodes[i];
      nodes[i].subtreeSize = 2 - i;
      std::memcpy(nodes[i].additionalTransform, bIdentityMatrix, sizeof nodes[i].additionalTransform);
    }
    nodes[0].actorNode = &meshNode;
    nodes[0].children = &nodes[1];
    nodes[1].parent = &nodes[0];
    nodes[1].actorNode = &headNode;
    nodes[1].nameCRC = bkStringCRC("head", 0);
    actor.flags = actorFlags;
    instance.actor = &actor;
    instance.nodes = nodes;
    instance.nodeCount = 2;
    resource.instance = &instance;
  }
  ~Speaker() override { resource.instance = nullptr; }
  CFActorResource* AttachmentActor() override { return &resource; }
  float mouth() const { return vertex.y; }
  // The head's nod: how far the rotation took its up axis towards z.
  float nod() const { return nodes[1].additionalTransform[1][2]; }
};

TEST_F(SpeechLine, TheSpeakersMouthAndHeadFollowTheLineAndRestAtItsEnd) {
  for (const uint32_t flags : {0u, uint32_t(BACTORFLAG_MORPHWEIGHTS)}) {
    SCOPED_TRACE(flags ? "weights keyed by clips" : "weights free");
    Speaker speaker(flags);
    speech->PrepareLine(tools::nameCrc("line_guide_full"), 0, 0, &speaker);
    step();
    pumpLoads();
    ASSERT_NE(speech->m_pxLipSync, nullptr);
    int open = 0, nodded = 0;
    while (!(speech->m_unLineFlags & SPEECHLINE_ENDED)) {
      step();
      if (speech->m_unLineFlags & SPEECHLINE_ENDED) break;
      // A clip that keys the morph weights keeps the mouth; the head nods either way.
      EXPECT_FLOAT_EQ(speaker.mouth(), flags ? 0.0f : 10.0f * speech->m_xLipAnim.weight);
      EXPECT_NEAR(std::fabs(speaker.nod()), std::sin(speech->m_xHeadAnim.weight * CSpeechManager::kHeadNod), 1e-5f);
      open += speaker.mouth() > 1.0f;
      nodded += std::fabs(speaker.nod()) > 0.01f;
    }
    if (flags) {
      EXPECT_EQ(open, 0);
    } else {
      EXPECT_GT(open, kRecordFrames / 2);
    }
    EXPECT_GT(nodded, kRecordFrames / 2);
    EXPECT_EQ(speaker.mouth(), 0.0f);
    EXPECT_EQ(speaker.nod(), 0.0f);
    EXPECT_FALSE(speaker.nodes[0].flags & BNODEINST_MORPHED);
    speech->StopCurrentLine();
  }
}

TEST_F(SpeechLine, ALineWithoutAStreamThatFitsItsRecordShowsForItsTextWithOneLogLine) {
  const struct {
    const char* audio;
    const char* why;
    int textLines;  // "NO STRING" for a line no table holds
  } cases[] = {{"guide_gone", "has no stream that plays", 2},
               {"guide_short", "shorter than its lip-sync record", 2},
               {"nothing", "is in no string table", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.audio);
    hostOsTakeReport();
    play(c.audio);
    const std::string log = hostOsTakeReport();
    EXPECT_NE(log.find(c.why), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    const float seconds = float(c.textLines) * CSpeechManager::kSecondsPerTextLine;
    EXPECT_EQ(speech->LineSeconds(), seconds);
    EXPECT_EQ(speech->m_pxLineStream, nullptr);
    for (int f = 0; f < 241 && !(speech->m_unLineFlags & SPEECHLINE_ENDED); ++f) step();
    EXPECT_NEAR(speech->m_fLineTime, seconds, 0.02f);
    speech->StopCurrentLine();
  }
}

}  // namespace
}  // namespace streamtest
