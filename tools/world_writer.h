// Writer of world scripts (".fetm"): one list of values written as text
// (blank-separated tokens, "#" comments, quoted strings) or as tagged
// big-endian binary (tags 0-4 integers, 5 hex words, 6 floats, 7 strings,
// bare keywords as plain bytes and a blank). Fixtures name the values they
// write; the helpers lay out the records the world's readers take in order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct WorldValue {
  enum Kind { Int, Hex8, Float, Token, Quoted, Keyword, Comment, Newline };
  Kind kind = Int;
  int32_t integer = 0;
  int tag = -1;  // integers: the binary tag 0-4 to force, or -1 for the smallest that holds the value
  uint32_t word = 0;
  float real = 0.0f;
  std::string text;
};

/// One action-list entry's scheduling values (the parameters follow it).
struct WorldActionEntry {
  uint32_t key = 0;
  bool delayInTicks = false;
  uint32_t delay = 0;  // milliseconds, or ticks of 1/30 s
  bool intervalInTicks = false;
  uint32_t interval = 0;
  int32_t repeatCount = 1;
  bool forever = false;
  bool blocking = false;
  int32_t parameterCount = 0;  // values after the signature
  uint32_t signature = 0xFFFFFFFFu;
};

/// A placement: position, scale and rotation quaternion, in file order.
struct WorldPlacement {
  float position[3] = {0.0f, 0.0f, 0.0f};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

/// The attachment block of a node record.
struct WorldNodeAttachment {
  std::string target;
  std::string subNode;
  bool copyPosition = true;
  bool copyRotation = true;
  bool copyScale = false;
  bool hasOffset = false;
  WorldPlacement offset;
};

class WorldScriptWriter;

/// A world node's own record (what follows its keyword, name, entity-class record and class name).
struct WorldNodeRecord {
  int32_t transformKind = 0;  // 0 none, 1 placed, 2 on a spline
  WorldPlacement placement;   // kind 1
  uint32_t splineCrc = 0;     // kind 2
  float splineDistance = 0.0f;
  bool boundsGiven = false;
  float boundsMin[3] = {-1.0f, -1.0f, -1.0f};
  float boundsMax[3] = {1.0f, 1.0f, 1.0f};
  bool enabled = true;
  bool shown = true;
  bool isStatic = false;
  bool runActionList = false;
  uint32_t fileFlags = 0;  // as written: bit i sets node flag bit 31 - i
  bool timerRuns = false;
  float timer = 0.0f;
  int32_t counter = 0;
  bool portalChecking = false;
  uint32_t secondRoomCrc = 0;
  bool skipUnlessVisible = false;
  bool skipUnlessRoomSeen = false;
  bool skipUnlessSectorInView = false;
  bool skipUnlessCurrentRoom = false;
  bool skipUnlessCurrentSector = false;
  bool skipUnlessPackageLoaded = false;
  bool alwaysVisible = false;
  int32_t actionCount = 0;           // entries in actions
  const WorldScriptWriter* actions = nullptr;  // the entries, each with its parameters
  bool hasAttachment = false;
  WorldNodeAttachment attachment;
};

class WorldScriptWriter {
 public:
  WorldScriptWriter& integer(int32_t value, int tag = -1);
  WorldScriptWriter& hex8(uint32_t value);
  WorldScriptWriter& real(float value);
  /// A string value: plain in text when it has no blank, quote or control byte (else quoted); tag 7 in binary.
  WorldScriptWriter& token(const std::string& text);
  /// Always quoted in text; tag 7 in binary.
  WorldScriptWriter& quoted(const std::string& text);
  /// Plain bytes in both encodings, followed by a blank in binary.
  WorldScriptWriter& keyword(const std::string& text);
  /// A "#" comment line in text; nothing in binary.
  WorldScriptWriter& comment(const std::string& text);
  /// A line break in text; nothing in binary.
  WorldScriptWriter& newline();

  /// An entity-class record's head: name, mode, node-class CRC, signature and the value count that follows.
  WorldScriptWriter& entityClass(const std::string& name, int32_t mode, uint32_t nodeClassCrc, uint32_t signature,
                                 int32_t valueCount);
  /// "<noentclass>".
  WorldScriptWriter& noEntityClass();
  /// An action-list entry up to its signature (the caller writes the parameters); version 123 and later.
  WorldScriptWriter& actionEntry(const WorldActionEntry& entry);

  /// A node's own record in file order.
  WorldScriptWriter& node(const WorldNodeRecord& record);
  /// Another writer's values.
  WorldScriptWriter& append(const WorldScriptWriter& other);

  /// The script as text (its first byte is "#": text scripts begin with a comment).
  std::vector<uint8_t> text() const;
  /// The script as tagged binary.
  std::vector<uint8_t> binary() const;

  std::vector<WorldValue> values;
};

/// A verb's key: the engine's name CRC of the name without blanks, A-Z folded to lower case.
uint32_t worldVerbKey(const std::string& name);

/// Reads a text script into values, kinds by spelling: "0x" and 8 hex digits a hex word, a number with a
/// decimal point or exponent a float, digits (optionally signed) an integer, a quoted string a string, any
/// other token a token; comments are dropped. False with error when a quoted string is not closed.
bool parseWorldText(const std::string& text, WorldScriptWriter* out, std::string* error);

}  // namespace tools
