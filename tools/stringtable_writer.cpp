/*
 * Builds a string table in one growing byte vector: a zeroed head and entry array come first, then
 * parameter lists, links and strings are appended behind them. Each append yields an offset that
 * is patched into the part already laid out, and offsets without data stay 0. utf8ToUtf16 is a
 * separate converter to the kind of string that the entries hold.
 */
#include "tools/stringtable_writer.h"

#include "kernel/bereader.h"
#include "tools/name_crc.h"

namespace tools {

std::vector<uint8_t> writeStringTable(const StringTableSpec& recipe, std::string* error) {
  // Checked before anything is built, because a parameter list has room for exactly recipe.slots
  // offsets and more would run into the data behind it.
  for (const StringTableEntrySpec& e : recipe.entries) {
    if (e.params.size() > recipe.slots) {
      if (error) *error = "entry \"" + e.name + "\" has more parameters than the table has slots";
      return {};
    }
  }
  std::vector<uint8_t> out(stab::kEntries + recipe.entries.size() * stab::kEntrySize, 0);
  auto put = [&out](uint32_t at, uint32_t v) { bePut32(out.data() + at, v); };
  auto align = [&out](size_t a) { out.resize((out.size() + a - 1) / a * a, 0); };
  // Appending may move the vector's storage, which is why put fetches out.data() anew on each
  // call. The alignment matters after an audio name, which can end on an odd offset.
  auto text16 = [&](const std::u16string& s) -> uint32_t {
    align(2);
    uint32_t at = uint32_t(out.size());
    for (char16_t c : s) {
      out.push_back(uint8_t(c >> 8));
      out.push_back(uint8_t(c));
    }
    out.push_back(0);
    out.push_back(0);
    return at;
  };
  put(stab::kCount, uint32_t(recipe.entries.size()));
  put(stab::kSlots, recipe.slots);

  // Parameter lists, then links, then strings.
  std::vector<uint32_t> paramList(recipe.entries.size(), 0);
  for (size_t i = 0; i < recipe.entries.size(); ++i) {
    if (recipe.entries[i].params.empty()) continue;
    align(4);
    paramList[i] = uint32_t(out.size());
    out.resize(out.size() + recipe.slots * 4, 0);
  }
  if (!recipe.links.empty()) {
    align(4);
    put(stab::kLinkOffset, uint32_t(out.size()));
    put(stab::kLinkCount, uint32_t(recipe.links.size()));
    for (const StringTableLinkSpec& l : recipe.links) {
      size_t at = out.size();
      out.resize(at + 8, 0);
      out[at] = l.kind;
      bePut32(out.data() + at + 4, l.crc);
    }
  }
  for (size_t i = 0; i < recipe.entries.size(); ++i) {
    const StringTableEntrySpec& e = recipe.entries[i];
    const uint32_t at = uint32_t(stab::kEntries + i * stab::kEntrySize);
    // An empty text still gets a terminator and an offset, unlike the optional strings below.
    put(at + stab::kEntryText, text16(e.text));
    if (!e.extra.empty()) put(at + stab::kEntryExtra, text16(e.extra));
    if (!e.audio.empty()) {
      put(at + stab::kEntryAudio, uint32_t(out.size()));
      out.insert(out.end(), e.audio.begin(), e.audio.end());
      out.push_back(0);
    }
    put(at + stab::kEntryValue, e.value);
    put(at + stab::kEntryCrc, e.crc ? *e.crc : nameCrc(e.name));
    put(at + stab::kEntryParams, paramList[i]);
    for (size_t p = 0; p < e.params.size(); ++p)
      if (!e.params[p].empty()) put(uint32_t(paramList[i] + p * 4), text16(e.params[p]));
  }
  align(4);
  return out;
}

bool utf8ToUtf16(const std::string& in, std::u16string* out) {
  out->clear();
  for (size_t i = 0; i < in.size();) {
    unsigned char c = uint8_t(in[i]);
    uint32_t cp;
    size_t n;
    if (c < 0x80) cp = c, n = 1;
    else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, n = 2;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, n = 3;
    else if ((c & 0xF8) == 0xF0) cp = c & 0x07, n = 4;
    else return false;
    if (i + n > in.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = uint8_t(in[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each further byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
      cp = cp << 6 | (d & 0x3F);
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
    if (cp >= 0x10000) {
      // 0x1F600 becomes 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200
      // give 0xDE00.
      cp -= 0x10000;
      out->push_back(char16_t(0xD800 | cp >> 10));
      out->push_back(char16_t(0xDC00 | (cp & 0x3FF)));
    } else {
      out->push_back(char16_t(cp));
    }
    i += n;
  }
  return true;
}

}  // namespace tools
