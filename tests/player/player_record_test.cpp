// The player's save record: which parts each game type writes, the flight
// part's bytes from every start offset mod 4 (the words after the packed
// rotation skip two bytes both ways), what reading a flight record redoes,
// the packed vectors and rotation, the flying camera's record at the end,
// and records cut short.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/player_world.h"
#include "world/fSaveStream.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";
using Bytes = std::vector<uint8_t>;
constexpr uint8_t kFill = 0xEE;

// A node whose record is one word: its value, read back into `read`.
struct RecordedCamera : CFWorldNode {
  RecordedCamera() : CFWorldNode(FNODETYPE_NODE, 0) {}
  int UserFunction1(void*) override {
    g_ppSaveDataPos->PutInt(value);
    return 0;
  }
  int UserFunction2(void*) override {
    read = g_ppSaveDataPos->GetInt();
    return 0;
  }
  uint32_t value = 0xCA3E7A00u;
  uint32_t read = 0;
};

struct PlayerRecord : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    loadWorld(kRemote);
    start();
  }
  void TearDown() override {
    g_ppSaveDataPos = nullptr;
    snivvet->flyingCamera = nullptr;
    PlayerWorldTest::TearDown();
  }
  /// The record written from `lead` bytes into a buffer of kFill, cut where the writer stopped.
  Bytes written(size_t lead = 0) {
    Bytes out(512, kFill);
    CFSaveCursor cursor(out.data(), out.size());
    cursor.Seek(lead);
    g_ppSaveDataPos = &cursor;
    snivvet->UserFunction1(nullptr);
    g_ppSaveDataPos = nullptr;
    out.resize(cursor.pos());
    return out;
  }
  /// The record read back from `lead`; the log. ok: whether the cursor stayed whole.
  std::string read(Bytes bytes, size_t lead = 0, bool* ok = nullptr) {
    CFSaveCursor cursor(bytes.data(), bytes.size());
    cursor.Seek(lead);
    g_ppSaveDataPos = &cursor;
    std::string log = LogOf([&] { snivvet->UserFunction2(nullptr); });
    if (ok) *ok = cursor.ok();
    g_ppSaveDataPos = nullptr;
    return log;
  }
  /// The graphic part's length for the player as it stands.
  size_t graphicLength() {
    Bytes out(512, 0);
    CFSaveCursor cursor(out.data(), out.size());
    g_ppSaveDataPos = &cursor;
    snivvet->SaveGraphicStatus(nullptr);
    g_ppSaveDataPos = nullptr;
    return cursor.pos();
  }
  /// Known flight values on the player.
  void setFlight() {
    CPropMainCharacter& p = *snivvet;
    p.flight.direction = 1.0f;
    p.flight.roll = -0.5f;
    p.flight.headlightOn = 1;
    p.flight.headlightSuppressed = 0;
    p.flight.shootingEnabled = 1;
    p.flight.borders[0] = 300.0f;
    p.flight.borders[1] = 200.0f;
    p.splineTravel.freeTime = 750.0f;
    p.splineTravel.previousFreeTime = 740.0f;
    const float free[4] = {40000.0f, 0.0f, -100.0f, 1.0f}, previous[4] = {31999.9f, 5.0f, -7.0f, 1.0f};
    std::memcpy(p.splineTravel.freePosition, free, sizeof free);
    std::memcpy(p.splineTravel.previousFreePosition, previous, sizeof previous);
    const float facing[4] = {0.0f, 0.0f, 1.0f, 1.0f}, before[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(p.splineTravel.facing, facing, sizeof facing);
    std::memcpy(p.flight.previousFacing, before, sizeof before);
    // A rotation with negative w: it is stored negated.
    const float q[4] = {0.0f, -0.6f, 0.0f, -0.8f};
    std::memcpy(p.flight.extraRotation, q, sizeof q);
    p.states.Drive.checkpointTimer.lap = 3;
  }
  /// Changes every value the flight part holds and what reading redoes.
  void scramble() {
    CPropMainCharacter& p = *snivvet;
    p.flight = TPlayerFlight{};
    p.flight.shootingEnabled = 0;
    p.splineTravel.freeTime = p.splineTravel.previousFreeTime = 0.0f;
    for (float* v : {p.splineTravel.freePosition, p.splineTravel.previousFreePosition, p.splineTravel.facing})
      v[0] = v[1] = v[2] = 0.0f;
    p.states.Drive.checkpointTimer.lap = 0;
    p.splineTravel.wall = 1;
    p.flightMessageTimers[5] = 2.0f;
    p.flightMessageMask = 0x20u;
    p.splineTravel.skidBlend = p.splineTravel.skidTargetBlend = 1.0f;
    p.splineTravel.skidRate = 0.1f;
  }
};

// Driving writes the two words and the graphic part, flight and spline travel the flight part after it too;
// on foot, and in the game types no set-up uses, only the two words.
TEST_F(PlayerRecord, EachGameTypeWritesItsParts) {
  const size_t n = graphicLength();
  const size_t flight = gSaveItemsSize(gPlayerFlightRecord, PLAYER_FLIGHT_RECORD_ITEMS);
  EXPECT_EQ(flight, 80u);
  EXPECT_EQ(gSaveItemsSize(gPlayerRecordWords, PLAYER_RECORD_WORDS), 8u);
  const struct {
    int32_t type;
    size_t size;
  } cases[] = {{0, 8}, {1, 8}, {2, 8 + n}, {3, 8 + ((n + 3) & ~size_t(3)) + flight},
               {4, 8 + ((n + 3) & ~size_t(3)) + flight}, {5, 8}};
  snivvet->defeated = 1;
  snivvet->grantedMoves = 0x50000000u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    snivvet->gameType = c.type;
    const Bytes b = written();
    EXPECT_EQ(b.size(), c.size);
    ASSERT_GE(b.size(), 8u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0, 0, 0, 1, 0x50, 0, 0, 0}));
  }
}

// The flight part from every start offset mod 4: its words align from the stream's start, the packed values do
// not, two bytes are skipped after the rotation, and reading from the same offset gives every value back.
TEST_F(PlayerRecord, TheFlightPartAlignsItsWordsFromAnyOffset) {
  setFlight();
  for (size_t lead = 0; lead < 4; ++lead) {
    SCOPED_TRACE(lead);
    Bytes out(256, kFill);
    CFSaveCursor cursor(out.data(), out.size());
    cursor.Seek(lead);
    TSaveValue v[PLAYER_FLIGHT_RECORD_ITEMS] = {};
    v[0].f = 1.0f;
    std::memcpy(v[9].v, snivvet->splineTravel.freePosition, sizeof v[9].v);
    std::memcpy(v[13].v, snivvet->flight.extraRotation, sizeof v[13].v);
    v[14].s = 3;
    gWriteSaveItems(&cursor, gPlayerFlightRecord, PLAYER_FLIGHT_RECORD_ITEMS, v);
    const size_t b = (lead + 3) & ~size_t(3);
    EXPECT_EQ(cursor.pos(), b + 80);
    for (size_t k = lead; k < b; ++k) EXPECT_EQ(out[k], kFill) << k;
    EXPECT_EQ(out[b + 74], kFill);
    EXPECT_EQ(out[b + 75], kFill);
    // (40000, 0, -100) as scale 2, then 20000, 0, -50.
    EXPECT_EQ(Bytes(out.begin() + long(b + 36), out.begin() + long(b + 44)),
              (Bytes{0, 2, 0x4E, 0x20, 0, 0, 0xFF, 0xCE}));
    // (0, -0.6, 0, -0.8) stored negated: 0, 19200, 0.
    EXPECT_EQ(Bytes(out.begin() + long(b + 68), out.begin() + long(b + 74)), (Bytes{0, 0, 0x4B, 0, 0, 0}));
    EXPECT_EQ(Bytes(out.begin() + long(b + 76), out.begin() + long(b + 80)), (Bytes{0, 0, 0, 3}));
    CFSaveCursor back(out.data(), cursor.pos());
    back.Seek(lead);
    TSaveValue r[PLAYER_FLIGHT_RECORD_ITEMS];
    ASSERT_TRUE(gReadSaveItems(&back, gPlayerFlightRecord, PLAYER_FLIGHT_RECORD_ITEMS, r));
    EXPECT_EQ(back.pos(), cursor.pos());
    EXPECT_EQ(r[0].f, 1.0f);
    const float free[4] = {40000.0f, 0.0f, -100.0f, 1.0f};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r[9].v[k], free[k]) << k;
    EXPECT_NEAR(r[13].v[1], 0.6f, 1e-4f);
    EXPECT_NEAR(r[13].v[3], 0.8f, 1e-4f);
    EXPECT_EQ(r[14].s, 3);
  }
}

// A flight record read back restores every value and the flames' strength, with the wall flag cleared, the flight
// messages cleared, the skid blends at 0 and rate 0.05; the largest component 31999.9 packs with scale 1; the
// flying camera's record follows the player's and is read back by it; the read logs the record's size.
TEST_F(PlayerRecord, AFlightRecordRestoresTheFlight) {
  for (int32_t type : {3, 4}) {
    SCOPED_TRACE(type);
    snivvet->gameType = type;
    setFlight();
    RecordedCamera camera;
    snivvet->flyingCamera = &camera;
    const Bytes b = written();
    const size_t start = b.size() - 84;
    EXPECT_EQ(Bytes(b.end() - 4, b.end()), (Bytes{0xCA, 0x3E, 0x7A, 0x00}));
    EXPECT_EQ(Bytes(b.begin() + long(start + 44), b.begin() + long(start + 46)), (Bytes{0, 1}));
    scramble();
    snivvet->states.Fly.flameScale = 2.5f;
    bool ok = false;
    EXPECT_EQ(read(b, 0, &ok), "CPropMainCharacter: flight record of 124 bytes read, lap 3, headlight 1\n");
    EXPECT_TRUE(ok);
    const CPropMainCharacter& p = *snivvet;
    EXPECT_EQ(p.states.Fly.flameScale, 1.0f);  // the flames back at their recorded strengths
    EXPECT_EQ(camera.read, 0xCA3E7A00u);
    EXPECT_EQ(p.flight.direction, 1.0f);
    EXPECT_EQ(p.flight.roll, -0.5f);
    EXPECT_EQ(p.flight.headlightOn, 1);
    EXPECT_EQ(p.flight.shootingEnabled, 1);
    EXPECT_EQ(p.flight.borders[1], 200.0f);
    EXPECT_EQ(p.splineTravel.previousFreeTime, 740.0f);
    EXPECT_EQ(p.splineTravel.previousFreePosition[0], 31999.0f);
    EXPECT_EQ(p.splineTravel.freePosition[2], -100.0f);
    EXPECT_EQ(p.flight.previousFacing[0], 1.0f);
    EXPECT_GT(p.flight.extraRotation[3], 0.0f);
    EXPECT_EQ(p.states.Drive.checkpointTimer.lap, 3);
    EXPECT_EQ(p.splineTravel.wall, 0);
    EXPECT_EQ(p.flightMessageTimers[5], 0.0f);
    EXPECT_EQ(p.flightMessageMask, 0u);
    EXPECT_EQ(p.splineTravel.skidBlend, 0.0f);
    EXPECT_EQ(p.splineTravel.skidTargetBlend, 0.0f);
    EXPECT_EQ(p.splineTravel.skidRate, 0.05f);
    snivvet->flyingCamera = nullptr;
  }
}

// A record cut inside the flight part keeps the flight as it was, logged; one whose flying camera's record runs
// past the record's end fails the cursor (the stream then reports the record) and keeps what the player read.
// A packed rotation whose parts sum past 1 reads back with w 0.
TEST_F(PlayerRecord, CutRecordsKeepWhatIsNotReadWhole) {
  snivvet->gameType = 3;
  setFlight();
  RecordedCamera camera;
  snivvet->flyingCamera = &camera;
  const Bytes b = written();
  scramble();
  const std::string log = read(Bytes(b.begin(), b.end() - 10));
  EXPECT_NE(log.find("CPropMainCharacter: ERROR - node 0x"), std::string::npos) << log;
  EXPECT_NE(log.find("flight record cut short, the flight is kept"), std::string::npos) << log;
  EXPECT_EQ(snivvet->flight.direction, 0.0f);
  EXPECT_EQ(snivvet->states.Drive.checkpointTimer.lap, 0);
  bool ok = true;
  camera.read = 7;
  EXPECT_EQ(read(Bytes(b.begin(), b.end() - 2), 0, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(camera.read, 0u);
  EXPECT_EQ(snivvet->flight.direction, 1.0f);
  EXPECT_EQ(snivvet->states.Drive.checkpointTimer.lap, 3);
  Bytes tilted = b;
  const size_t q = b.size() - 16;  // the rotation's x, y and z
  for (size_t k : {q, q + 2, q + 4}) {
    tilted[k] = 0x7D;  // 32000
    tilted[k + 1] = 0x00;
  }
  read(tilted);
  EXPECT_EQ(snivvet->flight.extraRotation[3], 0.0f);
}
}  // namespace
}  // namespace player_world
