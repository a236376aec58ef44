/*
 * Reads a world script value by value through one cursor that moves forward over the caller's
 * bytes. A typed read first passes white space and comments, then takes a tagged payload in a
 * binary script or a whole token in a text one. Failure is sticky: once failed is set, later reads
 * still return what they find, or 0, and the caller tests the flag when it suits. Entity-class
 * records are built from these reads, and fBeginScript has to come before them.
 */
#include "world/CFWorldFileParser.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/crc.h"
#include "kernel/debug.h"
#include "world/CFEntityClass.h"

namespace {
// Bytes at or below 0x20 as signed values (0x80-0xFF included) separate text
// tokens; in a binary script 0-7 are tags instead.
struct SpaceTables {
  bool text[256];
  bool binary[256];
  constexpr SpaceTables() : text(), binary() {
    for (int b = 0; b < 256; ++b) {
      text[b] = static_cast<int8_t>(b) <= 0x20;
      binary[b] = text[b] && !(b <= 7);
    }
  }
};
constexpr SpaceTables kSpace;

constexpr size_t kNumberToken = 32;  // 31 characters and the NUL
// Also has room for a float that fGetNextToken prints with "%f": the largest takes a sign, 39
// digits, a point and 6 decimals, 47 characters and the NUL.
constexpr size_t kFloatToken = 64;
}  // namespace

// Swaps neighbouring bits, then pairs, nibbles, bytes and halves. The word 1 goes through 2, 8,
// 0x80 and 0x8000 to 0x80000000.
uint32_t fBitSwap32(uint32_t value) {
  value = (value >> 1 & 0x55555555u) | (value & 0x55555555u) << 1;
  value = (value >> 2 & 0x33333333u) | (value & 0x33333333u) << 2;
  value = (value >> 4 & 0x0F0F0F0Fu) | (value & 0x0F0F0F0Fu) << 4;
  value = (value >> 8 & 0x00FF00FFu) | (value & 0x00FF00FFu) << 8;
  return value >> 16 | value << 16;
}

// The bytes are not copied, so they have to outlive the parse, and null data has to come with size
// 0. The world, version, state, nestedLists and the names for the log keep their values.
void CFWorldFileParser::fBeginScript(const void* data, size_t size) {
  cursor = static_cast<const uint8_t*>(data);
  scriptEnd = cursor ? cursor + size : cursor;
  line = 1;
  binary = !(size > 0 && cursor[0] == '#');
  errors = 0;
  failed = 0;
  numberFault[0] = 0;
  numberFaultLine = 0;
}

// numberFault stays empty when the failure was the script's end, and fGetNextEntityClass tells the
// two cases apart by that. The line is still the token's own, as newlines are counted before a
// token and not inside it.
void CFWorldFileParser::refuseNumber(const char* token, size_t length, const char* what) {
  if (failed) return;  // met the end: that is said as such
  failed = 1;
  numberFaultLine = line;
  std::snprintf(numberFault, sizeof numberFault, "\"%.40s%s\" where %s belongs", token,
                length > 40 ? "..." : "", what);
}

void CFWorldFileParser::skipSpace() {
  const bool* space = binary ? kSpace.binary : kSpace.text;
  const uint8_t* p = cursor;
  const uint8_t* end = scriptEnd;
  for (;;) {
    while (p < end && space[*p]) {
      if (*p == '\n') ++line;
      ++p;
    }
    if (p < end && *p == '#') {
      while (p < end && *p != '\n' && *p != '\r') ++p;
      // The line break is left for the loop above, which counts it. "\r\n" counts once, since '\r'
      // adds nothing.
      continue;
    }
    break;
  }
  cursor = p;
}

// The length counts what did not fit too: with size 4, "hello" leaves "hel" and gives 5, which is
// how the number readers notice a cut token. Size 0 writes nothing, so the buffer may then be
// null. A bare token ends at text white space in a binary script as well, so a tag byte ends it.
size_t CFWorldFileParser::readTextToken(char* buffer, size_t size) {
  skipSpace();
  const uint8_t* p = cursor;
  const uint8_t* end = scriptEnd;
  size_t length = 0;
  auto put = [&](uint8_t c) {
    if (length + 1 < size) buffer[length] = static_cast<char>(c);
    ++length;
  };
  if (p >= end) {
    failed = 1;
  } else if (*p == '"') {
    ++p;
    for (;;) {
      if (p >= end) {
        failed = 1;  // no closing quote before the end
        break;
      }
      uint8_t c = *p;
      // This has to be tested before the plain quote. A backslash before any other character is
      // kept as it is.
      if (c == '\\' && p + 1 < end && p[1] == '"') {
        put('"');
        p += 2;
      } else if (c == '"') {
        ++p;
        break;
      } else if (static_cast<int8_t>(c) < 0x20) {
        // Bytes from 0x80 up are negative as int8_t and end the string here too; the parser is not
        // marked failed.
        break;  // as if closed; the byte stays
      } else {
        put(c);
        ++p;
      }
    }
  } else {
    while (p < end && !kSpace.text[*p]) put(*p++);
  }
  if (size > 0) buffer[length < size ? length : size - 1] = 0;
  cursor = p;
  return length;
}

// The cursor stays on the tag, because payload counts its bytes from there. At the script's end
// the result is -1 as well, but with failed set.
int CFWorldFileParser::peekTag() {
  skipSpace();
  if (cursor >= scriptEnd) {
    failed = 1;
    return -1;
  }
  return *cursor <= 7 ? *cursor : -1;
}

bool CFWorldFileParser::payload(int n, uint32_t* out) {
  if (scriptEnd - cursor < 1 + n) {
    cursor = scriptEnd;
    failed = 1;
    *out = 0;
    return false;
  }
  uint32_t v = 0;
  // Index 0 is the tag. The bytes 02 FF FE give 0xFFFE, which fGetNextInt turns into -2 by its
  // int16_t cast.
  for (int i = 1; i <= n; ++i) v = v << 8 | cursor[i];
  cursor += 1 + n;
  *out = v;
  return true;
}

bool CFWorldFileParser::fAtEnd() {
  skipSpace();
  return cursor >= scriptEnd;
}

int32_t CFWorldFileParser::fGetNextInt() {
  if (binary) {
    int tag = peekTag();
    uint32_t v;
    switch (tag) {
      case 0: return payload(1, &v) ? static_cast<int8_t>(v) : 0;
      case 1: return payload(1, &v) ? static_cast<int32_t>(v) : 0;
      case 2: return payload(2, &v) ? static_cast<int16_t>(v) : 0;
      case 3: return payload(2, &v) ? static_cast<int32_t>(v) : 0;
      case 4: return payload(4, &v) ? static_cast<int32_t>(v) : 0;
      default: return 0;
    }
  }
  char token[kNumberToken];
  const size_t length = readTextToken(token, sizeof token);
  char* stop = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long long v = std::strtoll(token, &stop, 10);
  if (length == 0 || length >= sizeof token || *stop || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
    refuseNumber(token, length, "a whole number of 32 bits");
    return 0;
  }
  return static_cast<int32_t>(v);
}

// failed may be set from an earlier read, so a new failure shows only by comparison with its state
// before the call. The 0 given for a refused value can itself lie outside lo to hi, so callers
// must not rely on the range before testing fFailed.
int32_t CFWorldFileParser::fGetNextIntIn(int32_t lo, int32_t hi) {
  const bool failedBefore = failed != 0;
  const int32_t v = fGetNextInt();
  if (failed && !failedBefore) return 0;  // not a number at all: said as such
  if (v >= lo && v <= hi) return v;
  char token[16], what[48];
  const int length = std::snprintf(token, sizeof token, "%d", v);
  std::snprintf(what, sizeof what, "a whole number of %d to %d", lo, hi);
  refuseNumber(token, static_cast<size_t>(length), what);
  return 0;
}

uint32_t CFWorldFileParser::fGetNextHex8(int reverse) {
  uint32_t v = 0;
  if (binary) {
    if (peekTag() == 5) payload(4, &v);
  } else {
    char token[kNumberToken];
    const size_t length = readTextToken(token, sizeof token);
    // "0x" and exactly eight digits, of either case.
    bool good = length == 10 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    // good is tested before the token is read, so a short one is not read past its end. Eight
    // digits fill the 32 bits exactly, so v cannot overflow.
    for (size_t i = 2; good && i < 10; ++i) {
      const char c = token[i];
      // Setting bit 0x20 folds 'A' to 'F' onto 'a' to 'f'.
      const char lower = static_cast<char>(c | 0x20);
      good = (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'f');
      v = v * 16u + static_cast<uint32_t>(c <= '9' ? c - '0' : lower - 'a' + 10);
    }
    if (!good) {
      refuseNumber(token, length, "a hex word (\"0x\" and eight digits)");
      return 0;
    }
  }
  return reverse ? fBitSwap32(v) : v;
}

float CFWorldFileParser::fGetNextFloat(bool finite) {
  if (binary) {
    uint32_t v = 0;
    if (peekTag() != 6 || !payload(4, &v)) return 0.0f;
    float f;
    // payload has already put the big-endian bytes in the machine's order, so the bits are copied
    // as they are. The finite argument applies to text alone.
    std::memcpy(&f, &v, 4);
    return f;
  }
  char token[kFloatToken];
  const size_t length = readTextToken(token, sizeof token);
  char* stop = nullptr;
  const float f = static_cast<float>(std::strtod(token, &stop));
  // A value past a float's range comes out infinite, and is refused with "inf" and "nan".
  if (length == 0 || length >= sizeof token || *stop || (finite && !std::isfinite(f))) {
    refuseNumber(token, length, finite ? "a finite number" : "a number");
    return 0.0f;
  }
  return f;
}

size_t CFWorldFileParser::fGetNextToken(char* buffer, int size) {
  size_t room = size > 0 ? static_cast<size_t>(size) : 0;
  char scratch[1];
  if (room == 0) buffer = scratch;  // nothing may be written: the value is passed over
  if (!binary) return readTextToken(buffer, room);
  int tag = peekTag();
  if (tag < 0) return readTextToken(buffer, room);
  char number[kFloatToken];
  uint32_t v = 0;
  if (tag == 7) {
    const uint8_t* p = cursor + 1;
    // The search is bounded by the script's end. A string without its NUL is still handed over up
    // to there, but marks the parser failed.
    const void* nul = std::memchr(p, 0, static_cast<size_t>(scriptEnd - p));
    const uint8_t* stop = nul ? static_cast<const uint8_t*>(nul) : scriptEnd;
    size_t length = static_cast<size_t>(stop - p);
    if (room > 0) {
      size_t copy = length < room - 1 ? length : room - 1;
      std::memcpy(buffer, p, copy);
      buffer[copy] = 0;
    }
    if (nul) {
      cursor = stop + 1;
    } else {
      cursor = scriptEnd;
      failed = 1;
    }
    return length;
  }
  if (tag <= 4) {
    // peekTag left the cursor on the tag, so the typed reader can take the value from its start.
    std::snprintf(number, sizeof number, "%d", fGetNextInt());
  } else if (tag == 5) {
    payload(4, &v);
    std::snprintf(number, sizeof number, "0x%.8x", v);
  } else {
    std::snprintf(number, sizeof number, "%f", static_cast<double>(fGetNextFloat()));
  }
  if (room > 0) std::snprintf(buffer, room, "%s", number);
  return std::strlen(number);
}

void CFWorldFileParser::fSkipNextToken() {
  // Payload bytes for tags 0 to 6. A tag 7 string has no fixed length and goes through
  // fGetNextToken.
  static constexpr int kPayload[7] = {1, 1, 2, 2, 4, 4, 4};
  int tag = binary ? peekTag() : -1;
  if (tag < 0) {
    readTextToken(nullptr, 0);
  } else if (tag < 7) {
    uint32_t v;
    payload(kPayload[tag], &v);
  } else {
    fGetNextToken(nullptr, 0);
  }
}

CFEntityClass* CFWorldFileParser::fGetNextEntityClass(int parse) {
  char name[64];
  fGetNextToken(name, sizeof name);
  if (std::strcmp(name, "<noentclass>") == 0) return nullptr;
  // Kept for the log, since the reads that follow can move line on.
  const int32_t nameLine = line;
  int32_t mode = fGetNextInt();
  uint32_t nodeClassCrc = fGetNextHex8(0);
  uint32_t signature = fGetNextHex8(0);
  int32_t count = fGetNextInt();
  CFEntityClass* instance = frGetEntityClass(bkStringLwrCRC(name, 0), mode == 1);
  if (!instance) {
    ++errors;
    char node[128] = "";
    if (nodeName) std::snprintf(node, sizeof node, ": node \"%s\" goes without it", nodeName);
    else if (sectorName) std::snprintf(node, sizeof node, ": sector \"%s\" goes without it, its nodes kept", sectorName);
    bkPrintf("CFWorldFileParser: ERROR - world script of \"%s\" (line %d): unknown entity class \"%s\" refused%s\n",
             scriptName ? scriptName : "", nameLine, name, node);
    // The record's count is what lets the values of an unknown class be passed over without
    // knowing their types. Testing failed ends the loop at the script's end, however large the
    // count is.
    for (int32_t i = 0; i < count && !failed; ++i) fSkipNextToken();
    return nullptr;
  }
  instance->nodeClassCrc = nodeClassCrc;
  if (parse && (mode == 1 || mode == 2)) {
    if (signature != instance->layoutSignature) {
      ++errors;
      // Back to the defaults; the lists an earlier record parsed into a shared instance go first.
      instance->FreeData();
      instance->InitEntityClass();
    }
    const bool endedBefore = failed != 0;
    // Parse takes its values from this same parser, so the cursor ends up wherever it stops
    // reading.
    if (instance->Parse(this)) instance->flags |= FENTCLASS_PARSEFAILED;
    // Values past the script's end read 0: said once for the record, not once per value.
    if (!endedBefore && failed && !numberFault[0])
      bkPrintf("CFWorldFileParser: ERROR - world script of \"%s\" (line %d): entity class \"%s\" cut short, "
               "its missing values read 0\n",
               scriptName ? scriptName : "", nameLine, name);
  }
  return instance;
}
