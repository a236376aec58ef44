// The credits' text: the header of picture names at the head of the credits
// string table, and each line's command string (its colour, offset, gap,
// picture, layout and the end), read from the table's untrusted entries.
#pragma once
#include <cstdint>

#include "kernel/stringtable.h"

/// The most pictures the credits keep, and the bytes of each picture's name.
constexpr int CREDITS_MAX_PICTURES = 7;
constexpr int CREDITS_PICTURE_NAME_SIZE = 32;
/// The bytes of a line's command string narrowed to 8 bits (longer strings are cut).
constexpr int CREDITS_COMMAND_SIZE = 256;

/// Layouts: lines stand in pages, or scroll up the screen.
enum ECreditsLayout : int8_t { CREDITSLAYOUT_NONE = -1, CREDITSLAYOUT_PAGES = 0, CREDITSLAYOUT_SCROLLING = 1 };

/// One line's values after its commands.
struct TCreditsLineValues {
  float xOffset = 0.0f, yOffset = 0.0f;
  int32_t gap = 0;              // seconds to the next batch
  int32_t picture = -1;         // picture shown with the line; -1 none
  int32_t pictureWidth = 32, pictureHeight = 32;
  uint8_t colour[4] = {127, 127, 127, 127};
  bool textShown = true;
  bool end = false;             // the credits end after this line
  bool hasCommands = false;     // the line carries a command string
  ECreditsLayout layout = CREDITSLAYOUT_NONE;  // layout the line asks for
};

/// The header: the pictures it names and the first credits line.
struct TCreditsHeader {
  int32_t pictureCount = 0;
  char pictureNames[CREDITS_MAX_PICTURES][CREDITS_PICTURE_NAME_SIZE] = {};
  int32_t firstLine = 0;        // index of the first credits line; the table's count when there is none
};

/// A UTF-16 text narrowed to 8 bits into dst (size bytes, NUL-terminated, cut when longer); null reads as "".
void fCreditsNarrow(const unsigned short* text, char* dst, int size);

/// Reads the header of `table` (entry 0 the marker, entry 1 "(N)", entries 2 to N + 1 the picture names). A
/// header naming more than seven pictures keeps seven and says so; a negative or missing count is none.
void fReadCreditsHeader(const _TBStringTable* table, TCreditsHeader* header);

/// Resets `line` and applies the commands of `commands` (8-bit, NUL-terminated; null: the line has none). The
/// scan stays within the string; a command without its ")" ends the commands; T(n) names a picture only when
/// 0 <= n < pictureCount. Returns whether the line goes on into the same batch as the next one: it has
/// commands and its gap is 0.
bool fProcessCreditsCommands(const char* commands, int pictureCount, TCreditsLineValues* line);

/// The y of line `index` (0 the first) of a page of `lines` lines of height `lineHeight`, centred on 0.
float fCreditsPageLineY(int lines, int index, float lineHeight);
