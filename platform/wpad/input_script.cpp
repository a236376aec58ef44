/*
 * Turns the text of an input script into a timeline of port readings and console events, and looks
 * that timeline up by read pass. Text is cut into lines and words, and each line is applied to one
 * running state, which is copied into the block of the latest "frame" line. A block therefore
 * holds complete readings, so a lookup needs a single binary search and no replay of earlier
 * lines. The searches rely on the frame numbers rising strictly, which the parser enforces. The
 * first bad line ends the parse with a message, and the caller's script is left untouched.
 */
#include "platform/wpad/input_script.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dvd/dvd.h"
#include "platform/kpad/kpad.h"

namespace {

struct ButtonName {
  const char* name;
  uint32_t bit;
};
constexpr ButtonName kButtons[] = {
    {"LEFT", KPAD_BUTTON_LEFT}, {"RIGHT", KPAD_BUTTON_RIGHT}, {"UP", KPAD_BUTTON_UP},
    {"DOWN", KPAD_BUTTON_DOWN}, {"A", KPAD_BUTTON_A},         {"B", KPAD_BUTTON_B},
    {"1", KPAD_BUTTON_1},       {"2", KPAD_BUTTON_2},         {"PLUS", KPAD_BUTTON_PLUS},
    {"MINUS", KPAD_BUTTON_MINUS}, {"HOME", KPAD_BUTTON_HOME}, {"Z", KPAD_BUTTON_Z},
    {"C", KPAD_BUTTON_C},
};

struct KindName {
  const char* name;
  HostRemoteKind kind;
};
constexpr KindName kKinds[] = {
    {"none", HostRemoteKind::none},       {"remote", HostRemoteKind::remote}, {"nunchuk", HostRemoteKind::nunchuk},
    {"classic", HostRemoteKind::classic}, {"busy", HostRemoteKind::busy},
};

// Both "ready" here and a reset event carry DVD_STATE_END; the event's kind tells them apart.
struct DriveName {
  const char* name;
  int32_t status;
};
constexpr DriveName kDriveStates[] = {
    {"ready", DVD_STATE_END},          {"cover-open", DVD_STATE_COVER_OPEN}, {"no-disk", DVD_STATE_NO_DISK},
    {"wrong-disk", DVD_STATE_WRONG_DISK}, {"retry", DVD_STATE_RETRY},     {"fatal-error", DVD_STATE_FATAL_ERROR},
};

// Splits on spaces and tabs, so runs of blanks make no empty words: "port  0 type" gives three
// words, and a blank line gives none.
std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Trailing blanks leave i and j both at the end of the line, and that empty piece is not a
    // word.
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// A word of the script as a message shows it: quoted, and cut when it is long (a whole line of junk
// would otherwise fill the message).
std::string quoted(const std::string& word) {
  constexpr size_t kShown = 40;
  // The closing quote comes before the dots, so a cut word is not mistaken for one that really
  // ends in dots.
  return "\"" + (word.size() > kShown ? word.substr(0, kShown) + "\"..." : word + "\"");
}

bool parseFloat(const std::string& word, float lo, float hi, float& out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(word.c_str(), &end);
  // The whole word must be used up, so "0.5x" is refused. strtof also accepts "nan", and a NaN
  // passes both range comparisons, hence the separate finite check.
  if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool parseInt(const std::string& word, long lo, long hi, long& out) {
  // strtol would skip leading blanks and accept a sign; asking for a digit first refuses "+3" and
  // "-0". An empty word must be caught before word[0] is looked at.
  if (word.empty() || !(word[0] >= '0' && word[0] <= '9')) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || end != word.c_str() + word.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Parses one line into the running state; returns an empty string or the complaint.
std::string parseLine(const std::vector<std::string>& w, bool inFrame,
                      std::array<HostRemoteReading, HOST_REMOTE_PORTS>& state, long& frame, bool& newFrame,
                      std::vector<HostInputScriptEvent>& events) {
  // The caller passes at least one word, having skipped blank lines. A reading changes state in
  // place, an event goes to events, and a "frame" line only sets frame and newFrame; the caller
  // stores the results.
  newFrame = false;
  if (w[0] == "frame") {
    if (w.size() != 2) return "\"frame\" takes one number";
    long n = 0;
    if (!parseInt(w[1], 0, INT_MAX, n)) return "bad frame number " + quoted(w[1]);
    // The order is checked only once a block exists, so a script may open with "frame 0" although
    // the running number also starts at 0. After "frame 30", a second "frame 30" is refused.
    if (inFrame && n <= frame) return "frame " + std::to_string(n) + " does not come after frame " + std::to_string(frame);
    frame = n;
    newFrame = true;
    return "";
  }
  // Unknown words are sorted out before the test for a first frame, so a misspelt statement at the
  // top is reported as unknown and not as misplaced.
  if (w[0] != "port" && w[0] != "console" && w[0] != "drive") return "unknown statement " + quoted(w[0]);
  if (!inFrame) return "\"" + w[0] + "\" before the first \"frame\"";
  if (w[0] == "console") {
    if (w.size() != 2 || w[1] != "reset") return "\"console\" takes the word reset";
    events.push_back({HostInputScriptEvent::reset, DVD_STATE_END});
    return "";
  }
  if (w[0] == "drive") {
    if (w.size() != 2) return "\"drive\" takes one state";
    for (const DriveName& d : kDriveStates)
      if (w[1] == d.name) {
        events.push_back({HostInputScriptEvent::drive, d.status});
        return "";
      }
    return "unknown drive state " + quoted(w[1]);
  }
  if (w.size() < 3) return "\"port\" needs a port number and a reading";
  long port = 0;
  if (!parseInt(w[1], 0, HOST_REMOTE_PORTS - 1, port)) return "bad port " + quoted(w[1]) + " (0 to 3)";
  HostRemoteReading& r = state[static_cast<size_t>(port)];
  const std::string& what = w[2];
  // Words after the reading's name: "port 0 stick 0 1" has five words, so args is 2 and the values
  // are w[3] and w[4].
  const size_t args = w.size() - 3;
  if (what == "type") {
    if (args != 1) return "\"type\" takes one word";
    for (const KindName& k : kKinds)
      if (w[3] == k.name) {
        r.kind = k.kind;
        return "";
      }
    return "unknown type " + quoted(w[3]);
  }
  if (what == "buttons") {
    if (args == 0) return "\"buttons\" needs button names or none";
    // "none" counts only as the single word; in "none A" it is looked up as a button and refused.
    if (args == 1 && w[3] == "none") {
      r.buttons = 0;
      return "";
    }
    // Collected apart from the reading and stored at the end, so the line replaces the whole set.
    // A name given twice sets the same bit again and does no harm.
    uint32_t bits = 0;
    for (size_t i = 3; i < w.size(); ++i) {
      bool found = false;
      for (const ButtonName& b : kButtons)
        if (w[i] == b.name) {
          bits |= b.bit;
          found = true;
        }
      if (!found) return "unknown button " + quoted(w[i]);
    }
    r.buttons = bits;
    return "";
  }
  if (what == "stick") {
    if (args != 2) return "\"stick\" takes two numbers";
    float x = 0, y = 0;
    if (!parseFloat(w[3], -1.0f, 1.0f, x) || !parseFloat(w[4], -1.0f, 1.0f, y))
      return "stick values must be numbers from -1 to 1";
    r.stickX = x;
    r.stickY = y;
    return "";
  }
  if (what == "accel" || what == "nunchuk-accel") {
    if (args != 3) return "\"" + what + "\" takes three numbers";
    float v[3];
    for (int i = 0; i < 3; ++i)
      if (!parseFloat(w[3 + static_cast<size_t>(i)], -8.0f, 8.0f, v[i]))
        return "accelerations must be numbers from -8 to 8";
    if (what == "accel") {
      r.accX = v[0];
      r.accY = v[1];
      r.accZ = v[2];
    } else {
      r.nunAccX = v[0];
      r.nunAccY = v[1];
      r.nunAccZ = v[2];
    }
    return "";
  }
  if (what == "pointer") {
    if (args == 1 && w[3] == "off") {
      // Only the flag changes; the position stays in the reading until another "pointer" line
      // gives a new one.
      r.pointerValid = false;
      return "";
    }
    if (args != 2) return "\"pointer\" takes two numbers or off";
    float x = 0, y = 0;
    if (!parseFloat(w[3], -1.0f, 1.0f, x) || !parseFloat(w[4], -1.0f, 1.0f, y))
      return "pointer values must be numbers from -1 to 1";
    r.pointerX = x;
    r.pointerY = y;
    r.pointerValid = true;
    return "";
  }
  if (what == "distance") {
    if (args != 1) return "\"distance\" takes one number";
    float d = 0;
    if (!parseFloat(w[3], 0.0f, 10.0f, d)) return "the distance must be a number from 0 to 10";
    r.distance = d;
    return "";
  }
  return "unknown reading " + quoted(what);
}

}  // namespace

bool hostParseInputScript(const std::string& text, const std::string& name, HostInputScript& out,
                          std::string& error) {
  HostInputScript script;
  // Never cleared between blocks, which is how readings carry over: with A held from frame 10 and
  // only the stick changed at frame 20, the block of frame 20 still holds A.
  std::array<HostRemoteReading, HOST_REMOTE_PORTS> state{};
  bool inFrame = false;
  long frame = 0;
  size_t lineNo = 0;
  // An editor's UTF-8 byte-order mark opens the file, not its first word.
  size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a newline still counts. pos then lands one past the end of the text,
    // which the loop condition accepts as finished.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Lines ending in CR LF lose the CR here; left in, it would be refused below as a control
    // character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t hash = line.find('#');
    // The comment is cut before the control character check, so that check covers only the part
    // that is parsed. Bytes of 0x80 and above pass it, being compared as unsigned.
    if (hash != std::string::npos) line.resize(hash);
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
        error = name + " line " + std::to_string(lineNo) + ": control character in the line";
        return false;
      }
    const std::vector<std::string> words = splitWords(line);
    if (words.empty()) continue;
    bool newFrame = false;
    std::vector<HostInputScriptEvent> events;
    const std::string complaint = parseLine(words, inFrame, state, frame, newFrame, events);
    if (!complaint.empty()) {
      error = name + " line " + std::to_string(lineNo) + ": " + complaint;
      return false;
    }
    if (newFrame) {
      inFrame = true;
      // The three lists grow together, so one index serves all of them. The new block starts with
      // the readings so far and no events.
      script.frames.push_back(static_cast<int>(frame));
      script.states.push_back(state);
      script.events.emplace_back();
    } else {
      // back() is valid here because parseLine refuses readings and events until a frame line has
      // made a block.
      script.states.back() = state;
      script.events.back().insert(script.events.back().end(), events.begin(), events.end());
    }
  }
  out = std::move(script);
  return true;
}

std::array<HostRemoteReading, HOST_REMOTE_PORTS> hostInputScriptAt(const HostInputScript& script, int pass) {
  // Finds the first block after the pass and steps back one. With blocks at 0, 30 and 60, pass 45
  // finds 60 and uses 30; pass 30 also uses 30. If no block has started yet, the default readings
  // are returned.
  const auto after = std::upper_bound(script.frames.begin(), script.frames.end(), pass);
  if (after == script.frames.begin()) return {};
  return script.states[static_cast<size_t>(after - script.frames.begin() - 1)];
}

const std::vector<HostInputScriptEvent>* hostInputScriptEventsAt(const HostInputScript& script, int pass) {
  // Looks for the exact pass, since events must not repeat on the passes that follow. The pointer
  // refers into script, so it lasts only while that script is unchanged; a block without events
  // gives an empty list, not null.
  const auto at = std::lower_bound(script.frames.begin(), script.frames.end(), pass);
  if (at == script.frames.end() || *at != pass) return nullptr;
  return &script.events[static_cast<size_t>(at - script.frames.begin())];
}

bool hostReadInputScriptFile(const std::string& path, std::string& text, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot open the input script";
    return false;
  }
  text.clear();
  char buffer[4096];
  size_t n = 0;
  constexpr size_t kLimit = 64u << 20;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    text.append(buffer, n);
    // Tested after each piece is added, so a file of exactly 64 MB passes and at most one buffer
    // is held beyond the limit.
    if (text.size() > kLimit) {
      std::fclose(f);
      error = path + ": input script larger than 64 MB";
      return false;
    }
  }
  // A directory opens, then fails its first read: it is no script, not an empty one.
  const bool failed = std::ferror(f) != 0;
  // Saved before fclose, which may change errno.
  const int why = errno;
  std::fclose(f);
  if (failed) {
    error = path + ": the input script cannot be read (" + std::strerror(why) + ")";
    return false;
  }
  return true;
}

bool hostCheckInputScript(const std::string& path, std::string& error) {
  std::string text;
  HostInputScript parsed;
  // A failed read skips the parse, so its message survives. The parsed script is thrown away, as
  // only the verdict is wanted.
  return hostReadInputScriptFile(path, text, error) && hostParseInputScript(text, path, parsed, error);
}
