/*
 * Copies, compares and converts zero-ended 8-bit and 16-bit strings, and formats printf-style text
 * into 16-bit buffers. The 16-bit print calls go through formatAll, which parses each conversion
 * and passes it to formatOne; bStringPrintFormat enters at formatOne directly. Both write through
 * an Out16, which enforces the bound. Floating-point values are turned into digits here in single
 * precision, without the C library, while bkStringNPrintf relies on vsnprintf.
 */
#include "kernel/strings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

// A limit of 0 or less means no limit. Bytes compare as signed, so 0xE9 counts as -23 and sorts
// before every ASCII letter.
int bkStringCompare(const char* a, const char* b, int n) {
  for (int i = 0; n <= 0 || i < n; ++i) {
    int ca = static_cast<signed char>(a[i]);
    int cb = static_cast<signed char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) break;
  }
  return 0;
}

int bkStringNPrintf(char* buffer, unsigned int size, const char* format, ...) {
  if (!buffer || size == 0) return 0;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  // vsnprintf reports the full length even when it cuts the text. The result here is what was
  // stored: 12 characters into a buffer of 8 give 7.
  return static_cast<unsigned int>(n) < size ? n : static_cast<int>(size - 1);
}

// The terminator is copied before it is tested, so dst needs one unit more than the text. Bytes
// are zero-extended: 0xE9 becomes 0x00E9.
void bkString8to16(unsigned short* dst, const unsigned char* src) {
  do *dst++ = *src;
  while (*src++);
}

// Copies at most n - 1 characters. Bytes from 0x80 up are sign-extended here, so 0xE9 becomes
// 0xFFE9, unlike in bkString8to16.
void bkString8to16Safe(unsigned short* dst, const char* src, int n) {
  if (n <= 0) return;
  int i = 0;
  for (; i < n - 1 && src[i]; ++i) dst[i] = static_cast<unsigned short>(static_cast<short>(static_cast<signed char>(src[i])));
  dst[i] = 0;
  // The last unit is cleared even after a short text, so dst must really have n units.
  dst[n - 1] = 0;
}

// Only the low byte of each unit survives: 0x20AC becomes 0xAC.
void bkString16to8(char* dst, const unsigned short* src) {
  do *dst++ = static_cast<char>(*src & 0xFF);
  while (*src++);
}

void bkString16to8Safe(char* dst, const unsigned short* src, int n) {
  if (n <= 0) return;
  int i = 0;
  for (; i < n - 1 && src[i]; ++i) dst[i] = static_cast<char>(src[i] & 0xFF);
  dst[i] = 0;
  dst[n - 1] = 0;
}

int bkStringLength16(const unsigned short* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

void bkStringCopy16(unsigned short* dst, const unsigned short* src) {
  do *dst++ = *src;
  while (*src++);
}

void bkStringCopy16Safe(unsigned short* dst, const unsigned short* src, int n) {
  if (n <= 0) return;
  int i = 0;
  for (; i < n - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  dst[n - 1] = 0;
}

// Units compare as unsigned, so 0x00E9 sorts after the ASCII letters, the reverse of
// bkStringCompare.
int bkStringCompare16(const unsigned short* a, const unsigned short* b, int n) {
  for (int i = 0; n <= 0 || i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) break;
  }
  return 0;
}

namespace {
// Output with an optional bound: units past the end are counted but dropped.
struct Out16 {
  unsigned short* base;
  size_t capacity;  // units that may be written before the terminator
  size_t count = 0;
  // count keeps rising past the capacity, while stored() and next() stay clamped to what the
  // buffer holds.
  void put(unsigned short c) {
    if (count < capacity) base[count] = c;
    ++count;
  }
  size_t stored() const { return count < capacity ? count : capacity; }
  unsigned short* next() const { return base + stored(); }
};

constexpr size_t kUnbounded = SIZE_MAX;

// The conversion letter (after an optional 'l') gives the kind; 0 for anything else.
int kindOf(unsigned char c, bool longForm) {
  switch (c) {
    case 'f': return 1;
    case 'e': case 'E': return 2;
    case 'g': case 'G': return 3;
    // The long integer kinds are separate codes, but formatOne reads both forms as a plain int or
    // unsigned int.
    case 'd': case 'i': return longForm ? 6 : 4;
    case 'u': return longForm ? 7 : 5;
    case 's': return longForm ? 9 : 8;
    case 'S': return 9;
    case 'c': return longForm ? 11 : 10;
    case 'C': return 11;
    default: return 0;
  }
}

// The minus sign goes out first and is not part of the width: -5 with width 4 and pad '0' gives
// -0005. Precision sets the least number of digits, filled with zeros after the padding.
void putInteger(Out16& out, bool negative, uint32_t magnitude, int width, int precision, unsigned char pad) {
  if (negative) out.put('-');
  char digits[10];
  int n = 0;
  // Zero yields no digits here; the '0' comes from a precision of at least 1. Ten places hold the
  // largest value, 4294967295.
  for (uint32_t v = magnitude; v; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  int body = precision > n ? precision : n;
  for (int i = body; i < width; ++i) out.put(pad);
  for (int i = n; i < precision; ++i) out.put('0');
  while (n) out.put(static_cast<unsigned char>(digits[--n]));
}

// Digit k (from the right) of the running value: integer part of value / 10^k modulo 10, in single precision.
int digitAt(float value, float divisor) {
  // For 1234 and divisor 100 this is 12.34 modulo 10, or 2.34, which gives the digit 2.
  float m = std::fmod(value / divisor, 10.0f);
  // An infinite value makes fmod return NaN, which fails the range test and prints as 0 instead of
  // reaching the integer conversion.
  return (m >= 0.0f && m < 10.0f) ? static_cast<int>(m) : 0;
}

// Writes length characters: digits of value from the right, with the point p places from the end
// when point is set.
void putDigits(char* text, int length, float value, int p, bool point) {
  // For 1.5 with two decimals the caller passes 150, length 4 and p 2, giving 1.50. Digits beyond
  // the precision are cut, not rounded: 2.75 with one decimal gives 2.7.
  float divisor = 1.0f;
  for (int i = length - 1; i >= 0; --i) {
    if (point && i == length - 1 - p) {
      // The divisor is left alone here, because the point takes a place in the text but uses no
      // digit.
      text[i] = '.';
      continue;
    }
    text[i] = static_cast<char>('0' + digitAt(value, divisor));
    divisor *= 10.0f;
  }
}

// Writes the letter, a sign and at least three digits, so 6 becomes e+006, and returns the number
// of characters. No terminator is added.
int putExponent(char* text, unsigned short letter, int exponent) {
  int n = 0;
  text[n++] = static_cast<char>(letter);
  text[n++] = exponent < 0 ? '-' : '+';
  int e = exponent < 0 ? -exponent : exponent;
  char digits[4];
  int d = 0;
  do digits[d++] = static_cast<char>('0' + e % 10);
  while ((e /= 10) && d < 4);
  for (int i = d; i < 3; ++i) text[n++] = '0';
  while (d) text[n++] = digits[--d];
  return n;
}

float powerOf10(int p) {
  float v = 1.0f;
  while (p-- > 0) v *= 10.0f;
  return v;
}

// Integer digit count: divisions by 10 that keep the value at least 1, at least 1.
int integerDigits(float v) {
  int j = 1;
  // 123 passes through 12.3 and 1.23 before falling below 1, giving 3; values under 10, zero
  // included, give 1.
  for (float t = v / 10.0f; t >= 1.0f; t /= 10.0f) ++j;
  return j;
}

// Kind 1 is fixed point, 2 is exponent form and 3 picks between them. The argument is narrowed to
// float, and precision defaults to 6 and is held to 0 to 9.
void putFloat(Out16& out, int kind, double argument, int precision, bool hasPrecision, unsigned short exponentChar) {
  float v = static_cast<float>(argument);
  int p = hasPrecision ? precision : 6;
  if (p < 0) p = 0;
  if (p > 9) p = 9;
  if (std::signbit(v) && !std::isnan(v)) {
    out.put('-');
    v = -v;
  }
  if (!std::isfinite(v)) {  // would never leave the scaling loops
    for (const char* s = std::isnan(v) ? "nan" : "inf"; *s; ++s) out.put(static_cast<unsigned char>(*s));
    return;
  }
  // Large enough for the longest case: a float has at most 39 integer digits, and the precision is
  // capped at 9.
  char text[96];
  int length = 0;
  if (kind == 1) {
    int j = integerDigits(v);
    length = j + p + 1;
    putDigits(text, length, v * powerOf10(p), p, true);
  } else if (kind == 2) {
    // Scales the value to at least 1 and below 10. Zero is excluded from the second loop, which it
    // would never leave.
    int exponent = 0;
    while (v >= 10.0f) v /= 10.0f, ++exponent;
    while (v < 1.0f && v != 0.0f) v *= 10.0f, --exponent;
    length = 1 + p + 1;
    putDigits(text, length, v * powerOf10(p), p, true);
    length += putExponent(text + length, exponentChar, exponent);
  } else {
    int j = integerDigits(v);
    int exponent = 0;
    // Large values switch to exponent form only above 10 to the power of the precision: with the
    // default 6, 2000000 becomes 2 with exponent 6 and prints as 2e+006.
    if (v >= 1.0f && v > powerOf10(p)) {
      while (v >= 10.0f) v /= 10.0f, ++exponent;
    } else if (v < 1.0f && v != 0.0f) {
      while (v < 1.0f) v *= 10.0f, --exponent;
    }
    length = j + p - exponent + 1;
    float value = v * powerOf10(p);
    // Drops trailing zeros of the fraction: 2.5 starts as 2500000 with six decimals and ends as 25
    // with one. Stopping at p == 0 protects integer zeros, so 100 stays 100.
    while (length > 1 && p != 0 && digitAt(value, 1.0f) == 0) {
      value /= 10.0f;
      --p;
      --length;
    }
    bool point = true;
    if (p == 0) {
      point = false;
      --length;
    }
    putDigits(text, length, value, p, point);
    if (exponent != 0) length += putExponent(text + length, exponentChar, exponent);
  }
  for (int i = 0; i < length; ++i) out.put(static_cast<unsigned char>(text[i]));
}

// Consumes one argument and writes it. The list is passed by reference so that the caller's next
// conversion continues after it. Width and pad affect integers only.
unsigned short* formatOne(Out16& out, int kind, int width, int precision, int hasPrecision, unsigned char pad,
                          unsigned short exponentChar, va_list& args) {
  switch (kind) {
    case 1: case 2: case 3:
      putFloat(out, kind, va_arg(args, double), precision, hasPrecision != 0, exponentChar);
      break;
    case 4: case 6: {
      int v = va_arg(args, int);
      // Negating in unsigned arithmetic also covers the smallest int, whose magnitude 2147483648
      // does not fit in an int.
      uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
      putInteger(out, v < 0, magnitude, width, hasPrecision ? precision : 1, pad);
      break;
    }
    case 5: case 7:
      putInteger(out, false, va_arg(args, unsigned int), width, hasPrecision ? precision : 1, pad);
      break;
    case 8: {
      // A null string prints nothing. Its bytes are zero-extended, while bytes of the format
      // itself are sign-extended by unitOf.
      const char* s = va_arg(args, const char*);
      for (int i = 0; s && s[i] && (!hasPrecision || i < precision); ++i) out.put(static_cast<unsigned char>(s[i]));
      break;
    }
    case 9: {
      const unsigned short* s = va_arg(args, const unsigned short*);
      for (int i = 0; s && s[i] && (!hasPrecision || i < precision); ++i) out.put(s[i]);
      break;
    }
    case 10: case 11:
      out.put(static_cast<unsigned short>(va_arg(args, int) & 0xFFFF));
      break;
    default:
      return nullptr;
  }
  return out.next();
}

template <typename Char>
unsigned short unitOf(Char c) {
  return static_cast<unsigned short>(static_cast<short>(c));  // 8-bit formats are sign-extended
}
template <>
unsigned short unitOf<unsigned short>(unsigned short c) {
  return c;
}

template <typename Char>
int formatAll(unsigned short* buffer, size_t capacity, const Char* format, va_list args) {
  va_list ap;
  // Works on a copy, so the caller's list is not advanced, and the copy can be bound to
  // formatOne's va_list reference.
  va_copy(ap, args);
  Out16 out{buffer, capacity};
  const Char* f = format;
  int result = -1;
  while (*f) {
    unsigned short unit = unitOf(*f);
    if ((unit & 0xFF) != '%') {
      out.put(unit);
      ++f;
      continue;
    }
    ++f;
    unsigned char pad = ' ';
    int width = 0, precision = 0, hasPrecision = 0;
    auto low = [&](const Char* q) { return static_cast<unsigned char>(unitOf(*q) & 0xFF); };
    // A leading zero is the one flag understood: %05d of 42 gives 00042. A '-' or '+' reaches
    // kindOf as an unknown letter and ends the formatting.
    if (*f && low(f) == '0') {
      pad = '0';
      ++f;
    }
    while (*f && low(f) >= '0' && low(f) <= '9') width = width * 10 + (low(f++) - '0');
    if (*f && low(f) == '.') {
      ++f;
      // A point without digits leaves hasPrecision at 0, so %.f still prints with the default six
      // decimals.
      if (*f && low(f) >= '0' && low(f) <= '9') {
        hasPrecision = 1;
        while (*f && low(f) >= '0' && low(f) <= '9') precision = precision * 10 + (low(f++) - '0');
      }
    }
    if (width > 4096) width = 4096;  // a field wider than any text the fonts print
    unsigned char letter = *f ? low(f) : 0;
    if (letter == '%') {
      out.put('%');
      ++f;
      continue;
    }
    bool longForm = false;
    // An 'l' that ends the format is kept as the letter; kindOf rejects it, and f never steps past
    // the terminator.
    if (letter == 'l' && f[1]) {
      longForm = true;
      ++f;
      letter = low(f);
    }
    int kind = kindOf(letter, longForm);
    // In ASCII 'e' lies two below 'g', and 'E' two below 'G', so the exponent keeps the case of
    // the conversion.
    unsigned short exponentChar = (letter == 'g' || letter == 'G') ? static_cast<unsigned short>(letter - 2) : letter;
    if (!formatOne(out, kind, width, precision, hasPrecision, pad, exponentChar, ap)) {
      // An unknown conversion stops the walk, because its argument's type is unknown. The text
      // written so far stays and is terminated, but the result is 0.
      result = 0;
      break;
    }
    if (*f) ++f;
  }
  va_end(ap);
  // stored() is at most the capacity, which excludes the terminator, so this write stays within
  // the size given by the caller.
  buffer[out.stored()] = 0;
  return result == 0 ? 0 : static_cast<int>(out.stored());
}
}  // namespace

// Runs one conversion without a bound, using the kind codes of kindOf. On success the text is not
// terminated: the returned pointer is where the caller goes on writing. An unknown kind returns
// NULL and leaves an empty string.
unsigned short* bStringPrintFormat(unsigned short* out, int kind, int width, int precision, int hasPrecision,
                                   unsigned char pad, unsigned short exponentChar, unsigned char,
                                   va_list& args) {
  Out16 o{out, kUnbounded};
  unsigned short* next = formatOne(o, kind, width, precision, hasPrecision, pad, exponentChar, args);
  if (!next) *out = 0;
  return next;
}

int bkStringVSprintf16(unsigned short* out, const unsigned short* format, va_list args) {
  return formatAll(out, kUnbounded, format, args);
}
int bkStringVSprintf16(unsigned short* out, const char* format, va_list args) {
  return formatAll(out, kUnbounded, format, args);
}
// One unit is kept back for the terminator. A size of 0 writes nothing, not even that, and returns
// 0.
int bkStringVNSprintf16(unsigned short* out, unsigned int size, const unsigned short* format, va_list args) {
  return size ? formatAll(out, size - 1, format, args) : 0;
}
int bkStringVNSprintf16(unsigned short* out, unsigned int size, const char* format, va_list args) {
  return size ? formatAll(out, size - 1, format, args) : 0;
}

int bkStringSprintf16(unsigned short* out, const unsigned short* format, ...) {
  va_list args;
  va_start(args, format);
  int n = bkStringVSprintf16(out, format, args);
  va_end(args);
  return n;
}
int bkStringSprintf16(unsigned short* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = bkStringVSprintf16(out, format, args);
  va_end(args);
  return n;
}
int bkStringNSprintf16(unsigned short* out, unsigned int size, const unsigned short* format, ...) {
  va_list args;
  va_start(args, format);
  int n = bkStringVNSprintf16(out, size, format, args);
  va_end(args);
  return n;
}
int bkStringNSprintf16(unsigned short* out, unsigned int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = bkStringVNSprintf16(out, size, format, args);
  va_end(args);
  return n;
}
