// The world script (".fetm") reader: typed reads, value by value, over the
// script's bytes in place, in either encoding. Text is blank-separated tokens
// with "#" comments and quoted strings; binary is one tag byte per value
// (0/1 s8/u8, 2/3 s16/u16, 4 s32, 5 hex word, 6 float, 7 NUL-ended string)
// with big-endian payloads, and bare text tokens between them. The script
// carries no field names: every reader takes its values in a fixed order.
//
// The data is untrusted: every scan stops at the script's end, and a read that
// finds nothing there gives 0 or an empty token and marks the parser failed.
// In a binary script the bytes 0-7 are tags, so white space there is only the
// other bytes at or below 0x20 and those of 0x80-0xFF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

class CFMode_World;
class CFEntityClass;
class CFActionListEntry;

/// Action lists held in values nest at most this deep; a deeper one refuses the script.
constexpr int FWORLD_MAXNESTEDLISTS = 8;

class CFWorldFileParser {
 public:
  CFWorldFileParser() = default;

  /// Starts reading a script of size bytes: line 1, binary unless the first byte is '#', errors 0.
  void fBeginScript(const void* data, size_t size);

  /// The next value as text into buffer (size = the buffer's real size; a longer value is cut, and passed whole).
  /// Binary numbers print as "%d", "0x%.8x" and "%f". Gives the value's full length.
  size_t fGetNextToken(char* buffer, int size);
  /// Passes over one value of any kind.
  void fSkipNextToken();
  // Text numbers are checked whole: a token that is not one (cut, empty, past its type's range, a float not
  // finite, a hex word not "0x" and eight digits) reads 0, marks the parser failed and is held as its fault.
  /// Binary: tags 0-4; any other value gives 0 and stays. Text: a decimal whole number of 32 bits.
  int32_t fGetNextInt();
  /// A whole number of a field narrower than 32 bits: one outside lo to hi is refused as a number that is not one.
  int32_t fGetNextIntIn(int32_t lo, int32_t hi);
  /// A whole number of a field of the integer type T, refused outside T's range.
  template <class T>
  T fGetNextIntOf() {
    return static_cast<T>(fGetNextIntIn(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  }
  /// "0x" and eight digits (binary: tag 5); reverse non-zero reverses the word's bit order.
  uint32_t fGetNextHex8(int reverse);
  /// Binary: tag 6; any other value gives 0.0 and stays. Text: a finite number, or with finite false any number
  /// ("inf" and "nan" too), for a field whose reader mends or refuses a value not finite itself.
  float fGetNextFloat(bool finite = true);
  /// One entity-class record: null for "<noentclass>" or an unknown class (error +1, a log line, its values skipped).
  /// With parse non-zero a mode-1 or mode-2 record fills the instance.
  CFEntityClass* fGetNextEntityClass(int parse);
  /// Reads count action-list entries into a ring and resets it; null when no entry was made.
  CFActionListEntry* fParseActionList(int count);

  /// True once a read has met the end of the data, a value cut short or a text number that is not one.
  bool fFailed() const { return failed != 0; }
  /// What the first refused number was, as a refusal gives it ("" when none was), and its line.
  const char* fNumberFault() const { return numberFault; }
  int32_t fNumberFaultLine() const { return numberFaultLine; }
  /// True when nothing but white space and comments is left.
  bool fAtEnd();

  CFMode_World* world = nullptr;
  int32_t version = 0;
  const uint8_t* cursor = nullptr;
  int32_t line = 0;
  int32_t binary = 0;
  int32_t state = 0;
  int32_t errors = 0;
  const uint8_t* scriptEnd = nullptr;  // one past the script's last byte
  int32_t failed = 0;
  int32_t nestedLists = 0;
  char numberFault[96] = "";
  int32_t numberFaultLine = 0;  // action lists being read inside a value of another entry
  // The script and the node being read, named in the log line of an unknown class; set by the world's reader.
  const char* scriptName = nullptr;
  const char* nodeName = nullptr;
  const char* sectorName = nullptr;  // the sector whose own record is read

 private:
  /// Marks the parser failed by a token that is not what; the first such token is held.
  void refuseNumber(const char* token, size_t length, const char* what);
  void skipSpace();
  /// The next text token (or quoted string) into buffer, cut to size - 1 bytes; its full length.
  size_t readTextToken(char* buffer, size_t size);
  /// The tag at the cursor after white space, or -1 when the next value is not tagged.
  int peekTag();
  /// Big-endian payload of n bytes after the tag; false (cursor at the end, failed) when cut short.
  bool payload(int n, uint32_t* out);
};

/// Reverses the bit order of a word: bit i of the result is bit 31 - i of value.
uint32_t fBitSwap32(uint32_t value);
