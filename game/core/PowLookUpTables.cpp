#include "game/core/PowLookUpTables.h"

#include <cmath>

float g_powLookUpTables[POW_LOOKUP_TABLES][POW_LOOKUP_ENTRIES];

void PowLookUpTablesInit() {
  for (int i = 0; i < POW_LOOKUP_TABLES; ++i) {
    const float t = float(i + 1) / 20.0f;
    const float e = 0.0f * (1.0f - t) + 2.0f * t;
    for (int j = 0; j < POW_LOOKUP_ENTRIES; ++j)
      g_powLookUpTables[i][j] = static_cast<float>(std::pow(double(float(j) / 1000.0f), double(e)));
  }
}

float PowLookUp(float x, float e) {
  const int i = static_cast<int>((e - 0.05f) / 0.1f);
  if (i < 0 || i >= POW_LOOKUP_TABLES) return static_cast<float>(std::pow(x, e));
  int j = static_cast<int>(1000.0f * x);
  // A base a rounding step outside [0, 1] takes the nearest entry rather than reading past the table.
  if (j < 0) j = 0;
  if (j >= POW_LOOKUP_ENTRIES) j = POW_LOOKUP_ENTRIES - 1;
  return g_powLookUpTables[i][j];
}
