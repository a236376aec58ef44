// The progress stream and the save slot: the packed encodings, level
// snapshots with their node records, the checkpoint copy, the slot's fields
// and the refusal of damaged streams and slots before anything changes; a
// slot saved and loaded back through the save menu and the flash host.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGameSaveSlot.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "framework/CFMode.h"
#include "game/core/ProgressStreamLayout.h"
#include "game/script/fWorldTables.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeEffect.h"
#include "platform/nand/nand.h"
#include "save/savemenu.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "tools/progress_writer.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {
using namespace progress_layout;

// Stream values are big-endian; the cast brings back the sign that the raw 16-bit read loses, so
// the bytes FF FE give -2 and not 65534.
int16_t shortAt(const uint8_t* p) { return static_cast<int16_t>(beGet16(p)); }

// A plain vector is stored as a scale followed by x, y and z divided by that scale and truncated;
// its w is not stored and reads back as 1. For {1.5, -70000, 3} the scale is 3, so the shorts are
// 3, 0, -23333 and 1, and y returns as -69999. A quaternion stores x, y and z times 32000 and w is
// rebuilt from them. As the rebuilt w cannot be negative, {0.6, 0, 0, -0.8} is stored negated,
// with -19200 first.
TEST(PackedValues, VectorsAndQuaternionsPackAsShorts) {
  struct Case {
    float in[4];
    bool quaternion;
    int16_t stored[4];
    float out[4];
  };
  const Case cases[] = {
      {{1.5f, -70000.0f, 3.0f, 1.0f}, false, {3, 0, -23333, 1}, {0.0f, -69999.0f, 3.0f, 1.0f}},
      {{0.0f, 0.0f, 0.0f, 0.0f}, false, {1, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 1.0f}},
      // Non-finite and huge components are clamped: the scale still fits a short.
      {{NAN, INFINITY, -1.0e12f, 1.0f}, false, {31251, 0, 31998, -31998}, {0.0f, 31998.0f * 31251, -31998.0f * 31251, 1}},
      {{0.6f, 0.0f, 0.0f, -0.8f}, true, {-19200, 0, 0, 0}, {-0.6f, 0.0f, 0.0f, 0.8f}},
      {{1.0f, 0.0f, 0.0f, 0.0f}, true, {32000, 0, 0, 0}, {1.0f, 0.0f, 0.0f, 0.0f}},
      // Components whose squares pass 1: w is 0, not NaN.
      {{0.9f, 0.9f, 0.9f, 0.1f}, true, {28800, 28800, 28800, 0}, {0.9f, 0.9f, 0.9f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in[0] << " " << c.in[1] << " " << c.quaternion);
    uint8_t bytes[16] = {};
    CFSaveCursor out(bytes, sizeof bytes);
    out.PutShort(0);  // packed values do not align
    // The return value is 8 for both kinds, although a quaternion puts down three shorts, 6 bytes.
    // Callers must take the advance from the cursor, as the check on pos() does: 10 after a vector
    // and 8 after a quaternion, counting the leading short.
    EXPECT_EQ(UtilWriteShortVector(&out, c.in, c.quaternion), 8);
    const size_t n = c.quaternion ? 3 : 4;
    EXPECT_EQ(out.pos(), 2 + 2 * n);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(shortAt(bytes + 2 + 2 * i), c.stored[i]) << i;
    CFSaveCursor in(bytes, sizeof bytes);
    in.GetShort();
    float back[4];
    EXPECT_EQ(UtilReadShortVector(&in, back, c.quaternion), 8);
    // The tolerance is absolute up to a magnitude of 1 and relative above it, because a float near
    // 1.0e9 cannot be held to 1e-4.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], c.out[i], 1e-4f * std::max(1.0f, std::fabs(c.out[i]))) << i;
  }
}

// Trace of the offsets: the short takes 0 to 2, the int skips to 4 and ends at 8, the next short
// ends at 10, and the name takes a fixed 64 bytes to 74 whatever its text. The last int skips to
// 76 and fills the buffer exactly to 80, so the short after it has no room.
TEST(PackedValues, IntsAlignToFourAndShortsAndNamesDoNot) {
  uint8_t bytes[80];
  // A fill other than zero tells the bytes the cursor wrote as zero, such as the padding of the
  // name, from those it passed over.
  std::memset(bytes, 0xAA, sizeof bytes);
  CFSaveCursor out(bytes, sizeof bytes);
  out.PutShort(-2);
  out.PutInt(0x01020304u);
  EXPECT_EQ(out.pos(), 8u);
  out.PutShort(7);
  out.PutName("abc");
  EXPECT_EQ(out.pos(), 74u);
  EXPECT_EQ(bytes[10], 'a');
  EXPECT_EQ(bytes[13], 0);
  // The last byte of the 64-byte name field, far behind the text: the field is padded with zeros
  // to its end.
  EXPECT_EQ(bytes[73], 0);
  out.PutInt(1);  // 76 to 80
  EXPECT_TRUE(out.ok());
  out.PutShort(1);  // past the buffer: refused, nothing written
  EXPECT_FALSE(out.ok());
  EXPECT_EQ(out.pos(), 80u);
  EXPECT_EQ(beGet32(bytes + 4), 0x01020304u);
  EXPECT_EQ(bytes[2], 0xAA);  // passed over by the alignment of an int: left as it was
}

// A node of the test that keeps `words` ints of its own state in snapshots.
struct StateNode : CFWorldNode {
  StateNode() : CFWorldNode(FNODETYPE_NODE, 0) {}
  // The saving hook. It gets no cursor as an argument but writes through the global
  // g_ppSaveDataPos, which the snapshot code must have set to the node's record before the call.
  int UserFunction1(void*) override {
    for (int i = 0; i < words; ++i) g_ppSaveDataPos->PutInt(value + i);
    return 0;
  }
  int UserFunction2(void*) override {
    // Each read overwrites the one before, so loaded ends as the last word. For a record of two
    // words that is value + 1, which shows that the hook went through the whole record.
    for (int i = 0; i < reads; ++i) loaded = g_ppSaveDataPos->GetInt();
    return 0;
  }
  int words = 1;
  // Kept apart from words so that a test can make the restoring hook ask for a different amount
  // than the saving hook wrote.
  int reads = 1;
  uint32_t value = 0x11110000u;
  uint32_t loaded = 0;
};

// Builds a world with one sector and no nodes, and points the global data at the fixture's own
// progress, options and load/save manager. Tests add nodes, call the progress object and then look
// at the global stream buffers: g_savedTemporaryData takes each level snapshot, g_savedData the
// checkpoint copy and g_loadedData the stream of a slot.
struct ProgressStreamTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    // The class table goes in before the runtime starts, and the runtime is started with that
    // table's count. stateNode() later looks up its entity class by name hash.
    frSetEntityClassTable(&fGameEntityClassTable());
    // Remembered so that TearDown can drop the node factories registered from here on; the count
    // is global and would otherwise grow from test to test.
    registeredFactories = fNoofRegisteredNodeFactories;
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
    world = bkNew(0x100D) CGameMode_World(0, "Level", 0);
    std::snprintf(world->worldName, sizeof world->worldName, "demolevel");
    sector = bkNew(0x100D) CFWorldSector("World", nullptr, world);
    // The world's sector table is just the address of the fixture's pointer, not an allocation.
    // TearDown therefore clears the table and its count before it releases the sector and the
    // world.
    world->sectorTable = &sector;
    world->sectorCount = 1;
    world->globalSector = sector;
    g_globalData.m_pxCurrentWorld = world;
    progress.InitGameProgress();
    progress.InitLevelProgress();
    g_globalData.m_pxGameProgress = &progress;
    g_globalData.m_pxGameOptions = &options;
    g_globalData.m_pxLoadSaveManager = &loadSave;
    // The three stream buffers are globals that outlive a test. Clearing them makes a length of 0
    // mean that nothing was written in this test.
    std::memset(g_savedTemporaryData, 0, FSAVESTREAM_SIZE);
    std::memset(g_savedData, 0, FSAVESTREAM_SIZE);
    std::memset(g_loadedData, 0, FSAVESTREAM_SIZE);
  }
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    world->globalSector = nullptr;
    sector->Release();
    world->Release();
    g_globalData.m_pxCurrentWorld = g_globalData.m_pxPreviousWorld = nullptr;
    g_globalData.m_pxGameProgress = nullptr;
    g_globalData.m_pxGameOptions = nullptr;
    g_globalData.m_pxLoadSaveManager = nullptr;
    g_globalData.m_unGameFlags = 0;
    g_globalData.m_unCheckpointRoomCRC = 0;
    // The progress is destroyed and built anew in place while the runtime and the world heap still
    // exist. The placement new is required: the fixture's own destructor destroys this member once
    // more after TearDown, and must find a live object there.
    progress.~CGameProgress();
    new (&progress) CGameProgress();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    fNoofRegisteredNodeFactories = registeredFactories;
    WorldHeapTest::TearDown();
  }
  template <typename T>
  T* add(const char* name, T* node) {
    // The name hash is set before the node is attached and the tree rebalanced. Records carry this
    // hash, and a restore matches them to nodes by it.
    node->nameCrc = bkStringLwrCRC(name, 0);
    sector->AttachSiblingNode(node, nullptr);
    world->BalanceBinarySearchTree();
    return node;
  }
  /// A node that has an entity class, and so takes part in snapshots.
  StateNode* stateNode(const char* name, int words) {
    StateNode* n = add(name, bkNew(0x100D) StateNode());
    n->entityClass = frGetEntityClass(bkStringLwrCRC("World Sector", 0), 1);
    n->words = n->reads = words;
    return n;
  }
  uint32_t length(const uint8_t* stream) const { return beGet32(stream + kLength); }
  /// The records of a stream: {offset, size, crc}.
  std::vector<std::vector<uint32_t>> records(const uint8_t* stream) const {
    std::vector<std::vector<uint32_t>> out;
    // Walks the records behind the fixed progress part. A record's size counts its own 8-byte
    // header, so adding it to the offset leads to the next record, and the walk ends at the
    // stream's length.
    for (uint32_t at = kProgressPartEnd; at < length(stream);) {
      const uint32_t size = beGet32(stream + at);
      out.push_back({at, size, beGet32(stream + at + 4)});
      // A size of 0 would leave the offset where it is and loop forever. The entry is already in
      // the list at this point, so a test still sees it.
      if (size == 0) break;
      at += size;
    }
    return out;
  }
  /// Pickups, seeds, objectives, level states and options as one string, to tell whether anything changed.
  std::string fingerprint() const {
    // Pickup blocks go in by their counts, level states by index 3 and options by the music
    // volume. A test that wants a change to show here must alter one of the values listed, not
    // merely swap one pickup bit for another.
    std::string s;
    for (int t = 0; t < NOOF_PICKUPTYPES; ++t)
      for (int l = 0; l < NOOF_LEVELREFERENCES; ++l) {
        const FP_CBitBlock& b = progress.m_axPickups[t][l];
        s += std::to_string(b.m_unBitCount) + ":" + std::to_string(b.m_unSetCount) + ",";
      }
    s += std::to_string(progress.m_nSeedCountA) + "/" + std::to_string(progress.m_nSeedCountB) + "/";
    s += std::to_string(progress.m_nTokens) + "/" + std::to_string(progress.m_anLevelState[3]) + "/";
    s += progress.m_szWorldName + std::string("/") + progress.m_szPendingTransitionWorld + "/";
    s += std::to_string(progress.m_unLatestCheckpointCRC) + "/" + std::to_string(options.m_nMusicVolume);
    return s;
  }

  CGameMode_World* world = nullptr;
  CFWorldSector* sector = nullptr;
  CGameProgress progress;
  // In order: music, effects and speech volume, horizontal and vertical screen offset, flags. The
  // values differ from one another so that a field stored in the wrong place shows up.
  TGameOptions options{100, 110, 120, 5, -5, 0};
  CLoadSaveManager loadSave;
  int registeredFactories = 0;
};

TEST_F(ProgressStreamTest, ASnapshotWithNoNodeWritingHoldsTheProgressPartOnly) {
  add("plain", bkNew(0x100D) StateNode());                 // no entity class: not asked
  stateNode("silent", 0);                                  // asked, writes nothing: no record
  add("effect", bkNew(0x100D) CFWorldNodeEffect());        // without the snapshot flag: nothing
  // The argument tells whether this is a checkpoint. With 0 only g_savedTemporaryData is filled;
  // with a nonzero value, as in later tests, the result is copied to g_savedData as well.
  LogOf([&] { progress.SaveLevelStatus(0); });
  EXPECT_EQ(length(g_savedTemporaryData), kProgressPartEnd);
  EXPECT_EQ(beGet32(g_savedTemporaryData + kReserved), 0u);
  EXPECT_EQ(length(g_savedData), 0u);  // not a checkpoint

  uint8_t gamePart[FSAVESTREAM_SIZE] = {};
  CFSaveCursor cursor(gamePart, sizeof gamePart);
  // SaveGameProgressStatus writes no header and starts wherever the cursor stands, so the cursor
  // is moved to where the game part begins in a full stream.
  cursor.Seek(kHeaderSize);
  g_ppSaveDataPos = &cursor;
  progress.SaveGameProgressStatus(1);
  EXPECT_EQ(cursor.pos(), kGamePartEnd);
  // The first 8 bytes are left out because the snapshot keeps its length there, while this
  // buffer's header was skipped and is still zero. From there on both must agree byte for byte.
  EXPECT_EQ(std::memcmp(gamePart + 8, g_savedTemporaryData + 8, kGamePartEnd - 8), 0);
}

// Four nodes of different kinds are saved as a checkpoint, their bytes checked one record at a
// time, then their state is changed and restored. The attach order differs on purpose from the
// order in the stream, which goes by node type.
TEST_F(ProgressStreamTest, NodeRecordsAreLaidOutByKind) {
  StateNode* state = stateNode("state", 2);
  auto* condition = add("condition", bkNew(0x100D) CFWorldNodeCondition());
  for (int i = 0; i < 2; ++i) {
    auto* entry = bkNew(0x100D) CFActionListEntry();
    entry->flags = 0xF0u + i;
    entry->countdown.ticks = 40u + i;
    entry->repeatCounter = uint16_t(7 + i);
    // The list is a ring, so linking before its head appends at the tail. Entry 0 stays the head
    // and entry 1, with repeat counter 8, is trueList->next.
    if (condition->trueList) entry->LinkBefore(condition->trueList);
    else condition->trueList = entry;
  }
  condition->state = -2;
  condition->runsLeft = 3;
  condition->timer.frames = 0xABCDu;
  auto* portal = add("portal", bkNew(0x100D) CFWorldNodePortal(0));
  portal->portalFlags = FPORTAL_TRANSPARENTBACK | FPORTAL_PASSABLEFRONT;
  auto* effect = add("effect", bkNew(0x100D) CFWorldNodeEffect());
  // An effect has no entity class here; this flag is what brings it into the snapshot. The first
  // test adds one without the flag and gets no record for it.
  effect->nodeFlags |= FNODE_SNAPSHOTTED;
  effect->phaseTimer = 1.25f;
  effect->lifetime = 4.0f;
  effect->restartDelay = 0.5f;
  auto* clone = stateNode("clone", 1);
  clone->nodeFlags |= FNODE_RUNTIMECLONE;  // a clone without the snapshot flag gets none

  LogOf([&] { progress.SaveLevelStatus(1); });
  const auto recs = records(g_savedTemporaryData);
  ASSERT_EQ(recs.size(), 4u);
  const uint8_t* s = g_savedTemporaryData;
  // Types in order: effect (5), portal (10), condition (17), node (24).
  EXPECT_EQ(recs[0][2], effect->nameCrc);
  // The parts up to the quaternion's shorts end at 8 + 4 + 4 + 12 + 6 = 34. Two bytes of alignment
  // bring the three last words to 36, which makes the record 48 bytes long.
  EXPECT_EQ(recs[0][1], 8u + 4 + 4 + 12 + 6 + 2 + 12);  // the quaternion's 6 bytes, then aligned floats
  EXPECT_EQ(beGet32(s + recs[0][0] + 8), effect->nodeFlags);
  EXPECT_EQ(recs[1][2], portal->nameCrc);
  EXPECT_EQ(recs[1][1], 12u);
  // The portal has two flags set, yet its word is the single bit 2: the record holds less than the
  // whole flag word. The passable flag is the same before and after the restore below.
  EXPECT_EQ(beGet32(s + recs[1][0] + 8), 2u);
  EXPECT_EQ(recs[2][2], condition->nameCrc);
  // Offsets here count from the body. The state's short ends at 6, so the first entry starts at 8.
  // An entry is two ints and a short, 10 bytes, and the alignment of the next int puts the second
  // entry at 20. That one ends at 30, so runsLeft stands at 32 and the timer at 36.
  const uint8_t* c = s + recs[2][0] + 8;
  EXPECT_EQ(shortAt(c + 4), -2);
  EXPECT_EQ(beGet32(c + 8), 0xF0u);  // the first entry, aligned after the state's short
  EXPECT_EQ(beGet32(c + 12), 40u);
  EXPECT_EQ(shortAt(c + 16), 7);
  EXPECT_EQ(beGet32(c + 20), 0xF1u);
  EXPECT_EQ(beGet32(c + 32), 3u);
  EXPECT_EQ(beGet32(c + 36), 0xABCDu);
  EXPECT_EQ(recs[2][1], 8u + 44);
  EXPECT_EQ(recs[3][2], state->nameCrc);
  // Two words of state behind the 8-byte header.
  EXPECT_EQ(recs[3][1], 16u);
  EXPECT_EQ(length(s), recs[3][0] + 16);
  EXPECT_EQ(std::memcmp(g_savedData, g_savedTemporaryData, FSAVESTREAM_SIZE), 0);  // the checkpoint copy

  // Changed, then restored from the checkpoint copy.
  condition->state = 1;
  condition->trueList->next->repeatCounter = 0;
  // The other transparent side is set, so the restore has to clear one flag as well as set one;
  // merely or-ing the stored word in would leave both.
  portal->portalFlags = FPORTAL_TRANSPARENTFRONT | FPORTAL_PASSABLEFRONT;
  effect->phaseTimer = 0.0f;
  state->loaded = 0;
  std::string log = LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(1), 1); });
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(condition->state, -2);
  EXPECT_EQ(condition->trueList->next->repeatCounter, 8);
  EXPECT_EQ(condition->runsLeft, 3);
  EXPECT_EQ(portal->portalFlags, FPORTAL_TRANSPARENTBACK | FPORTAL_PASSABLEFRONT);
  EXPECT_FLOAT_EQ(effect->phaseTimer, 1.25f);
  EXPECT_FLOAT_EQ(effect->restartDelay, 0.5f);
  EXPECT_EQ(state->loaded, state->value + 1);
}

// The seed count tells the snapshots apart: 2 goes to both buffers, 5 to the temporary one only.
// Restoring with 1 reads the checkpoint copy and also writes it over the temporary buffer, so the
// later restore with 0 yields 2 as well and the 5 is gone.
TEST_F(ProgressStreamTest, RestoringTheCheckpointDiscardsALaterSnapshot) {
  progress.m_nSeedCountA = 2;
  LogOf([&] { progress.SaveLevelStatus(1); });
  progress.m_nSeedCountA = 5;
  LogOf([&] { progress.SaveLevelStatus(0); });  // a spline checkpoint's snapshot
  progress.m_nSeedCountA = 9;
  LogOf([&] { progress.LoadLevelStatus(1); });
  EXPECT_EQ(progress.m_nSeedCountA, 2);
  EXPECT_EQ(std::memcmp(g_savedData, g_savedTemporaryData, FSAVESTREAM_SIZE), 0);
  progress.m_nSeedCountA = 9;
  LogOf([&] { progress.LoadLevelStatus(0); });
  EXPECT_EQ(progress.m_nSeedCountA, 2);
}

TEST_F(ProgressStreamTest, UnknownRecordsAreSkippedBySizeAndCrcZeroEndsThem) {
  StateNode* state = stateNode("state", 1);
  tools::ProgressStreamWriter w;
  w.progressPart();
  w.record(0x12345678u, std::vector<uint8_t>(10, 0xEE));  // no such node
  // Bodies are big-endian, so these four bytes are the word 42. To reach them the reader must step
  // over the unknown record by its size.
  w.record(state->nameCrc, {0, 0, 0, 42});
  w.record(0, {});  // the end
  // Placed behind the end mark but still within the stream's length. If reading went on past hash
  // 0, the node would end with 99 instead of 42.
  w.record(state->nameCrc, {0, 0, 0, 99});
  const std::vector<uint8_t> stream = w.bytes();
  std::memcpy(g_savedTemporaryData, stream.data(), stream.size());
  std::string log = LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(0), 1); });
  EXPECT_EQ(state->loaded, 42u) << log;
}

TEST_F(ProgressStreamTest, AHookReadingAnotherAmountIsLoggedAndTheNextRecordStillRead) {
  StateNode* first = stateNode("first", 1);
  StateNode* second = stateNode("second", 1);
  LogOf([&] { progress.SaveLevelStatus(0); });
  // The record is 12 bytes: 8 of header and one word. Three reads ask for 12 bytes of body where
  // there are 4, so the second read already runs out.
  first->reads = 3;  // would read into the next record: its cursor ends at its own record
  // Cleared so that the final comparison can hold only if the second node's restoring hook ran and
  // got its own word.
  second->loaded = 0;
  std::string log = LogOf([&] { progress.LoadLevelStatus(0); });
  EXPECT_NE(log.find("read past the end of its 12-byte record"), std::string::npos) << log;
  EXPECT_EQ(second->loaded, second->value);
}

TEST_F(ProgressStreamTest, ARecordThatDoesNotFitIsDroppedAndTheSnapshotStaysValid) {
  // The body alone takes up the room left behind the progress part, so the 8 bytes of header are
  // what make it too large. The small node must still get a whole record, and the stream's length
  // must not count the dropped one.
  StateNode* big = stateNode("big", int((FSAVESTREAM_SIZE - kProgressPartEnd) / 4));  // header too: no room
  StateNode* small = stateNode("small", 1);
  std::string log = LogOf([&] { progress.SaveLevelStatus(0); });
  EXPECT_NE(log.find("does not fit in the snapshot, dropped"), std::string::npos) << log;
  const auto recs = records(g_savedTemporaryData);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0][2], small->nameCrc);
  (void)big;
  EXPECT_EQ(LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(0), 1); }).find("ERROR"), std::string::npos);
}

// Each damaged stream is tried twice, first as a level snapshot and then inside a slot that is
// otherwise good; the slots with bad fields of their own follow. A refusal means a return of 0, a
// log line that names the reason, and a fingerprint equal to the one taken before the first case.
TEST_F(ProgressStreamTest, DamagedStreamsAndSlotsAreRefusedBeforeAnythingChanges) {
  progress.m_nSeedCountA = 4;
  progress.m_nTokens = 17;
  std::strcpy(progress.m_szWorldName, "before");
  const std::string before = fingerprint();
  auto withPart = [](auto edit) {
    tools::ProgressStreamWriter w;
    edit(w);
    return w;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    tools::SaveSlotFields slot;
    const char* log;
  };
  tools::SaveSlotFields good;
  good.stream = withPart([](auto& w) { w.progressPart(); }).bytes();
  std::vector<Case> cases;
  auto streamCase = [&](const char* what, std::vector<uint8_t> stream, const char* log) {
    tools::SaveSlotFields slot = good;
    slot.stream = stream;
    cases.push_back({what, stream, slot, log});
  };
  {
    std::vector<uint8_t> s = withPart([](auto& w) { w.progressPart(); }).bytes();
    // The first word behind the header is the bit count of the first pickup block. It has to be
    // checked before it is used as an amount to read, as the stream ends long before a billion
    // bits.
    bePut32(s.data() + kHeaderSize, 1000000000u);  // the first pickup block's count, its data not there
    streamCase("bit count of 10^9", s, "at most 128");
  }
  streamCase("pickup bits above the maximum", withPart([](auto& w) { w.progressPart(129); }).bytes(), "at most 128");
  // The sizes are below the 8 bytes of a record's own header. With 0 a reader would never move on,
  // and with 4 or 6 the size of the body would come out negative.
  for (uint32_t size : {0u, 4u, 6u})
    streamCase("record size", withPart([&](auto& w) { w.progressPart().record(7, {1, 2, 3, 4}, size); }).bytes(),
               "has size");
  // The record really takes 12 bytes but claims 64, which reaches beyond the stream's length.
  streamCase("record past the length",
             withPart([](auto& w) { w.progressPart().record(7, {1, 2, 3, 4}, 64); }).bytes(), "has size");
  // The argument of bytes() replaces the length in the header without changing the data, here to 4
  // more than the buffer can hold.
  streamCase("length above the buffer", withPart([](auto& w) { w.progressPart(); }).bytes(FSAVESTREAM_SIZE + 4),
             "outside");
  streamCase("length inside the progress part", withPart([](auto& w) { w.progressPart(); }).bytes(4000),
             "damaged");
  {
    tools::ProgressStreamWriter w;
    w.progressPart();
    std::vector<uint8_t> s = w.bytes();
    // Fills the whole 64-byte field, so there is no zero byte left inside it. Copying it as a
    // string would run on into whatever follows.
    std::memset(s.data() + kGamePartEnd + 32, 'x', 64);  // the pending next level, unterminated
    streamCase("unterminated name", s, "no terminator");
  }
  streamCase("record layout 7", withPart([](auto& w) { w.progressPart().recordLayout(7); }).bytes(),
             "record layout 7");
  // This loop runs before the slot cases are added, so it sees only those with a stream. The ones
  // added below leave their stream empty and are read through their slot alone.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(g_savedTemporaryData, 0, FSAVESTREAM_SIZE);
    std::memcpy(g_savedTemporaryData, c.stream.data(), std::min(c.stream.size(), size_t(FSAVESTREAM_SIZE)));
    std::string log = LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(0), 0); });
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    EXPECT_EQ(fingerprint(), before);
  }
  // Slots: the same streams inside, and the slot's own fields.
  tools::SaveSlotFields format = good;
  format.format = 30;
  tools::SaveSlotFields invalid = good;
  invalid.valid = 0;
  tools::SaveSlotFields longName = good;
  longName.worldNameTerminated = false;
  tools::SaveSlotFields path = good;
  path.pendingTransitionWorld = "../../etc";
  tools::SaveSlotFields olderMarked = good;  // a slot of format 31 wrote its stream before the layout word
  olderMarked.format = 31;
  // Format 31 goes with a stream that has no layout word. A stream that does carry one, even with
  // the older value, contradicts its slot and is refused.
  olderMarked.stream = withPart([](auto& w) { w.progressPart().recordLayout(kRecordsOlder); }).bytes();
  cases.push_back({"format 30", {}, format, "format 30"});
  cases.push_back({"format 31 of a later layout", {}, olderMarked, "record layout 31"});
  cases.push_back({"valid 0", {}, invalid, "valid 0"});
  cases.push_back({"unterminated world name", {}, longName, "no terminator"});
  cases.push_back({"path in a name", {}, path, "not a plain name"});
  for (Case& c : cases) {
    SCOPED_TRACE(std::string("slot: ") + c.what);
    std::vector<uint8_t> bytes = tools::writeSaveSlot(c.slot);
    std::string log =
        LogOf([&] { EXPECT_EQ(progress.ReadDataFromSave(reinterpret_cast<CGameSaveSlot*>(bytes.data())), 0); });
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    EXPECT_EQ(fingerprint(), before);
  }
}

TEST_F(ProgressStreamTest, ASlotRoundTripsEveryFieldAtItsOffset) {
  using namespace slot_layout;
  // In story mode the slot takes its stream from the checkpoint copy, so the snapshot below must
  // be saved with 1 before the slot is written.
  g_globalData.m_unGameFlags |= GAMEFLAG_STORYMODE;
  loadSave.m_eLoadSaveMode = static_cast<ELoadSaveMode>(1);
  progress.m_nTokens = 321;
  progress.m_nSaveSlotWord = 0x5A5A;
  progress.m_eSavedLevelReference = 12;
  // A fresh level starts with its pickup bits set, so clearing one is the change to look for.
  // After loading, bit 1 must be clear and bit 0 still set.
  progress.m_axPickups[3][5].Clear(1);
  progress.m_nSeedCountB = 6;
  progress.m_axBonusSelection[4].anChoice[2] = 1;
  progress.m_axBonusSelection[4].anNeededBit[2] = 150;
  progress.m_xBonusBits.Set(183);
  std::strcpy(progress.m_szResumeTransitionWorld, "Resume World");
  progress.m_eResumeTransitionType = QMVTRANSITION_L4;
  stateNode("kept", 1);
  LogOf([&] { progress.SaveLevelStatus(1); });
  const uint32_t checkpointLength = length(g_savedData);

  static CGameSaveSlot slot;
  // A nonzero fill exposes bytes the writer leaves alone: the unused tail and the rest of each
  // name field must have been set to 0 by it.
  std::memset(slot.bytes, 0xCD, sizeof slot.bytes);
  LogOf([&] { progress.WriteCommonDataToSave(&slot, static_cast<ELoadSaveMode>(1)); });
  const uint8_t* b = slot.bytes;
  EXPECT_EQ(beGet32(b + kValid), 1u);
  EXPECT_EQ(beGet32(b + kSlotWord), 0x5A5Au);
  EXPECT_EQ(beGet32(b + kFormat), 32u);
  EXPECT_EQ(beGet32(b + kSavedKind), 1u);
  EXPECT_EQ(beGet32(b + kSavedLevel), 12u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + kWorldName), "demolevel");
  EXPECT_EQ(beGet32(b + kTokens), 321u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + kResumeTransitionWorld), "Resume World");
  EXPECT_EQ(beGet32(b + kResumeTransitionType), 2u);
  // A bonus selection takes 48 bytes: four choices, four needed bits and four icons, a word each.
  // Entry 4 starts at 192, its choice 2 lies 8 bytes in and its needed bit 2 at 16 + 8.
  EXPECT_EQ(beGet32(b + kBonusSelection + 48 * 4 + 8), 1u);
  EXPECT_EQ(beGet32(b + kBonusSelection + 48 * 4 + 16 + 8), 150u);
  EXPECT_EQ(beGet32(b + kStream + kLength), checkpointLength);  // story mode: the checkpoint copy's length
  // Bits are packed from the lowest of each byte: 183 is 22 * 8 + 7, so it is the top bit of byte
  // 22. Byte 23 lies beyond the last bonus bit and stays 0.
  EXPECT_EQ(b[kBonusBits + 22], 0x80);
  EXPECT_EQ(beGet32(b + kOptions), 100u);
  EXPECT_EQ(static_cast<int32_t>(beGet32(b + kOptions + 16)), -5);
  EXPECT_EQ(b[kBonusBits + 23], 0);
  for (uint32_t i = kUnused; i < kSize; ++i) ASSERT_EQ(b[i], 0) << i;
  for (uint32_t i = kWorldName + 10; i < kWorldName + kNameSize; ++i) ASSERT_EQ(b[i], 0) << i;

  // Back into a fresh progress.
  CGameProgress other;
  other.InitGameProgress();
  other.InitLevelProgress();
  TGameOptions otherOptions{};
  // The read writes options through the global pointer. A blank set is put there so that the
  // values found afterwards must come from the slot; the fixture's own set goes back at the end,
  // as this one is local.
  g_globalData.m_pxGameOptions = &otherOptions;
  std::memset(g_loadedData, 0, FSAVESTREAM_SIZE);
  std::string log = LogOf([&] { EXPECT_EQ(other.ReadDataFromSave(&slot), 1); });
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(other.m_nTokens, 321);
  EXPECT_EQ(other.m_nSavedTokens, 321);
  EXPECT_EQ(other.m_nSaveSlotWord, 0x5A5A);
  EXPECT_EQ(other.m_nSavedFormat, 32);
  EXPECT_EQ(other.m_eSavedKind, 1);
  EXPECT_STREQ(other.m_szWorldName, "demolevel");
  EXPECT_STREQ(other.m_szWorldNameCopy, "demolevel");
  EXPECT_FALSE(other.m_axPickups[3][5].Test(1));
  EXPECT_TRUE(other.m_axPickups[3][5].Test(0));
  EXPECT_EQ(other.m_nSeedCountB, 6);
  EXPECT_EQ(other.m_axBonusSelection[4].anNeededBit[2], 150);
  EXPECT_TRUE(other.m_xBonusBits.Test(183));
  EXPECT_EQ(other.m_xBonusBits.m_unSetCount, 1u);
  EXPECT_STREQ(other.m_szResumeTransitionWorld, "Resume World");
  EXPECT_EQ(otherOptions.m_nSpeechVolume, 120);
  EXPECT_EQ(otherOptions.m_nScreenOffsetY, -5);
  EXPECT_EQ(std::memcmp(g_loadedData, g_savedData, FSAVESTREAM_SIZE), 0);
  g_globalData.m_pxGameOptions = &options;
}

// The menu's pages are answered yes as they come; the menu's result (1 done, 2 backed out), 0 if it never ended.
int runSaveMenu(int mode, _TBSaveMenuInfo* info) {
  biSaveMenuStart(mode, info, 0);
  // The frame limit turns a menu that never finishes into a result of 0 and a failed check, not a
  // hung test.
  for (int frame = 0; frame < 400; ++frame) {
    // The status is read before the poll, so the yes is given to the page now showing. Pages not
    // listed here get no button and move on by themselves.
    const int status = bCurrentGameSaveStatus;
    const bool ask = status == BGAMESAVE_SAVEYN || status == BGAMESAVE_SAVEOK || status == BGAMESAVE_LOADYN ||
                     status == BGAMESAVE_LOADOK;
    const int result = biSaveMenuPoll(ask, 0, 0, 0, 0);
    // The NAND host is in manual mode, where requests complete only when pumped. Doing so once
    // after each poll lets the menu see its request pending before it sees the result.
    hostNandPump();
    if (result) return result;
  }
  return 0;
}

TEST_F(ProgressStreamTest, AGameSavedAndLoadedThroughTheSaveMenuComesBackEqual) {
  g_globalData.m_unGameFlags |= GAMEFLAG_STORYMODE;
  progress.m_nTokens = 77;
  progress.m_axPickups[2][4].Clear(3);
  progress.m_nSeedCountA = 9;
  progress.m_anLevelState[3] = 2;
  StateNode* kept = stateNode("kept", 2);
  world->m_xCheckpointInfo.TakeCurrent(kept);
  LogOf([&] { progress.SaveLevelStatus(1); });
  progress.m_unLatestCheckpointCRC = kept->nameCrc;  // as the stream records it
  static CGameSaveSlot saved, loaded;
  LogOf([&] { progress.WriteCommonDataToSave(&saved, static_cast<ELoadSaveMode>(1)); });
  std::memset(loaded.bytes, 0, sizeof loaded.bytes);

  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
  // characters.
  char dir[] = "/tmp/tess_progress_save_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  hostNandSetRoot(dir);
  hostNandSetManual(true);
  hostNandResetControls();
  _TBSaveMenuInfo info{};
  const uint16_t slotName[] = {'S', 'l', 'o', 't', 0};
  info.saveName = "Tess";
  info.slotDisplayNames[0] = info.slotDisplayNames[1] = info.slotDisplayNames[2] = slotName;
  info.dataSize = static_cast<int32_t>(sizeof saved.bytes);
  // The callbacks are plain function pointers, so these lambdas capture nothing.
  info.textDisplay = [](int, _TBStringTableString*, const _TBFontFormatting*, int, int, void*) { return 0; };
  info.fileDisplay = [](EBSaveMenuDisplayReason, _TBSaveMenuFileStatus*, int, void*) { return 1; };
  info.bannerTitle = "Tessary";
  const std::string log = LogOf([&] {
    bGameSaveInit();
    // The directory is made only after bGameSaveInit, under the name that nandCurrentDir holds by
    // then.
    std::filesystem::create_directories(std::string(dir) + nandCurrentDir);
    info.data = saved.bytes;
    EXPECT_EQ(runSaveMenu(BSAVEMENU_SAVE, &info), 1);
    // The same info serves both runs; only the buffer changes. Loading into a second, zeroed slot
    // means that the comparison below cannot pass on the data that was saved.
    info.data = loaded.bytes;
    EXPECT_EQ(runSaveMenu(BSAVEMENU_LOAD, &info), 1);
  });
  hostNandResetControls();
  hostNandPump();
  std::filesystem::remove_all(dir);
  EXPECT_NE(log.find("-> BGAMESAVE_LOADOK\n"), std::string::npos) << log;
  ASSERT_EQ(std::memcmp(saved.bytes, loaded.bytes, sizeof saved.bytes), 0);

  // A fresh game and other options take the loaded slot and are the saved game again; the loaded stream,
  // restored as the level's checkpoint copy, gives the node its record back.
  const std::string before = fingerprint();
  // A copy is needed because g_savedData is cleared and refilled further down.
  const std::vector<uint8_t> stream(g_savedData, g_savedData + FSAVESTREAM_SIZE);
  progress.~CGameProgress();
  new (&progress) CGameProgress();
  progress.InitGameProgress();
  progress.InitLevelProgress();
  options = TGameOptions{};
  std::memset(g_loadedData, 0, FSAVESTREAM_SIZE);
  // Makes sure the reset really changed the fingerprint; without that, the equality after loading
  // would prove nothing.
  ASSERT_NE(fingerprint(), before);
  const std::string read = LogOf([&] { EXPECT_EQ(progress.ReadDataFromSave(&loaded), 1); });
  EXPECT_EQ(read.find("ERROR"), std::string::npos) << read;
  EXPECT_EQ(fingerprint(), before);
  ASSERT_EQ(std::memcmp(g_loadedData, stream.data(), FSAVESTREAM_SIZE), 0);
  // Reading a slot leaves its stream in g_loadedData, while LoadLevelStatus(1) reads g_savedData,
  // so the test moves it across itself.
  std::memset(g_savedData, 0, FSAVESTREAM_SIZE);
  std::memcpy(g_savedData, g_loadedData, FSAVESTREAM_SIZE);
  kept->loaded = 0;
  LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(1), 1); });
  EXPECT_EQ(kept->loaded, kept->value + 1);
  EXPECT_EQ(fingerprint(), before);
}

TEST_F(ProgressStreamTest, SlotValuesOutOfRangeAreBroughtIntoIt) {
  tools::SaveSlotFields f;
  f.stream = tools::ProgressStreamWriter().progressPart().bytes();
  // Volumes are held to 0 to 255 and screen offsets to -50 to 50, while the flags pass unchanged.
  // So 999 becomes 255, -3 becomes 0, 80 becomes 50 and -90 becomes -50.
  const int32_t opts[6] = {999, -3, 256, 80, -90, 7};
  std::memcpy(f.options, opts, sizeof opts);
  // The words of 11 selections at 12 words each. Indices 0, 4 and 8 are the first choice, the
  // first needed bit and the first icon of selection 0.
  f.bonusSelection.assign(132, 0);
  f.bonusSelection[0] = 5;      // a choice: 1
  f.bonusSelection[4] = 9999;   // a needed bit: 184
  f.bonusSelection[8] = 77;     // an icon: none
  std::vector<uint8_t> bytes = tools::writeSaveSlot(f);
  LogOf([&] { EXPECT_EQ(progress.ReadDataFromSave(reinterpret_cast<CGameSaveSlot*>(bytes.data())), 1); });
  EXPECT_EQ(options.m_nMusicVolume, 255);
  EXPECT_EQ(options.m_nEffectsVolume, 0);
  EXPECT_EQ(options.m_nSpeechVolume, 255);
  EXPECT_EQ(options.m_nScreenOffsetX, 50);
  EXPECT_EQ(options.m_nScreenOffsetY, -50);
  EXPECT_EQ(options.m_unFlags, 7u);
  EXPECT_EQ(progress.m_axBonusSelection[0].anChoice[0], 1);
  EXPECT_EQ(progress.m_axBonusSelection[0].anNeededBit[0], BONUSBIT_NONE);
  EXPECT_EQ(progress.m_axBonusSelection[0].anIcon[0], BONUSICON_NONE);
}

TEST_F(ProgressStreamTest, ModesTwoAndSevenStoreTheLoadedStreamAndModeNineOnlyTheGamePart) {
  static CGameSaveSlot slot;
  for (int mode : {2, 7}) {
    SCOPED_TRACE(mode);
    // The pattern is no valid stream, so finding it in the slot shows that these modes copy the
    // loaded stream as it is and neither build nor check one.
    std::memset(g_loadedData, 0x3C, FSAVESTREAM_SIZE);
    LogOf([&] { progress.WriteCommonDataToSave(&slot, static_cast<ELoadSaveMode>(mode)); });
    EXPECT_EQ(std::memcmp(slot.bytes + slot_layout::kStream, g_loadedData, FSAVESTREAM_SIZE), 0);
    EXPECT_EQ(g_loadedData[100], 0x3C);
  }
  std::memset(g_loadedData, 0x3C, FSAVESTREAM_SIZE);
  loadSave.m_eLoadSaveMode = static_cast<ELoadSaveMode>(9);
  progress.m_nSeedCountB = 3;
  LogOf([&] { progress.WriteCommonDataToSave(&slot, static_cast<ELoadSaveMode>(9)); });
  // Mode 9 writes the current game part over the one in g_loadedData, and its last word is the
  // second seed count. The header before it and the level data behind it must keep the pattern.
  EXPECT_EQ(beGet32(g_loadedData + kGamePartEnd - 4), 3u);
  for (uint32_t i = kGamePartEnd; i < FSAVESTREAM_SIZE; ++i) ASSERT_EQ(g_loadedData[i], 0x3C) << i;
  EXPECT_EQ(beGet32(g_loadedData), 0x3C3C3C3Cu);  // the header is not touched
}

// Kind 3 goes to the pending world and the pending next level. Kinds 1 and 2 go to the saved
// level; kind 1 travels through its resume world if that is set, while an empty one, or kind 2,
// leads through the generic loading world. The world chosen is also written back as the resume
// world.
TEST_F(ProgressStreamTest, ASavedGameResumesThroughItsTransitionWorld) {
  g_globalData.m_pxCurrentWorld = nullptr;
  struct Case {
    int kind;
    const char* resume;
    const char* expectWorld;
    const char* expectLevel;
    bool resumeFlag;
  };
  // Static because the hook is a plain function pointer: its lambda cannot capture locals but may
  // use statics.
  static std::string s_world, s_level;
  g_pfnResumeSavedGame = [](const char* w, const char* l) {
    s_world = w;
    s_level = l;
  };
  CFMode* frontEnd = bkNew(0x100D) CFMode("FullFrontEnd");
  g_globalData.m_pxFullFrontEnd = frontEnd;
  for (const Case& c : {Case{3, "", "Pending World", "Next Level", false},
                        Case{1, "", "Generic Loading Transworld", "demolevel", true},
                        Case{1, "Resume World", "Resume World", "demolevel", true},
                        Case{2, "Resume World", "Generic Loading Transworld", "demolevel", true}}) {
    SCOPED_TRACE(c.kind);
    progress.m_eSavedKind = c.kind;
    std::strcpy(progress.m_szPendingTransitionWorld, "Pending World");
    std::strcpy(progress.m_szPendingNextLevel, "Next Level");
    std::strcpy(progress.m_szResumeTransitionWorld, c.resume);
    std::strcpy(progress.m_szWorldName, "demolevel");
    // The resume flag starts as the opposite of what is expected, so both the setting and the
    // clearing of it are seen.
    g_globalData.m_unGameFlags = c.resumeFlag ? 0u : uint32_t(GAMEFLAG_RESUME);
    progress.LoadSavedGame();
    EXPECT_EQ(s_world, c.expectWorld);
    EXPECT_EQ(s_level, c.expectLevel);
    EXPECT_STREQ(progress.m_szResumeTransitionWorld, c.expectWorld);
    EXPECT_EQ((g_globalData.m_unGameFlags & GAMEFLAG_RESUME) != 0, c.resumeFlag);
  }
  // The hook and the front end pointer are global, so they are cleared before the mode they refer
  // to is released.
  g_pfnResumeSavedGame = nullptr;
  g_globalData.m_pxFullFrontEnd = nullptr;
  frontEnd->Release();
  g_globalData.m_pxCurrentWorld = world;
}
}  // namespace

// Saving, restoring and a damaged snapshot all leave the stream pointer as they found it: never at a cursor
// that lived on their stack.
TEST_F(ProgressStreamTest, TheStreamPointerIsPutBackAfterEverySaveAndRestore) {
  std::vector<uint8_t> bytes(16);
  CFSaveCursor outer(bytes.data(), bytes.size());
  // Tried with null and with a live cursor, since code that merely reset the pointer to null would
  // pass the first round.
  for (CFSaveCursor* before : {static_cast<CFSaveCursor*>(nullptr), &outer}) {
    g_ppSaveDataPos = before;
    LogOf([&] { progress.SaveLevelStatus(1); });
    EXPECT_EQ(g_ppSaveDataPos, before);
    LogOf([&] { progress.LoadLevelStatus(1); });
    EXPECT_EQ(g_ppSaveDataPos, before);
    const uint32_t whole = length(g_savedData);
    // The length now ends 4 bytes into the progress part, so the restore fails after it has begun.
    // The pointer has to be put back on this early way out too.
    bePut32(g_savedData + kLength, kHeaderSize + 4);  // cut inside the progress part: refused part-way
    EXPECT_NE(LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(1), 0); }).find("damaged"), std::string::npos);
    EXPECT_EQ(g_ppSaveDataPos, before);
    bePut32(g_savedData + kLength, whole);
  }
  // The outer cursor dies with this test, so the global must not go on pointing at it.
  g_ppSaveDataPos = nullptr;
}

namespace {
// A node of the test whose one word of state round-trips.
struct WordNode : CFWorldNode {
  WordNode() : CFWorldNode(FNODETYPE_NODE, 0) {}
  int UserFunction1(void*) override {
    g_ppSaveDataPos->PutInt(word);
    return 0;
  }
  // Unlike StateNode, this node reads back into the word it saves, so a restore that is undone
  // only in part leaves a visible trace.
  int UserFunction2(void*) override {
    word = g_ppSaveDataPos->GetInt();
    return 0;
  }
  uint32_t word = 0;
};
}  // namespace

TEST_F(ProgressStreamTest, ARecordOtherThanItsNodeReadsIsRefusedAndTheLevelPutBack) {
  WordNode* first = add("first", bkNew(0x100D) WordNode());
  WordNode* second = add("second", bkNew(0x100D) WordNode());
  auto* portal = add("portal", bkNew(0x100D) CFWorldNodePortal(0));
  for (WordNode* n : {first, second}) n->entityClass = frGetEntityClass(bkStringLwrCRC("World Sector", 0), 1);
  struct Case {
    const char* what;
    std::vector<uint8_t> firstBody;
  };
  // The node reads exactly one word. The first body has 4 bytes more than that, the second none at
  // all, which leaves a record of just its 8-byte header.
  const Case cases[] = {{"a word too many", {0, 0, 0, 9, 0, 0, 0, 9}}, {"cut short", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::ProgressStreamWriter w;
    w.progressPart();
    w.record(portal->nameCrc, {0, 0, 0, 1});
    w.record(second->nameCrc, {0, 0, 0, 42});
    // The bad record comes last on purpose. By then the progress part and the records of the
    // portal and the second node may already have been applied, so a refusal has to undo them and
    // not merely stop.
    w.record(first->nameCrc, c.firstBody);
    const std::vector<uint8_t> stream = w.bytes();
    std::memcpy(g_savedTemporaryData, stream.data(), stream.size());
    first->word = 5;
    second->word = 6;
    portal->portalFlags = FPORTAL_TRANSPARENTBACK;
    progress.m_nSeedCountA = 4;
    const std::string before = fingerprint();
    const std::string log = LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(0), 0); });
    EXPECT_NE(log.find("the level is put back"), std::string::npos) << log;
    EXPECT_EQ(fingerprint(), before);
    EXPECT_EQ(first->word, 5u);
    EXPECT_EQ(second->word, 6u);
    EXPECT_EQ(portal->portalFlags, uint32_t(FPORTAL_TRANSPARENTBACK));
  }
}

// The overriding hooks do not call the base class, yet the effect's timers and flags must survive.
// The snapshot code therefore has to write and read that part itself, after the hook's own data
// and in the same order both times.
TEST_F(ProgressStreamTest, AnEffectClassWithHooksOfItsOwnKeepsTheEnginesPartAfterThem) {
  struct OwnHooksEffect : CFWorldNodeEffect {
    int UserFunction1(void*) override {
      g_ppSaveDataPos->PutInt(own);
      return 0;
    }
    int UserFunction2(void*) override {
      own = g_ppSaveDataPos->GetInt();
      return 0;
    }
    uint32_t own = 0x0DDBA11u;
  };
  auto* effect = add("effect", bkNew(0x100D) OwnHooksEffect());
  effect->nodeFlags |= FNODE_SNAPSHOTTED;
  effect->phaseTimer = 2.5f;
  effect->lifetime = 6.0f;
  effect->restartDelay = 0.75f;
  effect->effectFlags = FEFFECT_WAITINGTOREPEAT;
  LogOf([&] { progress.SaveLevelStatus(1); });
  const auto recs = records(g_savedTemporaryData);
  ASSERT_EQ(recs.size(), 1u);
  // The own word moves the rest along by 4: the shorts now end at 38, two bytes of alignment lead
  // to 40, and the three last words bring the record to 52 bytes.
  EXPECT_EQ(recs[0][1], 8u + 4 + 4 + 4 + 12 + 6 + 2 + 12);  // own word, then the engine's part
  EXPECT_EQ(beGet32(g_savedTemporaryData + recs[0][0] + 8), 0x0DDBA11u);
  EXPECT_EQ(beGet32(g_savedTemporaryData + recs[0][0] + 12), effect->nodeFlags);
  effect->own = 0;
  effect->phaseTimer = effect->lifetime = effect->restartDelay = 0.0f;
  effect->effectFlags = 0;
  const std::string log = LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(1), 1); });
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(effect->own, 0x0DDBA11u);
  EXPECT_FLOAT_EQ(effect->phaseTimer, 2.5f);
  EXPECT_FLOAT_EQ(effect->lifetime, 6.0f);
  EXPECT_FLOAT_EQ(effect->restartDelay, 0.75f);
  EXPECT_EQ(effect->effectFlags, uint32_t(FEFFECT_WAITINGTOREPEAT));
}
