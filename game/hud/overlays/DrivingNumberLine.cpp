/*
 * Prints one integer into a fixed line of UTF-16 units, through a printf-like format when that
 * format holds exactly one %d or %i, and bare otherwise. The format is walked by hand, unit by
 * unit, and what is printed goes through one bounded writer. A refused format may already have
 * written part of the line, so the length goes back to 0 before the bare number is printed.
 */
#include "game/hud/overlays/DrivingNumberLine.h"

namespace {
struct TLine {
  unsigned short* out;
  int length = 0;
  void put(unsigned short c) {
    // Stops one unit short of the size, so that end() still has room for the terminator; what does
    // not fit is dropped.
    if (length < FDRIVINGNUMBERLINE_SIZE - 1) out[length++] = c;
  }
  void end() { out[length] = 0; }
};

bool isFlag(unsigned short c) { return c == '-' || c == '+' || c == ' ' || c == '0'; }
bool isDigit(unsigned short c) { return c >= '0' && c <= '9'; }

struct TConversion {
  bool left = false, plus = false, space = false, zeros = false;
  int width = 0;
};

/// The conversion at format[i] (just past the '%') into c; the index past it, or -1 when it is not a
/// one-integer conversion.
int integerConversion(const unsigned short* format, int i, TConversion& c) {
  for (int flags = 0; isFlag(format[i]); ++i) {
    // Repeated flags count too: "%-----d" has five and is refused.
    if (++flags > 4) return -1;
    const unsigned short f = format[i];
    c.left |= f == '-', c.plus |= f == '+', c.space |= f == ' ', c.zeros |= f == '0';
  }
  for (int digits = 0; isDigit(format[i]); ++i) {
    // Keeps the width at 99 or less. A leading 0 was already taken as a flag, so "%05d" gives
    // zeros and a width of 5.
    if (++digits > 2) return -1;
    c.width = c.width * 10 + (format[i] - '0');
  }
  if (format[i] != 'd' && format[i] != 'i') return -1;
  return i + 1;
}

/// value as the conversion prints it.
void putInteger(TLine& line, const TConversion& c, int32_t value) {
  char digits[12];
  int n = 0;
  // Widened before the negation, since -2147483648 has no positive counterpart in 32 bits.
  int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  do digits[n++] = char('0' + v % 10), v /= 10;
  while (v);
  const char sign = negative ? '-' : c.plus ? '+' : c.space ? ' ' : 0;
  const int length = n + (sign ? 1 : 0);
  const int pad = c.width > length ? c.width - length : 0;
  if (!c.left && !c.zeros)
    for (int i = 0; i < pad; ++i) line.put(' ');
  if (sign) line.put(sign);
  // Zeros go after the sign, spaces before it: -42 by "%05d" has a length of 3 and a pad of 2,
  // giving "-0042".
  if (!c.left && c.zeros)
    for (int i = 0; i < pad; ++i) line.put('0');
  while (n) line.put(digits[--n]);
  if (c.left)
    for (int i = 0; i < pad; ++i) line.put(' ');
}

/// The line by the format, or false (out untouched past what was written) when the format is refused.
bool byFormat(TLine& line, const unsigned short* format, int32_t value) {
  int conversions = 0;
  for (int i = 0; format[i];) {
    if (format[i] != '%') {
      line.put(format[i++]);
      continue;
    }
    if (format[i + 1] == '%') {
      line.put('%');
      i += 2;
      continue;
    }
    TConversion c;
    const int next = integerConversion(format, i + 1, c);
    if (next < 0 || ++conversions > 1) return false;
    putInteger(line, c, value);
    i = next;
  }
  return conversions == 1;
}
}  // namespace

int fFormatDrivingNumberLine(unsigned short* out, const unsigned short* format, int32_t value) {
  TLine line{out};
  if (format && byFormat(line, format, value)) {
    line.end();
    return 1;
  }
  line.length = 0;
  putInteger(line, TConversion{}, value);
  line.end();
  return 0;
}
