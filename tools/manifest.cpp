#include "tools/manifest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "kernel/bereader.h"
#include "tools/name_crc.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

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

bool parseNumber(const std::string& text, uint64_t max, uint32_t* out) {
  if (text.empty()) return false;
  size_t used = 0;
  unsigned long long v;
  try {
    v = std::stoull(text, &used, 0);
  } catch (...) {
    return false;
  }
  if (used != text.size() || v > max) return false;
  *out = uint32_t(v);
  return true;
}

bool parseTags(const std::string& text, std::vector<uint32_t>* tags) {
  std::stringstream in(text);
  std::string tag;
  while (std::getline(in, tag, ',')) {
    if (tag.empty() || tag.size() > 4) return false;
    tags->push_back(fourCC(tag));
  }
  return !tags->empty();
}

// "\n", "\t" and "\\" in string-table texts.
std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

bool readFile(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

bool readStringSource(const std::string& path, StringTableSpec* spec, std::string* error) {
  std::ifstream in(path);
  if (!in) return where(error, path, 0, "cannot be read");
  std::map<std::string, size_t> byName;
  std::string raw;
  int lineNo = 0;
  auto entryFor = [&](const std::string& name) -> StringTableEntrySpec* {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : &spec->entries[it->second];
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    std::string left = trim(line.substr(0, eq));
    std::string right = eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
    std::stringstream words(left);
    std::string head, name, index;
    words >> head;
    if (head[0] != '@') {
      if (eq == std::string::npos || left.find_first_of(" \t") != std::string::npos)
        return where(error, path, lineNo, "expected NAME = TEXT");
      if (byName.count(left)) return where(error, path, lineNo, "\"" + left + "\" given twice");
      StringTableEntrySpec e;
      e.name = left;
      if (!utf8ToUtf16(unescape(right), &e.text)) return where(error, path, lineNo, "text is not UTF-8");
      byName[left] = spec->entries.size();
      spec->entries.push_back(e);
      continue;
    }
    words >> name;
    if (head == "@slots") {
      if (!parseNumber(name, 64, &spec->slots)) return where(error, path, lineNo, "slots must be 0 to 64");
    } else if (head == "@texture") {
      if (name.empty()) return where(error, path, lineNo, "@texture needs a texture name");
      spec->links.push_back({1, nameCrc(name)});
    } else if (head == "@audio" || head == "@extra" || head == "@param" || head == "@value") {
      StringTableEntrySpec* e = entryFor(name);
      if (!e) return where(error, path, lineNo, "\"" + name + "\" is not an entry above");
      if (eq == std::string::npos) return where(error, path, lineNo, head + " needs \"= VALUE\"");
      if (head == "@audio") {
        e->audio = right;
      } else if (head == "@extra") {
        if (!utf8ToUtf16(unescape(right), &e->extra)) return where(error, path, lineNo, "text is not UTF-8");
      } else if (head == "@value") {
        if (!parseNumber(right, 0xFFFFFFFFu, &e->value)) return where(error, path, lineNo, "bad number");
      } else {
        words >> index;
        uint32_t slot;
        if (!parseNumber(index, 63, &slot) || slot >= spec->slots)
          return where(error, path, lineNo, "parameter index outside the table's slots");
        if (e->params.size() <= slot) e->params.resize(slot + 1);
        if (!utf8ToUtf16(unescape(right), &e->params[slot])) return where(error, path, lineNo, "text is not UTF-8");
      }
    } else {
      return where(error, path, lineNo, "unknown directive " + head);
    }
  }
  return true;
}

bool readManifest(const std::string& path, PackageSpec* spec, std::string* error) {
  std::ifstream in(path);
  if (!in) return where(error, path, 0, "cannot be read");
  const fs::path base = fs::path(path).parent_path();
  *spec = PackageSpec{};
  spec->id = 0;
  std::set<std::string> names;
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    std::stringstream words(line);
    std::string key, a, b, c, extra;
    words >> key >> a >> b >> c >> extra;
    if (!extra.empty()) return where(error, path, lineNo, "too many words");
    if (key == "id") {
      if (!parseNumber(a, 0x7FFFFFFF, &spec->id) || spec->id == 0 || !b.empty())
        return where(error, path, lineNo, "id must be 1 to 0x7FFFFFFF");
    } else if (key == "blocksize") {
      if (!parseNumber(a, 1u << 24, &spec->blockSize) || spec->blockSize < 32 || spec->blockSize % 32 || !b.empty())
        return where(error, path, lineNo, "block size must be a multiple of 32 up to 16 MB");
    } else if (key == "reducible" && a.empty()) {
      spec->reducible = true;
    } else if (key == "nofilenames" && a.empty()) {
      spec->filenames = false;
    } else if (key == "file" || key == "strings") {
      PackageEntrySpec e;
      e.name = a;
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
        if (e.data.empty()) return where(error, path, lineNo, why);
        e.tags = {fourCC("STAB")};
      }
      spec->entries.push_back(std::move(e));
    } else {
      return where(error, path, lineNo, "unknown line \"" + line + "\"");
    }
  }
  if (spec->entries.empty()) return where(error, path, lineNo, "a package needs at least one entry");
  return true;
}

bool packManifest(const std::string& manifestPath, const std::string& outPath, std::string* error) {
  PackageSpec spec;
  if (!readManifest(manifestPath, &spec, error)) return false;
  const std::string stem = fs::path(outPath).stem().string();
  if (spec.id == 0) spec.id = (nameCrc(stem) & 0x7FFFFFFFu) ? (nameCrc(stem) & 0x7FFFFFFFu) : 1;
  spec.path = stem.substr(0, 255);
  std::vector<uint8_t> bytes = writePackage(spec, error);
  if (bytes.empty()) return false;
  if (!writeFile(outPath, bytes)) {
    if (error) *error = "cannot write " + outPath;
    return false;
  }
  return true;
}

bool readPackage(const std::vector<uint8_t>& bytes, uint32_t* id, std::vector<PackageListing>* entries,
                 std::string* error) {
  auto bad = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  BEReader in(bytes.data(), bytes.size());
  if (!in.fits(0, rev::kHeaderSize)) return bad("shorter than a package header");
  auto word = [&](size_t at) { return beGet32(bytes.data() + at); };
  const uint64_t bs = word(rev::kBlockSize);
  const uint32_t count = word(rev::kEntryCount), tagCount = word(rev::kTagCount);
  const uint64_t entryAt = word(rev::kEntryBlock) * bs, tagAt = word(rev::kTagBlock) * bs;
  const uint64_t nameAt = word(rev::kNameBlock) * bs, nameSize = word(rev::kNameSize);
  if (bs == 0 || count == 0) return bad("no entries or block size 0");
  if (entryAt > bytes.size() || !in.fitsArray(size_t(entryAt), count, rev::kEntrySize))
    return bad("entry table outside the file");
  if (tagCount && (tagAt > bytes.size() || !in.fitsArray(size_t(tagAt), tagCount, 4)))
    return bad("tag table outside the file");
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
    const uint32_t tags = word(e + rev::kEntryTagCount), tagOffset = word(e + rev::kEntryTagOffset) & ~3u;
    if (tags && (uint64_t(tagOffset) + uint64_t(tags) * 4 > uint64_t(tagCount) * 4)) return bad("entry tags outside the tag table");
    for (uint32_t t = 0; t < tags; ++t) l.tags.push_back(word(size_t(tagAt) + tagOffset + t * 4));
    if (named) {
      const uint32_t at = word(e + rev::kEntryNameOffset);
      if (at >= nameSize) return bad("entry name outside the filename block");
      const char* s = reinterpret_cast<const char*>(bytes.data() + nameAt + at);
      l.name.assign(s, strnlen(s, size_t(nameSize - at)));
    }
    entries->push_back(std::move(l));
  }
  return true;
}

std::string listPackage(const std::vector<PackageListing>& entries) {
  std::string out;
  for (const PackageListing& l : entries) {
    std::string tags;
    for (uint32_t t : l.tags) {
      if (!tags.empty()) tags += ',';
      std::string code;
      for (int s = 24; s >= 0; s -= 8) code += char(t >> s);
      tags += trim(code);
    }
    char line[64];
    std::snprintf(line, sizeof line, " 0x%08X ", l.crc);
    out += (l.name.empty() ? "-" : l.name) + line + (tags.empty() ? "-" : tags) + " " + std::to_string(l.size) + "\n";
  }
  return out;
}

bool extractPackage(const std::vector<uint8_t>& bytes, const std::string& dir, std::string* error) {
  uint32_t id;
  std::vector<PackageListing> entries;
  if (!readPackage(bytes, &id, &entries, error)) return false;
  for (const PackageListing& l : entries) {
    std::string name = l.name;
    if (name.empty()) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08X.bin", l.crc);
      name = hex;
    }
    for (char& c : name)
      if (c == '\\') c = '/';
    fs::path rel(name);
    bool safe = !rel.is_absolute() && !name.empty() && name.size() < 256;
    for (const fs::path& part : rel) safe = safe && part != ".." && part != ".";
    if (!safe) {
      if (error) *error = "entry name \"" + l.name + "\" is not a safe path";
      return false;
    }
    fs::path out = fs::path(dir) / rel;
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    std::vector<uint8_t> data(bytes.begin() + l.offset, bytes.begin() + l.offset + l.size);
    if (!writeFile(out.string(), data)) {
      if (error) *error = "cannot write " + out.string();
      return false;
    }
  }
  return true;
}

}  // namespace tools
