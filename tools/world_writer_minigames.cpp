/*
 * Turns rows of the minigame tables into class records. Each function gets a record with its name,
 * signature and value count from row(), then appends the values in a fixed order; minigameTable
 * can call most of them through a function pointer to fill a data table.
 */
#include "tools/world_writer_minigames.h"

namespace tools {
namespace {
// The count is stated here before any value exists, so each caller must append exactly that many.
WorldClassRecord row(const char* name, uint32_t signature, int32_t count) {
  WorldClassRecord c;
  c.name = name;
  c.mode = 1;
  c.signature = signature;
  c.valueCount = count;
  return c;
}
}  // namespace

WorldClassRecord asteroidItemRecord(const WorldAsteroidItemRow& r) {
  WorldClassRecord c = row("Asteroid Item Data", kAsteroidItemSignature, kAsteroidItemValueCount);
  // An empty template name is written as 0 without being hashed; any other is stored as its CRC.
  c.values.integer(r.kind).hex8(r.templateNode.empty() ? 0u : worldNameCrc(r.templateNode));
  c.values.integer(r.friendly).integer(r.points);
  return c;
}

WorldClassRecord asteroidScheduleRecord(const WorldAsteroidScheduleRow& r) {
  WorldClassRecord c = row("Asteroids Controller Header", kAsteroidScheduleSignature, kAsteroidScheduleValueCount);
  c.values.real(r.spawnTime).integer(r.kind).integer(r.lane);
  return c;
}

WorldClassRecord wakeyShakeyLevelRecord(const WorldWakeyShakeyLevelRow& r) {
  WorldClassRecord c =
      row("Wakey Shakey Controller Header Revolution", kWakeyShakeyLevelSignature, kWakeyShakeyLevelValueCount);
  // Four window kinds and the reaction time make up the five values declared.
  for (int32_t kind : r.windowKinds) c.values.integer(kind);
  c.values.real(r.reactionTime);
  return c;
}

WorldClassRecord wakeyShakeyOldLevelRecord(const int32_t (&values)[4]) {
  WorldClassRecord c =
      row("Wakey Shakey Controller Header", kWakeyShakeyOldLevelSignature, kWakeyShakeyOldLevelValueCount);
  for (int32_t v : values) c.values.integer(v);
  return c;
}

WorldClassRecord scrapJunkRecord(const WorldScrapJunkRow& r) {
  WorldClassRecord c = row("ScrapScramble Junk Header", kScrapJunkSignature, kScrapJunkValueCount);
  c.values.integer(r.kind).integer(r.state);
  return c;
}

}  // namespace tools
