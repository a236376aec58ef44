// Decoding of stored actors. The whole block is checked while it is decoded
// into native records (every reference and count against the entry, node
// indices against the node count, rings closed, groups consecutive); only a
// block that passes is fixed up (textures, vertex buffers, patch memory,
// event hooks). A refused block gives one log line and no actor.
#include <cstring>
#include <new>

#include "actor/actor.h"
#include "display/patch.h"
#include "display/primitive.h"
#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"

namespace {

constexpr unsigned short kActorTag = 0x2002;
// These are sizes and offsets in the stored block, in bytes. Bounds checks use them, while
// allocArray uses sizeof the native type, so the two may differ freely. kMeshAt is relative to a
// node record; the mesh, the orientation axes and the bone matrix are all read from there.
constexpr size_t kHeaderSize = 0xF4, kSegmentSize = 0x30, kTrackSize = 0x14, kNodeSize = 0x134, kMeshAt = 0x80,
                 kEventSize = 16, kBatchSize = 16, kPrimSize = 8, kSkinPrimSize = 18, kPatchSize = 64,
                 kPatchHeaderSize = 16, kMorphSize = 0x40, kMorphRecordSize = 32, kDescriptorSize = 92, kKeyTargetSize = 12;
// The limit keeps countU * countV at 64 * 64 = 4096 or less, so the product cannot overflow and
// 16-bit indices can name a control for each grid point.
constexpr uint32_t kMaxPatchSide = 64;  // control points along one side of a patch

// Heap blocks the actor owns, chained in front of their payload.
struct OwnedBlock {
  OwnedBlock* next;
  // With the pad the header takes 16 bytes when pointers are 8 bytes wide, so the payload behind
  // it keeps a 16-byte alignment if the heap gives one.
  uint64_t pad;
};

// Releases the whole chain without looking at what the blocks hold, so it also works on a
// half-decoded actor. The link is read before its block is freed. Pointers from the actor into
// these blocks dangle afterwards.
void freeBlocks(_TBActor* actor) {
  for (auto* b = static_cast<OwnedBlock*>(actor->blocks); b;) {
    OwnedBlock* next = b->next;
    bkHeapFree(b);
    b = next;
  }
  actor->blocks = nullptr;
}

// Serves one block and one run() call. The methods share actor_, which must be set before anything
// is allocated, and failed_, which stays set once something is refused. A method that fails may
// leave partial data behind, because run() then drops the entire chain.
class Decoder {
 public:
  Decoder(const unsigned char* data, size_t size, unsigned int crc) : in_(data, size), crc_(crc) {}

  _TBActor* run(uint32_t packageWord);

 private:
  // Returns false so that a bool method can write "return refuse(...)"; pointer methods add ",
  // nullptr". Later refusals are silent, which keeps the log at one line for an actor even when
  // callers refuse again on the way out.
  bool refuse(const char* why) {
    if (!failed_) bkPrintf("bLoadActorByCRC: ERROR - actor 0x%08X %s\n", crc_, why);
    failed_ = true;
    return false;
  }
  // A zeroed block owned by the actor; null (and refused) without memory.
  void* alloc(size_t bytes) {
    // The cap keeps the sum with the header from wrapping where size_t has 32 bits: 0x7FFFFFF0
    // plus 16 is 0x80000000.
    if (bytes > 0x7FFFFFF0u) return refuse("is too large"), nullptr;
    auto* b = static_cast<OwnedBlock*>(bkMalloc(sizeof(OwnedBlock) + bytes, kActorTag));
    if (!b) return refuse("does not fit in memory"), nullptr;
    std::memset(b, 0, sizeof(OwnedBlock) + bytes);
    // The block joins the chain before the caller sees it, so a refusal at a later step still
    // frees it.
    b->next = static_cast<OwnedBlock*>(actor_->blocks);
    actor_->blocks = b;
    return b + 1;
  }
  // The count is tested by division, since the product itself could wrap. No constructor runs: T
  // has to be a type for which all-zero bytes are a usable start.
  template <typename T>
  T* allocArray(size_t count) {
    if (count > 0x7FFFFFF0u / sizeof(T)) return refuse("is too large"), nullptr;
    return static_cast<T*>(alloc(count * sizeof(T)));
  }
  // Offset 0 is the null reference, so it never fits, even with a count of zero. Code that accepts
  // a null reference must test for it first.
  bool fits(uint32_t ref, size_t count, size_t size) const { return ref != 0 && in_.fitsArray(ref, count, size); }
  // These readers give 0 for a position outside the block instead of refusing. That keeps a stray
  // read in bounds, but it also hides the problem, so a table is checked with fits() before its
  // fields are read.
  uint8_t u8(size_t at) const { return in_.fits(at, 1) ? in_.data()[at] : 0; }
  uint16_t u16(size_t at) const { return in_.fits(at, 2) ? beGet16(in_.data() + at) : 0; }
  uint32_t u32(size_t at) const { return in_.fits(at, 4) ? beGet32(in_.data() + at) : 0; }
  int32_t s32(size_t at) const { return static_cast<int32_t>(u32(at)); }
  float f32(size_t at) const {
    const uint32_t v = u32(at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  // The actor's copy of its block, for display lists and their arrays.
  uint8_t* image() {
    // The copy is made on the first reference that needs it and then reused; without such a
    // reference actor->image stays null. Its bytes keep the stored big-endian order.
    if (!actor_->image && (actor_->image = static_cast<uint8_t*>(alloc(in_.size()))))
      std::memcpy(actor_->image, in_.data(), in_.size());
    return actor_->image;
  }
  // A reference into the image: null stays null, anything else must lie in the block.
  const uint8_t* imageRef(uint32_t ref) {
    // Just the first byte is checked here. The extent of what is referred to is up to the caller,
    // as in mesh(), which tests the display list's full size beforehand.
    if (!ref) return nullptr;
    if (!in_.fits(ref, 1)) return refuse("refers outside its block"), nullptr;
    uint8_t* base = image();
    return base ? base + ref : nullptr;
  }

  bool segments();
  bool track(uint32_t at, _TBActorNodeTrack& t);
  _TBActorNode* ring(uint32_t first, int depth);
  bool node(uint32_t at, _TBActorNode* n);
  bool events(uint32_t at, int32_t count, _TBActorAnimEvent*& out);
  const char* string(uint32_t offset);
  bool mesh(uint32_t at, uint8_t kind, _TBMesh& m);
  bool batches(uint32_t batchRef, int32_t count, uint32_t primRef, size_t primSize, _TBMeshBatch*& out, int32_t& prims);
  void* vertices(uint32_t ref, int32_t count);
  bool descriptor(uint32_t ref, int32_t simpleCount, int32_t extendedCount, _TBGeometryDescriptor*& out);
  bool patches(uint32_t ref, _TBPatchHeader*& out);
  bool morph(uint32_t ref, _TBMorphHeader*& out);
  // Blending writes the vertex store through the morph's vertex indices: all of them must lie in its range,
  // and the range in the store, which must have the layout the blend writes.
  bool morphStore(const _TBMorphHeader* m, int64_t storeCount, bool layout);
  bool softSkin();
  bool skinRecords(uint32_t ref, int32_t count, uint8_t*& out);
  // Display lists read through indexed arrays: the highest index of each array a list uses.
  bool scanList(uint32_t at, uint32_t size, int32_t most[4]);
  bool nativeArrays(const uint32_t refs[4], const int32_t entries[4], bool nbt, _TBDLArrays& out);
  bool segmentTable(uint32_t ref, int32_t count, uint32_t listRef, uint64_t listSize, _TBDLSegment*& out);
  bool classRanges(const _TBMeshBatch* batches, int32_t solid, int32_t ckey, int32_t alpha, int32_t firstCkey,
                   int32_t firstAlpha, int32_t primCount);
  template <typename Key, int N>
  bool keys(uint32_t ref, uint16_t count, size_t size, const Key*& out);

  BEReader in_;
  unsigned int crc_;
  bool failed_ = false;
  _TBActor* actor_ = nullptr;
  // Offset of the string block from the start of the actor's block; 0 means there is none, and
  // then events are refused. String offsets in events count from here.
  uint32_t stringBlock_ = 0;
  // Nodes met so far over all rings, not per ring. ring() stops when it passes the node count, and
  // run() refuses when it ends below it.
  int visited_ = 0;
  int64_t storeCount_ = 0;  // the last mesh's vertex store, for its node's morph data
  // Whether that store has the layout the morph blend writes. node() resets both values before
  // each node, because mesh() sets them just for nodes that have a mesh.
  bool storeLayout_ = true;
};


// Which attributes of a display-list vertex type are array indices (16-bit) and what else each vertex holds.
struct ListLayout {
  int matrixBytes = 0;          // position and texture matrix indices ahead of the position
  bool indexed[4] = {};         // position, normal, colour, texture coordinates
  int directColourBytes = 0;    // colours held in the list
};
// The entries fix the size of a vertex in the list. BVERTTYPE_DISPLAYLIST_INDEXED_2COLOUR has
// three 2-byte indices and 8 bytes of colour, 14 in all;
// BVERTTYPE_DISPLAYLIST_1BONE_INDEXED_ENVMAP has 2 matrix bytes and four indices, 10 in all. A
// wrong number here puts scanList() out of step with the list.
bool listLayout(int type, ListLayout& l) {
  switch (type) {
    case BVERTTYPE_DISPLAYLIST_INDEXED:
    case BVERTTYPE_DISPLAYLIST_INDEXED_ENVMAP:
      l = {0, {true, true, true, true}, 0};
      return true;
    case BVERTTYPE_DISPLAYLIST_INDEXED_2COLOUR:
      l = {0, {true, true, false, true}, 8};
      return true;
    case BVERTTYPE_DISPLAYLIST_1BONE_INDEXED:
      l = {1, {true, true, true, true}, 0};
      return true;
    case BVERTTYPE_DISPLAYLIST_1BONE_INDEXED_2COLOUR:
      l = {1, {true, true, false, true}, 8};
      return true;
    case BVERTTYPE_DISPLAYLIST_1BONE_INDEXED_ENVMAP:
      l = {2, {true, true, true, true}, 0};
      return true;
    default:
      return false;  // the list holds its vertices itself
  }
}

// Bytes of the list commands the graphics host steps over (0: a primitive or the end).
size_t commandLength(const uint8_t* p, size_t left) {
  // The caller compares the result with what is left; only opcode 0x10 needs left here, as its
  // length is read from the list. If its bytes 1 and 2 hold 0x0003, the low four bits give 3,
  // meaning four words, so the command is 5 + 16 = 21 bytes long.
  const uint8_t op = p[0];
  if (op == 0x00 || op == 0x48) return 1;
  if (op == 0x08) return 6;
  if (op == 0x10) return left < 5 ? 0 : 5 + 4 * size_t(((uint32_t(p[1]) << 8 | p[2]) & 0xF) + 1);
  if (op == 0x20 || op == 0x28 || op == 0x30 || op == 0x38 || op == 0x61) return 5;
  return 0;
}

// Expects a type whose size is already known to be positive, and the same number of bytes on both
// sides. Bytes past the last whole word of a vertex would not be copied and keep the zeroes of the
// allocation.
void decodeVertices(uint8_t* out, const uint8_t* in, size_t count, int type) {
  // Words are swapped as 32-bit values, except the colour's bytes and the blended types' matrix indices.
  const int size = bGetVertexSize(type);
  const int colour = vertexOffsetTable[type][3];
  // The range test relies on the blended types having consecutive values from
  // BVERTTYPE_BLENDEDSINGLE to BVERTTYPE_BLENDEDQUAD. For these the word at byte 24 is four
  // separate bytes, and swapping it would reverse their order.
  const bool blended = type >= BVERTTYPE_BLENDEDSINGLE && type <= BVERTTYPE_BLENDEDQUAD;
  for (size_t v = 0; v < count; ++v, in += size, out += size)
    for (int w = 0; w + 4 <= size; w += 4) {
      if (w == colour || (blended && w == 24)) {
        std::memcpy(out + w, in + w, 4);
      } else {
        const uint32_t word = beGet32(in + w);
        std::memcpy(out + w, &word, 4);
      }
    }
}

// Reads a 16-bit frame followed by N 16-bit values, so size is 2 + 2 * N: 8 bytes for three
// values, 10 for four. The result is stored in out at the very end; until then, and after a
// refusal, out is null.
template <typename Key, int N>
bool Decoder::keys(uint32_t ref, uint16_t count, size_t size, const Key*& out) {
  out = nullptr;
  // No array is fine as long as no keys are announced; out is then null and the count 0.
  if (!ref) return count == 0 || refuse("has keys without a key array");
  if (!fits(ref, count, size)) return refuse("has keys outside its block");
  Key* k = allocArray<Key>(count ? count : 1);
  if (!k) return false;
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = ref + size_t(i) * size;
    k[i].frame = u16(at);
    for (int c = 0; c < N; ++c) k[i].value[c] = u16(at + 2 + 2 * size_t(c));
    // Frames must rise strictly, so neighbouring keys are at least one frame apart and a repeated
    // frame is refused as well.
    if (i && k[i].frame <= k[i - 1].frame) return refuse("has keys out of order");
  }
  out = k;
  return true;
}

// Reads the three counts, then the three key arrays. The chain of && stops at the first array that
// is refused.
bool Decoder::track(uint32_t at, _TBActorNodeTrack& t) {
  if (!fits(at, 1, kTrackSize)) return refuse("has a track outside its block");
  t.positionKeyCount = u16(at);
  t.scaleKeyCount = u16(at + 2);
  t.orientationKeyCount = u16(at + 4);
  return keys<_TBAnimKey3, 3>(u32(at + 8), t.positionKeyCount, 8, t.positionKeys) &&
         keys<_TBAnimKey3, 3>(u32(at + 0xC), t.scaleKeyCount, 8, t.scaleKeys) &&
         keys<_TBAnimKey4, 4>(u32(at + 0x10), t.orientationKeyCount, 10, t.orientationKeys);
}

// Needs nodeCount, since the number of tracks is measured against it. The first loop builds the
// segments one by one; the groups are checked in a second pass because a group's head is compared
// with members that come after it.
bool Decoder::segments() {
  const uint32_t table = u32(0xB4), count = u32(0xB8);
  actor_->segmentCount = count;
  if (count == 0) return true;
  if (!fits(table, count, 4)) return refuse("has a segment table outside its block");
  actor_->segments = allocArray<_TBActorAnimSegment*>(count);
  if (!actor_->segments) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = u32(table + 4 * size_t(i));
    if (!fits(at, 1, kSegmentSize)) return refuse("has a segment outside its block");
    auto* s = allocArray<_TBActorAnimSegment>(1);
    if (!s) return false;
    actor_->segments[i] = s;
    s->crc = u32(at);
    s->startTime = s32(at + 4);
    s->endTime = s32(at + 8);
    s->frameTimeStep = s32(at + 0xC);
    s->actor = actor_;
    s->groupCRC = u32(at + 0x18);
    s->groupPosition = u8(at + 0x1C);
    s->groupSize = u8(at + 0x1D);
    // The events flag starts clear whatever the block holds.
    s->flags = static_cast<uint16_t>(u16(at + 0x1E) & ~BSEGMENTFLAG_EVENTS);
    s->trackCount = u32(at + 0x20);
    s->index = static_cast<int32_t>(i);
    s->extra = u32(at + 0x2C);
    if (s->endTime < s->startTime) return refuse("has a segment that ends before it starts");
    if (s->trackCount > actor_->nodeCount) return refuse("has more tracks than nodes");
    // Such a segment keeps a null track table, and its stored reference is not looked at.
    if (s->trackCount == 0) continue;
    const uint32_t tracks = u32(at + 0x28);
    if (!fits(tracks, s->trackCount, 4)) return refuse("has a track table outside its block");
    s->tracks = allocArray<_TBActorNodeTrack>(s->trackCount);
    if (!s->tracks) return false;
    for (uint32_t n = 0; n < s->trackCount; ++n)
      if (!track(u32(tracks + 4 * size_t(n)), s->tracks[n])) return false;
  }
  // Groups: consecutive members, each knowing its position, all inside the table.
  for (uint32_t i = 0; i < count;) {
    const _TBActorAnimSegment* head = actor_->segments[i];
    // A size of at least 1 is also what moves the outer loop on; a size of 0 would keep it at the
    // same head forever. With count 5 and a head at index 3, two entries remain, so a group of
    // three is refused before the loop below could read past the table.
    if (head->groupSize < 1 || head->groupPosition != 0 || head->groupSize > count - i)
      return refuse("has a segment group that does not fit its table");
    for (uint32_t j = 0; j < head->groupSize; ++j) {
      const _TBActorAnimSegment* m = actor_->segments[i + j];
      if (m->groupCRC != head->groupCRC || m->groupSize != head->groupSize || m->groupPosition != j)
        return refuse("has a segment group whose members are not consecutive");
    }
    i += head->groupSize;
  }
  return true;
}

const char* Decoder::string(uint32_t offset) {
  // The sum is made in 64 bits, so a large offset cannot wrap round to a position inside the
  // block. A negative length stands for a start outside the block or a string that stringLength()
  // does not accept.
  const uint64_t at = uint64_t(stringBlock_) + offset;
  const long length = at < in_.size() ? in_.stringLength(static_cast<size_t>(at)) : -1;
  if (length < 0) return refuse("has an event string outside its block"), nullptr;
  char* s = allocArray<char>(size_t(length) + 1);
  // The copy takes length + 1 bytes to bring the terminating zero along.
  if (s) std::memcpy(s, in_.data() + at, size_t(length) + 1);
  return s;
}

// An event record is a frame, two string offsets, a kind and three user bytes, 16 bytes together.
// The name and parameters become separate copies in the actor's chain, so the events do not depend
// on the loaded data.
bool Decoder::events(uint32_t at, int32_t count, _TBActorAnimEvent*& out) {
  out = nullptr;
  if (count < 0) return refuse("has a negative event count");
  if (count == 0) return true;
  if (!fits(at, size_t(count), kEventSize)) return refuse("has an event table outside its block");
  if (!stringBlock_) return refuse("has events without a string block");
  out = allocArray<_TBActorAnimEvent>(size_t(count));
  if (!out) return false;
  for (int32_t i = 0; i < count; ++i) {
    const size_t e = at + size_t(i) * kEventSize;
    out[i].frame = s32(e);
    out[i].name = string(u32(e + 4));
    out[i].parameters = string(u32(e + 8));
    out[i].kind = u8(e + 0xC);
    for (int b = 0; b < 3; ++b) out[i].user[b] = u8(e + 0xD + size_t(b));
    // string() reports trouble as a null pointer and through failed_; one look at the flag covers
    // both strings.
    if (failed_) return false;
  }
  return true;
}

// Null has two meanings here: no vertices stored, which is allowed, or a refusal. Callers tell
// them apart by failed_, which is why mesh() and softSkin() end with "return !failed_".
void* Decoder::vertices(uint32_t ref, int32_t count) {
  if (!ref) return nullptr;
  const int type = actor_->vertexType;
  // The type comes from a stored byte, so it is compared with BVERTTYPE_COUNT before it is used to
  // look up a size.
  const int size = type < BVERTTYPE_COUNT ? bGetVertexSize(type) : 0;
  if (size <= 0) return refuse("has vertices of a type without a layout"), nullptr;
  if (count < 0 || !fits(ref, size_t(count), size_t(size))) return refuse("has vertices outside its block"), nullptr;
  // A count of zero still gets room for one vertex, so a stored but empty array yields a non-null
  // pointer.
  auto* out = static_cast<uint8_t*>(alloc(size_t(count ? count : 1) * size_t(size)));
  if (out) decodeVertices(out, in_.data() + ref, size_t(count), type);
  return out;
}

// Reads the batches and adds up their primitives, which lie in one shared table at primRef. The
// primitives themselves are left to the caller, as meshes and skins store them differently. Two
// batches of 3 and 5 primitives need 8 records there, 64 bytes for a mesh.
bool Decoder::batches(uint32_t batchRef, int32_t count, uint32_t primRef, size_t primSize, _TBMeshBatch*& out,
                      int32_t& prims) {
  out = nullptr;
  prims = 0;
  if (count < 0) return refuse("has a negative batch count");
  // Without a table out stays null even if count is above zero. Callers must therefore treat the
  // batch count as 0 when there are no batches.
  if (!batchRef || count == 0) return true;
  if (!fits(batchRef, size_t(count), kBatchSize)) return refuse("has a batch table outside its block");
  out = allocArray<_TBMeshBatch>(size_t(count));
  if (!out) return false;
  int64_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    const size_t b = batchRef + size_t(i) * kBatchSize;
    out[i].primCount = s32(b);
    out[i].textureCRC[0] = u32(b + 4);
    out[i].textureCRC[1] = u32(b + 8);
    if (out[i].primCount < 0) return refuse("has a batch with a negative primitive count");
    total += out[i].primCount;
  }
  if (total > 0 && !fits(primRef, size_t(total), primSize)) return refuse("has a primitive table outside its block");
  // The cast loses nothing: a total above zero has just been shown to fit the block, and the
  // block's size came in as an int.
  prims = static_cast<int32_t>(total);
  return true;
}

// Reads a fixed header with its records directly behind it. The form byte chooses which source
// table and which of the two counts apply; the other table is copied but not checked.
bool Decoder::descriptor(uint32_t ref, int32_t simpleCount, int32_t extendedCount, _TBGeometryDescriptor*& out) {
  out = nullptr;
  if (!ref) return true;
  if (!fits(ref, 1, kDescriptorSize)) return refuse("has a geometry descriptor outside its block");
  auto* d = allocArray<_TBGeometryDescriptor>(1);
  if (!d) return false;
  const uint8_t* p = in_.data() + ref;
  d->elementCount = p[0];
  d->form = p[1];
  d->stride = beGet16(p + 2);
  std::memcpy(d->kind, p + 4, 24);
  std::memcpy(d->offset, p + 28, 24);
  std::memcpy(d->simple, p + 53, 6);
  std::memcpy(d->extended, p + 62, 28);
  if (d->elementCount > 24) return refuse("has a geometry descriptor with too many elements");
  // An element takes four bytes of the record, so its offset may be at most stride - 4: with a
  // stride of 32 the last one allowed is 28. The limit of 24 elements above keeps this loop inside
  // the copied offset array.
  for (int e = 0; e < d->elementCount; ++e)
    if (d->offset[e] + 4u > d->stride) return refuse("has a geometry element outside its record");
  const uint8_t* sources = d->form ? d->extended : d->simple;
  const int sourceCount = d->form ? 28 : 6;
  // 0xFF marks a source that is not there and skips the check; other values must leave four bytes
  // in the record.
  for (int s = 0; s < sourceCount; ++s)
    if (sources[s] != 0xFF && sources[s] + 4u > d->stride) return refuse("has a geometry source outside its record");
  const int32_t count = d->form ? extendedCount : simpleCount;
  if (count < 0) return refuse("has a negative geometry count");
  d->recordCount = static_cast<uint32_t>(count);
  if (count && !in_.fitsArray(ref + kDescriptorSize, size_t(count), d->stride))
    return refuse("has geometry records outside its block");
  // The extra byte keeps the allocation non-empty when there are no records.
  uint8_t* records = allocArray<uint8_t>(size_t(count) * d->stride + 1);
  if (!records) return false;
  std::memcpy(records, p + kDescriptorSize, size_t(count) * d->stride);
  d->records = records;
  out = d;
  return true;
}

// Reads the counts first, then checks each table against them before following a reference.
// Besides filling m it leaves storeCount_ and storeLayout_ for node(), which needs them to check
// the morph data against this mesh's vertices.
bool Decoder::mesh(uint32_t at, uint8_t kind, _TBMesh& m) {
  m.vertexCount = s32(at);
  m.batchCount = s32(at + 8);
  m.solidCount = s32(at + 0x14);
  m.ckeyCount = s32(at + 0x18);
  m.alphaCount = s32(at + 0x1C);
  m.firstCkeyPrim = s32(at + 0x20);
  m.firstAlphaPrim = s32(at + 0x24);
  m.ckeyStart = s32(at + 0x28);
  m.alphaStart = s32(at + 0x2C);
  m.flags = u32(at + 0x4C) & ~(BMESHFLAG_TILING | BMESHFLAG_NOSTAGE1 | BMESHFLAG_NOTEXTURE);
  m.displayListSize = s32(at + 0x64);
  m.geometryVertexCount = s32(at + 0x70);
  m.geometryRecordCount = s32(at + 0x74);
  const uint32_t primRef = u32(at + 0x10);
  if (!batches(u32(at + 0xC), m.batchCount, primRef, kPrimSize, m.batches, m.primCount)) return false;
  // The three classes share one batch table, so their sum is what counts, taken in 64 bits to
  // avoid overflow. Without batches all three counts must be zero.
  if (m.solidCount < 0 || m.ckeyCount < 0 || m.alphaCount < 0 ||
      int64_t(m.solidCount) + m.ckeyCount + m.alphaCount > (m.batches ? m.batchCount : 0))
    return refuse("has batch class counts that do not fit its batches");
  // A first primitive equal to primCount is allowed: it is the end of the table, where an empty
  // class may start.
  if (m.firstCkeyPrim < 0 || m.firstCkeyPrim > m.primCount || m.firstAlphaPrim < 0 || m.firstAlphaPrim > m.primCount)
    return refuse("has a first primitive outside its primitives");
  if (m.primCount) {
    m.prims = allocArray<_TBMeshPrim>(size_t(m.primCount));
    if (!m.prims) return false;
    for (int32_t i = 0; i < m.primCount; ++i) {
      const size_t p = primRef + size_t(i) * kPrimSize;
      m.prims[i] = _TBMeshPrim{u8(p), u8(p + 1), u16(p + 2), u32(p + 4)};
    }
  }
  if (m.batches && !classRanges(m.batches, m.solidCount, m.ckeyCount, m.alphaCount, m.firstCkeyPrim,
                                m.firstAlphaPrim, m.primCount))
    return false;
  if (m.flags & BMESHFLAG_DISPLAYLIST) {
    const uint32_t list = u32(at + 0x60);
    if (list) {
      // The whole extent is tested here because imageRef() looks at the first byte alone. The scan
      // below reads the same range.
      if (m.displayListSize < 0 || !fits(list, size_t(m.displayListSize), 1))
        return refuse("has a display list outside its block");
      m.displayList = const_cast<uint8_t*>(imageRef(list));
    }
    const uint32_t segments = u32(at + 0x68);
    // -1 means that no list has used the array yet. Adding 1 further down turns the highest index
    // into a number of entries, so an unused array gets 0.
    int32_t most[4] = {-1, -1, -1, -1};
    // An async mesh has one list that is scanned as a whole, with two texture offsets per batch.
    // Other meshes have a list segment for each primitive, scanned one at a time.
    if (kind == BACTORNODE_ASYNCMESH) {
      if (segments && m.batchCount > 0) {
        if (!fits(segments, size_t(m.batchCount), 8)) return refuse("has a segment table outside its block");
        m.dlSegments = allocArray<_TBMeshDLSegment>(size_t(m.batchCount));
        if (!m.dlSegments) return false;
        for (int32_t b = 0; b < m.batchCount; ++b)
          for (int s = 0; s < 2; ++s) {
            const uint32_t offset = u32(segments + 8 * size_t(b) + 4 * size_t(s));
            // An offset of 0 means no texture patch. Otherwise three bytes from the offset on must
            // lie in the list: with a list of 32 bytes, 29 is the last offset that passes.
            if (offset && (!m.displayList || uint64_t(offset) + 3 > uint64_t(m.displayListSize)))
              return refuse("has a texture patch outside its display list");
            m.dlSegments[b].textureOffset[s] = offset;
          }
      }
      if (list && !scanList(list, uint32_t(m.displayListSize), most)) return false;
    } else {
      // This has to succeed before the loop, which reads m.segments[i] for each primitive. It also
      // proves that each segment lies in the list, so adding its offset to list stays inside the
      // block.
      if (!segmentTable(segments, m.primCount, list, uint64_t(m.displayListSize), m.segments)) return false;
      for (int32_t i = 0; i < m.primCount; ++i) {
        int32_t seen[4];
        if (!scanList(list + m.segments[i].offset, m.segments[i].size, seen)) return false;
        for (int a = 0; a < 4; ++a) most[a] = seen[a] > most[a] ? seen[a] : most[a];
      }
      // A class has one start in the segments and one in the primitives; as segments and
      // primitives correspond one to one here, they must agree. An empty class is not compared.
      if ((m.ckeyCount && m.ckeyStart != m.firstCkeyPrim) || (m.alphaCount && m.alphaStart != m.firstAlphaPrim))
        return refuse("has a class starting at another segment than its primitives");
    }
    // The order is position, normal, colour, texture coordinates, as in ListLayout. The block
    // stores the texture coordinate reference (0x58) ahead of the colour reference (0x5C), hence
    // the swapped offsets.
    const uint32_t refs[4] = {u32(at + 0x50), u32(at + 0x54), u32(at + 0x5C), u32(at + 0x58)};
    const int32_t entries[4] = {most[0] + 1, most[1] + 1, most[2] + 1, most[3] + 1};
    if (!nativeArrays(refs, entries, (m.flags & BMESHFLAG_NBT) != 0, m.dl)) return false;
    // A morph writes positions and normals at the same vertex index, so the shorter array sets the
    // limit. With 120 positions and 100 normals the store counts as 100 vertices; without either
    // array it is empty.
    storeCount_ = m.dl.positions && m.dl.normals ? (entries[0] < entries[1] ? entries[0] : entries[1]) : 0;
    storeLayout_ = !(m.flags & BMESHFLAG_NBT);
  } else {
    if (m.vertexCount < 0) return refuse("has a negative vertex count");
    m.vertexData = vertices(u32(at + 4), m.vertexCount);
    storeCount_ = m.vertexData ? m.vertexCount : 0;
    storeLayout_ = actor_->vertexType == BVERTTYPE_SINGLE;
  }
  for (int d = 0; d < 4; ++d)
    if (!descriptor(u32(at + 0x80 + 4 * size_t(d)), m.geometryVertexCount, m.geometryRecordCount, m.descriptors[d]))
      return false;
  return !failed_;
}

// The header gives a count and the patches follow directly. Each patch gets its own native copy of
// controls and indices. out is set before the patches are complete, which is harmless because a
// refusal discards the actor.
bool Decoder::patches(uint32_t ref, _TBPatchHeader*& out) {
  out = nullptr;
  if (!ref) return true;
  if (!fits(ref, 1, kPatchHeaderSize)) return refuse("has a patch header outside its block");
  const uint32_t count = u32(ref);
  if (!in_.fitsArray(ref + kPatchHeaderSize, count, kPatchSize)) return refuse("has patches outside its block");
  out = allocArray<_TBPatchHeader>(1);
  if (!out) return false;
  out->patchCount = count;
  out->patches = allocArray<_TBPatch>(count ? count : 1);
  out->textureCRCs = allocArray<uint32_t>(count ? count : 1);
  if (!out->patches || !out->textureCRCs) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = ref + kPatchHeaderSize + size_t(i) * kPatchSize;
    _TBPatch& p = out->patches[i];
    p.type = u32(at);
    // Both flags end up set whatever was stored. The controls and indices belong to the actor's
    // block chain and are released with it, not by the patch.
    p.flags = (u32(at + 4) & ~BPATCHFLAG_NOTOWNED) | BPATCHFLAG_NOTOWNED | BPATCHFLAG_DIRTY;
    p.countU = u32(at + 8);
    p.countV = u32(at + 0xC);
    p.vertexType = u32(at + 0x10);
    p.controlCount = u32(at + 0x1C);
    p.clamping = u32(at + 0x20);
    p.stripCount = u32(at + 0x24);
    p.degree = u32(at + 0x28);
    out->textureCRCs[i] = u32(at + 0x30);
    // This must come before the two sides are multiplied below.
    if (p.countU > kMaxPatchSide || p.countV > kMaxPatchSide) return refuse("has a patch too large");
    const int type = p.vertexType < BVERTTYPE_COUNT ? int(p.vertexType) : -1;
    bool full = type >= 0 && bGetVertexSize(type) > 0;
    // All four attributes need an offset in the vertex type; a negative one means the type lacks
    // it.
    for (int c = 0; full && c < 4; ++c) full = vertexOffsetTable[type][c] >= 0;
    if (!full) return refuse("has a patch whose control vertices lack a layout");
    const uint32_t grid = p.countU * p.countV;
    // A stored control count of 0 stands for one control per grid point.
    const uint32_t controls = p.controlCount ? p.controlCount : grid;
    const uint32_t controlRef = u32(at + 0x18), indexRef = u32(at + 0x14);
    if (controls && !fits(controlRef, controls, size_t(bGetVertexSize(type))))
      return refuse("has patch controls outside its block");
    auto* c = static_cast<uint8_t*>(alloc(size_t(controls ? controls : 1) * size_t(bGetVertexSize(type))));
    if (!c) return false;
    if (controls) decodeVertices(c, in_.data() + controlRef, controls, type);
    p.controls = c;
    // With an index table the controls may be shared, so each index is checked against their
    // number. Without one the grid reads the controls directly: a 4 by 4 grid with 10 controls
    // passes with indices but is refused without them.
    if (indexRef) {
      if (!fits(indexRef, grid, 2)) return refuse("has patch indices outside its block");
      auto* idx = allocArray<uint16_t>(grid ? grid : 1);
      if (!idx) return false;
      for (uint32_t k = 0; k < grid; ++k) {
        idx[k] = u16(indexRef + 2 * size_t(k));
        if (idx[k] >= controls) return refuse("has a patch index outside its controls");
      }
      p.indices = idx;
    } else if (controls < grid) {
      return refuse("has fewer patch controls than its grid");
    }
  }
  return true;
}

// The data consists of a header, the vertex blocks right behind it and, if flagged, a key track
// for the weights. Whether the vertices named here exist is not known yet; morphStore() checks
// that once the mesh or skin has been read.
bool Decoder::morph(uint32_t ref, _TBMorphHeader*& out) {
  out = nullptr;
  if (!ref) return true;
  if (!fits(ref, 1, kMorphSize)) return refuse("has morph data outside its block");
  out = allocArray<_TBMorphHeader>(1);
  if (!out) return false;
  out->targetCount = u32(ref);
  out->vertexCount = u32(ref + 4);
  out->flags = u32(ref + 8);
  out->firstVertex = s32(ref + 0x10);
  out->lastVertex = s32(ref + 0x14);
  if (out->vertexCount) {
    // Block 0 and one block per target, each of vertexCount 32-byte records.
    const uint64_t blocks = uint64_t(out->targetCount) + 1;
    // The 64-bit sum above keeps a target count of 0xFFFFFFFF from wrapping to 0 blocks, and the
    // division comes first so that the size per vertex cannot wrap either. Two targets and 100
    // vertices give 3 * 100 = 300 records, 9600 bytes.
    if (blocks > SIZE_MAX / kMorphRecordSize || !in_.fitsArray(ref + kMorphSize, out->vertexCount, size_t(blocks) * kMorphRecordSize))
      return refuse("has morph blocks outside its block");
    const size_t records = size_t(blocks) * out->vertexCount;
    out->blocks = allocArray<_TBMorphRecord>(records);
    if (!out->blocks) return false;
    for (size_t r = 0; r < records; ++r) {
      const size_t at = ref + kMorphSize + r * kMorphRecordSize;
      _TBMorphRecord& m = out->blocks[r];
      for (int c = 0; c < 3; ++c) {
        m.position[c] = f32(at + 4 * size_t(c));
        m.normal[c] = f32(at + 16 + 4 * size_t(c));
      }
      // The word between position and normal is a vertex index in block 0 alone. In the target
      // blocks it is ignored and set to 0.
      m.vertex = r < out->vertexCount ? s32(at + 12) : 0;
    }
  }
  _TBAnimTrackTarget3& t = out->weightTrack;
  for (int i = 0; i < 3; ++i) {
    t.minimum[i] = f32(ref + 0x20 + 4 * size_t(i));
    t.scale[i] = f32(ref + 0x30 + 4 * size_t(i));
  }
  // The key count sits in the four bytes between the minimum, which ends at 0x2C, and the scale,
  // which starts at 0x30.
  t.keyCount = u16(ref + 0x2C);
  // The flag, not the key count, tells whether there are keys: without it keys stays null although
  // the stored count has been taken over.
  if (!(out->flags & BMORPHFLAG_WEIGHTTRACK)) return true;
  const uint32_t keysRef = u32(ref + 0x3C);
  if (!keysRef) return t.keyCount == 0 || refuse("has morph keys without a key array");
  if (!fits(keysRef, t.keyCount, kKeyTargetSize)) return refuse("has morph keys outside its block");
  auto* k = allocArray<_TBAnimKeyTarget3>(t.keyCount ? t.keyCount : 1);
  if (!k) return false;
  for (uint16_t i = 0; i < t.keyCount; ++i) {
    // Of the 12 bytes, 2 are the frame, 6 the three values and 3 the targets; the last byte is not
    // read.
    const size_t at = keysRef + size_t(i) * kKeyTargetSize;
    k[i].frame = u16(at);
    for (int c = 0; c < 3; ++c) {
      k[i].value[c] = u16(at + 2 + 2 * size_t(c));
      k[i].target[c] = u8(at + 8 + size_t(c));
    }
    if (i && k[i].frame <= k[i - 1].frame) return refuse("has keys out of order");
  }
  t.keys = k;
  return true;
}

// lastVertex is exclusive: a range from 10 to 20 covers vertices 10 to 19 and passes with a store
// of 20. Only the first vertexCount records are examined, since those are block 0, which holds the
// indices. Absent or empty morph data passes with any store.
bool Decoder::morphStore(const _TBMorphHeader* m, int64_t storeCount, bool layout) {
  if (!m || !m->vertexCount) return true;
  if (!layout) return refuse("has morph data on vertices it cannot blend");
  if (m->firstVertex < 0 || m->firstVertex > m->lastVertex || m->lastVertex > storeCount)
    return refuse("has a morph range outside its vertex store");
  for (uint32_t i = 0; i < m->vertexCount; ++i)
    if (m->blocks[i].vertex < m->firstVertex || m->blocks[i].vertex >= m->lastVertex)
      return refuse("has a morph vertex outside its range");
  return true;
}

// Fills n from its record and enters it in the actor's node table. The mesh is read after the
// morph data, so the comparison of the two has to wait until the end.
bool Decoder::node(uint32_t at, _TBActorNode* n) {
  const auto quant3 = [&](size_t q, _TBAnimQuantisation3& out) {
    for (int i = 0; i < 3; ++i) {
      out.minimum[i] = f32(q + 4 * size_t(i));
      out.scale[i] = f32(q + 0x10 + 4 * size_t(i));
    }
  };
  quant3(at, n->positionQuant);
  quant3(at + 0x50, n->scaleQuant);
  for (int i = 0; i < 4; ++i) {
    n->orientationQuant.minimum[i] = f32(at + 0x20 + 4 * size_t(i));
    n->orientationQuant.scale[i] = f32(at + 0x30 + 4 * size_t(i));
  }
  n->kind = u8(at + 0x70);
  n->flags = u8(at + 0x71);
  n->index = s32(at + 0x74);
  n->crc = u32(at + 0x78);
  n->eventCount = s32(at + 0x7C);
  n->actor = actor_;
  n->links[0] = u32(at + 0x114);
  n->links[1] = u32(at + 0x118);
  n->links[2] = u32(at + 0x130);
  // The axes are read for each kind of node, although for a mesh or a bone the same bytes belong
  // to the mesh record or the bind matrix.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) n->orientationAxes[r][c] = f32(at + kMeshAt + 12 * size_t(r) + 4 * size_t(c));
  if (n->kind == BACTORNODE_BONE) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) n->bindMatrix[r][c] = f32(at + kMeshAt + 16 * size_t(r) + 4 * size_t(c));
    n->skinIndex = s32(at + 0xC0);  // an entry outside the palette is never written (bWriteSkinMatrix)
  }
  if (n->index < 0 || n->index >= actor_->nodeCount) return refuse("has a node index outside its node count");
  // Together with the final count in run() this shows that the table is complete: if as many nodes
  // as nodeCount were entered and no slot was used twice, none is left null.
  if (actor_->nodes[n->index]) return refuse("has two nodes with one index");
  actor_->nodes[n->index] = n;
  if (!events(u32(at + 0x120), n->eventCount, n->events)) return false;
  if (!morph(u32(at + 0x124), n->morph) || !patches(u32(at + 0x128), n->patches)) return false;
  const bool hasMesh = n->kind == BACTORNODE_MESH || n->kind == BACTORNODE_ASYNCMESH ||
                       n->kind == BACTORNODE_PATCHES || n->kind == BACTORNODE_PATCHESANDMESH;
  // Clears what the previous node's mesh left behind. Without this, a node with morph data but no
  // mesh would be checked against another node's vertices.
  storeCount_ = 0;
  storeLayout_ = true;
  if (hasMesh && !mesh(at + kMeshAt, n->kind, n->mesh)) return false;
  // A soft-skinned actor blends its skin's morph only.
  return (actor_->flags & BACTORFLAG_SOFTSKIN) || morphStore(n->morph, storeCount_, storeLayout_);
}

// Siblings are linked by offsets that must lead back to the first one, and children are decoded by
// recursion before the next sibling. The native ring is closed at the very end, so after a refusal
// it is still open and must not be walked.
_TBActorNode* Decoder::ring(uint32_t first, int depth) {
  // Depth and node totals are bounded by the node count, so a looping tree ends here.
  if (depth >= actor_->nodeCount) return refuse("nests its nodes deeper than its node count"), nullptr;
  _TBActorNode* head = nullptr;
  _TBActorNode* last = nullptr;
  uint32_t at = first;
  do {
    if (!fits(at, 1, kNodeSize)) return refuse("has a node outside its block"), nullptr;
    // Comparing with first alone does not end a ring that runs back into its middle, such as A, B,
    // C, B. With a node count of 3 the fourth step is refused here.
    if (++visited_ > actor_->nodeCount) return refuse("has more nodes than its node count"), nullptr;
    auto* n = allocArray<_TBActorNode>(1);
    if (!n || !node(at, n)) return nullptr;
    if (last) last->next = n;
    else head = n;
    last = n;
    const uint32_t child = u32(at + 0x11C);
    if (child && !(n->children = ring(child, depth + 1))) return nullptr;
    at = u32(at + 0x110);
    // A node without siblings must refer to itself; a next offset of 0 is not an end mark.
    if (!at) return refuse("has a sibling ring that does not close"), nullptr;
  } while (at != first);
  last->next = head;
  return head;
}

// Reads the skin from fixed offsets in the block's header. Primitives and batches are handled
// alike for both kinds of skin; after that, a display-list skin gets segments, arrays and source
// records, and other skins get plain vertices. The vertex type, flags and matrix count must
// already be in the actor.
bool Decoder::softSkin() {
  _TBSoftSkin& s = actor_->skin;
  s.vertexCount = s32(0x20);
  s.batchCount = s32(0x28);
  s.solidCount = s32(0x34);
  s.ckeyCount = s32(0x38);
  s.alphaCount = s32(0x3C);
  s.firstCkeyPrim = s32(0x40);
  s.firstAlphaPrim = s32(0x44);
  s.ckeyStart = s32(0x48);
  s.alphaStart = s32(0x4C);
  s.maxWeights = u8(0x50);
  // These flags start clear whatever the block holds.
  s.flags = static_cast<uint16_t>(u16(0x52) & ~(BSOFTSKINFLAG_CLAMPED | BSOFTSKINFLAG_CPUDATA |
                                                 BSOFTSKINFLAG_POSITIONSSKINNED | BSOFTSKINFLAG_NORMALSSKINNED |
                                                 BSOFTSKINFLAG_EXTRUDED));
  s.positionCount = s32(0x70);
  s.normalCount = s32(0x74);
  if (actor_->skinMatrixCount > BMAX_SKIN_BONES) return refuse("has more bones than its skin palette holds");
  // The weight count also bounds the loop in skinRecords(): three weights read the index bytes 12,
  // 13 and 14 of a record.
  if (s.maxWeights < 1 || s.maxWeights > 3) return refuse("has a skin of no or more than three weights");
  const uint32_t primRef = u32(0x30);
  if (!batches(u32(0x2C), s.batchCount, primRef, kSkinPrimSize, s.batches, s.primCount)) return false;
  if (s.solidCount < 0 || s.ckeyCount < 0 || s.alphaCount < 0 ||
      int64_t(s.solidCount) + s.ckeyCount + s.alphaCount > (s.batches ? s.batchCount : 0))
    return refuse("has batch class counts that do not fit its batches");
  if (s.firstCkeyPrim < 0 || s.firstCkeyPrim > s.primCount || s.firstAlphaPrim < 0 || s.firstAlphaPrim > s.primCount)
    return refuse("has a first primitive outside its primitives");
  if (s.batches && !classRanges(s.batches, s.solidCount, s.ckeyCount, s.alphaCount, s.firstCkeyPrim,
                                s.firstAlphaPrim, s.primCount))
    return false;
  if (s.primCount) {
    s.prims = allocArray<_TBSoftSkinPrim>(size_t(s.primCount));
    if (!s.prims) return false;
    for (int32_t i = 0; i < s.primCount; ++i) {
      const size_t p = primRef + size_t(i) * kSkinPrimSize;
      _TBSoftSkinPrim& q = s.prims[i];
      q.type = u8(p);
      q.wrap = u8(p + 1);
      q.vertexCount = u16(p + 2);
      q.boneCount = u8(p + 4);
      if (q.boneCount > BMAX_SKIN_PRIM_BONES) return refuse("has a primitive of more than ten bones");
      // All the slots are copied, but only the first boneCount are checked, so the rest may hold
      // values that are no valid palette index. The count was limited before it is used as a loop
      // bound over this array.
      for (int b = 0; b < BMAX_SKIN_PRIM_BONES; ++b) q.bones[b] = u8(p + 8 + size_t(b));
      for (int b = 0; b < q.boneCount; ++b)
        if (q.bones[b] >= actor_->skinMatrixCount) return refuse("has a palette index not below its bone count");
    }
  }
  if (!morph(u32(0x78), s.morph) || !patches(u32(0x7C), s.patches)) return false;
  if (s.flags & BSOFTSKINFLAG_DISPLAYLIST) {
    if (s.positionCount < 0 || s.normalCount < 0) return refuse("has a negative array count");
    // Its list indexes the arrays the processor skins: any other vertex type would be drawn through the
    // graphics host's last vertex layout, reading past the arrays.
    ListLayout layout;
    if (!listLayout(actor_->vertexType, layout)) return refuse("has a display-list skin of a vertex type without arrays");
    const uint32_t list = u32(0x58);
    if (list && !in_.fits(list, 1)) return refuse("has a display list outside its block");
    // The header size used here is not a list size: the list may extend to the end of the block,
    // and the segments are measured against that remainder.
    const uint64_t listSize = list ? in_.size() - list : 0;
    s.displayList = imageRef(list);
    if (!segmentTable(u32(0x54), s.primCount, list, listSize, s.dlSegments)) return false;
    if ((s.ckeyCount && s.ckeyStart != s.firstCkeyPrim) || (s.alphaCount && s.alphaStart != s.firstAlphaPrim))
      return refuse("has a class starting at another segment than its primitives");
    int32_t most[4] = {-1, -1, -1, -1};
    for (int32_t i = 0; i < s.primCount; ++i) {
      int32_t seen[4];
      if (!scanList(list + s.dlSegments[i].offset, s.dlSegments[i].size, seen)) return false;
      for (int a = 0; a < 4; ++a) most[a] = seen[a] > most[a] ? seen[a] : most[a];
    }
    // The processor writes every position and normal: the arrays hold them all.
    if (most[0] >= s.positionCount || most[1] >= s.normalCount)
      return refuse("has a display list reading past its skinned arrays");
    const uint32_t refs[4] = {u32(0x60), u32(0x64), u32(0x6C), u32(0x68)};
    // Positions and normals take their stored counts, not the highest index, whereas colours and
    // texture coordinates need no more entries than the list uses.
    const int32_t entries[4] = {s.positionCount, s.normalCount, most[2] + 1, most[3] + 1};
    if (!nativeArrays(refs, entries, false, s.dl)) return false;
    if ((s.positionCount && !s.dl.positions) || (s.normalCount && !s.dl.normals))
      return refuse("has skinned arrays it does not store");
    // Short records require both the flag and a single weight; with two or three weights the flag
    // has no effect. The size must be set before skinRecords() is called, which reads it from the
    // skin.
    s.sourceRecordSize = (s.flags & BSOFTSKINFLAG_SHORTRECORDS) && s.maxWeights == 1 ? BSKINSOURCE_SHORT
                                                                                      : BSKINSOURCE_LONG;
    uint8_t* positions = nullptr;
    if (!skinRecords(u32(0x24), s.positionCount, positions) || !skinRecords(u32(0x80), s.normalCount, s.sourceNormals))
      return false;
    if ((s.positionCount && !positions) || (s.normalCount && !s.sourceNormals))
      return refuse("has no source records for its skinned arrays");
    // For this kind of skin vertexData holds source records for the positions, not vertices of the
    // actor's vertex type as in the branch below.
    s.vertexData = positions;
    const int32_t store = s.positionCount < s.normalCount ? s.positionCount : s.normalCount;
    if (!morphStore(s.morph, store, s.maxWeights == 1 || s.sourceRecordSize == BSKINSOURCE_LONG)) return false;
  } else {
    if (s.vertexCount < 0) return refuse("has a negative vertex count");
    s.vertexData = vertices(u32(0x24), s.vertexCount);
    if (!morphStore(s.morph, s.vertexData ? s.vertexCount : 0, actor_->vertexType == BVERTTYPE_BLENDEDSINGLE))
      return false;
  }
  return !failed_;
}

// Finds the highest index for each attribute by walking the list command by command. A vertex type
// without indexed arrays leaves all four at -1 and succeeds. An unknown or cut-off command ends
// the walk without a refusal, and the indices seen up to there still count.
bool Decoder::scanList(uint32_t at, uint32_t size, int32_t most[4]) {
  for (int a = 0; a < 4; ++a) most[a] = -1;
  ListLayout l;
  if (!listLayout(actor_->vertexType, l)) return true;
  if (!fits(at, size, 1)) return refuse("has a display list outside its block");
  // The walk the graphics host makes: every index it would read, up to where the data runs out.
  const uint8_t* p = in_.data() + at;
  size_t i = 0;
  while (i < size) {
    const size_t left = size - i;
    const uint8_t op = p[i];
    // Opcodes from 0x80 to 0xBF start a primitive; the rest are stepped over by length or end the
    // walk.
    if (op < 0x80 || op >= 0xC0) {
      const size_t len = commandLength(p + i, left);
      if (len == 0 || len > left) break;
      i += len;
      continue;
    }
    if (left < 3) break;
    // The count is a big-endian 16-bit number behind the opcode. For BVERTTYPE_DISPLAYLIST_INDEXED
    // a vertex is four indices, 8 bytes, so the bytes 90 00 03 are followed by 24 bytes of
    // vertices and the next command starts 27 bytes further on.
    const uint32_t count = uint32_t(p[i + 1]) << 8 | p[i + 2];
    size_t used = i + 3;
    bool ran = false;
    for (uint32_t v = 0; v < count && !ran; ++v) {
      if (used + size_t(l.matrixBytes) > size) { ran = true; break; }
      used += size_t(l.matrixBytes);
      for (int a = 0; a < 4 && !ran; ++a) {
        // An attribute that is not indexed takes no room in the list, except a colour, whose bytes
        // are skipped.
        if (!l.indexed[a]) {
          if (a == 2) {
            if (used + size_t(l.directColourBytes) > size) ran = true;
            else used += size_t(l.directColourBytes);
          }
          continue;
        }
        if (used + 2 > size) { ran = true; break; }
        const int32_t index = int32_t(p[used]) << 8 | p[used + 1];
        // An index has 16 bits, so it is at most 65535 and the callers' + 1 cannot overflow.
        if (index > most[a]) most[a] = index;
        used += 2;
      }
    }
    if (ran) break;
    i = used;
  }
  return true;
}

bool Decoder::nativeArrays(const uint32_t refs[4], const int32_t entries[4], bool nbt, _TBDLArrays& out) {
  // Bytes per entry: three 32-bit words for a position, three bytes for a normal or nine with nbt,
  // four for a colour, two words for texture coordinates. A highest index of 99 thus means 100
  // entries and 1200 bytes of positions.
  const size_t stride[4] = {12, size_t(nbt ? 9 : 3), 4, 8};
  uint8_t** slot[4] = {&out.positions, &out.normals, &out.colours, &out.texCoords};
  for (int a = 0; a < 4; ++a) {
    *slot[a] = nullptr;
    // Drawing would read whatever array the graphics host last had for this attribute.
    if (!refs[a] && entries[a] > 0) return refuse("has a display list reading an array it does not store");
    // An array that is stored but not used by the list is left out, and its reference is not
    // checked.
    if (!refs[a] || entries[a] <= 0) continue;
    if (!fits(refs[a], size_t(entries[a]), stride[a])) return refuse("has a display-list array outside its block");
    uint8_t* copy = allocArray<uint8_t>(size_t(entries[a]) * stride[a]);
    if (!copy) return false;
    const uint8_t* from = in_.data() + refs[a];
    // Positions and texture coordinates are made of 32-bit words and get swapped. Normals and
    // colours are single bytes, which have no byte order.
    if (a == 0 || a == 3) {
      for (size_t w = 0; w < size_t(entries[a]) * stride[a] / 4; ++w) {
        const uint32_t word = beGet32(from + 4 * w);
        std::memcpy(copy + 4 * w, &word, 4);
      }
    } else {
      std::memcpy(copy, from, size_t(entries[a]) * stride[a]);
    }
    *slot[a] = copy;
  }
  return true;
}

// An entry is an offset from the start of the list and a size, 8 bytes together, one for each
// primitive. With a count of zero out is null, and callers loop over the same count.
bool Decoder::segmentTable(uint32_t ref, int32_t count, uint32_t listRef, uint64_t listSize, _TBDLSegment*& out) {
  out = nullptr;
  if (count <= 0) return true;
  if (!fits(ref, size_t(count), 8)) return refuse("has fewer display-list segments than primitives");
  out = allocArray<_TBDLSegment>(size_t(count));
  if (!out) return false;
  for (int32_t i = 0; i < count; ++i) {
    out[i].offset = u32(ref + 8 * size_t(i));
    out[i].size = u32(ref + 8 * size_t(i) + 4);
    // The sum is taken in 64 bits so that a large offset and size cannot wrap below listSize.
    // Without a list even an empty segment is refused.
    if (!listRef || uint64_t(out[i].offset) + out[i].size > listSize)
      return refuse("has a display-list segment outside its list");
  }
  return true;
}

// The batches lie in the order solid, colour key, alpha, so b runs on across the classes. Callers
// must have checked that the counts are not negative and that their sum fits the batch table.
bool Decoder::classRanges(const _TBMeshBatch* batches, int32_t solid, int32_t ckey, int32_t alpha,
                          int32_t firstCkey, int32_t firstAlpha, int32_t primCount) {
  // Each class's primitives, counted from its first, stay inside the primitive table.
  int64_t prims[3] = {0, 0, 0};
  const int32_t counts[3] = {solid, ckey, alpha};
  int32_t b = 0;
  for (int c = 0; c < 3; ++c)
    for (int32_t k = 0; k < counts[c]; ++k, ++b) prims[c] += batches[b].primCount;
  // With one batch per class of 4, 2 and 3 primitives and a table of 9, a colour-key class
  // starting at 4 ends at 6 and passes; an alpha class starting at 7 would end at 10 and is
  // refused. The solid class starts at 0.
  if (prims[0] > primCount || firstCkey + prims[1] > primCount || firstAlpha + prims[2] > primCount)
    return refuse("has a batch class whose primitives pass its primitive table");
  return true;
}

// Copies the records and brings their words into native order. Needs maxWeights, sourceRecordSize
// and the matrix count to be set, and leaves out null when there are no records.
bool Decoder::skinRecords(uint32_t ref, int32_t count, uint8_t*& out) {
  out = nullptr;
  _TBSoftSkin& s = actor_->skin;
  const size_t size = size_t(s.sourceRecordSize);
  if (count <= 0) return true;
  if (!fits(ref, size_t(count), size)) return refuse("has skin source records outside its block");
  out = allocArray<uint8_t>(size_t(count) * size);
  if (!out) return false;
  const uint8_t* from = in_.data() + ref;
  for (int32_t r = 0; r < count; ++r) {
    const uint8_t* in = from + size_t(r) * size;
    uint8_t* o = out + size_t(r) * size;
    std::memcpy(o, in, size);
    // The word at 12 is left out because it holds palette indices as single bytes; anything from
    // byte 28 on also stays as stored. A shorter record ends the loop at the first word that does
    // not fit.
    for (size_t w : {size_t(0), size_t(4), size_t(8), size_t(16), size_t(20), size_t(24)}) {
      if (w + 4 > size) break;
      const uint32_t word = beGet32(in + w);
      std::memcpy(o + w, &word, 4);
    }
    for (int k = 0; k < s.maxWeights; ++k)
      if (in[12 + k] >= actor_->skinMatrixCount) return refuse("has a palette index not below its bone count");
  }
  return true;
}

// The order matters: the header fields come first because later steps measure against them, then
// segments, nodes and last the skin. A step runs only while nothing has been refused, so there is
// a single place to clean up.
_TBActor* Decoder::run(uint32_t packageWord) {
  if (!in_.fits(0, kHeaderSize)) {
    refuse("is shorter than its header");
    return nullptr;
  }
  // The actor itself is not part of its chain, as it holds the chain's head. It is freed
  // separately, after the blocks.
  auto* a = static_cast<_TBActor*>(bkMalloc(sizeof(_TBActor), kActorTag));
  if (!a) {
    refuse("does not fit in memory");
    return nullptr;
  }
  std::memset(a, 0, sizeof *a);
  // alloc() links blocks into actor_, so this has to be set, and the actor zeroed, before the
  // first allocation.
  actor_ = a;
  a->info.package = packageWord;
  a->info.group = u16(4);
  // The three flags for kinds of primitives start clear whatever the block holds.
  a->flags = u32(0xA4) & ~(BACTORFLAG_SOLIDPRIMS | BACTORFLAG_CKEYPRIMS | BACTORFLAG_ALPHAPRIMS);
  // Minimum and maximum alternate axis by axis: 0xC0 and 0xC4 for the first axis, 0xC8 and 0xCC
  // for the second.
  for (int i = 0; i < 3; ++i) {
    a->boxMin[i] = f32(0xC0 + 8 * size_t(i));
    a->boxMax[i] = f32(0xC4 + 8 * size_t(i));
  }
  a->skinMatrixCount = u8(0xD8);
  a->vertexType = u8(0xD9);
  a->skinDrawWord = u16(0xDA);
  a->skinDrawCount = u32(0xE8);
  a->extra = u32(0xE0);
  a->nodeCount = u8(0xF1);
  stringBlock_ = u32(0xDC);
  if (stringBlock_ && !in_.fits(stringBlock_, 1)) refuse("has its string block outside its block");
  a->nodes = allocArray<_TBActorNode*>(a->nodeCount ? a->nodeCount : 1);
  if (!failed_) segments();
  const uint32_t root = u32(0xA0);
  if (!failed_ && root) a->root = ring(root, 0);
  // Too many nodes are refused in ring(), so this catches too few. An actor without a root passes
  // only with a node count of 0.
  if (!failed_ && visited_ != a->nodeCount) refuse("has fewer nodes than its node count");
  if (!failed_ && (a->flags & BACTORFLAG_SOFTSKIN)) softSkin();
  if (failed_) {
    freeBlocks(a);  // nothing is fixed up yet, and the rings may be open
    bkHeapFree(a);
    return nullptr;
  }
  return a;
}

}  // namespace

// The decoder copies what it keeps, so the caller may release data afterwards. The fixups run on a
// fully checked actor, nodes first and then the skin.
_TBActor* bDecodeActor(const unsigned char* data, int size, uint32_t packageWord, unsigned int crc) {
  if (!data || size <= 0) return nullptr;
  Decoder d(data, static_cast<size_t>(size), crc);
  _TBActor* actor = d.run(packageWord);
  if (!actor) return nullptr;
  FixupActorNodeList(actor->image, actor->root, 0, actor);
  if (actor->flags & BACTORFLAG_SOFTSKIN) bFixupSoftSkin(actor);
  return actor;
}

_TBActor* bLoadActorByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package) return nullptr;
  int size = 0;
  unsigned char* data = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!data) return nullptr;
  _TBActor* actor = bDecodeActor(data, size, package->id, crc);
  // A file from a package with BPACKAGE_IMAGE is not freed here; otherwise the data is released
  // whether or not decoding succeeded.
  if (!(package->id & BPACKAGE_IMAGE)) bkHeapFree(data);
  return actor;
}

// Whatever needs its own call to be released goes first: the nodes, the skin's patches and its
// vertex buffer are reached through memory in the chain or the actor. The chain follows, then the
// actor. Null is accepted.
void bDeleteActor(_TBActor* actor) {
  if (!actor) return;
  DeleteActorNodeList(actor, actor->root);
  _TBSoftSkin& s = actor->skin;
  if (s.patches)
    for (uint32_t i = 0; i < s.patches->patchCount; ++i) bdDeletePatch(&s.patches->patches[i]);
  if (s.vertexBuffer) bdVertexBufferDestroy(s.vertexBuffer);
  s.vertexBuffer = nullptr;
  freeBlocks(actor);
  bkHeapFree(actor);
}

// Gives out the actor by its info member and passes a failed load on as null, without taking the
// address of a member of a null actor.
_TBResourceInfo* bLoadActorResource(_TBPackageIndex* package, unsigned int crc) {
  _TBActor* a = bLoadActorByCRC(package, crc);
  return a ? &a->info : nullptr;
}

// The cast back relies on info being the first member of _TBActor, so that both pointers have the
// same address.
void bDeleteActorResource(_TBResourceInfo* resource) { bDeleteActor(reinterpret_cast<_TBActor*>(resource)); }
