/*
 * Builds a world script as one flat list of typed values and writes that list as readable text or
 * as tagged binary. The record methods break their structures down into calls of integer, hex8,
 * real and token, which append to the list. Field names are not stored, so the order of these
 * calls and the conditions for optional fields are the format itself. text and binary only read
 * the list, so both can be produced from the same writer. parseWorldText goes the other way and
 * fills a writer from text.
 */
#include "tools/world_writer.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/name_crc.h"

namespace tools {

namespace {
// The kind decides which of the value's other fields text and binary look at.
WorldValue make(WorldValue::Kind kind) {
  WorldValue v;
  v.kind = kind;
  return v;
}

// A bare token must not be empty, start like a comment or a string, or contain a separator. The
// signed comparison puts bytes from 0x80 up below 0x20, so they force quotes too.
bool needsQuotes(const std::string& text) {
  if (text.empty() || text[0] == '#' || text[0] == '"') return true;
  for (unsigned char c : text)
    if (static_cast<signed char>(c) <= 0x20) return true;
  return false;
}

// Only the quote character gets a backslash. Other backslashes are written as they are, and
// parseWorldText removes one only in front of a quote.
std::string quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string floatText(float value) {
  char buffer[48];
  // Nine significant digits are enough to get the same float back.
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  std::string s = buffer;
  // A whole number needs a point to remain a float when parsed: 5 is written as 5.0. The letters
  // in the search cover exponents, inf and nan, which get no suffix.
  if (s.find_first_of(".eEni") == std::string::npos) s += ".0";
  return s;
}

// Picks the narrowest form, signed before unsigned: 100 gives 0, 200 gives 1, -200 gives 2, 40000
// gives 3 and 70000 gives 4.
int integerTag(int32_t v) {
  if (v >= -128 && v <= 127) return 0;
  if (v >= 0 && v <= 255) return 1;
  if (v >= -32768 && v <= 32767) return 2;
  if (v >= 0 && v <= 65535) return 3;
  return 4;
}

void put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

// Must use the same limit as needsQuotes, or a token written bare could be split when it is read.
bool isSpace(unsigned char c) { return static_cast<signed char>(c) <= 0x20; }

// The word the reader makes of a hex token: characters 2 to 9, a digit its value, anything else its code - 0x57.
uint32_t hexWord(const std::string& token) {
  uint32_t v = 0;
  for (size_t i = 2; i < 10 && i < token.size(); ++i) {
    uint32_t c = static_cast<unsigned char>(token[i]);
    // A lower-case a is 0x61 - 0x57 = 10. Upper case does not give its usual value: 0x0000000A
    // wraps round to 0xFFFFFFEA. text prints lower case, so its words come back unchanged.
    v = v * 16u + (c >= '0' && c <= '9' ? c - '0' : c - 0x57u);
  }
  return v;
}

bool isInteger(const std::string& s) {
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  // A sign without digits is not a number and stays a token.
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

bool isFloat(const std::string& s) {
  // A point or an exponent is required, which keeps plain words such as inf and nan from becoming
  // numbers.
  if (s.find_first_of(".eE") == std::string::npos) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  // The whole token has to be consumed, so 1.5x remains a token.
  return end && *end == 0 && end != s.c_str();
}

// Exactly eight digits are needed; shorter forms such as 0x1F are read as tokens.
bool isHex8(const std::string& s) {
  if (s.size() != 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
  for (size_t i = 2; i < 10; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}
}  // namespace

// A tag from 0 to 4 fixes the width that binary writes; any other value lets binary choose the
// narrowest. The text form does not show the tag.
WorldScriptWriter& WorldScriptWriter::integer(int32_t value, int tag) {
  WorldValue v = make(WorldValue::Int);
  v.integer = value;
  v.tag = tag;
  values.push_back(v);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::hex8(uint32_t value) {
  WorldValue v = make(WorldValue::Hex8);
  v.word = value;
  values.push_back(v);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::real(float value) {
  WorldValue v = make(WorldValue::Float);
  v.real = value;
  values.push_back(v);
  return *this;
}

// Quotes are added in text only where needed, whereas quoted asks for them in every case. In
// binary the two are the same.
WorldScriptWriter& WorldScriptWriter::token(const std::string& text) {
  WorldValue v = make(WorldValue::Token);
  v.text = text;
  values.push_back(v);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::quoted(const std::string& text) {
  WorldValue v = make(WorldValue::Quoted);
  v.text = text;
  values.push_back(v);
  return *this;
}

// Differs from a token in binary, where it is written as raw letters and a space, without tag or
// end mark. In text it is never quoted.
WorldScriptWriter& WorldScriptWriter::keyword(const std::string& text) {
  WorldValue v = make(WorldValue::Keyword);
  v.text = text;
  values.push_back(v);
  return *this;
}

// Comments and line breaks exist only in the text form; binary skips them.
WorldScriptWriter& WorldScriptWriter::comment(const std::string& text) {
  WorldValue v = make(WorldValue::Comment);
  v.text = text;
  values.push_back(v);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::newline() {
  values.push_back(make(WorldValue::Newline));
  return *this;
}

// valueCount is taken as given. The values themselves are not added here, so they have to follow
// and match it.
WorldScriptWriter& WorldScriptWriter::entityClass(const std::string& name, int32_t mode, uint32_t nodeClassCrc,
                                                  uint32_t signature, int32_t valueCount) {
  return token(name).integer(mode).hex8(nodeClassCrc).hex8(signature).integer(valueCount);
}

// This single token stands in place of the five values that entityClass writes.
WorldScriptWriter& WorldScriptWriter::noEntityClass() { return token("<noentclass>"); }

WorldScriptWriter& WorldScriptWriter::actionEntry(const WorldActionEntry& e) {
  hex8(e.key);
  integer(e.delayInTicks).integer(static_cast<int32_t>(e.delay));
  integer(e.intervalInTicks).integer(static_cast<int32_t>(e.interval));
  integer(e.repeatCount).integer(e.forever).integer(e.blocking);
  // The count written is one more than parameterCount, so 2 parameters give 3. The parameters are
  // not written here and have to be appended by the caller.
  return integer(e.parameterCount + 1).hex8(e.signature);
}

WorldScriptWriter& WorldScriptWriter::append(const WorldScriptWriter& other) {
  values.insert(values.end(), other.values.begin(), other.values.end());
  return *this;
}

namespace {
// Scale comes before rotation. A node's own placement and its attachment offset share this order.
void placement(WorldScriptWriter* w, const WorldPlacement& p) {
  for (float f : p.position) w->real(f);
  for (float f : p.scale) w->real(f);
  for (float f : p.rotation) w->real(f);
}
}  // namespace

WorldScriptWriter& WorldScriptWriter::node(const WorldNodeRecord& r) {
  integer(r.transformKind);
  // Kind 1 is followed by a placement and kind 2 by a spline position; any other kind adds
  // nothing. The reader can tell how many values follow only from the kind just written.
  if (r.transformKind == 1) placement(this, r.placement);
  if (r.transformKind == 2) hex8(r.splineCrc).real(r.splineDistance);
  integer(r.boundsGiven);
  for (float f : r.boundsMin) real(f);
  for (float f : r.boundsMax) real(f);
  integer(r.enabled).integer(r.shown).integer(r.isStatic).integer(r.runActionList);
  hex8(r.fileFlags);
  integer(r.timerRuns).real(r.timer).integer(r.counter);
  integer(r.portalChecking).hex8(r.secondRoomCrc);
  integer(r.skipUnlessVisible).integer(r.skipUnlessRoomSeen).integer(r.skipUnlessSectorInView);
  integer(r.skipUnlessCurrentRoom).integer(r.skipUnlessCurrentSector).integer(r.skipUnlessPackageLoaded);
  integer(r.alwaysVisible);
  integer(r.actionCount);
  // The count is written as given and not compared with the list, so the caller has to keep the
  // two in step.
  if (r.actionCount > 0 && r.actions) append(*r.actions);
  integer(r.hasAttachment);
  if (r.hasAttachment) {
    const WorldNodeAttachment& a = r.attachment;
    token(a.target).token(a.subNode);
    integer(a.copyPosition).integer(a.copyRotation).integer(a.copyScale).integer(a.hasOffset);
    if (a.hasOffset) placement(this, a.offset);
  }
  return *this;
}

WorldScriptWriter& WorldScriptWriter::advanced(const WorldAdvancedRecord& r) {
  // All four pairs are written, including those of layers marked as not present.
  for (int i = 0; i < 4; ++i) integer(r.layerPresent[i]).integer(r.layers[i]);
  hex8(r.lightingMask).hex8(r.viewportMask).integer(r.hasDistanceLimit).real(r.distance);
  if (r.renderState) {
    classRecord(*r.renderState);
  } else {
    noEntityClass();
  }
  return integer(r.onlyInCurrentRoom);
}

// Writes an operator and its operands depth first, calling itself for nested operators.
WorldScriptWriter& WorldScriptWriter::expressionOperator(const WorldExpressionOperator& op) {
  integer(op.kind);
  if (op.kind >= 4 && op.kind <= 6) integer(op.n);
  // A negative operandCount means the number of operands in the list; zero or more is written as
  // it stands.
  integer(op.trigger).integer(op.operandCount >= 0 ? op.operandCount : static_cast<int32_t>(op.operands.size()));
  for (const WorldExpressionOperand& o : op.operands) {
    integer(o.type);
    if (o.type == 0) {
      hex8(o.key).integer(o.tokenCount).hex8(o.signature);
      if (o.parameters) append(*o.parameters);
    } else if (o.type == 2) {
      // An operand of this type without a nested operator gets a default one, so that the values
      // expected here are present.
      expressionOperator(o.nested.empty() ? WorldExpressionOperator{} : o.nested[0]);
    } else {
      // Other operand types consist of the type alone; the jump leaves out the trigger as well.
      continue;
    }
    integer(o.trigger);
  }
  return *this;
}

WorldScriptWriter& WorldScriptWriter::condition(const WorldConditionRecord& r, int32_t version) {
  integer(r.evaluationPass).integer(r.priority).integer(r.pollingMode);
  if (r.pollingMode == 1 || r.pollingMode == 2) integer(r.pollingInterval);
  integer(r.repeatMode);
  if (r.repeatMode == 2) integer(r.repeatCount).integer(r.rearmUnit).integer(r.rearmDelay).integer(r.restartWhenDone);
  // Versions below 123 have one more integer at this place. Leaving it out would shift everything
  // after it.
  if (version < 123) integer(0);
  expressionOperator(r.expression);
  integer(r.trueCount);
  if (r.trueList) append(*r.trueList);
  integer(r.falseCount);
  if (r.falseList) append(*r.falseList);
  integer(static_cast<int32_t>(r.prerequisites.size()));
  // Each prerequisite is a pair of checksum and state, and their number is taken from the list
  // itself.
  for (const auto& [crc, state] : r.prerequisites) hex8(crc).integer(state);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::classRecord(const WorldClassRecord& r) {
  // An empty name means no class; mode, checksums and values are then ignored.
  if (r.name.empty()) return noEntityClass();
  entityClass(r.name, r.mode, r.nodeClassCrc, r.signature, r.valueCount);
  return append(r.values);
}

WorldScriptWriter& WorldScriptWriter::header(const WorldHeader& h) {
  // dataSize is not worked out here; the caller supplies it.
  return integer(h.version).token(h.unused).integer(h.format).integer(h.dataSize);
}

WorldScriptWriter& WorldScriptWriter::worldBlock(const WorldBlock& b) {
  keyword("world");
  integer(b.ownHeapPool).integer(b.sectorPackageOption).integer(b.perSectorPackages).integer(b.packageKeep);
  integer(b.globalGroupKind).integer(b.sectorGroupKind).token(b.globalGroupName).token(b.sectorGroupName);
  integer(b.sectorGroupBlocks).integer(b.globalGroupSizeKB).integer(b.sectorGroupSizeKB);
  integer(b.spriteScratchQuads).integer(b.spriteRecords).integer(b.spriteBatchRecords).real(b.stored);
  integer(b.vertices2D).integer(b.vertices3D).integer(b.rigLights).token(b.extraPackage);
  integer(b.audioGroup);
  if (b.audioGroup) {
    integer(b.ownAudioGroup);
    // A group of its own is described by its block count and size, otherwise only by a name.
    // Without an audio group neither is written.
    if (b.ownAudioGroup) {
      integer(b.audioBlocks).integer(b.audioSizeKB);
    } else {
      token(b.audioGroupName);
    }
  }
  integer(static_cast<int32_t>(b.callbacks.size()));
  // The number of callbacks comes from the list, but each entryCount comes from the caller and has
  // to match its entries.
  for (const WorldRenderCallback& c : b.callbacks) integer(c.layer).integer(c.after).integer(c.entryCount).append(c.entries);
  for (float f : b.vectors) real(f);
  // The sectors themselves are not written here; sectorBlock has to be called once for each one
  // counted.
  return integer(b.sectorCount).newline();
}

WorldScriptWriter& WorldScriptWriter::sectorBlock(const WorldSectorBlock& b) {
  keyword("sector").token(b.name).classRecord(b.entityClass).token(b.className);
  for (int32_t c : b.ambient) integer(c);
  integer(b.hasAmbient).integer(b.fogOn);
  for (int32_t c : b.fogColour) integer(c);
  real(b.fogNear).real(b.fogFar).real(b.changeTime).integer(b.ownDisplay);
  for (int32_t c : b.flip) integer(c);
  integer(b.enabled).integer(b.visible).integer(b.packageNeeded).integer(b.alwaysLoaded);
  integer(b.visibilityOption1).integer(b.visibilityOption2).integer(b.needsPackage).integer(b.packageOption);
  integer(b.usesReservedGroup).integer(b.ownReservedGroup);
  if (b.ownReservedGroup) hex8(b.reservedGroup);
  for (float f : b.vectors) real(f);
  integer(static_cast<int32_t>(b.batches.size()));
  for (const WorldSpriteBatch& batch : b.batches) {
    integer(static_cast<int32_t>(batch.sprites.size())).hex8(batch.texture);
    // The location follows only a texture checksum other than zero.
    if (batch.texture) integer(batch.deployLocation);
    integer(batch.blendMode);
    for (const WorldSprite& s : batch.sprites) {
      for (float f : s.position) real(f);
      real(s.width).real(s.height).real(s.angle);
      for (int32_t f : s.frame) integer(f);
      for (int32_t c : s.colour) integer(c);
      real(s.parameter).hex8(s.key);
    }
  }
  newline();
  // The sector's top-level nodes come last and bring their own count.
  return nodeList(b.nodes);
}

// Only the letters A to Z are lowered, so Gate and gate give the same checksum. An empty name
// gives 0 without being hashed, which the records use for a reference that is not set.
uint32_t worldNameCrc(const std::string& name) {
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return name.empty() ? 0u : nameCrc(lower);
}

WorldScriptWriter& WorldScriptWriter::portal(const WorldPortalRecord& r) {
  for (float f : r.viewArea) real(f);
  for (float f : r.lineArea) real(f);
  integer(r.axis);
  integer(r.transparentFront).integer(r.transparentBack).integer(r.passableFront).integer(r.passableBack);
  // The chain flags are stored inverted: chainBack set is written as 0.
  hex8(worldNameCrc(r.backRoom)).integer(r.chainBack ? 0 : 1);
  hex8(worldNameCrc(r.frontRoom)).integer(r.chainFront ? 0 : 1);
  integer(r.passing);
  if (r.passing) hex8(worldNameCrc(r.destination));
  integer(r.stopAfter);
  real(r.closeDistance).real(r.fadeDistance);
  // The fill colour is present only with a fade distance above zero, so the reader has to test the
  // same value.
  if (r.fadeDistance > 0.0f)
    for (int32_t c : r.fill) integer(c);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::room(const WorldRoomRecord& r) {
  for (int32_t c : r.ambient) integer(c);
  integer(r.ambientSet).integer(r.fogOn);
  for (int32_t c : r.fog) integer(c);
  real(r.fogNear).real(r.fogFar).real(r.changeTime);
  integer(r.ownDisplay);
  for (int32_t c : r.flip) integer(c);
  // This constant holds a place in the fixed order of the values and cannot be dropped.
  integer(0);
  integer(static_cast<int32_t>(r.portals.size()));
  for (const std::string& p : r.portals) hex8(worldNameCrc(p));
  hex8(worldNameCrc(r.simulationParent));
  integer(static_cast<int32_t>(r.requiredSectors.size()));
  for (const std::string& s : r.requiredSectors) hex8(worldNameCrc(s));
  integer(r.entryCount);
  if (r.entryCount > 0) append(r.entries);
  integer(r.exitCount);
  if (r.exitCount > 0) append(r.exits);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::camera(const WorldCameraRecord& r) {
  return real(r.fov).real(r.nearClip).real(r.farClip);
}

WorldScriptWriter& WorldScriptWriter::effect(const WorldEffectRecord& r) {
  return integer(r.noLifetime).integer(r.repeat).integer(r.deleteWhenFinished).real(r.lifetime).real(r.startTime)
      .real(r.restartDelay);
}

// Children are written directly after their parent and before its next sibling. A with child B,
// followed by C, gives 2, A, 1, 1, B, 0, C, 0: each list opens with its count, and each node ends
// with a flag telling whether a list follows.
WorldScriptWriter& WorldScriptWriter::nodeList(const std::vector<WorldNode>& nodes) {
  integer(static_cast<int32_t>(nodes.size())).newline();
  for (const WorldNode& n : nodes) {
    token(n.keyword).token(n.name).classRecord(n.entityClass).token(n.className);
    // A dummy node has neither a record nor values of its own; whatever they hold is ignored.
    if (n.keyword != "dummy") node(n.record).append(n.own);
    integer(n.children.empty() ? 0 : 1).newline();
    if (!n.children.empty()) nodeList(n.children);
  }
  return *this;
}

std::vector<uint8_t> WorldScriptWriter::text() const {
  std::string out;
  // The text thus opens with a comment line in every case, either the caller's or this one.
  if (values.empty() || values[0].kind != WorldValue::Comment) out = "# world script\n";
  bool lineStart = true;
  for (const WorldValue& v : values) {
    std::string piece;
    switch (v.kind) {
      case WorldValue::Int: piece = std::to_string(v.integer); break;
      case WorldValue::Hex8: {
        char buffer[16];
        // The eight digits with leading zeros are what isHex8 requires; fewer would be read back
        // as a token.
        std::snprintf(buffer, sizeof buffer, "0x%.8x", v.word);
        piece = buffer;
        break;
      }
      case WorldValue::Float: piece = floatText(v.real); break;
      case WorldValue::Token: piece = needsQuotes(v.text) ? quote(v.text) : v.text; break;
      case WorldValue::Quoted: piece = quote(v.text); break;
      case WorldValue::Keyword: piece = v.text; break;
      case WorldValue::Comment:
        // A comment runs to the end of its line, so it starts on a new one and closes it itself.
        if (!lineStart) out += '\n';
        out += "# " + v.text + "\n";
        lineStart = true;
        continue;
      case WorldValue::Newline:
        out += '\n';
        lineStart = true;
        continue;
    }
    if (!lineStart) out += ' ';
    out += piece;
    lineStart = false;
  }
  out += '\n';
  return std::vector<uint8_t>(out.begin(), out.end());
}

// Nothing separates the values: the tag tells how long each one is. Integers use tags 0 to 4,
// checksums 5, floats 6 and strings 7.
std::vector<uint8_t> WorldScriptWriter::binary() const {
  std::vector<uint8_t> out;
  for (const WorldValue& v : values) {
    switch (v.kind) {
      case WorldValue::Int: {
        // With no fixed tag, 200 becomes 01 C8 and 300 becomes 02 01 2C. A fixed tag is followed
        // even if the number needs more room, in which case only the low bytes are kept.
        int tag = v.tag >= 0 && v.tag <= 4 ? v.tag : integerTag(v.integer);
        out.push_back(static_cast<uint8_t>(tag));
        uint32_t u = static_cast<uint32_t>(v.integer);
        if (tag <= 1) {
          out.push_back(static_cast<uint8_t>(u));
        } else if (tag <= 3) {
          out.push_back(static_cast<uint8_t>(u >> 8));
          out.push_back(static_cast<uint8_t>(u));
        } else {
          put32(&out, u);
        }
        break;
      }
      case WorldValue::Hex8:
        out.push_back(5);
        put32(&out, v.word);
        break;
      case WorldValue::Float: {
        uint32_t bits;
        // Copies the bit pattern, so that the float can be written high byte first like the other
        // words.
        std::memcpy(&bits, &v.real, 4);
        out.push_back(6);
        put32(&out, bits);
        break;
      }
      case WorldValue::Token:
      case WorldValue::Quoted:
        out.push_back(7);
        out.insert(out.end(), v.text.begin(), v.text.end());
        // The zero marks the end, so the text must not contain one.
        out.push_back(0);
        break;
      case WorldValue::Keyword:
        out.insert(out.end(), v.text.begin(), v.text.end());
        out.push_back(' ');
        break;
      case WorldValue::Comment:
      case WorldValue::Newline: break;
    }
  }
  return out;
}

// Spaces are removed and A to Z lowered before hashing, so "Set Timer" and "settimer" share a key.
// Unlike in worldNameCrc, an empty name is hashed too.
uint32_t worldVerbKey(const std::string& name) {
  std::string key;
  for (char c : name)
    if (c != ' ') key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return nameCrc(key);
}

// Values are appended to what out already holds, and those read before an error stay there. error
// must point to a string, since it is written without a test. Comments and line breaks are not
// kept, and a bare word becomes a token even if it was written as a keyword.
bool parseWorldText(const std::string& text, WorldScriptWriter* out, std::string* error) {
  size_t i = 0;
  const size_t n = text.size();
  int line = 1;
  while (true) {
    while (i < n && isSpace(static_cast<unsigned char>(text[i]))) {
      if (text[i] == '\n') ++line;
      ++i;
    }
    if (i >= n) return true;
    if (text[i] == '#') {
      while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
      continue;
    }
    if (text[i] == '"') {
      std::string s;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = text[i];
        if (c == '\\' && i + 1 < n && text[i + 1] == '"') {
          s += '"';
          i += 2;
        } else if (c == '"') {
          ++i;
          closed = true;
          break;
        } else if (static_cast<signed char>(c) < 0x20) {
          // A line break inside quotes ends the scan, so the message names the line on which the
          // string began.
          break;
        } else {
          s += c;
          ++i;
        }
      }
      if (!closed) {
        *error = "line " + std::to_string(line) + ": quoted string not closed";
        return false;
      }
      out->quoted(s);
      continue;
    }
    size_t start = i;
    while (i < n && !isSpace(static_cast<unsigned char>(text[i]))) ++i;
    std::string s = text.substr(start, i - start);
    // The hex test has to come before the float test: 0x0000000e contains an e, and strtod accepts
    // hex, so it would otherwise turn into 14.0.
    if (isHex8(s)) {
      out->hex8(hexWord(s));
    } else if (isInteger(s)) {
      out->integer(static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10)));
    } else if (isFloat(s)) {
      out->real(static_cast<float>(std::strtod(s.c_str(), nullptr)));
    } else {
      out->token(s);
    }
  }
}

}  // namespace tools
