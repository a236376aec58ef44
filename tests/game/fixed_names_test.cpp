// The fixed-name CRC table and the power tables that game start fills.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/core/CStringCRC.h"
#include "game/core/PowLookUpTables.h"
#include "kernel/crc.h"
#include "platform/host/host_options.h"

namespace {
std::vector<uint32_t> builtTable(const char* const* rows) {
  std::vector<uint32_t> crcs(CStringCRC::NOOF_STRINGS, 0);
  CStringCRC::BuildCRCTable(rows, crcs.data());
  return crcs;
}

// The table with one row changed, for the construction checks.
std::vector<const char*> tableWith(int row, const char* name) {
  std::vector<const char*> rows(CStringCRC::s_strings, CStringCRC::s_strings + CStringCRC::NOOF_STRINGS + 1);
  rows[size_t(row)] = name;
  return rows;
}

// A fatal error ends a headless run with a failed status.
void buildHeadless(const std::vector<const char*>& rows) {
  HostOptions options;
  options.headless = true;
  hostSetOptions(options);
  builtTable(rows.data());
}
}  // namespace

TEST(FixedNames, EveryRowHasItsNamesCRC) {
  bkInitCRCTable();
  const std::vector<uint32_t> crcs = builtTable(CStringCRC::s_strings);
  EXPECT_EQ(crcs[CStringCRC::MENU_ON], 0xD1831446u);
  EXPECT_EQ(crcs[CStringCRC::LAST], bkStringCRC("last", 0));
  // "breathe" in rows 2, 74 and 262.
  EXPECT_EQ(crcs[2], crcs[74]);
  EXPECT_EQ(crcs[2], crcs[262]);
  EXPECT_EQ(crcs[CStringCRC::BREATHE], bkStringCRC("breathe", 0));
  EXPECT_EQ(CStringCRC::s_strings[CStringCRC::NOOF_STRINGS], nullptr);
  // The string-table manager's keys: ten level names, then the string tables.
  EXPECT_STREQ(CStringCRC::s_strings[CStringCRC::FIRST_LEVEL_NAME], "01_diesel_dreaming");
  EXPECT_STREQ(CStringCRC::s_strings[CStringCRC::S_IMPACT], "s_impact.wav");
  EXPECT_STREQ(CStringCRC::s_strings[CStringCRC::FIRST_STRING_TABLE], "level1_stringtable");
  EXPECT_STREQ(CStringCRC::s_strings[CStringCRC::FIRST_LEVEL_NAME + CStringCRC::STRING_TABLE_SLOTS - 1],
               "quellansavetext");
}

TEST(FixedNamesDeathTest, AMergedOrShortenedTableStopsTheGame) {
  bkInitCRCTable();
  struct Case {
    std::vector<const char*> rows;
    const char* message;
  };
  const char* kLastMessage = "CStringCRC class out of sync - final string is not \"last\"";
  const char* kCommaMessage = "Did you miss a comma\\?";
  // Two names merged by a missing comma move "last" up a row, leaving row 487 empty (a null row).
  for (const Case& c : {Case{tableWith(CStringCRC::LAST, "s_slider.wavjellybreathe"), kLastMessage},
                        Case{tableWith(CStringCRC::LAST, nullptr), kLastMessage},
                        Case{tableWith(100, ""), kCommaMessage}, Case{tableWith(0, nullptr), kCommaMessage}}) {
    EXPECT_EXIT(buildHeadless(c.rows), ::testing::ExitedWithCode(1), c.message);
  }
}

TEST(PowerTables, TablesHoldThePowersOfTheirExponents) {
  PowLookUpTablesInit();
  EXPECT_EQ(g_powLookUpTables[9][500], 0.5f);    // exponent 1.0
  EXPECT_EQ(g_powLookUpTables[19][500], 0.25f);  // exponent 2.0
  for (int i = 0; i < POW_LOOKUP_TABLES; ++i) {
    EXPECT_EQ(g_powLookUpTables[i][0], 0.0f) << i;
    EXPECT_EQ(g_powLookUpTables[i][1000], 1.0f) << i;
  }
}

TEST(PowerTables, AnExponentUsesTheTableWithinAHalfStepElsePow) {
  PowLookUpTablesInit();
  struct Case {
    float x, e, expected;
  };
  for (const Case& c : {Case{0.5f, 1.0f, 0.5f}, Case{0.5f, 2.03f, 0.25f},
                        // 2.06 gives index 20: past the tables, pow() itself.
                        Case{0.5f, 2.06f, float(std::pow(0.5f, 2.06f))},
                        // 0.04 gives -0.1, truncated to table 0 (exponent 0.1).
                        Case{0.5f, 0.04f, g_powLookUpTables[0][500]}, Case{0.2505f, 1.0f, 0.25f}}) {
    EXPECT_EQ(PowLookUp(c.x, c.e), c.expected) << c.x << "^" << c.e;
  }
  EXPECT_NE(PowLookUp(0.5f, 2.06f), PowLookUp(0.5f, 2.0f));
  EXPECT_NE(PowLookUp(0.5f, 0.04f), float(std::pow(0.5f, 0.04f)));
}
