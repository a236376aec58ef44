/*
 * Turns the credits' string table into plain values: first the header of picture names, then the
 * settings that one line's command string asks for. Text is narrowed to 8 bits before it is
 * parsed. The small readers leave their output untouched when they find no number, so the defaults
 * set beforehand survive missing or malformed arguments. The picture count from the header is
 * meant to be passed to the command parser, which uses it to bound picture numbers.
 */
#include "game/hud/frontend/fCreditsCommands.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kernel/debug.h"

namespace {

// "%d" over an argument: leading spaces, a sign and digits; out-of-range values saturate. False when none.
bool readInt(const char* s, int32_t* out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  // strtol leaves end at the start when it found no digits, which tells a missing number from a
  // real 0.
  if (end == s) return false;
  *out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int32_t(v);
  return true;
}

bool readFloat(const char* s, float* out) {
  char* end = nullptr;
  const float v = std::strtof(s, &end);
  if (end == s) return false;
  *out = v;
  return true;
}

// The argument after the n-th "," of args (0: the first argument), or null.
const char* argument(const char* args, int n) {
  // Steps past one comma per round, so for "5,8" n = 1 gives "8" and n = 2 gives null.
  for (; n > 0; --n) {
    args = std::strchr(args, ',');
    if (!args) return nullptr;
    ++args;
  }
  return args;
}

// Stops at the first argument that isn't a number, so later outputs keep what the caller put
// there: "10,,30" sets the first value to 10 and leaves the rest alone.
int readInts(const char* args, int32_t* out, int count) {
  int read = 0;
  for (int i = 0; i < count; ++i) {
    const char* a = argument(args, i);
    if (!a || !readInt(a, &out[i])) break;
    ++read;
  }
  return read;
}

uint8_t colourByte(int32_t v) { return uint8_t(v < 0 ? 0 : v > 127 ? 127 : v); }

}  // namespace

void fCreditsNarrow(const unsigned short* text, char* dst, int size) {
  if (size <= 0) return;
  int n = 0;
  if (text) {
    // A character past 8 bits keeps its low byte, except where that would end the text early.
    for (; n < size - 1 && text[n]; ++n) dst[n] = char((text[n] & 0xFF) ? (text[n] & 0xFF) : '?');
  }
  dst[n] = '\0';
}

void fReadCreditsHeader(const _TBStringTable* table, TCreditsHeader* header) {
  *header = TCreditsHeader{};
  const int count = table && table->entries ? table->count : 0;
  header->firstLine = count;
  // Below two entries there is no header text to read; firstLine already equals the count, so a
  // loop over the lines runs zero times.
  if (count < 2) return;
  char text[64];
  fCreditsNarrow(table->entries[1].text, text, int(sizeof(text)));
  int32_t named = 0;
  if (const char* open = std::strchr(text, '(')) {
    if (!readInt(open + 1, &named) || named < 0) named = 0;
  }
  if (named > CREDITS_MAX_PICTURES)
    bkPrintf("CGameCreditsOverlay: the header names %d pictures; keeping %d\n", named, CREDITS_MAX_PICTURES);
  // The names stand in entries 2 to N + 1 (those the table holds); the lines follow them.
  const int64_t first = 2 + int64_t(named);
  // The sum is 64-bit because a saturated count plus 2 would overflow 32 bits. With 20 entries and
  // "(9)", the lines start at entry 11 although just seven names are kept, so the two surplus
  // names aren't shown as credits. With 5 entries, firstLine is held to 5 and three names are
  // read.
  header->firstLine = first < count ? int32_t(first) : count;
  const int available = header->firstLine - 2;
  header->pictureCount = available < CREDITS_MAX_PICTURES ? available : CREDITS_MAX_PICTURES;
  for (int i = 0; i < header->pictureCount; ++i)
    fCreditsNarrow(table->entries[2 + i].text, header->pictureNames[i], CREDITS_PICTURE_NAME_SIZE);
}

bool fProcessCreditsCommands(const char* commands, int pictureCount, TCreditsLineValues* line) {
  *line = TCreditsLineValues{};
  if (!commands) return false;
  line->hasCommands = true;
  const char* p = commands;
  while (*p) {
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    const char letter = char(std::tolower(static_cast<unsigned char>(*p)));
    char second = '\0';
    if (letter == 't' && p[1] == 's') second = 's';
    if (letter == 's' && (p[1] == 'c' || p[1] == 't')) second = p[1];
    const bool known = letter == 'g' || letter == 'o' || letter == 'c' || letter == 't' || letter == 'e' ||
                       (letter == 's' && second);
    if (!known) {
      ++p;  // not a command: skipped
      continue;
    }
    const char* open = std::strchr(p + (second ? 2 : 1), '(');
    const char* close = open ? std::strchr(open + 1, ')') : nullptr;
    // No ")" of its own (the next one found closes a later command's list): the line's commands end here.
    if (!close || std::memchr(open + 1, '(', size_t(close - open - 1))) break;
    char args[CREDITS_COMMAND_SIZE];
    size_t length = size_t(close - open - 1);
    // Longer argument lists are cut to fit the buffer, but p still moves past the real closing
    // bracket below.
    if (length > sizeof(args) - 1) length = sizeof(args) - 1;
    std::memcpy(args, open + 1, length);
    args[length] = '\0';
    switch (letter) {
      case 'g':
        readInt(args, &line->gap);
        break;
      case 'o':
        readFloat(args, &line->xOffset);
        if (const char* y = argument(args, 1)) readFloat(y, &line->yOffset);
        break;
      case 'c': {
        // Channels not given stay at 127, so "C(64)" yields 64, 127, 127, 127.
        int32_t c[4] = {127, 127, 127, 127};
        readInts(args, c, 4);
        for (int i = 0; i < 4; ++i) line->colour[i] = colourByte(c[i]);
        break;
      }
      case 't':
        if (second) {
          int32_t size[2] = {line->pictureWidth, line->pictureHeight};
          readInts(args, size, 2);
          line->pictureWidth = size[0];
          line->pictureHeight = size[1];
        } else {
          int32_t n = -1;
          // A number out of range leaves the picture as it was, yet the line's text is still
          // hidden.
          if (readInt(args, &n) && n >= 0 && n < pictureCount) line->picture = n;
        }
        line->textShown = false;
        break;
      case 's':
        line->layout = second == 'c' ? CREDITSLAYOUT_SCROLLING : CREDITSLAYOUT_PAGES;
        line->textShown = false;
        break;
      case 'e':
        line->end = true;
        line->textShown = false;
        break;
      default:
        break;
    }
    p = close + 1;
  }
  // "G(3)" returns false and so closes the batch; a line whose commands set no gap returns true.
  return line->gap == 0;
}

// The halving is an integer division: 5 lines of height 20 stand at 40, 20, 0, -20 and -40, while
// 4 lines stand at 40, 20, 0 and -20.
float fCreditsPageLineY(int lines, int index, float lineHeight) {
  return float(lines / 2 - index) * lineHeight;
}
