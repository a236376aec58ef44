// World-script records of the rows of the minigames' tables: the asteroids
// item kinds and spawn schedule, the wakey shakey levels (and the old level
// record) and the scrap scramble junk pieces, each a class record that a
// data-table node holds. The managers' records come from their classes'
// rows (tools/world_writer_classes.h), lists included.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/world_writer.h"
#include "tools/world_writer_nodes.h"

namespace tools {

/// One "Asteroid Item Data" row: the kind (0-8), its template node by name (empty: none) and its score.
struct WorldAsteroidItemRow {
  int32_t kind = 0;
  std::string templateNode;
  int32_t friendly = 0;
  int32_t points = 0;
};
/// One "Asteroids Controller Header" row of the schedule.
struct WorldAsteroidScheduleRow {
  float spawnTime = 0.0f;
  int32_t kind = 0;
  int32_t lane = 0;
};
/// One "Wakey Shakey Controller Header Revolution" level.
struct WorldWakeyShakeyLevelRow {
  int32_t windowKinds[4] = {};
  float reactionTime = 1.0f;
};
/// One "ScrapScramble Junk Header" piece.
struct WorldScrapJunkRow {
  int32_t kind = 0;
  int32_t state = 0;
};

/// Each row as a private class record (mode 1), as data tables hold them.
WorldClassRecord asteroidItemRecord(const WorldAsteroidItemRow& row);
WorldClassRecord asteroidScheduleRecord(const WorldAsteroidScheduleRow& row);
WorldClassRecord wakeyShakeyLevelRecord(const WorldWakeyShakeyLevelRow& row);
/// The old "Wakey Shakey Controller Header": four ints.
WorldClassRecord wakeyShakeyOldLevelRecord(const int32_t (&values)[4]);
WorldClassRecord scrapJunkRecord(const WorldScrapJunkRow& row);

/// A data table of the rows, in order.
template <class Row>
WorldDataTableRecord minigameTable(const std::vector<Row>& rows, WorldClassRecord (*record)(const Row&)) {
  WorldDataTableRecord table;
  for (const Row& row : rows) table.rows.push_back(record(row));
  return table;
}

/// The rows' signatures and value counts.
constexpr uint32_t kAsteroidItemSignature = 0xEC2C82BFu;
constexpr uint32_t kAsteroidScheduleSignature = 0x7B03AF03u;
constexpr uint32_t kWakeyShakeyLevelSignature = 0xDC6D9AB7u;
constexpr uint32_t kWakeyShakeyOldLevelSignature = 0;
constexpr uint32_t kScrapJunkSignature = 0;
constexpr int32_t kAsteroidItemValueCount = 4;
constexpr int32_t kAsteroidScheduleValueCount = 3;
constexpr int32_t kWakeyShakeyLevelValueCount = 5;
constexpr int32_t kWakeyShakeyOldLevelValueCount = 4;
constexpr int32_t kScrapJunkValueCount = 2;

}  // namespace tools
