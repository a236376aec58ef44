// Twenty tables of x^e for x in [0, 1] (steps of 1/1000) and e = 0.1 to 2.0,
// filled at game start, so that per-frame code (camera and character
// movement, fades, HUD animation) need not call pow().
#pragma once

constexpr int POW_LOOKUP_TABLES = 20;
constexpr int POW_LOOKUP_ENTRIES = 1001;

/// Table i holds (j / 1000)^((i + 1) / 10) at entry j.
extern float g_powLookUpTables[POW_LOOKUP_TABLES][POW_LOOKUP_ENTRIES];

/// Fills the tables (at game start).
void PowLookUpTablesInit();
/// x^e for x in [0, 1]: the table whose exponent lies within 0.05 of e, else pow().
float PowLookUp(float x, float e);
