/*
 * Writes two numbers through a format that is checked in full before use. The same conversion
 * scanner serves both the check and the formatting, so what passes the first is split up
 * identically in the second. A rejected or null format is replaced by the built-in one.
 */
#include "game/hud/frontend/fSelectionPointsText.h"

#include <cstdio>
#include <cstring>

namespace {

const unsigned short kDefaultFormat[] = {'%', 'd', '/', '%', 'd', 0};

// Length of the conversion at format[i] ('%' there): "%%" 2, an integer conversion its length, 0 when the
// conversion is one we do not take.
int conversionLength(const unsigned short* format, int i, bool* integer) {
  *integer = false;
  // Every loop here stops at the terminator, since 0 is no flag, digit or accepted letter; a lone
  // "%" at the end therefore returns 0.
  int j = i + 1;
  if (format[j] == '%') return 2;
  for (int flags = 0; format[j] == '-' || format[j] == '+' || format[j] == ' ' || format[j] == '0' || format[j] == '#';
       ++j)
    if (++flags > 4) return 0;
  for (int digits = 0; format[j] >= '0' && format[j] <= '9'; ++j)
    if (++digits > 2) return 0;
  if (format[j] != 'd' && format[j] != 'i') return 0;
  *integer = true;
  return j - i + 1;
}

bool valid(const unsigned short* format) {
  int conversions = 0;
  for (int i = 0; format[i];) {
    if (format[i] != '%') {
      ++i;
      continue;
    }
    bool integer = false;
    const int length = conversionLength(format, i, &integer);
    if (length == 0) return false;
    conversions += integer;
    i += length;
  }
  // Exactly two, because the formatter takes one entry of its two-element values array for each
  // integer conversion.
  return conversions == 2;
}

}  // namespace

bool fFormatSelectionPoints(const unsigned short* format, int count, int need, unsigned short* out) {
  const bool used = format && valid(format);
  const unsigned short* f = used ? format : kDefaultFormat;
  const int values[2] = {count, need};
  int next = 0, n = 0;
  auto put = [&](unsigned short c) {
    // Keeps one place for the terminator, so at most 15 characters are written and the rest is
    // dropped.
    if (n < SELECTION_POINTS_TEXT_SIZE - 1) out[n++] = c;
  };
  for (int i = 0; f[i];) {
    if (f[i] != '%') {
      put(f[i++]);
      continue;
    }
    bool integer = false;
    const int length = conversionLength(f, i, &integer);
    if (!integer) {
      put('%');
      i += length;
      continue;
    }
    // The conversion is plain ASCII by now: printf formats it, its digits widened back.
    char conversion[16], text[32];
    // The longest accepted conversion is 8 characters ("%", four flags, two digits, a letter),
    // which fits with its terminator. For 3 and 10, "%d/%d" gives "3/10".
    for (int k = 0; k < length; ++k) conversion[k] = char(f[i + k]);
    conversion[length] = '\0';
    std::snprintf(text, sizeof text, conversion, values[next++]);
    for (const char* c = text; *c; ++c) put((unsigned char)*c);
    i += length;
  }
  out[n] = 0;
  return used;
}
