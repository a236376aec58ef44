/*
 * Checks CFWorldFileParser over short scripts, in text and in the tagged binary form. Most scripts
 * come from WorldScriptWriter, which gives both forms of the same values; those with damaged or
 * odd bytes are spelled out. A check makes its reads in script order on one parser, whose cursor,
 * line count and failed state carry over from read to read, so the order of the expectations
 * matters. A second table feeds single text tokens to the number readers and tells accepted from
 * refused ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/world/world_fixture.h"

namespace {

// Takes the length from the string, so bytes from 0x80 up pass unchanged.
std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Reads one token into a buffer filled with 'Z', so a missing terminator shows up as extra letters
// instead of passing by luck. size may be smaller, to test cutting, but not above the buffer's 64.
std::string token(CFWorldFileParser& p, int size = 64) {
  char buffer[64];
  std::memset(buffer, 'Z', sizeof buffer);
  p.fGetNextToken(buffer, size);
  return buffer;
}

// A case with two scripts holds text first and binary second, which is how the trace names them.
struct ParserCase {
  const char* name;
  std::vector<std::vector<uint8_t>> scripts;  // each read the same way
  std::function<void(CFWorldFileParser&)> check;
};

TEST(WorldFileParser, Cases) {
  using tools::WorldScriptWriter;
  WorldScriptWriter lines;
  lines.comment("c").integer(124).token("x").integer(2).integer(7);
  WorldScriptWriter quotes;
  quotes.quoted("a b").quoted("say \"hi\"").quoted("");
  WorldScriptWriter hex;
  hex.hex8(0x0000AB12).hex8(0x0000AB12);
  WorldScriptWriter keywords;
  keywords.keyword("NODE").integer(5).keyword("end");
  WorldScriptWriter tagged;
  // The second argument picks the tag. 255 under tag 1 and 65535 under tag 3 must come back
  // positive, while -1 must keep its sign under tags 0 and 2.
  tagged.integer(-1, 0).integer(255, 1).integer(-1, 2).integer(65535, 3).integer(-7, 4);
  WorldScriptWriter mixed;
  mixed.real(1.5f).hex8(0x1234).integer(-7, 4).real(1.5f);

  const ParserCase cases[] = {
      {"comment line then values, ending on line 2", {lines.text()},
       [](CFWorldFileParser& p) {
         EXPECT_EQ(p.fGetNextInt(), 124);
         EXPECT_EQ(token(p), "x");
         EXPECT_EQ(p.fGetNextInt(), 2);
         EXPECT_EQ(p.fGetNextInt(), 7);
         // Lines count from 1, and the comment's line feed makes it 2.
         EXPECT_EQ(p.line, 2);
         EXPECT_FALSE(p.fFailed());
       }},
      {"comment line then values (binary)", {lines.binary()},
       [](CFWorldFileParser& p) {
         EXPECT_EQ(p.fGetNextInt(), 124);
         EXPECT_EQ(token(p), "x");
         EXPECT_EQ(p.fGetNextInt(), 2);
         EXPECT_EQ(p.fGetNextInt(), 7);
       }},
      {"quoted strings: blank kept, escaped quote, empty", bothEncodings(quotes),
       [](CFWorldFileParser& p) {
         EXPECT_EQ(token(p), "a b");
         EXPECT_EQ(token(p), "say \"hi\"");
         EXPECT_EQ(token(p), "");
         EXPECT_FALSE(p.fFailed());
       }},
      {"a line feed ends a string, unread", {bytes("# c\n\"ab\ncd")},
       [](CFWorldFileParser& p) {
         EXPECT_EQ(token(p), "ab");
         // The line feed stays for the next read, which counts it, so the line goes from 2 to 3 by
         // the time "cd" is read.
         EXPECT_EQ(*p.cursor, '\n');
         EXPECT_EQ(token(p), "cd");
         EXPECT_EQ(p.line, 3);
       }},
      {"a carriage return ends a comment; bytes 0x80-0xFF separate", {bytes("# c\r12\x80" "34\xff" "x")},
       [](CFWorldFileParser& p) {
         // The script literal is split after \x80 because the hex escape would otherwise take in
         // the digits 3 and 4 as well.
         EXPECT_EQ(p.fGetNextInt(), 12);
         EXPECT_EQ(p.fGetNextInt(), 34);
         EXPECT_EQ(token(p), "x");
         // The carriage return ended the comment but is not counted as a line.
         EXPECT_EQ(p.line, 1);
       }},
      {"hex8 words, plain and reversed", bothEncodings(hex),
       [](CFWorldFileParser& p) {
         EXPECT_EQ(p.fGetNextHex8(0), 0x0000AB12u);
         // All 32 bits are reversed: the low half 0xAB12 turns into 0x48D5 and moves to the high
         // half.
         EXPECT_EQ(p.fGetNextHex8(1), 0x48D50000u);
       }},
      {"a hex8 word not \"0x\" and eight digits reads 0, fails and is held with its line",
       {bytes("# c\n0x0000ab12\nzz0000ab12 0xab")},
       [](CFWorldFileParser& p) {
         EXPECT_EQ(p.fGetNextHex8(0), 0x0000AB12u);
         EXPECT_FALSE(p.fFailed());
         EXPECT_EQ(p.fGetNextHex8(0), 0u);
         EXPECT_TRUE(p.fFailed());
         EXPECT_STREQ(p.fNumberFault(), "\"zz0000ab12\" where a hex word (\"0x\" and eight digits) belongs");
         EXPECT_EQ(p.fNumberFaultLine(), 3);
         // "0xab" is too short and is refused as well, but the message must still name the earlier
         // word.
         EXPECT_EQ(p.fGetNextHex8(0), 0u);  // the first fault is the one held
         EXPECT_STREQ(p.fNumberFault(), "\"zz0000ab12\" where a hex word (\"0x\" and eight digits) belongs");
       }},
      {"hex8 reads upper-case digits as lower-case ones", {bytes("# c\n0x5811A249 0xABCDEF00")},
       [](CFWorldFileParser& p) {
         EXPECT_EQ(p.fGetNextHex8(0), 0x5811A249u);
         EXPECT_EQ(p.fGetNextHex8(0), 0xABCDEF00u);
       }},
      {"integer tags 0-4", {tagged.binary()},
       [](CFWorldFileParser& p) {
         EXPECT_EQ(p.fGetNextInt(), -1);
         EXPECT_EQ(p.fGetNextInt(), 255);
         EXPECT_EQ(p.fGetNextInt(), -1);
         EXPECT_EQ(p.fGetNextInt(), 65535);
         EXPECT_EQ(p.fGetNextInt(), -7);
       }},
      {"a read of the wrong kind gives 0 and consumes nothing; tokens of tagged values", {mixed.binary()},
       [](CFWorldFileParser& p) {
         // The next value is a real, so the int and hex reads both give 0 and leave it for the
         // float read.
         EXPECT_EQ(p.fGetNextInt(), 0);
         EXPECT_EQ(p.fGetNextHex8(0), 0u);
         EXPECT_EQ(p.fGetNextFloat(), 1.5f);
         // Read as tokens, tagged values are turned into text: hex with eight digits, reals with
         // six decimals.
         EXPECT_EQ(token(p), "0x00001234");
         EXPECT_EQ(token(p), "-7");
         EXPECT_EQ(token(p), "1.500000");
         // In binary a read of the wrong kind is no failure, unlike a malformed number in text.
         EXPECT_FALSE(p.fFailed());
       }},
      {"bare keywords between tagged values", bothEncodings(keywords),
       [](CFWorldFileParser& p) {
         EXPECT_EQ(token(p), "NODE");
         EXPECT_EQ(p.fGetNextInt(), 5);
         EXPECT_EQ(token(p), "end");
         EXPECT_TRUE(p.fAtEnd());
         EXPECT_FALSE(p.fFailed());
       }},
      {"skips pass one value of each kind", bothEncodings(mixed),
       [](CFWorldFileParser& p) {
         p.fSkipNextToken();
         p.fSkipNextToken();
         p.fSkipNextToken();
         // Three skips pass a real, a hex word and an integer, so this must be the second real.
         EXPECT_EQ(p.fGetNextFloat(), 1.5f);
         EXPECT_TRUE(p.fAtEnd());
       }},
      {"a token longer than the buffer is cut, and passed whole", {bytes("# c\nabcdefghij 7")},
       [](CFWorldFileParser& p) {
         // Four bytes hold three characters and the terminator; "defghij" is dropped rather than
         // left for the next read.
         EXPECT_EQ(token(p, 4), "abc");
         EXPECT_EQ(p.fGetNextInt(), 7);
       }},
      {"reads at the end give 0 or nothing and mark the parser failed", {bytes("# c\n 5 ")},
       [](CFWorldFileParser& p) {
         EXPECT_EQ(p.fGetNextInt(), 5);
         // Reaching the last value is no failure; only a read that finds nothing is.
         EXPECT_FALSE(p.fFailed());
         EXPECT_EQ(p.fGetNextInt(), 0);
         EXPECT_EQ(token(p), "");
         EXPECT_EQ(p.fGetNextFloat(), 0.0f);
         EXPECT_TRUE(p.fFailed());
       }},
      {"a binary value cut short reads 0 and fails", {std::vector<uint8_t>{4, 0, 0}},
       [](CFWorldFileParser& p) {
         EXPECT_EQ(p.fGetNextInt(), 0);
         EXPECT_TRUE(p.fFailed());
         // The cursor moves to the end, so the leftover bytes cannot be taken for another value.
         EXPECT_EQ(p.cursor, p.scriptEnd);
       }},
      {"a binary string without its NUL is cut at the end and fails", {std::vector<uint8_t>{7, 'a', 'b'}},
       [](CFWorldFileParser& p) {
         EXPECT_EQ(token(p), "ab");
         EXPECT_TRUE(p.fFailed());
       }},
  };
  for (const ParserCase& c : cases) {
    for (size_t i = 0; i < c.scripts.size(); ++i) {
      SCOPED_TRACE(std::string(c.name) + (c.scripts.size() > 1 ? (i ? " (binary)" : " (text)") : ""));
      // A new parser for each script, because a failure or a line count would carry over.
      ScriptParser s(c.scripts[i]);
      c.check(s.parser);
    }
  }
}

TEST(WorldFileParser, EncodingIsChosenByTheFirstByte) {
  ScriptParser text(std::string("# c\n1"));
  EXPECT_EQ(text.parser.binary, 0);
  ScriptParser binary(std::vector<uint8_t>{0, 1});
  EXPECT_EQ(binary.parser.binary, 1);
  // Looking at the first byte does not use it up: the 0 is still read as the integer's tag, and 1
  // is its value.
  EXPECT_EQ(binary.parser.fGetNextInt(), 1);
}

TEST(WorldFileParser, BitSwap) {
  EXPECT_EQ(fBitSwap32(0x00000001u), 0x80000000u);
  EXPECT_EQ(fBitSwap32(0x00800000u), 0x00000100u);
  // Reversing twice gives the word back, so one function serves both directions.
  EXPECT_EQ(fBitSwap32(fBitSwap32(0x12345678u)), 0x12345678u);
}

}  // namespace

namespace {
// One text token read as an int (i), a float (f) or a hex word (h): what it gives, or that it is refused.
struct NumberCase {
  char read;
  const char* token;
  bool good;
  // A double holds each 32-bit int and unsigned value exactly, so one column can serve all three
  // readers.
  double value;
};
}  // namespace

TEST(WorldFileParser, TextNumbersAreReadWhole) {
  // The int rows take both limits and the values one past them, which must be refused and not
  // wrapped. A token has to be a number to its last character, so "12abc" gives 0 and not 12.
  const NumberCase cases[] = {
      {'i', "0", true, 0},           {'i', "-2147483648", true, -2147483648.0},
      {'i', "2147483647", true, 2147483647.0},
      {'i', "2147483648", false, 0}, {'i', "-2147483649", false, 0},
      {'i', "99999999999999999999", false, 0},
      {'i', "12abc", false, 0},      {'i', "abc", false, 0},
      {'i', "1.5", false, 0},        {'i', "nan", false, 0},
      {'i', "\"\"", false, 0},       {'i', "123456789012345678901234567890123", false, 0},
      {'f', "1.5", true, 1.5},       {'f', "-2e3", true, -2000},
      {'f', "7", true, 7},           {'f', "nan", false, 0},
      {'f', "inf", false, 0},        {'f', "-infinity", false, 0},
      {'f', "1e99", false, 0},       {'f', "1.5x", false, 0},
      {'f', "\"\"", false, 0},       {'f', "abc", false, 0},
      {'h', "0x0000AB12", true, 0xAB12}, {'h', "0XFFFFFFFF", true, 4294967295.0},
      {'h', "0x1234", false, 0},     {'h', "0x0000ab12f", false, 0},
      {'h', "0x0000ab1g", false, 0}, {'h', "1x0000ab12", false, 0},
      {'h', "0", false, 0},          {'h', "nan", false, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.read) + " " + c.token);
    ScriptParser s("# c\n\n" + std::string(c.token) + " 5");
    CFWorldFileParser& p = s.parser;
    // The cast to double settles the type of the whole expression. With a plain float in the
    // middle, the int and hex results would pass through float, and 2147483647 would turn into
    // 2147483648.
    const double v = c.read == 'i' ? p.fGetNextInt() : c.read == 'f' ? double(p.fGetNextFloat()) : p.fGetNextHex8(0);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(p.fFailed(), !c.good);
    if (!c.good) {
      EXPECT_EQ(p.fNumberFaultLine(), 3);
      // The wording differs by kind of number, so only the part in common is looked for.
      EXPECT_NE(std::string(p.fNumberFault()).find(" where "), std::string::npos) << p.fNumberFault();
    }
    EXPECT_EQ(p.fGetNextInt(), 5) << "the token is passed whole";
  }
  // At the end of the data nothing is refused as a number: the end is what is said.
  ScriptParser end("# c\n");
  EXPECT_EQ(end.parser.fGetNextFloat(), 0.0f);
  EXPECT_TRUE(end.parser.fFailed());
  EXPECT_STREQ(end.parser.fNumberFault(), "");
}
