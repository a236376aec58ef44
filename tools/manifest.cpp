/*
 * Reads a line-based text manifest and turns it into package bytes, and reads such packages back
 * to list or unpack them. Each manifest line either changes a package setting or names an entry,
 * whose source is loaded and converted at once, so the recipe ends up holding finished data.
 * Source paths are resolved against the manifest's own folder. Failures travel as a false return
 * plus a message, mostly "path:line: reason", and the first one stops the run. Packing writes its
 * output only after everything has been built; unpacking starts from the bounds-checked listing
 * that the package reader makes.
 */
#include "tools/manifest.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "kernel/bereader.h"
#include "tools/astr_writer.h"
#include "tools/cmes_writer.h"
#include "tools/font_writer.h"
#include "tools/model_import.h"
#include "tools/name_crc.h"
#include "tools/png_reader.h"
#include "tools/samp_writer.h"
#include "tools/ltmx_writer.h"
#include "tools/set_writer.h"
#include "tools/simd_source.h"
#include "tools/subt_writer.h"
#include "tools/world_writer.h"
#include "world/CFWorldFileParser.h"

namespace tools {
namespace {

// Null until setActorImporter is called, and "actor" lines fail as long as it is. It is shared by
// every manifest read in the process.
ActorImporter actorImporter = nullptr;

namespace fs = std::filesystem;

// Carriage return counts as blank, so sources with CRLF line ends read the same as those with LF.
// A text of blanks alone gives an empty string.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool where(std::string* error, const std::string& path, int line, const std::string& why) {
  if (error) *error = path + ":" + std::to_string(line) + ": " + why;
  return false;
}

// Accepts a whole word as a number from 0 to `max` and leaves `out` alone on failure. Base 0 lets
// the prefix choose the base: "0x20" is 32, "010" is 8 and "10" is 10. `max` must itself fit 32
// bits, or the final cast would lose the top.
bool parseNumber(const std::string& text, uint64_t max, uint32_t* out) {
  if (text.empty()) return false;
  size_t used = 0;
  unsigned long long v;
  try {
    v = std::stoull(text, &used, 0);
  } catch (...) {
    return false;
  }
  // stoull stops quietly at the first foreign character, so "12k" is caught by comparing `used`
  // with the length. "-1" wraps to the largest 64-bit value and falls to the `max` test.
  if (used != text.size() || v > max) return false;
  *out = uint32_t(v);
  return true;
}

// "TEXR,SPLA" gives two tags. An empty piece between commas fails, and so does an empty text,
// which yields no tags; on failure the tags read so far stay in the list.
bool parseTags(const std::string& text, std::vector<uint32_t>* tags) {
  std::stringstream in(text);
  std::string tag;
  while (std::getline(in, tag, ',')) {
    if (tag.empty() || tag.size() > 4) return false;
    tags->push_back(fourCC(tag));
  }
  return !tags->empty();
}

// A code point below 0x10000 as UTF-8.
void appendUtf8(std::string* out, uint32_t c) {
  // The size of the code point picks one, two or three bytes; 0xE9 takes the middle case and
  // becomes C3 A9.
  if (c < 0x80) {
    *out += char(c);
  } else if (c < 0x800) {
    *out += char(0xC0 | (c >> 6)), *out += char(0x80 | (c & 0x3F));
  } else {
    *out += char(0xE0 | (c >> 12)), *out += char(0x80 | ((c >> 6) & 0x3F)), *out += char(0x80 | (c & 0x3F));
  }
}

// In string-table texts: \n, \t, \uXXXX (four hex digits, not a surrogate) and \ before any other character.
std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // find_first_not_of returns npos when hex digits run to the end of the text, and npos also
    // passes the ">= i + 6" test, so an escape may be the last thing in the string.
    if (s[i] == '\\' && i + 5 < s.size() && s[i + 1] == 'u' &&
        s.find_first_not_of("0123456789abcdefABCDEF", i + 2) >= i + 6) {
      const uint32_t c = uint32_t(std::stoul(s.substr(i + 2, 4), nullptr, 16));
      if (c < 0xD800 || c > 0xDFFF) {
        appendUtf8(&out, c);
        // Five here and one from the loop step skip the six characters of the escape.
        i += 5;
        continue;
      }
    }
    // A backslash that ends the text has nothing to escape and is kept as it is.
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Blank-separated words; a word in double quotes may hold blanks (a world named "Pause Menu World").
std::vector<std::string> splitWords(const std::string& line) {
  // A quote has meaning only where a word starts: a"b c" splits into a"b and c". A closing quote
  // ends its word at once even with no blank after it, and a pair of quotes with nothing between
  // gives an empty word.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      // An unclosed quote takes the rest of the line; `i` then passes the end and the loop stops.
      const size_t stop = end == std::string::npos ? line.size() : end;
      words.push_back(line.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

// splash NAME PATH: a splash screen, stored as a one-level RGBA8 texture under the splash tag.
bool splashEntry(const std::vector<std::string>& w, const fs::path& base, PackageEntrySpec* e, std::string* why) {
  // The comma expression stores the message and yields false, so the entry builders below can fail
  // in one statement. They give only the reason; readManifest adds the path and line.
  if (w.size() != 3) return (*why = "expected: splash NAME PATH", false);
  if (!textureFromPngs({(base / w[2]).string()}, texrFormatByName("RGBA8"), 1, {}, &e->data, why)) return false;
  e->tags = {fourCC("SPLA")};
  return true;
}

// texture NAME FORMAT MIPS PATH [PATH ...]: one frame per PNG.
bool textureEntry(const std::vector<std::string>& w, const fs::path& base, PackageEntrySpec* e, std::string* why) {
  // The frames follow the order of the paths on the line.
  if (w.size() < 5) return (*why = "expected: texture NAME FORMAT MIPS PATH [PATH ...]", false);
  const int format = texrFormatByName(w[2]);
  if (format < 0) return (*why = "unknown texture format " + w[2], false);
  uint32_t mips;
  // parseNumber only has an upper limit, so zero is ruled out separately.
  if (!parseNumber(w[3], 11, &mips) || mips == 0) return (*why = "mip levels must be 1 to 11", false);
  std::vector<std::string> paths;
  // An absolute path on the line replaces `base` when the two are joined; a relative one is taken
  // from the manifest's folder.
  for (size_t i = 4; i < w.size(); ++i) paths.push_back((base / w[i]).string());
  if (!textureFromPngs(paths, format, int(mips), {}, &e->data, why)) return false;
  e->tags = {fourCC("TEXR")};
  return true;
}

// sample NAME adpcm|pcm16|pcm8 PATH [loop]
bool sampleEntry(const std::vector<std::string>& w, const fs::path& base, PackageEntrySpec* e, std::string* why) {
  // The size tests come first in each clause, so w[4] is read only when it exists. Any fifth word
  // other than "loop" is refused rather than ignored.
  if (w.size() < 4 || w.size() > 5 || (w.size() == 5 && w[4] != "loop"))
    return (*why = "expected: sample NAME adpcm|pcm16|pcm8 PATH [loop]", false);
  SampleOptions options;
  if (w[2] == "pcm16" || w[2] == "pcm8") {
    options.adpcm = false;
    options.bits = w[2] == "pcm8" ? 8 : 16;
  } else if (w[2] != "adpcm") {
    return (*why = "sample encoding must be adpcm, pcm16 or pcm8", false);
  }
  // "loop" makes the whole sample repeat, as the loop starts at sample 0.
  if (w.size() == 5) options.loopStart = 0;
  std::vector<uint8_t> wav;
  const std::string full = (base / w[3]).string();
  if (!readFile(full, &wav)) return (*why = "cannot read " + full, false);
  // An empty result is the failure signal, with the reason already in `why`.
  e->data = sampleEntryFromWav(wav, options, why);
  if (e->data.empty()) return false;
  e->tags = {fourCC("SAMP")};
  return true;
}

// font NAME PATH: a "FONT" made by fontbuild, checked here so that a damaged file fails the build, not the game.
bool fontEntry(const std::vector<std::string>& w, const fs::path& base, PackageEntrySpec* e, std::string* why) {
  // Loads the file straight into the entry and then checks it in place: first the header fields,
  // then that the texture lies behind the glyph data and inside the file, and last the glyph
  // order. The bytes are packed unchanged.
  if (w.size() != 3) return (*why = "expected: font NAME PATH", false);
  const std::string full = (base / w[2]).string();
  if (!readFile(full, &e->data)) return (*why = "cannot read " + full, false);
  const std::vector<uint8_t>& d = e->data;
  // `in` stays untouched for the bounds test further down, while its copy `r` is moved around to
  // read fields.
  const BEReader in(d.data(), d.size());
  BEReader r = in;
  r.seek(fontrec::kType);
  const int32_t type = r.s32();
  r.seek(fontrec::kTextureOffset);
  const uint32_t textureAt = r.u32();
  if (!r.ok()) return (*why = full + " is shorter than a font header", false);
  int32_t count = 0;
  // Held in 64 bits because eight bytes per glyph can exceed 32 bits: a count of 0x20000000
  // already makes 2^32.
  uint64_t tableEnd = fontrec::kTable + 8;  // the 8-bit table holds at least code 27
  const bool unicode = type == 1 || type == 2;
  // Only types 1 and 2 carry a glyph list. For other types the count stays 0 and the order check
  // below does nothing.
  if (unicode) {
    r.seek(fontrec::kGlyphCount);
    count = r.s32();
    if (!r.ok() || count < 0) return (*why = full + " has a bad glyph count", false);
    tableEnd = fontrec::kGlyphList + 8ull * uint32_t(count);
  }
  // This also covers the glyph loop: the list ends at or before the texture, and the texture's
  // head lies inside the file, so each glyph record can be read without another test.
  if (textureAt < tableEnd || !in.fits(textureAt, texr::kHeadSize))
    return (*why = full + " has its texture outside the file or over its glyphs", false);
  // Codes must rise strictly, so 65, 66, 66 fails on the repeat. Starting from -1 lets code 0 come
  // first.
  for (int32_t i = 0, last = -1; i < count; ++i) {
    r.seek(fontrec::kGlyphList + 8 * size_t(i));
    const int code = r.u16();
    if (code <= last) return (*why = full + " has its glyphs out of code order", false);
    last = code;
  }
  e->tags = {fourCC("FONT")};
  return true;
}

// world NAME PATH [binary]: a text world script (first byte '#'), checked as the reader takes it, or converted to
// tagged binary; or a tagged binary script, packed as it is once the reader has passed over every value in it.
bool worldEntry(const std::vector<std::string>& w, const fs::path& base, PackageEntrySpec* e, std::string* why) {
  // Two kinds of source share this entry, told apart by the first byte. Both are walked to the end
  // before packing, and the entry gets no tags, unlike those of the other builders here. The word
  // "binary" makes a difference only for a text script.
  if (w.size() < 3 || w.size() > 4 || (w.size() == 4 && w[3] != "binary"))
    return (*why = "expected: world NAME PATH [binary]", false);
  const std::string full = (base / w[2]).string();
  std::vector<uint8_t> script;
  if (!readFile(full, &script)) return (*why = "cannot read " + full, false);
  // The emptiness test has to come first, since the others read script[0]. A first byte of 0 to 7
  // is taken for a binary tag.
  if (script.empty() || (script[0] != '#' && script[0] > 7))
    return (*why = full + ": a world script begins with a comment (text) or a tag byte (binary)", false);
  if (script[0] != '#') {
    CFWorldFileParser reader;
    reader.fBeginScript(script.data(), script.size());
    while (!reader.fAtEnd() && !reader.fFailed()) reader.fSkipNextToken();
    if (reader.fFailed()) return (*why = full + ": a binary world script that ends inside a value", false);
    e->data = std::move(script);
    return true;
  }
  WorldScriptWriter values;
  std::string problem;
  // The text is parsed even when its original bytes are going to be packed, so a script with an
  // error stops the build in either form.
  if (!parseWorldText(std::string(script.begin(), script.end()), &values, &problem))
    return (*why = full + ": " + problem, false);
  // With the fourth word present, the values gathered by the parse are written as tagged binary;
  // without it they are dropped and the source text is stored.
  e->data = w.size() == 4 ? values.binary() : script;
  return true;
}

// collision NAME grid|tree PATH [CELL]: a "CMES" from a glTF 2.0 or OBJ model; a grid's cells are CELL on a side
// (default 4).
bool collisionEntry(const std::vector<std::string>& w, const fs::path& base, PackageEntrySpec* e, std::string* why) {
  // The cell size is read and checked for "tree" as well as for "grid", and the single number
  // serves all three axes.
  if (w.size() < 4 || w.size() > 5 || (w[2] != "grid" && w[2] != "tree"))
    return (*why = "expected: collision NAME grid|tree PATH [CELL]", false);
  float cell = 4.0f;
  if (w.size() == 5) {
    char* end = nullptr;
    cell = std::strtof(w[4].c_str(), &end);
    // strtof leaves `end` at the start when there is no number and before any trailing text, so
    // "abc" and "4m" both fail. Writing the range as a negated test refuses NaN too, because every
    // comparison with it is false.
    if (end == w[4].c_str() || *end || !(cell > 0.0f && cell < 1e6f))
      return (*why = "the cell size must be a positive number", false);
  }
  CmesMesh mesh;
  if (!cmesFromModel((base / w[3]).string(), w[2] == "grid" ? 0 : 1, {cell, cell, cell}, &mesh, why)) return false;
  // As with samples, an empty result means failure and `why` holds the reason.
  e->data = writeCollisionMesh(mesh, why);
  if (e->data.empty()) return false;
  e->tags = {fourCC("CMES")};
  return true;
}

// simd NAME PATH: a "SIMD" from a simulation-data source.
bool simdEntry(const std::vector<std::string>& w, const fs::path& base, PackageEntrySpec* e, std::string* why) {
  // Two stages: the source is parsed into SimdData, which is then serialised. Only the first can
  // report an error here.
  if (w.size() != 3) return (*why = "expected: simd NAME PATH", false);
  SimdData data;
  if (!readSimdSource((base / w[2]).string(), &data, why)) return false;
  e->data = writeSimulationData(data);
  e->tags = {fourCC("SIMD")};
  return true;
}

// Subtitle source: "START_MS DURATION_MS TEXT" lines; '#' lines are comments.
bool readSubtitleSource(const std::string& path, std::vector<SubtitleItemSpec>* items, std::string* error) {
  std::ifstream in(path);
  if (!in) return where(error, path, 0, "cannot be read");
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = trim(raw);
    // '#' starts a comment only as the first character of a line, so subtitle text may contain it.
    if (line.empty() || line[0] == '#') continue;
    std::stringstream words(line);
    std::string start, duration;
    // The two extractions leave the stream just behind the duration, and getline takes everything
    // after it as the text. "1000 2500 Good evening" gives 1000, 2500 and "Good evening".
    words >> start >> duration;
    uint32_t startMs, durationMs;
    // A missing word leaves its string empty, which parseNumber refuses, so a short line needs no
    // check of its own.
    if (!parseNumber(start, 0xFFFFFFFFu, &startMs) || !parseNumber(duration, 0xFFFFFFFFu, &durationMs))
      return where(error, path, lineNo, "expected: START_MS DURATION_MS TEXT");
    std::string text;
    std::getline(words, text);
    SubtitleItemSpec item;
    item.startMs = float(startMs);
    item.durationMs = float(durationMs);
    // Trimming comes before unescaping, so a \t or \n written as an escape at either end of the
    // text survives. Escapes are expanded to UTF-8 first because the conversion to UTF-16 then
    // handles both kinds of character alike.
    if (!utf8ToUtf16(unescape(trim(text)), &item.text)) return where(error, path, lineNo, "text is not UTF-8");
    items->push_back(item);
  }
  // A source with only comments and blank lines is an error, reported at its last line.
  if (items->empty()) return where(error, path, lineNo, "no subtitles");
  return true;
}

// A set source: "counts X Y Z", "displaylist", then per cell (x fastest, then y, then z) a "cell" line and
// its "batch TEX0 TEX1" lines ("-" for no texture), and "vertex X Y Z NX NY NZ R G B A U V" lines anywhere.
bool readSetSource(const std::string& path, SetRecipe* set, std::string* error) {
  std::ifstream in(path);
  if (!in) return where(error, path, 0, "cannot be read");
  std::string raw;
  int lineNo = 0;
  bool counted = false;
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> w = splitWords(line);
    // Accepts a word only if strtod uses all of it. The emptiness test is needed because an empty
    // word, which "" in the source can give, also leaves `end` on the terminator.
    const auto number = [&](size_t i, double* out) {
      char* end = nullptr;
      *out = std::strtod(w[i].c_str(), &end);
      return end && *end == 0 && !w[i].empty();
    };
    if (w[0] == "counts") {
      double v[3];
      // The word count is tested before the words are read, and `counted` turns away a second
      // "counts" line that could contradict cells already added.
      if (counted || w.size() != 4 || !number(1, &v[0]) || !number(2, &v[1]) || !number(3, &v[2]))
        return where(error, path, lineNo, "expected once, before the cells: counts X Y Z");
      for (int a = 0; a < 3; ++a) {
        // The range is tested before the cast, so a value like 1e300 is refused before it reaches
        // int. The round trip through int then catches fractions such as 2.5.
        if (v[a] < 0 || v[a] > 4096 || v[a] != double(int(v[a])))
          return where(error, path, lineNo, "cell counts are whole numbers 0 to 4096");
        set->counts[a] = int32_t(v[a]);
      }
      counted = true;
    } else if (w[0] == "displaylist" && w.size() == 1) {
      set->displayList = true;
    } else if (w[0] == "cell" && w.size() == 1) {
      if (!counted) return where(error, path, lineNo, "the counts come before the cells");
      // A cell has no coordinates of its own: its place follows from the order of the "cell"
      // lines. Batches go to the latest cell, whereas vertices go into one list shared by the
      // whole set.
      set->cells.emplace_back();
    } else if (w[0] == "batch" && w.size() == 3) {
      if (set->cells.empty()) return where(error, path, lineNo, "a batch belongs to a cell");
      SetBatch b;
      // Word 0 is the keyword, so texture t is word t + 1. Names are stored as their CRC, and "-"
      // becomes 0.
      for (int t = 0; t < 2; ++t) b.texture[t] = w[size_t(t) + 1] == "-" ? 0 : nameCrc(w[size_t(t) + 1]);
      set->cells.back().batches.push_back(b);
    } else if (w[0] == "vertex" && w.size() == 13) {
      double v[12];
      for (size_t i = 0; i < 12; ++i)
        if (!number(i + 1, &v[i])) return where(error, path, lineNo, "a vertex is twelve numbers");
      SetVertex x;
      // The twelve numbers are laid out as position 0 to 2, normal 3 to 5, colour 6 to 9 and
      // texture coordinates 10 and 11.
      for (int c = 0; c < 3; ++c) x.position[c] = float(v[c]), x.normal[c] = float(v[3 + c]);
      for (int c = 0; c < 4; ++c) {
        if (v[6 + c] < 0 || v[6 + c] > 255) return where(error, path, lineNo, "colours are 0 to 255");
        // A fraction is cut off, so 127.9 is stored as 127.
        x.colour[c] = uint8_t(v[6 + c]);
      }
      x.uv[0] = float(v[10]), x.uv[1] = float(v[11]);
      set->vertices.push_back(x);
    } else {
      return where(error, path, lineNo, "expected: counts, displaylist, cell, batch or vertex");
    }
  }
  // Three counts of 4096 make 2^36 cells, which needs the 64-bit product.
  const int64_t cells = int64_t(set->counts[0]) * set->counts[1] * set->counts[2];
  if (int64_t(set->cells.size()) != cells)
    return where(error, path, lineNo, std::to_string(set->cells.size()) + " cells where the counts make " +
                                          std::to_string(cells));
  return true;
}

// A light-matrix source: "counts X Y Z" (1 to 256 each), an optional "rgb565", then one "cell RRGGBB" per cell,
// x fastest, then z, then y.
bool readLightMatrixSource(const std::string& path, LtmxGrid* grid, std::string* error) {
  std::ifstream in(path);
  if (!in) return where(error, path, 0, "cannot be read");
  std::string raw;
  int lineNo = 0;
  bool counted = false;
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> w = splitWords(line);
    if (w[0] == "counts") {
      uint32_t v[3] = {};
      // parseNumber gives the limit of 256 and the zero tests give the lower limit, so a grid that
      // passes has at least one cell.
      if (counted || w.size() != 4 || !parseNumber(w[1], 256, &v[0]) || !parseNumber(w[2], 256, &v[1]) ||
          !parseNumber(w[3], 256, &v[2]) || !v[0] || !v[1] || !v[2])
        return where(error, path, lineNo, "expected once, before the cells: counts X Y Z, each 1 to 256");
      grid->countX = int(v[0]), grid->countY = int(v[1]), grid->countZ = int(v[2]);
      counted = true;
    } else if (w[0] == "rgb565" && w.size() == 1) {
      grid->rgb565 = true;
    } else if (w[0] == "cell" && w.size() == 2) {
      if (!counted) return where(error, path, lineNo, "the counts come before the cells");
      char* end = nullptr;
      const unsigned long rgb = std::strtoul(w[1].c_str(), &end, 16);
      // Both tests are needed: the length refuses "FFF", and the end pointer refuses "GG0000",
      // where strtoul stops early.
      if (w[1].size() != 6 || !end || *end != 0) return where(error, path, lineNo, "a cell's colour is RRGGBB in hex");
      grid->cells.push_back(uint32_t(rgb));
    } else {
      return where(error, path, lineNo, "expected: counts, rgb565 or cell RRGGBB");
    }
  }
  const size_t cells = size_t(grid->countX) * size_t(grid->countY) * size_t(grid->countZ);
  // Without the `counted` test an empty source would pass, as no cells would match the product of
  // three zero counts.
  if (!counted || grid->cells.size() != cells)
    return where(error, path, lineNo, std::to_string(grid->cells.size()) + " cells where the counts make " +
                                          std::to_string(cells));
  return true;
}

}  // namespace

// Replaces what `out` held. An empty file is a success with no bytes, so callers that need content
// must test for it; if the file cannot be opened, `out` keeps its old content.
bool readFile(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Replaces an existing file. A failed open needs no test of its own: the stream is then in a
// failed state, write does nothing, and the conversion to bool gives false.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// Handles two kinds of line. "NAME = TEXT" adds an entry, and lines starting with '@' set
// table-wide values or add to an entry defined further up. Order therefore matters: an entry must
// come before its directives, and "@slots" before the "@param" lines it limits. What has been read
// stays in the recipe when a later line fails.
bool readStringSource(const std::string& path, StringTableSpec* recipe, std::string* error) {
  std::ifstream in(path);
  if (!in) return where(error, path, 0, "cannot be read");
  // Holds positions rather than pointers, because adding to `entries` can move its elements. For
  // the same reason a pointer from entryFor is good only until the next entry is added.
  std::map<std::string, size_t> byName;
  std::string raw;
  int lineNo = 0;
  auto entryFor = [&](const std::string& name) -> StringTableEntrySpec* {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : &recipe->entries[it->second];
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    // The first '=' divides the line, so "A = x = y" gives A the text "x = y". With no '=', substr
    // takes the whole line as the left side.
    size_t eq = line.find('=');
    std::string left = trim(line.substr(0, eq));
    std::string right = eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
    std::stringstream words(left);
    std::string head, name, index;
    words >> head;
    if (head[0] != '@') {
      // A name must be a single word; blanks inside it would make it look like a directive with
      // its '@' forgotten.
      if (eq == std::string::npos || left.find_first_of(" \t") != std::string::npos)
        return where(error, path, lineNo, "expected NAME = TEXT");
      if (byName.count(left)) return where(error, path, lineNo, "\"" + left + "\" given twice");
      StringTableEntrySpec e;
      e.name = left;
      if (!utf8ToUtf16(unescape(right), &e.text)) return where(error, path, lineNo, "text is not UTF-8");
      // The index has to be taken before the push_back below, while the size still equals the new
      // entry's position.
      byName[left] = recipe->entries.size();
      recipe->entries.push_back(e);
      continue;
    }
    words >> name;
    if (head == "@slots") {
      if (!parseNumber(name, 64, &recipe->slots)) return where(error, path, lineNo, "slots must be 0 to 64");
    } else if (head == "@texture") {
      if (name.empty()) return where(error, path, lineNo, "@texture needs a texture name");
      // Links are stored in the order of their lines, textures and commands mixed. Kind 1 is the
      // texture link, which is why "@command" starts at 2.
      recipe->links.push_back({1, nameCrc(name)});
    } else if (head == "@command") {
      // KIND P0 P1 P2 P3: the four parameter bytes fill the link's word, P0 first.
      uint32_t kind, p[4];
      std::string words4[4];
      words >> words4[0] >> words4[1] >> words4[2] >> words4[3];
      // The second word, read into `name` for all directives, is the kind here.
      if (!parseNumber(name, 255, &kind) || kind < 2 || kind > 6)
        return where(error, path, lineNo, "@command needs a kind of 2 to 6");
      for (int k = 0; k < 4; ++k)
        if (!parseNumber(words4[k], 255, &p[k])) return where(error, path, lineNo, "@command needs four bytes");
      // Bytes 1, 2, 3 and 4 are packed as 0x01020304.
      recipe->links.push_back({uint8_t(kind), p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]});
    } else if (head == "@audio" || head == "@extra" || head == "@param" || head == "@value" || head == "@crc") {
      // Looks up entries already read, so a directive placed above its entry fails. `right` holds
      // the value, which may be empty for the text directives.
      StringTableEntrySpec* e = entryFor(name);
      if (!e) return where(error, path, lineNo, "\"" + name + "\" is not an entry above");
      if (eq == std::string::npos) return where(error, path, lineNo, head + " needs \"= VALUE\"");
      if (head == "@audio") {
        // Stored exactly as trimmed; escapes are not expanded here, unlike in the text fields.
        e->audio = right;
      } else if (head == "@extra") {
        if (!utf8ToUtf16(unescape(right), &e->extra)) return where(error, path, lineNo, "text is not UTF-8");
      } else if (head == "@value") {
        if (!parseNumber(right, 0xFFFFFFFFu, &e->value)) return where(error, path, lineNo, "bad number");
      } else if (head == "@crc") {
        // An id known only by its CRC: the entry answers to that in place of its name's.
        uint32_t crc;
        if (!parseNumber(right, 0xFFFFFFFFu, &crc)) return where(error, path, lineNo, "bad number");
        e->crc = crc;
      } else {
        words >> index;
        uint32_t slot;
        // Slots are numbered from 0: after "@slots 3" the indexes 0 to 2 are valid, and with no
        // slots every "@param" fails.
        if (!parseNumber(index, 63, &slot) || slot >= recipe->slots)
          return where(error, path, lineNo, "parameter index outside the table's slots");
        // Grows the list only as far as needed. If index 2 is given first, 0 and 1 come into being
        // as empty texts, to be filled by later lines or left so.
        if (e->params.size() <= slot) e->params.resize(slot + 1);
        if (!utf8ToUtf16(unescape(right), &e->params[slot])) return where(error, path, lineNo, "text is not UTF-8");
      }
    } else {
      return where(error, path, lineNo, "unknown directive " + head);
    }
  }
  return true;
}

// Has to run before readManifest meets an "actor" line; passing null turns those lines off again.
void setActorImporter(ActorImporter importer) { actorImporter = importer; }

// Takes one line at a time: source-converting entries first, then settings and the "file" and
// "strings" entries. The recipe is reset at the start, but `streams` is only appended to, so a
// caller passes an empty vector. A null `streams` means that stream lines are refused.
bool readManifest(const std::string& path, PackageSpec* recipe, std::string* error,
                  std::vector<StreamSource>* streams) {
  std::ifstream in(path);
  if (!in) return where(error, path, 0, "cannot be read");
  const fs::path base = fs::path(path).parent_path();
  *recipe = PackageSpec{};
  // 0 means that no id was given; packManifest then derives one from the output name.
  recipe->id = 0;
  std::set<std::string> names;
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // '#' cuts the line wherever it stands, even between quotes, so names and paths in a manifest
    // cannot contain it.
    std::string line = trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    const std::vector<std::string> w = splitWords(line);
    const std::string& key = w[0];
    if (key == "texture" || key == "splash" || key == "sample" || key == "subtitles" || key == "stream" ||
        key == "font" || key == "world" || key == "actor" || key == "collision" || key == "set" || key == "simd" ||
        key == "lightmatrix") {
      if (w.size() < 3) return where(error, path, lineNo, "expected: " + key + " NAME ...");
      // insert reports whether the name was new. Streams, files and string tables share this set,
      // so a name is unique across all kinds of entry.
      if (!names.insert(w[1]).second) return where(error, path, lineNo, "entry \"" + w[1] + "\" given twice");
      std::string why;
      if (key == "stream") {
        if (!streams) return where(error, path, lineNo, "streams go into a stream package (revtool pack)");
        // One WAV per track (sub-stream), up to four.
        StreamSource source;
        source.name = w[1];
        source.loop = w.back() == "loop";
        // "stream theme a.wav b.wav loop" has five words; less the keyword, the name and "loop"
        // that leaves two tracks. At least three words are present here, so the subtraction cannot
        // go below zero.
        const size_t tracks = w.size() - 2 - (source.loop ? 1 : 0);
        bool wavs = tracks >= 1 && tracks <= 4;
        for (size_t t = 0; wavs && t < tracks; ++t) wavs = w[2 + t].ends_with(".wav");
        if (!wavs) return where(error, path, lineNo, "expected: stream NAME PATH.wav... [loop]");
        for (size_t t = 0; t < tracks; ++t) {
          const std::string full = (base / w[2 + t]).string();
          // The empty track is added first and then filled in place, which avoids copying the
          // audio.
          source.trackWavs.emplace_back();
          if (!readFile(full, &source.trackWavs.back())) return where(error, path, lineNo, "cannot read " + full);
        }
        streams->push_back(std::move(source));
        // Streams bypass the entry list; a mix of streams and entries is caught after the last
        // line.
        continue;
      }
      PackageEntrySpec e;
      e.name = w[1];
      if (key == "texture") {
        if (!textureEntry(w, base, &e, &why)) return where(error, path, lineNo, why);
      } else if (key == "splash") {
        if (!splashEntry(w, base, &e, &why)) return where(error, path, lineNo, why);
      } else if (key == "sample") {
        if (!sampleEntry(w, base, &e, &why)) return where(error, path, lineNo, why);
      } else if (key == "font") {
        if (!fontEntry(w, base, &e, &why)) return where(error, path, lineNo, why);
      } else if (key == "world") {
        if (!worldEntry(w, base, &e, &why)) return where(error, path, lineNo, why);
      } else if (key == "actor") {
        // A last word "clips" asks for an animation-only actor.
        const bool clipsOnly = w.size() > 3 && w.back() == "clips";
        // "clips" is taken off before the words are counted: "actor hero hero.gltf clips" counts
        // as three and has no events file, while "actor hero hero.gltf ev.txt clips" counts as
        // four and does.
        const size_t words = w.size() - (clipsOnly ? 1 : 0);
        if (words > 4) return where(error, path, lineNo, "expected: actor NAME PATH.gltf [EVENTS] [clips]");
        if (!actorImporter) return where(error, path, lineNo, "actor lines need revtool's model importer");
        const std::string events = words == 4 ? (base / w[3]).string() : std::string();
        if (!actorImporter((base / w[2]).string(), events, clipsOnly, &e.data, &why))
          return where(error, path, lineNo, why);
        e.tags = {fourCC("ACTR")};
      } else if (key == "collision") {
        if (!collisionEntry(w, base, &e, &why)) return where(error, path, lineNo, why);
      } else if (key == "simd") {
        if (!simdEntry(w, base, &e, &why)) return where(error, path, lineNo, why);
      } else if (key == "lightmatrix") {
        if (w.size() != 3) return where(error, path, lineNo, "expected: lightmatrix NAME PATH");
        LtmxGrid grid;
        // The source reader has already written a message with its own path and line. Going
        // through where() would replace it with one that points at the manifest.
        if (!readLightMatrixSource((base / w[2]).string(), &grid, error)) return false;
        e.data = writeLightMatrixGrid(grid, &why);
        if (e.data.empty()) return where(error, path, lineNo, why);
        e.tags = {fourCC("LTMX")};
      } else if (key == "set") {
        if (w.size() != 3) return where(error, path, lineNo, "expected: set NAME PATH");
        SetRecipe set;
        if (!readSetSource((base / w[2]).string(), &set, error)) return false;
        e.data = writeSet(set);
        e.tags = {fourCC("SET")};
      } else {
        // "subtitles" is the one keyword of the list above still left for this branch. A keyword
        // added to that list needs its own branch before it.
        if (w.size() != 3) return where(error, path, lineNo, "expected: subtitles NAME PATH");
        std::vector<SubtitleItemSpec> items;
        if (!readSubtitleSource((base / w[2]).string(), &items, error)) return false;
        e.data = writeSubtitles(items);
        e.tags = {fourCC("SUBT")};
      }
      recipe->entries.push_back(std::move(e));
      continue;
    }
    if (w.size() > 4) return where(error, path, lineNo, "too many words");
    // Missing words become empty strings, so the checks below can test for absence with empty().
    const std::string a = w.size() > 1 ? w[1] : "", b = w.size() > 2 ? w[2] : "", c = w.size() > 3 ? w[3] : "";
    if (key == "id") {
      // The id is limited to 31 bits because the stored header word holds it shifted up by one, as
      // the `>> 1` in readPackage shows.
      if (!parseNumber(a, 0x7FFFFFFF, &recipe->id) || recipe->id == 0 || !b.empty())
        return where(error, path, lineNo, "id must be 1 to 0x7FFFFFFF");
    } else if (key == "blocksize") {
      // The division test alone would let 0 through, so the lower limit of 32 is checked as well.
      if (!parseNumber(a, 1u << 24, &recipe->blockSize) || recipe->blockSize < 32 || recipe->blockSize % 32 || !b.empty())
        return where(error, path, lineNo, "block size must be a multiple of 32 up to 16 MB");
    } else if (key == "reducible" && a.empty()) {
      // The flag words stand alone: "reducible yes" does not match and ends in the unknown-line
      // error.
      recipe->reducible = true;
    } else if (key == "nofilenames" && a.empty()) {
      recipe->filenames = false;
    } else if (key == "file" || key == "strings") {
      PackageEntrySpec e;
      e.name = a;
      // "file" has its tags between name and path, so its path is one word further on than that of
      // "strings".
      std::string source = key == "file" ? c : b;
      if (a.empty() || source.empty() || (key == "strings" && !c.empty()))
        return where(error, path, lineNo, key == "file" ? "expected: file NAME TAGS PATH" : "expected: strings NAME PATH");
      if (!names.insert(a).second) return where(error, path, lineNo, "entry \"" + a + "\" given twice");
      const std::string full = (base / source).string();
      if (key == "file") {
        if (!parseTags(b, &e.tags)) return where(error, path, lineNo, "tags are 1 to 4 characters, comma-separated");
        if (!readFile(full, &e.data)) return where(error, path, lineNo, "cannot read " + full);
      } else {
        StringTableSpec table;
        if (!readStringSource(full, &table, error)) return false;
        std::string why;
        e.data = writeStringTable(table, &why);
        // An empty table is the failure signal of writeStringTable, whose reason is reported
        // against the manifest line that names the source.
        if (e.data.empty()) return where(error, path, lineNo, why);
        e.tags = {fourCC("STAB")};
      }
      recipe->entries.push_back(std::move(e));
    } else {
      return where(error, path, lineNo, "unknown line \"" + line + "\"");
    }
  }
  // Both checks wait for the end of the manifest, so the order of the lines makes no difference.
  // They report the last line read.
  const bool anyStreams = streams && !streams->empty();
  if (anyStreams && !recipe->entries.empty())
    return where(error, path, lineNo, "a stream package holds only streams");
  if (recipe->entries.empty() && !anyStreams) return where(error, path, lineNo, "a package needs at least one entry");
  return true;
}

// Builds the complete package in memory before opening the output, so a bad manifest leaves an
// earlier package as it was. The manifest decides the kind: any stream line makes it a stream
// package.
bool packManifest(const std::string& manifestPath, const std::string& outPath, std::string* error) {
  PackageSpec recipe;
  std::vector<StreamSource> streams;
  if (!readManifest(manifestPath, &recipe, error, &streams)) return false;
  const std::string stem = fs::path(outPath).stem().string();
  // The CRC of the output's stem, cut to 31 bits, serves as the id, so the same file name gives
  // the same id on each build. A result of 0 becomes 1, since 0 stands for "none given".
  if (recipe.id == 0) recipe.id = (nameCrc(stem) & 0x7FFFFFFFu) ? (nameCrc(stem) & 0x7FFFFFFFu) : 1;
  // The stem without folder or extension is stored, limited to 255 characters: "out/title.pkg"
  // gives "title".
  recipe.path = stem.substr(0, 255);
  std::vector<uint8_t> bytes = streams.empty() ? writePackage(recipe, error) : streamPackageFromWavs(streams, recipe.id, error);
  if (bytes.empty()) return false;
  if (!writeFile(outPath, bytes)) {
    if (error) *error = "cannot write " + outPath;
    return false;
  }
  return true;
}

// Checks each table against the file before reading from it, then walks the entries and checks
// their data, tags and names in turn. If an entry is bad, `entries` keeps the ones before it, so
// the list is usable only when the call returns true.
bool readPackage(const std::vector<uint8_t>& bytes, uint32_t* id, std::vector<PackageListing>* entries,
                 std::string* error) {
  auto bad = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  BEReader in(bytes.data(), bytes.size());
  // Must come first, as `word` reads without a check of its own.
  if (!in.fits(0, rev::kHeaderSize)) return bad("shorter than a package header");
  auto word = [&](size_t at) { return beGet32(bytes.data() + at); };
  // Held in 64 bits so that block number times block size cannot wrap: block 0x100000 at 0x2000
  // bytes each lies at 2^33.
  const uint64_t bs = word(rev::kBlockSize);
  const uint32_t count = word(rev::kEntryCount), tagCount = word(rev::kTagCount);
  const uint64_t entryAt = word(rev::kEntryBlock) * bs, tagAt = word(rev::kTagBlock) * bs;
  const uint64_t nameAt = word(rev::kNameBlock) * bs, nameSize = word(rev::kNameSize);
  if (bs == 0 || count == 0) return bad("no entries or block size 0");
  // The offset is compared with the file size in 64 bits before it is narrowed to size_t, which
  // may be 32 bits wide.
  if (entryAt > bytes.size() || !in.fitsArray(size_t(entryAt), count, rev::kEntrySize))
    return bad("entry table outside the file");
  if (tagCount && (tagAt > bytes.size() || !in.fitsArray(size_t(tagAt), tagCount, 4)))
    return bad("tag table outside the file");
  // Block number 0 means that the package has no filenames; entries are then known by CRC alone.
  const bool named = word(rev::kNameBlock) != 0;
  if (named && (nameAt > bytes.size() || !in.fits(size_t(nameAt), size_t(nameSize))))
    return bad("filename block outside the file");
  *id = word(rev::kId) >> 1;
  entries->clear();
  for (uint32_t i = 0; i < count; ++i) {
    const size_t e = size_t(entryAt) + size_t(i) * rev::kEntrySize;
    PackageListing l;
    l.crc = word(e + rev::kEntryCrc);
    l.size = word(e + rev::kEntryDataSize);
    const uint64_t dataAt = word(e + rev::kEntryDataBlock) * bs;
    if (dataAt > bytes.size() || !in.fits(size_t(dataAt), l.size)) return bad("entry data outside the file");
    l.offset = uint32_t(dataAt);
    // The offset counts bytes from the start of the tag table; its low two bits are cleared to
    // point at a whole word.
    const uint32_t tags = word(e + rev::kEntryTagCount), tagOffset = word(e + rev::kEntryTagOffset) & ~3u;
    // Compared in 64 bits, so a huge tag count cannot wrap round and pass. An entry without tags
    // skips the test, whatever its offset.
    if (tags && (uint64_t(tagOffset) + uint64_t(tags) * 4 > uint64_t(tagCount) * 4)) return bad("entry tags outside the tag table");
    for (uint32_t t = 0; t < tags; ++t) l.tags.push_back(word(size_t(tagAt) + tagOffset + t * 4));
    if (named) {
      const uint32_t at = word(e + rev::kEntryNameOffset);
      if (at >= nameSize) return bad("entry name outside the filename block");
      const char* s = reinterpret_cast<const char*>(bytes.data() + nameAt + at);
      // strnlen stops at the end of the filename block, so a last name without a terminator is cut
      // there instead of running on into other data.
      l.name.assign(s, strnlen(s, size_t(nameSize - at)));
    }
    entries->push_back(std::move(l));
  }
  return true;
}

// Gives one line per entry with name, CRC, tags and size, such as "menu 0x0012ABCD TEXR 2080". A
// dash stands for a missing name or an empty tag list, which keeps the number of columns the same.
std::string listPackage(const std::vector<PackageListing>& entries) {
  std::string out;
  for (const PackageListing& l : entries) {
    std::string tags;
    for (uint32_t t : l.tags) {
      if (!tags.empty()) tags += ',';
      std::string code;
      // Takes the tag apart from the top byte down, giving its characters in reading order; trim
      // then drops any blanks that pad a short tag.
      for (int s = 24; s >= 0; s -= 8) code += char(t >> s);
      tags += trim(code);
    }
    char line[64];
    std::snprintf(line, sizeof line, " 0x%08X ", l.crc);
    out += (l.name.empty() ? "-" : l.name) + line + (tags.empty() ? "-" : tags) + " " + std::to_string(l.size) + "\n";
  }
  return out;
}

// Writes each entry to its own file under `dir`, creating folders as needed. It stops at the first
// bad name or failed write, and files already written stay on disk. If two entries end up with the
// same name, the later one replaces the earlier.
bool extractPackage(const std::vector<uint8_t>& bytes, const std::string& dir, std::string* error) {
  uint32_t id;
  std::vector<PackageListing> entries;
  if (!readPackage(bytes, &id, &entries, error)) return false;
  for (const PackageListing& l : entries) {
    std::string name = l.name;
    if (name.empty()) {
      char hex[16];
      // Eight hex digits, ".bin" and the terminator take 13 of the 16 characters.
      std::snprintf(hex, sizeof hex, "%08X.bin", l.crc);
      name = hex;
    }
    // Backslashes become slashes before the name is split, so the test of its parts below sees the
    // same separators on every platform.
    for (char& c : name)
      if (c == '\\') c = '/';
    fs::path rel(name);
    // A name must be relative, 1 to 255 bytes long and free of "." and ".." parts: "ui/menu.tex"
    // passes, "../menu.tex" does not.
    bool safe = !rel.is_absolute() && !name.empty() && name.size() < 256;
    for (const fs::path& part : rel) safe = safe && part != ".." && part != ".";
    if (!safe) {
      if (error) *error = "entry name \"" + l.name + "\" is not a safe path";
      return false;
    }
    fs::path out = fs::path(dir) / rel;
    std::error_code ec;
    // The error code is not looked at, since a folder that could not be made shows up as a failed
    // write just below.
    fs::create_directories(out.parent_path(), ec);
    // Relies on readPackage having checked this entry's offset and size against the same bytes.
    std::vector<uint8_t> data(bytes.begin() + l.offset, bytes.begin() + l.offset + l.size);
    if (!writeFile(out.string(), data)) {
      if (error) *error = "cannot write " + out.string();
      return false;
    }
  }
  return true;
}

}  // namespace tools
