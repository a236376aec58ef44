/*
 * Pins the exact behaviour of the kernel's string helpers for 8-bit and 16-bit text: comparison,
 * copying, conversion and formatting. The tests concentrate on what differs from the C library or
 * is easily broken, such as sign extension, results fixed at -1, 0 or 1, and sizes that include
 * the terminator. Buffers are filled with a marker value first where a write beyond the limit has
 * to show. The formatter is tested mainly through a table of cases, with separate tests for wide
 * arguments, the bounded forms and the function that prints a single conversion.
 */
#include "kernel/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {
// Stops at the first zero unit, so the buffer must be terminated.
std::u16string wide(const unsigned short* s) {
  std::u16string out;
  while (*s) out.push_back(static_cast<char16_t>(*s++));
  return out;
}
// Goes through unsigned char so that bytes from 0x80 up are not sign-extended.
std::u16string wide(const char* ascii) {
  std::u16string out;
  for (; *ascii; ++ascii) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*ascii)));
  return out;
}

// The last argument limits how many characters are compared, and 0 means no limit. With 3, "abcx"
// and "abcy" are equal because the difference lies at the fourth character. A prefix sorts below
// the longer string.
TEST(Strings, CompareSignedBytes) {
  EXPECT_EQ(bkStringCompare("abc", "abc", 0), 0);
  EXPECT_EQ(bkStringCompare("abc", "abd", 0), -1);
  EXPECT_EQ(bkStringCompare("abd", "abc", 0), 1);
  EXPECT_EQ(bkStringCompare("abcx", "abcy", 3), 0);
  EXPECT_EQ(bkStringCompare("ab", "abc", 0), -1);
  // Bytes are signed: 0xE9 is below 'a'.
  EXPECT_EQ(bkStringCompare("\xE9", "a", 0), -1);
}

TEST(Strings, NPrintfIsBoundedAndTerminated) {
  char buf[8];
  // The size includes the terminator, so 5 leaves room for four characters. The result is the
  // number written, where snprintf would return the full length of 11.
  EXPECT_EQ(bkStringNPrintf(buf, 5, "hello %s", "world"), 4);
  EXPECT_STREQ(buf, "hell");
  EXPECT_EQ(bkStringNPrintf(buf, 1, "abc"), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(bkStringNPrintf(buf, sizeof buf, "%d", 42), 2);
  EXPECT_STREQ(buf, "42");
  buf[0] = 'x';
  // Size 0 leaves no room even for a terminator, so the buffer stays as it was.
  EXPECT_EQ(bkStringNPrintf(buf, 0, "abc"), 0);
  EXPECT_EQ(buf[0], 'x');
}

// The two widening forms differ for bytes from 0x80 up: the plain one turns 0xE9 into 0x00E9,
// while the safe one extends the sign and gives 0xFFE9.
TEST(Strings, WideningAndNarrowing) {
  unsigned short w[8];
  const unsigned char e9[] = {0xE9, 0};
  bkString8to16(w, e9);
  EXPECT_EQ(w[0], 0x00E9);
  bkString8to16Safe(w, "\xE9", 8);
  EXPECT_EQ(w[0], 0xFFE9);
  EXPECT_EQ(w[1], 0);

  for (auto& u : w) u = 0x7777;
  // The limit counts the terminator: three letters and a zero fill units 0 to 3.
  bkString8to16Safe(w, "abcdef", 4);
  EXPECT_EQ(wide(w), u"abc");
  EXPECT_EQ(w[4], 0x7777);  // nothing past n
  bkString8to16Safe(w, "zz", 0);
  EXPECT_EQ(w[0], 'a');  // n = 0 writes nothing

  char c[8];
  // Narrowing keeps the low byte, so 0x141 becomes 0x41, which is 'A'.
  const unsigned short src[] = {0x141, 0x42, 0x43, 0x44, 0};
  bkString16to8(c, src);
  EXPECT_STREQ(c, "ABCD");
  for (auto& b : c) b = 'q';
  // Two letters and the terminator use up the three bytes, so c[3] keeps its filler.
  bkString16to8Safe(c, src, 3);
  EXPECT_STREQ(c, "AB");
  EXPECT_EQ(c[3], 'q');
  bkString16to8Safe(c, src, 0);
  EXPECT_EQ(c[0], 'A');
}

TEST(Strings, WideLengthCopyCompare) {
  const unsigned short hello[] = {'h', 'e', 'l', 'l', 'o', 0};
  const unsigned short help[] = {'h', 'e', 'l', 'p', 0};
  const unsigned short high[] = {0xFFFF, 0};
  unsigned short out[8];
  EXPECT_EQ(bkStringLength16(hello), 5);
  bkStringCopy16(out, hello);
  EXPECT_EQ(wide(out), u"hello");
  // The limit includes the terminator here too, hence two letters out of a size of 3.
  bkStringCopy16Safe(out, hello, 3);
  EXPECT_EQ(wide(out), u"he");
  EXPECT_EQ(bkStringCompare16(hello, hello, 0), 0);
  // The strings first differ at index 3, 'l' against 'p'. The limit of 3 in the next check stops
  // just before that.
  EXPECT_EQ(bkStringCompare16(hello, help, 0), -1);
  EXPECT_EQ(bkStringCompare16(hello, help, 3), 0);
  EXPECT_EQ(bkStringCompare16(help, hello, 10), 1);
  EXPECT_EQ(bkStringCompare16(high, hello, 0), 1);  // units are unsigned
}

struct PrintCase {
  const char* format;
  // The value has to be passed with its real type, because a variadic call does not convert it to
  // what the format expects.
  int kind;  // which argument to pass: 0 none, 1 int, 2 unsigned, 3 double, 4 8-bit string
  long long i;
  double d;
  const char* s;
  const char* expected;
  // Given explicitly where the result is not the length: the unsupported %x ends the text at "ab"
  // and the call returns 0.
  int result;  // -1: the length of expected
};

class Sprintf16 : public ::testing::TestWithParam<PrintCase> {};

TEST_P(Sprintf16, Formats) {
  const PrintCase& c = GetParam();
  unsigned short out[64];
  // The filler is not zero, so a missing terminator would make the text read back too long.
  for (auto& u : out) u = 0x7777;
  int n = 0;
  switch (c.kind) {
    case 0: n = bkStringSprintf16(out, c.format); break;
    case 1: n = bkStringSprintf16(out, c.format, static_cast<int>(c.i)); break;
    case 2: n = bkStringSprintf16(out, c.format, static_cast<unsigned int>(c.i)); break;
    case 3: n = bkStringSprintf16(out, c.format, c.d); break;
    case 4: n = bkStringSprintf16(out, c.format, c.s); break;
  }
  // Also proves the termination, since wide() reads up to the first zero unit.
  EXPECT_EQ(wide(out), wide(c.expected)) << c.format;
  int expectedResult = c.result >= 0 ? c.result : static_cast<int>(std::string(c.expected).size());
  EXPECT_EQ(n, expectedResult) << c.format;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sprintf16,
    ::testing::Values(
        PrintCase{"plain", 0, 0, 0, nullptr, "plain", -1},
        PrintCase{"%d", 1, 42, 0, nullptr, "42", -1},
        PrintCase{"%05d", 1, -42, 0, nullptr, "-00042", -1},  // the sign lies outside the field
        PrintCase{"%3d", 1, 7, 0, nullptr, "  7", -1},
        PrintCase{"%d", 1, 0, 0, nullptr, "0", -1},
        PrintCase{"[%.0d]", 1, 0, 0, nullptr, "[]", -1},
        PrintCase{"%.3d", 1, 7, 0, nullptr, "007", -1},
        PrintCase{"%5.3d", 1, 7, 0, nullptr, "  007", -1},
        PrintCase{"%i", 1, INT_MIN, 0, nullptr, "-2147483648", -1},
        PrintCase{"%ld", 1, -12, 0, nullptr, "-12", -1},
        PrintCase{"%u", 2, 4294967295ll, 0, nullptr, "4294967295", -1},
        PrintCase{"%lu", 2, 12, 0, nullptr, "12", -1},
        PrintCase{"%.0f", 3, 0, 12.9, nullptr, "12.", -1},  // truncated, not rounded
        PrintCase{"%f", 3, 0, 1.5, nullptr, "1.500000", -1},
        PrintCase{"%.2f", 3, 0, 3.14159, nullptr, "3.14", -1},
        PrintCase{"%.2lf", 3, 0, -2.5, nullptr, "-2.50", -1},
        PrintCase{"%f", 3, 0, 0.0, nullptr, "0.000000", -1},
        PrintCase{"%8.1f", 3, 0, 150.0, nullptr, "150.0", -1},  // width ignored for floats
        PrintCase{"%e", 3, 0, 150.0, nullptr, "1.500000e+002", -1},
        PrintCase{"%.2E", 3, 0, 0.125, nullptr, "1.25E-001", -1},
        PrintCase{"%.1e", 3, 0, 0.0, nullptr, "0.0e+000", -1},
        PrintCase{"%g", 3, 0, 12.5, nullptr, "12.5", -1},
        PrintCase{"%g", 3, 0, 0.0, nullptr, "0", -1},
        PrintCase{"%g", 3, 0, 100.0, nullptr, "100", -1},
        PrintCase{"%g", 3, 0, 2000000.0, nullptr, "2e+006", -1},
        PrintCase{"%G", 3, 0, 0.5, nullptr, "05E-001", -1},
        PrintCase{"%f", 3, 0, 1.0 / 0.0, nullptr, "inf", -1},
        PrintCase{"%s!", 4, 0, 0, "hello", "hello!", -1},
        PrintCase{"%.3s", 4, 0, 0, "abcdef", "abc", -1},
        PrintCase{"%c", 1, 0x10041, 0, nullptr, "A", -1},  // the low 16 bits
        PrintCase{"100%%", 0, 0, 0, nullptr, "100%", -1},
        PrintCase{"ab%xcd", 1, 5, 0, nullptr, "ab", 0}));

TEST(Sprintf16, WideArgumentsAndFormats) {
  unsigned short out[32];
  const unsigned short name[] = {'T', 0x263A, 'x', 0};
  // A precision limits wide strings as well: %.1ls takes just the 'T'. The count is 1 + 3 + 1 + 3
  // + 1 + 1 + 1 = 11 units.
  EXPECT_EQ(bkStringSprintf16(out, "<%S|%ls|%.1ls>", name, name, name), 11);
  EXPECT_EQ(wide(out), u"<T\u263Ax|T\u263Ax|T>");
  EXPECT_EQ(bkStringSprintf16(out, "%C%lc", 0x263A, 0x41), 2);
  EXPECT_EQ(out[0], 0x263A);
  EXPECT_EQ(out[1], 0x41);
  // 8-bit format bytes are sign-extended.
  EXPECT_EQ(bkStringSprintf16(out, "\xE9"), 1);
  EXPECT_EQ(out[0], 0xFFE9);
  // In a 16-bit format any unit whose low byte is '%' starts a conversion.
  const unsigned short fmt[] = {'n', '=', 0x0125, 0x0130, '3', 'd', 0};
  // The low byte of 0x0125 is '%' and that of 0x0130 is '0', so the format reads as "n=%03d" and 7
  // prints as 007.
  EXPECT_EQ(bkStringSprintf16(out, fmt, 7), 5);
  EXPECT_EQ(wide(out), u"n=007");
}

TEST(Sprintf16, BoundedFormsStopAtTheSize) {
  unsigned short out[8];
  for (auto& u : out) u = 0x7777;
  // Size 4 holds three digits and the terminator. The result is what was written, not the six
  // digits of the full number.
  EXPECT_EQ(bkStringNSprintf16(out, 4, "%d", 123456), 3);
  EXPECT_EQ(wide(out), u"123");
  EXPECT_EQ(out[4], 0x7777);
  EXPECT_EQ(bkStringNSprintf16(out, 0, "%d", 9), 0);
  // Still the first digit of the earlier call, as size 0 writes nothing.
  EXPECT_EQ(out[0], '1');
  const unsigned short fmt[] = {'%', 's', 0};
  EXPECT_EQ(bkStringNSprintf16(out, 3, fmt, "abcdef"), 2);
  EXPECT_EQ(wide(out), u"ab");
}

// Packs the arguments into a va_list, which bStringPrintFormat takes, and passes on its result:
// the position after the last unit written, or null for a kind it does not handle. The va_copy
// needs its own va_end.
unsigned short* formatOne(unsigned short* out, int kind, int width, int precision, int hasPrecision, ...) {
  va_list args;
  va_start(args, hasPrecision);
  va_list ap;
  va_copy(ap, args);
  unsigned short* next = bStringPrintFormat(out, kind, width, precision, hasPrecision, ' ', 'e', 'd', ap);
  va_end(ap);
  va_end(args);
  return next;
}

TEST(Sprintf16, PrintFormatKinds) {
  unsigned short out[16];
  // Kind 4 prints the integer 12 in a field of four: two blanks, then '1' at index 2 and '2' at
  // index 3.
  unsigned short* next = formatOne(out, 4, 4, 0, 0, 12);
  ASSERT_EQ(next, out + 4);
  EXPECT_EQ(out[2], '1');
  // Any value but zero will do; the checks then show that a refused kind still terminates the
  // output at its start.
  out[0] = 'x';
  EXPECT_EQ(formatOne(out, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(out[0], 0);
  out[0] = 'x';
  EXPECT_EQ(formatOne(out, 12, 0, 0, 0, 1), nullptr);
  EXPECT_EQ(out[0], 0);
}
}  // namespace
