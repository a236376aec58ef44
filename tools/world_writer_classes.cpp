/*
 * Turns entity-class descriptors into class records, with values either generated from a seed or
 * read out of a parameter block. Both ways first flatten the class's inheritance chain into one
 * row list, which gives the value count as well as the order of the values. The action lists of a
 * block are supplied separately and matched to their rows by position. A small generator of nested
 * action lists stands beside these.
 */
#include "tools/world_writer_classes.h"

#include <cstring>

#include "tools/world_writer_verbs.h"

namespace tools {

// Ancestors come first: for A, its child B and B's child C, the rows run A, B, C. All offsets
// count from the start of the same block.
std::vector<TFValueDescriptor> worldEntityClassRows(const TFEntityClassDescriptor& d) {
  std::vector<TFValueDescriptor> rows = d.parent ? worldEntityClassRows(*d.parent) : std::vector<TFValueDescriptor>{};
  rows.insert(rows.end(), d.values.values, d.values.values + d.values.count);
  return rows;
}

void writeEntityClassRecord(WorldScriptWriter& w, const TFEntityClassDescriptor& d, int32_t mode, int seed) {
  w.classRecord(worldEntityClassRecord(d, mode, seed));
}

WorldClassRecord worldEntityClassRecord(const TFEntityClassDescriptor& d, int32_t mode, int seed) {
  const std::vector<TFValueDescriptor> rows = worldEntityClassRows(d);
  // The layout only points into rows, so rows must stay alive and unchanged while it is used.
  const TFValueLayout layout{rows.data(), int(rows.size()), d.blockSize};
  WorldClassRecord r;
  r.name = d.name;
  r.mode = mode;
  r.nodeClassCrc = d.nodeClassCrc;
  r.signature = d.signature;
  // Counts tokens, not rows, as one row can write several values: a vector three, a resource two,
  // a bit set 32.
  r.valueCount = worldVerbTokenCount(layout);
  r.values.verbValues(layout, seed);
  return r;
}

namespace {
// Copying the bytes lets a field be read at any alignment; T must be trivially copyable.
template <class T>
T at(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// The byte 0xFF gives -1 when signed and 255 when not. At widths other than 1 and 2 four bytes are
// read and isSigned has no effect, so an unsigned 0xFFFFFFFF comes out as -1.
int32_t intAt(const uint8_t* p, int width, bool isSigned) {
  if (width == 1) return isSigned ? int32_t(int8_t(p[0])) : int32_t(p[0]);
  if (width == 2) return isSigned ? int32_t(at<int16_t>(p)) : int32_t(at<uint16_t>(p));
  return at<int32_t>(p);
}
// The file's bit order of a word stored reversed.
uint32_t reversed(uint32_t v) {
  uint32_t r = 0;
  // Bit k moves to bit 31 - k, so 0x00000006 becomes 0x60000000; reversing twice restores the
  // word.
  for (int k = 0; k < 32; ++k) r |= ((v >> k) & 1u) << (31 - k);
  return r;
}

// The values of the rows from the block, the lists from `lists`.
void writeValuesOf(WorldScriptWriter& w, const std::vector<TFValueDescriptor>& rows, const uint8_t* block,
                   const std::vector<WorldClassActionList>& lists) {
  // Index of the next action list, advanced only by action-list rows, so lists must follow the
  // flattened row order, ancestors first.
  size_t list = 0;
  for (const TFValueDescriptor& v : rows) {
    const uint8_t* p = block + v.offset;
    switch (v.kind) {
      case FVALUE_INT: w.integer(intAt(p, v.width, true)); break;
      case FVALUE_UINT: w.integer(intAt(p, v.width, false)); break;
      case FVALUE_FLOAT: w.real(at<float>(p)); break;
      case FVALUE_VECTOR3:
        for (int c = 0; c < 3; ++c) w.real(at<float>(p + 4 * c));
        break;
      case FVALUE_HEX8:
      case FVALUE_CRCWORD: w.hex8(at<uint32_t>(p)); break;
      case FVALUE_HEX8REVERSED: w.hex8(reversed(at<uint32_t>(p))); break;
      case FVALUE_RESOURCE:
        w.hex8(at<TFResourceValue>(p).nameCrc);
        w.integer(at<TFResourceValue>(p).location);
        break;
      case FVALUE_TEXTURECLIENT: w.hex8(at<TFTextureClientValue>(p).nameCrc); break;
      case FVALUE_NODE: w.hex8(at<TFNodeValue>(p).crc); break;
      case FVALUE_SECTOR: w.hex8(at<TFSectorValue>(p).crc); break;
      case FVALUE_TOKEN: {
        const char* text = reinterpret_cast<const char*>(p);
        // The width bounds the search, since text that fills the field has no terminator.
        w.token(std::string(text, strnlen(text, v.width)));
        break;
      }
      case FVALUE_ACTIONLIST: {
        // Rows beyond the end of lists get a default-constructed list.
        const WorldClassActionList given = list < lists.size() ? lists[list] : WorldClassActionList{};
        ++list;
        w.integer(given.count);
        if (given.count > 0 && given.entries) w.append(*given.entries);
        break;
      }
      // For this kind defaultWord is the mask of the bit: mask 0x4 on the word 0x6 writes 1.
      case FVALUE_FLAGBIT: w.integer((at<uint32_t>(p) & v.defaultWord) ? 1 : 0); break;
      case FVALUE_BITSET:
        // Highest bit first: 0x80000001 writes 1, thirty zeros, then 1.
        for (int k = 0; k < 32; ++k) w.integer(int32_t((at<uint32_t>(p) >> (31 - k)) & 1));
        break;
    }
  }
}
}  // namespace

void writeEntityClassRecordOf(WorldScriptWriter& w, const TFEntityClassDescriptor& d, int32_t mode,
                              const uint8_t* block) {
  writeEntityClassRecordOf(w, d, mode, block, {});
}

void writeEntityClassRecordOf(WorldScriptWriter& w, const TFEntityClassDescriptor& d, int32_t mode,
                              const uint8_t* block, const std::vector<WorldClassActionList>& lists) {
  const std::vector<TFValueDescriptor> rows = worldEntityClassRows(d);
  const TFValueLayout layout{rows.data(), int(rows.size()), d.blockSize};
  w.entityClass(d.name, mode, d.nodeClassCrc, d.signature, worldVerbTokenCount(layout));
  writeValuesOf(w, rows, block, lists);
}

// The values are copied into the record, so the block may be released after the call.
WorldClassRecord worldClassRecordOf(const TFEntityClassDescriptor& d, int32_t mode, const uint8_t* block) {
  const std::vector<TFValueDescriptor> rows = worldEntityClassRows(d);
  WorldClassRecord r;
  r.name = d.name;
  r.mode = mode;
  r.nodeClassCrc = d.nodeClassCrc;
  r.signature = d.signature;
  r.valueCount = worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d.blockSize});
  writeValuesOf(r.values, rows, block, {});
  return r;
}

// Each level above 1 writes one entry and appends the next level after it. Depth 3 gives callback
// entries with first parameters 3 and 2, then the flag entry; any depth of 1 or less gives the
// flag entry alone.
WorldScriptWriter worldNestedActionList(int depth) {
  WorldScriptWriter w;
  WorldActionEntry e;
  if (depth <= 1) {
    e.key = worldVerbKey("faSetUserFlag");
    e.signature = 0x9B805FF7u;
    e.parameterCount = 3;
    w.actionEntry(e).hex8(0).integer(1).integer(1);
    return w;
  }
  e.key = worldVerbKey("faAddRenderCallback");
  e.signature = 0x00354AB2u;
  // Counts just the four values written here, not the nested entry that follows them.
  e.parameterCount = 4;
  w.actionEntry(e).hex8(uint32_t(depth)).integer(0).integer(1).integer(1);
  return w.append(worldNestedActionList(depth - 1));
}

}  // namespace tools
