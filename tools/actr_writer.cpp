/*
 * Serialises an actor description into one big-endian block whose parts refer to each other by
 * byte offset from the start, with 0 for absent. The header is reserved first, then the node table
 * and all nodes, so that nodes can link to each other before they are filled. Each node's
 * attachments, then the animation segments and the skin, are appended and their offsets patched
 * back into the fixed records. Event strings gather in a separate buffer that is appended last,
 * after which the remaining header fields are filled in. An optional layout receives the offsets
 * of the main records.
 */
#include "tools/actr_writer.h"

#include <cstring>

#include "display/primitive.h"
#include "kernel/bereader.h"

namespace tools {

namespace {

// A node's variant data starts at kMeshAt. The mesh record takes 0x90 bytes from there and so ends
// at 0x110, exactly where the sibling link begins.
constexpr uint32_t kHeaderSize = 0x100, kNodeSize = 0x134, kMeshAt = 0x80;

// A growing, zero-filled buffer addressed by offset. Offsets stay valid when an append reallocates
// the vector, which pointers would not, so records can be reserved early and patched later. Fields
// left unwritten read as zero.
class Blob {
 public:
  explicit Blob(size_t size) : b_(size, 0) {}
  // Padding goes in before the new block: at size 18 two zeros are added and the block starts at
  // 20. In the writer the result is never 0, because the header comes first.
  uint32_t add(size_t n) {
    while (b_.size() & 3) b_.push_back(0);
    const uint32_t at = static_cast<uint32_t>(b_.size());
    b_.resize(b_.size() + n, 0);
    return at;
  }
  uint32_t addBytes(const std::vector<uint8_t>& bytes) {
    const uint32_t at = add(bytes.size());
    if (!bytes.empty()) std::memcpy(&b_[at], bytes.data(), bytes.size());
    return at;
  }
  void u8(size_t at, uint8_t v) { b_[at] = v; }
  void u16(size_t at, uint16_t v) { bePut16(&b_[at], v); }
  void u32(size_t at, uint32_t v) { bePut32(&b_[at], v); }
  void f32(size_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    bePut32(&b_[at], v);
  }
  std::vector<uint8_t>& bytes() { return b_; }

 private:
  std::vector<uint8_t> b_;
};

struct Flat {
  const ActrNode* node;
  int parent;
};

// Depth-first order; each sibling ring's positions in rings.
void flatten(const std::vector<ActrNode>& ring, int parent, std::vector<Flat>& out,
             std::vector<std::vector<size_t>>& rings) {
  // Root A with children B and C, followed by root D, gives the order A, B, C, D and the rings {1,
  // 2} and {0, 3}. A ring is stored once its members' subtrees are done, and an empty child list
  // adds none.
  std::vector<size_t> members;
  for (const ActrNode& n : ring) {
    members.push_back(out.size());
    out.push_back({&n, parent});
    flatten(n.children, static_cast<int>(out.size()) - 1, out, rings);
  }
  if (!members.empty()) rings.push_back(members);
}

// Good for one run, since the buffer and the strings only grow. Helpers that append a block return
// its offset, or 0 when there is nothing to write, and the caller stores that in the owning
// record.
class Writer {
 public:
  Writer(const ActrActor& a, ActrLayout* layout) : a_(a), layout_(layout), out_(kHeaderSize) {}
  bool run(std::string* error);
  std::vector<uint8_t>& bytes() { return out_.bytes(); }

 private:
  bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
  }
  // Returns the position within the string block, not the file, because that block is placed only
  // at the end. Repeated names are stored again, each with its own terminator.
  uint32_t string(const std::string& s) {
    const uint32_t at = static_cast<uint32_t>(strings_.size());
    strings_.insert(strings_.end(), s.begin(), s.end());
    strings_.push_back(0);
    return at;
  }
  // Converts by the actor-wide vertex type, so node meshes and the skin share one vertex format;
  // patches carry their own type.
  uint32_t vertices(const std::vector<uint8_t>& native) {
    return native.empty() ? 0 : out_.addBytes(actrStoredVertices(native, a_.vertexType));
  }
  uint32_t batches(const std::vector<ActrBatch>& list) {
    if (list.empty()) return 0;
    const uint32_t at = out_.add(16 * list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      out_.u32(at + 16 * i, static_cast<uint32_t>(list[i].primCount));
      out_.u32(at + 16 * i + 4, list[i].texture[0]);
      out_.u32(at + 16 * i + 8, list[i].texture[1]);
    }
    return at;
  }
  // Two record sizes share the first four bytes: meshes use 8, the skin 18. Only the long form has
  // a bone list, with its count at byte 4 and up to ten bones at bytes 8 to 17, which exactly
  // fills the record.
  uint32_t prims(const std::vector<ActrPrim>& list, size_t size) {
    if (list.empty()) return 0;
    const uint32_t at = out_.add(size * list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      out_.u8(at + size * i, list[i].type);
      out_.u8(at + size * i + 1, list[i].wrap);
      out_.u16(at + size * i + 2, list[i].vertexCount);
      if (size >= 18) {
        out_.u8(at + size * i + 4, static_cast<uint8_t>(list[i].bones.size()));
        for (size_t b = 0; b < list[i].bones.size() && b < 10; ++b) out_.u8(at + size * i + 8 + b, list[i].bones[b]);
      }
    }
    return at;
  }
  // Floats stored big-endian.
  uint32_t floats(const std::vector<float>& v) {
    if (v.empty()) return 0;
    const uint32_t at = out_.add(4 * v.size());
    for (size_t i = 0; i < v.size(); ++i) out_.f32(at + 4 * i, v[i]);
    return at;
  }
  template <typename Byte>
  uint32_t bytes(const std::vector<Byte>& v) {
    if (v.empty()) return 0;
    return out_.addBytes(std::vector<uint8_t>(v.begin(), v.end()));
  }
  uint32_t segments(const std::vector<std::array<uint32_t, 2>>& list) {
    if (list.empty()) return 0;
    const uint32_t at = out_.add(8 * list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      out_.u32(at + 8 * i, list[i][0]);
      out_.u32(at + 8 * i + 4, list[i][1]);
    }
    return at;
  }
  // Source records: the float words stored big-endian, the palette bytes as they are.
  uint32_t records(const std::vector<uint8_t>& native, size_t size) {
    if (native.empty()) return 0;
    // The copy carries bytes 12 to 15 over untouched, then the float words are rewritten in place.
    // A 16-byte record stops after the first three words; a 32-byte one also converts the weights
    // at 16, 20 and 24.
    const uint32_t at = out_.addBytes(native);
    for (size_t r = 0; r + size <= native.size(); r += size)
      for (size_t w : {size_t(0), size_t(4), size_t(8), size_t(16), size_t(20), size_t(24)}) {
        if (w + 4 > size) break;
        uint32_t word;
        std::memcpy(&word, &native[r + w], 4);
        out_.u32(at + r + w, word);
      }
    return at;
  }
  // An absent list gives 0, while a present but empty one reserves a single zeroed key so that its
  // offset is still non-zero. The size has to be 2 + 2 * N bytes: 8 for three components, 10 for
  // four.
  template <typename Key, int N>
  uint32_t keys(const std::optional<std::vector<Key>>& list, size_t size) {
    if (!list) return 0;
    const uint32_t at = out_.add(list->empty() ? size : size * list->size());
    for (size_t i = 0; i < list->size(); ++i) {
      out_.u16(at + size * i, (*list)[i].frame);
      for (int c = 0; c < N; ++c) out_.u16(at + size * i + 2 + 2 * size_t(c), (*list)[i].q[c]);
    }
    return at;
  }
  uint32_t morph(const std::optional<ActrMorph>& m);
  uint32_t patches(const std::optional<std::vector<ActrPatch>>& list);
  uint32_t descriptor(const std::optional<ActrDescriptor>& d);
  void mesh(uint32_t at, const ActrMesh& m);
  void skin(const ActrSoftSkin& s);

  const ActrActor& a_;
  ActrLayout* layout_;
  Blob out_;
  std::vector<uint8_t> strings_;
  // morph() returns an offset, so it reports trouble here instead. run() checks it after the nodes
  // and again after the skin, the two places that can hold a morph.
  const char* morphError_ = nullptr;
};

uint32_t Writer::morph(const std::optional<ActrMorph>& m) {
  if (!m) return 0;
  const size_t n = m->base.size();
  if (n && m->targets.size() != m->targetCount) morphError_ = "morph target blocks do not match the target count";
  for (const auto& t : m->targets)
    if (t.size() != n) morphError_ = "a morph target block differs in length from the base block";
  // A 0x40-byte header is followed by the base block and one block a target: two targets over five
  // vertices need 64 + 32 * 5 * 3 = 544 bytes. With an empty base no blocks are reserved.
  const uint32_t at = out_.add(0x40 + 32 * n * (n ? m->targets.size() + 1 : 0));
  out_.u32(at, m->targetCount);
  out_.u32(at + 4, static_cast<uint32_t>(n));
  out_.u32(at + 8, m->flags);
  int32_t first = m->firstVertex, last = m->lastVertex;
  // A range of 0 to 0 counts as not given and is taken from the base records, the end being
  // exclusive: vertices 5, 3 and 9 give 3 and 10. Seeding from the first record keeps vertex 0 out
  // when no record uses it.
  if (n && first == 0 && last == 0) {
    first = m->base[0].vertex;
    last = first + 1;
    for (const ActrMorphRecord& r : m->base) {
      first = r.vertex < first ? r.vertex : first;
      last = r.vertex + 1 > last ? r.vertex + 1 : last;
    }
  }
  out_.u32(at + 0x10, static_cast<uint32_t>(first));
  out_.u32(at + 0x14, static_cast<uint32_t>(last));
  // Block 0 is the base and block b is target b - 1. Record i stands for the same vertex in each
  // block, so only the base stores the vertex number, in the word between position and normal.
  for (size_t b = 0; n && b <= m->targets.size(); ++b) {
    const std::vector<ActrMorphRecord>& block = b ? m->targets[b - 1] : m->base;
    for (size_t i = 0; i < n && i < block.size(); ++i) {
      const size_t r = at + 0x40 + 32 * (b * n + i);
      for (int c = 0; c < 3; ++c) {
        out_.f32(r + 4 * size_t(c), block[i].position[c]);
        out_.f32(r + 16 + 4 * size_t(c), block[i].normal[c]);
      }
      if (!b) out_.u32(r + 12, static_cast<uint32_t>(block[i].vertex));
    }
  }
  for (int i = 0; i < 3; ++i) {
    out_.f32(at + 0x20 + 4 * size_t(i), m->minimum[i]);
    out_.f32(at + 0x30 + 4 * size_t(i), m->scale[i]);
  }
  out_.u16(at + 0x2C, static_cast<uint16_t>(m->keys.size()));
  if (!m->keys.empty()) {
    const uint32_t k = out_.add(12 * m->keys.size());
    for (size_t i = 0; i < m->keys.size(); ++i) {
      out_.u16(k + 12 * i, m->keys[i].frame);
      for (int c = 0; c < 3; ++c) {
        out_.u16(k + 12 * i + 2 + 2 * size_t(c), m->keys[i].q[c]);
        out_.u8(k + 12 * i + 8 + size_t(c), m->keys[i].target[c]);
      }
    }
    out_.u32(at + 0x3C, k);
  }
  return at;
}

uint32_t Writer::patches(const std::optional<std::vector<ActrPatch>>& list) {
  if (!list) return 0;
  // All patch records are reserved in one run before controls or indices are appended, which keeps
  // them 64 bytes apart.
  const uint32_t at = out_.add(16 + 64 * list->size());
  out_.u32(at, static_cast<uint32_t>(list->size()));
  for (size_t i = 0; i < list->size(); ++i) {
    const ActrPatch& p = (*list)[i];
    const size_t r = at + 16 + 64 * i;
    out_.u32(r, p.type);
    out_.u32(r + 4, p.flags);
    out_.u32(r + 8, p.countU);
    out_.u32(r + 0xC, p.countV);
    out_.u32(r + 0x10, p.vertexType);
    out_.u32(r + 0x1C, p.controlCount);
    out_.u32(r + 0x20, p.clamping);
    out_.u32(r + 0x28, 3);
    out_.u32(r + 0x30, p.texture);
    if (!p.controls.empty()) out_.u32(r + 0x18, out_.addBytes(actrStoredVertices(p.controls, int(p.vertexType))));
    if (!p.indices.empty()) {
      const uint32_t idx = out_.add(2 * p.indices.size());
      for (size_t k = 0; k < p.indices.size(); ++k) out_.u16(idx + 2 * k, p.indices[k]);
      out_.u32(r + 0x14, idx);
    }
  }
  return at;
}

uint32_t Writer::descriptor(const std::optional<ActrDescriptor>& d) {
  if (!d) return 0;
  // The fixed part is 92 bytes and the raw records follow it. Element pairs are split into two
  // parallel tables of 24 bytes, so entry e is found at 4 + e and 28 + e; further elements are not
  // stored.
  const uint32_t at = out_.add(92 + d->records.size());
  out_.u8(at, d->elementCountOverride >= 0 ? uint8_t(d->elementCountOverride) : uint8_t(d->elements.size()));
  out_.u8(at + 1, d->form);
  out_.u16(at + 2, d->stride);
  for (size_t e = 0; e < d->elements.size() && e < 24; ++e) {
    out_.u8(at + 4 + e, d->elements[e].first);
    out_.u8(at + 28 + e, d->elements[e].second);
  }
  for (size_t i = 0; i < 6; ++i) out_.u8(at + 53 + i, d->simple[i]);
  for (size_t i = 0; i < 28; ++i) out_.u8(at + 62 + i, d->extended[i]);
  if (!d->records.empty()) std::memcpy(&out_.bytes()[at + 92], d->records.data(), d->records.size());
  return at;
}

void Writer::mesh(uint32_t at, const ActrMesh& m) {
  const uint32_t vertexRef = vertices(m.vertices);
  const uint32_t batchRef = batches(m.batches);
  const uint32_t primRef = prims(m.prims, 8);
  uint32_t listRef = 0, segRef = 0;
  if (!m.displayList.empty()) listRef = out_.addBytes(m.displayList);
  if (!m.segments.empty()) segRef = segments(m.segments);
  const uint32_t arrays[4] = {floats(m.arrays.positions), bytes(m.arrays.normals), floats(m.arrays.texCoords),
                              bytes(m.arrays.colours)};
  for (int k = 0; k < 4; ++k) out_.u32(at + 0x50 + 4 * size_t(k), arrays[k]);
  if (!m.textureOffsets.empty()) {
    // Texture offsets share the reference word at 0x68 with the display-list segments, so when
    // both are given this table is the one referenced.
    segRef = out_.add(8 * m.textureOffsets.size());
    for (size_t i = 0; i < m.textureOffsets.size(); ++i) {
      out_.u32(segRef + 8 * i, m.textureOffsets[i][0]);
      out_.u32(segRef + 8 * i + 4, m.textureOffsets[i][1]);
    }
  }
  uint32_t descRefs[4];
  for (int d = 0; d < 4; ++d) descRefs[d] = descriptor(m.descriptors[d]);
  out_.u32(at, static_cast<uint32_t>(m.vertexCount));
  out_.u32(at + 4, vertexRef);
  out_.u32(at + 8, static_cast<uint32_t>(m.batches.size()));
  out_.u32(at + 0xC, batchRef);
  out_.u32(at + 0x10, primRef);
  out_.u32(at + 0x14, static_cast<uint32_t>(m.solidCount));
  out_.u32(at + 0x18, static_cast<uint32_t>(m.ckeyCount));
  out_.u32(at + 0x1C, static_cast<uint32_t>(m.alphaCount));
  out_.u32(at + 0x20, static_cast<uint32_t>(m.firstCkeyPrim));
  out_.u32(at + 0x24, static_cast<uint32_t>(m.firstAlphaPrim));
  out_.u32(at + 0x28, static_cast<uint32_t>(m.ckeyStart));
  out_.u32(at + 0x2C, static_cast<uint32_t>(m.alphaStart));
  out_.u32(at + 0x4C, m.flags);
  out_.u32(at + 0x60, listRef);
  out_.u32(at + 0x64, static_cast<uint32_t>(m.displayList.size()));
  out_.u32(at + 0x68, segRef);
  out_.u32(at + 0x70, static_cast<uint32_t>(m.geometryVertexCount));
  out_.u32(at + 0x74, static_cast<uint32_t>(m.geometryRecordCount));
  for (int d = 0; d < 4; ++d) out_.u32(at + 0x80 + 4 * size_t(d), descRefs[d]);
}

// The skin has no record of its own: its fields go straight into the file header from 0x20 to
// 0x83, clear of those run() writes at 0x04 and from 0xA0 on.
void Writer::skin(const ActrSoftSkin& s) {
  const uint32_t vertexRef = vertices(s.vertices);
  const uint32_t batchRef = batches(s.batches);
  const uint32_t primRef = prims(s.prims, 18);
  const uint32_t morphRef = morph(s.morph);
  const uint32_t patchRef = patches(s.patches);
  out_.u32(0x20, static_cast<uint32_t>(s.vertexCount));
  out_.u32(0x24, vertexRef);
  out_.u32(0x28, static_cast<uint32_t>(s.batches.size()));
  out_.u32(0x2C, batchRef);
  out_.u32(0x30, primRef);
  out_.u32(0x34, static_cast<uint32_t>(s.solidCount));
  out_.u32(0x38, static_cast<uint32_t>(s.ckeyCount));
  out_.u32(0x3C, static_cast<uint32_t>(s.alphaCount));
  out_.u32(0x40, static_cast<uint32_t>(s.firstCkeyPrim));
  out_.u32(0x44, static_cast<uint32_t>(s.firstAlphaPrim));
  out_.u32(0x48, static_cast<uint32_t>(s.ckeyStart));
  out_.u32(0x4C, static_cast<uint32_t>(s.alphaStart));
  out_.u8(0x50, s.maxWeights);
  out_.u16(0x52, s.flags);
  if (s.flags & 0x2) {
    // This has to match the stride the source records were built with. Reading three 16-byte
    // records as 32-byte ones, for example, would leave the last one unconverted.
    const size_t recordSize = (s.flags & 0x10) && s.maxWeights == 1 ? 16 : 32;
    // A display-list skin puts its source positions in the word at 0x24, replacing the vertex
    // reference stored above, so this must come after that write.
    out_.u32(0x24, records(s.sourcePositions, recordSize));
    out_.u32(0x80, records(s.sourceNormals, recordSize));
    out_.u32(0x54, segments(s.segments));
    out_.u32(0x58, s.displayList.empty() ? 0 : out_.addBytes(s.displayList));
    out_.u32(0x60, floats(s.arrays.positions));
    out_.u32(0x64, bytes(s.arrays.normals));
    out_.u32(0x68, floats(s.arrays.texCoords));
    out_.u32(0x6C, bytes(s.arrays.colours));
    out_.u32(0x70, static_cast<uint32_t>(s.positionCount));
    out_.u32(0x74, static_cast<uint32_t>(s.normalCount));
  }
  out_.u32(0x78, morphRef);
  out_.u32(0x7C, patchRef);
}

bool Writer::run(std::string* error) {
  std::vector<Flat> flat;
  std::vector<std::vector<size_t>> rings;
  flatten(a_.roots, -1, flat, rings);
  // The header keeps the node count in one byte, at 0xF1.
  if (flat.size() > 255) return fail(error, "an actor holds at most 255 nodes");
  const int nodeCount = a_.nodeCountOverride >= 0 ? a_.nodeCountOverride : static_cast<int>(flat.size());
  const uint32_t table = out_.add(4 * size_t(nodeCount ? nodeCount : 1));
  std::vector<uint32_t> nodeAt(flat.size());
  // All nodes get their place before the first is filled, since child and sibling links name nodes
  // that come later.
  for (size_t i = 0; i < flat.size(); ++i) nodeAt[i] = out_.add(kNodeSize);
  if (layout_) {
    *layout_ = ActrLayout{};
    layout_->nodeAt = nodeAt;
    layout_->eventsAt.assign(flat.size(), 0);
    layout_->meshAt.assign(flat.size(), 0);
    layout_->batchesAt.assign(flat.size(), 0);
    layout_->patchesAt.assign(flat.size(), 0);
    layout_->descriptorAt.assign(flat.size(), 0);
  }

  std::vector<size_t> eventAt(flat.size(), 0);
  for (size_t i = 0; i < flat.size(); ++i) {
    const ActrNode& n = *flat[i].node;
    const uint32_t at = nodeAt[i];
    // A node may choose its own index; otherwise its depth-first position is used. Table entries
    // that no node claims stay 0, and an index at or above the count gets no entry, though the
    // node is still written.
    const int32_t index = n.index >= 0 ? n.index : static_cast<int32_t>(i);
    if (index < nodeCount) out_.u32(table + 4 * size_t(index), at);
    for (int c = 0; c < 3; ++c) {
      out_.f32(at + 4 * size_t(c), n.positionMin[c]);
      out_.f32(at + 0x10 + 4 * size_t(c), n.positionScale[c]);
      out_.f32(at + 0x50 + 4 * size_t(c), n.scaleMin[c]);
      out_.f32(at + 0x60 + 4 * size_t(c), n.scaleScale[c]);
    }
    for (int c = 0; c < 4; ++c) {
      out_.f32(at + 0x20 + 4 * size_t(c), n.orientationMin[c]);
      out_.f32(at + 0x30 + 4 * size_t(c), n.orientationScale[c]);
    }
    out_.u8(at + 0x70, n.kind);
    out_.u8(at + 0x71, n.flags);
    out_.u32(at + 0x74, static_cast<uint32_t>(index));
    out_.u32(at + 0x78, n.crc);
    out_.u32(at + 0x7C, static_cast<uint32_t>(n.events.size()));
    // Axes, a bind matrix and a mesh are all written from 0x80, so a later one overwrites an
    // earlier one. The matrix takes 64 bytes, which puts the skin index right after it at 0xC0.
    if (n.axes)
      for (int c = 0; c < 9; ++c) out_.f32(at + kMeshAt + 4 * size_t(c), (*n.axes)[size_t(c)]);
    if (n.bind) {
      for (int c = 0; c < 16; ++c) out_.f32(at + kMeshAt + 4 * size_t(c), (*n.bind)[size_t(c)]);
      out_.u32(at + 0xC0, static_cast<uint32_t>(n.skinIndex));
    }
    // Children follow their parent in depth-first order; the ring closes on the first of them.
    if (!n.children.empty()) out_.u32(at + 0x11C, nodeAt[i + 1]);
    if (!n.events.empty()) {
      const uint32_t ev = out_.add(16 * n.events.size());
      eventAt[i] = ev;
      for (size_t e = 0; e < n.events.size(); ++e) {
        out_.u32(ev + 16 * e, static_cast<uint32_t>(n.events[e].frame));
        out_.u32(ev + 16 * e + 4, string(n.events[e].name));
        out_.u32(ev + 16 * e + 8, string(n.events[e].parameters));
        out_.u8(ev + 16 * e + 0xC, n.events[e].kind);
      }
      out_.u32(at + 0x120, ev);
    }
    out_.u32(at + 0x124, morph(n.morph));
    const uint32_t p = patches(n.patches);
    out_.u32(at + 0x128, p);
    if (n.mesh) {
      mesh(at + kMeshAt, *n.mesh);
      if (layout_) {
        layout_->meshAt[i] = at + kMeshAt;
        // mesh() returns nothing, so these offsets are read back from the record it has just
        // filled.
        layout_->batchesAt[i] = beGet32(&out_.bytes()[at + kMeshAt + 0xC]);
        layout_->descriptorAt[i] = beGet32(&out_.bytes()[at + kMeshAt + 0x80]);
      }
    }
    if (layout_) {
      layout_->eventsAt[i] = static_cast<uint32_t>(eventAt[i]);
      layout_->patchesAt[i] = p;
    }
  }
  // Siblings form a circle: in a ring of nodes 1, 2 and 5, node 5 links back to 1, and an only
  // child links to itself.
  for (const auto& ring : rings)
    for (size_t k = 0; k < ring.size(); ++k) out_.u32(nodeAt[ring[k]] + 0x110, nodeAt[ring[(k + 1) % ring.size()]]);

  if (morphError_) return fail(error, morphError_);
  const uint32_t segTable = out_.add(4 * a_.segments.size());
  if (layout_) layout_->trackAt.assign(a_.segments.size(), {});
  for (size_t s = 0; s < a_.segments.size(); ++s) {
    const ActrSegment& seg = a_.segments[s];
    const uint32_t at = out_.add(0x30);
    out_.u32(segTable + 4 * s, at);
    out_.u32(at, seg.crc);
    out_.u32(at + 4, static_cast<uint32_t>(seg.start));
    out_.u32(at + 8, static_cast<uint32_t>(seg.end));
    out_.u32(at + 0xC, static_cast<uint32_t>(seg.frameStep));
    out_.u32(at + 0x18, seg.groupCrc);
    out_.u8(at + 0x1C, seg.groupPosition);
    out_.u8(at + 0x1D, seg.groupSize);
    out_.u16(at + 0x1E, seg.flags);
    out_.u32(at + 0x20, static_cast<uint32_t>(seg.tracks.size()));
    if (layout_) layout_->segmentAt.push_back(at);
    if (seg.tracks.empty()) continue;
    const uint32_t tracks = out_.add(4 * seg.tracks.size());
    out_.u32(at + 0x28, tracks);
    for (size_t t = 0; t < seg.tracks.size(); ++t) {
      const ActrTrack& k = seg.tracks[t];
      // Key counts are stored in 16 bits, so a longer list is refused rather than cut.
      for (const auto* part : {&k.position, &k.scale})
        if (*part && (*part)->size() > 0xFFFF) return fail(error, "a track holds at most 65535 keys");
      if (k.orientation && k.orientation->size() > 0xFFFF) return fail(error, "a track holds at most 65535 keys");
      const uint32_t rec = out_.add(0x14);
      out_.u32(tracks + 4 * t, rec);
      if (layout_) layout_->trackAt[s].push_back(rec);
      // An absent list and an empty one both store a count of 0; only the offset written below
      // tells them apart.
      out_.u16(rec, k.position ? uint16_t(k.position->size()) : 0);
      out_.u16(rec + 2, k.scale ? uint16_t(k.scale->size()) : 0);
      out_.u16(rec + 4, k.orientation ? uint16_t(k.orientation->size()) : 0);
      out_.u32(rec + 8, keys<ActrKey3, 3>(k.position, 8));
      out_.u32(rec + 0xC, keys<ActrKey3, 3>(k.scale, 8));
      out_.u32(rec + 0x10, keys<ActrKey4, 4>(k.orientation, 10));
    }
  }
  if (a_.skin) skin(*a_.skin);
  if (morphError_) return fail(error, morphError_);

  // This has to follow the node loop, which collects the event strings, because the block's place
  // and size are fixed here.
  const uint32_t stringsAt = strings_.empty() ? 0 : out_.addBytes(strings_);
  if (layout_) layout_->stringBlockAt = stringsAt;
  out_.u16(0x04, a_.group);
  out_.u32(0xA0, flat.empty() ? 0 : nodeAt[0]);
  out_.u32(0xA4, a_.flags);
  out_.u32(0xB4, a_.segments.empty() ? 0 : segTable);
  out_.u32(0xB8, static_cast<uint32_t>(a_.segments.size()));
  for (int c = 0; c < 3; ++c) {
    out_.f32(0xC0 + 8 * size_t(c), a_.boxMin[c]);
    out_.f32(0xC4 + 8 * size_t(c), a_.boxMax[c]);
  }
  out_.u8(0xD8, a_.skinMatrixCount);
  out_.u8(0xD9, a_.vertexType);
  out_.u32(0xDC, stringsAt);
  out_.u32(0xEC, table);
  out_.u8(0xF1, static_cast<uint8_t>(nodeCount));
  return true;
}

}  // namespace

// Converts native vertices to big-endian word by word. Fields made of single bytes keep their
// order: the colour and, in blended types, the matrix bytes at 24. With an unknown type the data
// comes back unchanged, as does a trailing piece shorter than one vertex.
std::vector<uint8_t> actrStoredVertices(const std::vector<uint8_t>& native, int vertexType) {
  std::vector<uint8_t> out(native);
  const int size = vertexType >= 0 && vertexType < BVERTTYPE_COUNT ? bGetVertexSize(vertexType) : 0;
  if (size <= 0) return out;
  const int colour = vertexOffsetTable[vertexType][3];
  const bool blended = vertexType >= BVERTTYPE_BLENDEDSINGLE && vertexType <= BVERTTYPE_BLENDEDQUAD;
  for (size_t v = 0; v + size_t(size) <= out.size(); v += size_t(size))
    for (int w = 0; w + 4 <= size; w += 4) {
      if (w == colour || (blended && w == 24)) continue;
      uint32_t word;
      std::memcpy(&word, &native[v + size_t(w)], 4);
      bePut32(&out[v + size_t(w)], word);
    }
  return out;
}

// On failure the result is empty and the error, if a string was given, says why; the layout may
// already be partly filled. A successful result is never empty, as it holds at least the header.
std::vector<uint8_t> writeActor(const ActrActor& actor, ActrLayout* layout, std::string* error) {
  Writer w(actor, layout);
  if (!w.run(error)) return {};
  return std::move(w.bytes());
}

}  // namespace tools
