// The disc-error messages: per language, fifteen ISO 8859-1 lines, three for
// each drive error code (1 cover open, 2 no disc, 3 wrong disc, 4 retry,
// 5 fatal). Languages without messages have tables of empty lines.
#pragma once
#include "kernel/resource.h"

constexpr int DISCERROR_LINES = 3;
constexpr int DISCERROR_TABLESIZE = 15;

extern const char* const g_discStringsUS[DISCERROR_TABLESIZE];
extern const char* const g_discStringsF[DISCERROR_TABLESIZE];
extern const char* const g_discStringsD[DISCERROR_TABLESIZE];
extern const char* const g_discStringsE[DISCERROR_TABLESIZE];
extern const char* const g_discStringsIT[DISCERROR_TABLESIZE];
extern const char* const g_discStringsSW[DISCERROR_TABLESIZE];
extern const char* const g_discStringsNL[DISCERROR_TABLESIZE];
extern const char* const g_discStringsDK[DISCERROR_TABLESIZE];
extern const char* const g_discStringsKR[DISCERROR_TABLESIZE];
extern const char* const g_discStringsJP[DISCERROR_TABLESIZE];

/// The kernel language's table; English for every language without one of its own.
const char* const* DiscErrorTable(EBLanguageID language);
/// Line 0-2 of the code's message in `table`; "" for a code outside 1-5 or a line outside 0-2.
const char* DiscErrorLine(const char* const* table, int code, int line);
