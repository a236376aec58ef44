#include "game/core/CHomerBouncy.h"

#include <cmath>

#include "game/core/PowLookUpTables.h"

namespace {

float unit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// x^dt for x in [0, 1]: table `table` when the frame time has one, else pow().
float powerOf(float x, int table, float dt) {
  if (table >= 0 && table < POW_LOOKUP_TABLES)
    return g_powLookUpTables[table][static_cast<int>(1000.0f * x)];
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(dt)));
}

}  // namespace

void CHomerBouncy::Update(float dt) {
  const int table = static_cast<int>((dt - 0.05f) / 0.1f);
  // A gain or damping outside 0-1 would index past the tables: they are clamped first.
  const float pull = 1.0f - powerOf(1.0f - unit(gain), table, dt);
  speed += pull * (target - value);
  if (speed > maxSpeed)
    speed = maxSpeed;
  else if (speed < -maxSpeed)
    speed = -maxSpeed;
  value += speed * dt;
  if (value > maxValue) {
    value = maxValue;
    speed = 0.0f;
  } else if (value < minValue) {
    value = minValue;
    speed = 0.0f;
  }
  speed *= powerOf(unit(damping), table, dt);
}
