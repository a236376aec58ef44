/*
 * Lays out a package in memory in two passes: the first gives each section its block number, the
 * second allocates a zeroed buffer and fills it through those numbers. The entry table is sorted
 * by CRC while tags, names and data keep the recipe's order, so each table slot is mapped back to
 * its recipe entry. A refused recipe yields an empty vector.
 */
#include "tools/package_writer.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "kernel/bereader.h"
#include "tools/name_crc.h"

namespace tools {
namespace {

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

bool checkSpec(const PackageSpec& recipe, std::string* error) {
  // The upper limit keeps the top bit free for the shift by 1 in the header: 0x7FFFFFFF is stored
  // as 0xFFFFFFFE.
  if (recipe.id == 0 || recipe.id > 0x7FFFFFFFu) return fail(error, "package ID must be 1 to 0x7FFFFFFF");
  if (recipe.blockSize < 32 || recipe.blockSize % 32) return fail(error, "block size must be a positive multiple of 32");
  if (recipe.entries.empty()) return fail(error, "a package needs at least one entry");
  // The path field runs from 0x40, so 255 characters and a closing zero end at 0x140, inside the
  // header.
  if (recipe.path.size() >= 256) return fail(error, "path longer than 255 characters");
  std::set<uint32_t> crcs;
  for (const PackageEntrySpec& e : recipe.entries) {
    // An empty name has CRC 0, so two nameless entries clash unless they carry explicit CRCs.
    uint32_t crc = e.crc ? *e.crc : nameCrc(e.name);
    if (!crcs.insert(crc).second) return fail(error, "two entries share the CRC of \"" + e.name + "\"");
    if (e.data.size() > 0x7FFFFFFFu) return fail(error, "entry \"" + e.name + "\" is too big");
  }
  return true;
}

}  // namespace

std::vector<uint8_t> writePackage(const PackageSpec& recipe, std::string* error) {
  if (!checkSpec(recipe, error)) return {};
  const uint64_t bs = recipe.blockSize;
  // Rounds up: with 2048-byte blocks, 2048 bytes take one block, 2049 take two and 0 take none. An
  // empty entry therefore gets the same block number as whatever follows it.
  auto blocksFor = [bs](uint64_t bytes) { return (bytes + bs - 1) / bs; };

  // Entry table order: ascending unsigned CRC.
  std::vector<size_t> order(recipe.entries.size());
  std::iota(order.begin(), order.end(), 0);
  auto crcOf = [&](size_t i) { return recipe.entries[i].crc ? *recipe.entries[i].crc : nameCrc(recipe.entries[i].name); };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return crcOf(a) < crcOf(b); });

  uint64_t tagCount = 0;
  std::string names;
  std::vector<uint32_t> nameOffset(recipe.entries.size());
  for (size_t i = 0; i < recipe.entries.size(); ++i) {
    tagCount += recipe.entries[i].tags.size();
    // Offsets count from the start of the name block, terminators included: "AB" and "C" sit at 0
    // and 3.
    nameOffset[i] = uint32_t(names.size());
    names += recipe.entries[i].name;
    names += '\0';
  }
  // With no names left, the block number and size below both come out as 0.
  if (!recipe.filenames) names.clear();

  uint64_t block = blocksFor(rev::kHeaderSize);
  const uint64_t entryBlock = block;
  block += blocksFor(uint64_t(recipe.entries.size()) * rev::kEntrySize);
  // 0 can stand for "no table" because block 0 always holds the header.
  const uint64_t tagBlock = tagCount ? block : 0;
  block += blocksFor(tagCount * 4);
  const uint64_t nameBlock = names.empty() ? 0 : block;
  block += blocksFor(names.size());
  std::vector<uint64_t> dataBlock(recipe.entries.size());
  for (size_t i = 0; i < recipe.entries.size(); ++i) {
    dataBlock[i] = block;
    block += blocksFor(recipe.entries[i].data.size());
  }
  if (block * bs > 0xFFFFFFFFu) {
    fail(error, "package larger than 4 GB");
    return {};
  }

  std::vector<uint8_t> out(block * bs, 0);
  uint8_t* h = out.data();
  bePut32(h + rev::kId, recipe.id << 1);
  bePut32(h + rev::kBlockSize, recipe.blockSize);
  bePut32(h + rev::kFlags, recipe.reducible ? 2u : 0u);
  bePut32(h + rev::kEntryCount, uint32_t(recipe.entries.size()));
  bePut32(h + rev::kEntryBlock, uint32_t(entryBlock));
  bePut32(h + rev::kTagBlock, uint32_t(tagBlock));
  bePut32(h + rev::kTagCount, uint32_t(tagCount));
  bePut32(h + rev::kNameBlock, uint32_t(nameBlock));
  bePut32(h + rev::kNameSize, uint32_t(names.size()));
  std::copy(recipe.path.begin(), recipe.path.end(), out.begin() + rev::kPath);

  // Tag offsets are in bytes from the start of the tag table; an entry without tags gets the
  // running offset and a count of 0.
  uint32_t tagOffset = 0;
  std::vector<uint32_t> entryTagOffset(recipe.entries.size());
  for (size_t i = 0; i < recipe.entries.size(); ++i) {
    entryTagOffset[i] = tagOffset;
    for (uint32_t tag : recipe.entries[i].tags) {
      bePut32(out.data() + tagBlock * bs + tagOffset, tag);
      tagOffset += 4;
    }
  }
  // slot is the position in the sorted table, i the index in the recipe; the block, name and tag
  // arrays are all indexed by i.
  for (size_t slot = 0; slot < order.size(); ++slot) {
    size_t i = order[slot];
    const PackageEntrySpec& e = recipe.entries[i];
    uint8_t* p = out.data() + entryBlock * bs + slot * rev::kEntrySize;
    bePut32(p + rev::kEntryDataBlock, uint32_t(dataBlock[i]));
    bePut32(p + rev::kEntryCrc, crcOf(i));
    bePut32(p + rev::kEntryDataSize, uint32_t(e.data.size()));
    bePut32(p + rev::kEntryNameOffset, recipe.filenames ? nameOffset[i] : 0);
    bePut32(p + rev::kEntryTagCount, uint32_t(e.tags.size()));
    bePut32(p + rev::kEntryTagOffset, entryTagOffset[i]);
    std::copy(e.data.begin(), e.data.end(), out.begin() + dataBlock[i] * bs);
  }
  // Copies nothing when names is empty, so a name block of 0 does not overwrite the header.
  std::copy(names.begin(), names.end(), out.begin() + nameBlock * bs);
  return out;
}

}  // namespace tools
