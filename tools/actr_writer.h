// Writer of "ACTR" actors: the big-endian block the engine's actor loader
// reads. A 0x100-byte header (resource record, soft skin, root, flags,
// segment table, box, vertex type, event string block, node table, node
// count), then 0x134-byte node records in depth-first order (quantisation,
// kind, flags, index, name, events, a 0x90-byte mesh record, sibling ring,
// first child, morph data, patches), the clips with their track tables and
// keys, and the event strings. Vertices are given in the engine's native
// layout of the actor's vertex type and stored big-endian word by word.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct ActrKey3 {
  uint16_t frame;
  uint16_t q[3];
};
struct ActrKey4 {
  uint16_t frame;
  uint16_t q[4];
};
/// One node's keys in one clip; an absent part has no key array.
struct ActrTrack {
  std::optional<std::vector<ActrKey3>> position, scale;
  std::optional<std::vector<ActrKey4>> orientation;
};
struct ActrSegment {
  uint32_t crc = 0;
  int32_t start = 0, end = 0;  // 1/1024 frame
  int32_t frameStep = 1024;
  uint32_t groupCrc = 0;
  uint8_t groupPosition = 0, groupSize = 1;
  uint16_t flags = 0;
  std::vector<ActrTrack> tracks;  // by node index
};
struct ActrEvent {
  int32_t frame = 0;
  std::string name, parameters;
  uint8_t kind = 0;
};
struct ActrBatch {
  int32_t primCount = 0;
  uint32_t texture[2] = {0, 0};  // name CRCs, 0 none
};
struct ActrPrim {
  uint8_t type = 5;  // primitive kind + 1
  uint8_t wrap = 0;
  uint16_t vertexCount = 0;
  std::vector<uint8_t> bones;  // soft-skin primitives: palette indices by matrix slot (at most 10)
};
/// Display-list arrays in native order (stored big-endian where they hold floats).
struct ActrDLArrays {
  std::vector<float> positions;   // x, y, z
  std::vector<int8_t> normals;    // x, y, z with 6 fraction bits (9 per entry for normal-binormal-tangent)
  std::vector<float> texCoords;   // s, t
  std::vector<uint8_t> colours;   // r, g, b, a
};
/// A geometry descriptor; records are stored as given (big-endian source fields).
struct ActrDescriptor {
  uint8_t form = 0;
  uint16_t stride = 0;
  std::vector<std::pair<uint8_t, uint8_t>> elements;  // kind, output offset
  std::array<uint8_t, 6> simple{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::array<uint8_t, 28> extended{};
  std::vector<uint8_t> records;
  int elementCountOverride = -1;  // tests: a stored count other than the elements'
};
struct ActrMesh {
  uint32_t flags = 0;  // 0x10 display-list mesh, 0x100 normal-binormal-tangent
  int32_t vertexCount = 0;
  std::vector<uint8_t> vertices;  // native layout of the actor's vertex type; empty: no vertex data
  std::vector<ActrBatch> batches;
  std::vector<ActrPrim> prims;
  int32_t solidCount = 0, ckeyCount = 0, alphaCount = 0;
  int32_t firstCkeyPrim = 0, firstAlphaPrim = 0, ckeyStart = 0, alphaStart = 0;
  std::vector<uint8_t> displayList;                     // display-list meshes
  ActrDLArrays arrays;                                  // display-list meshes
  std::vector<std::array<uint32_t, 2>> segments;        // display-list meshes (not async): offset, size per primitive
  std::vector<std::array<uint32_t, 2>> textureOffsets;  // async meshes: per batch, offsets into the list
  int32_t geometryVertexCount = 0, geometryRecordCount = 0;
  std::optional<ActrDescriptor> descriptors[4];
};
struct ActrPatch {
  uint32_t type = 0, flags = 0, countU = 4, countV = 4;
  uint32_t vertexType = 26;       // control vertices with position, normal, texture and colour
  std::vector<uint8_t> controls;  // native layout
  std::vector<uint16_t> indices;  // empty: none
  uint32_t controlCount = 0;
  uint32_t clamping = 0;
  uint32_t texture = 0;  // name CRC
};
struct ActrMorphKey {
  uint16_t frame;
  uint16_t q[3];
  uint8_t target[3];
};
/// A morph record: in the base block the shape and its vertex index, in a target block the offsets.
struct ActrMorphRecord {
  float position[3] = {0, 0, 0};
  int32_t vertex = 0;  // base block only
  float normal[3] = {0, 0, 0};
};
struct ActrMorph {
  uint32_t targetCount = 0;  // with records: the number of target blocks unless overridden
  uint32_t flags = 0;  // 0x2: animated weights
  float minimum[3] = {0, 0, 0}, scale[3] = {1, 1, 1};
  std::vector<ActrMorphKey> keys;
  std::vector<ActrMorphRecord> base;                  // one per morphed vertex
  std::vector<std::vector<ActrMorphRecord>> targets;  // each as long as base
  // The touched range [first, last); both 0 with records: from the base block's vertex indices.
  int32_t firstVertex = 0, lastVertex = 0;
};
struct ActrNode {
  uint32_t crc = 0;
  uint8_t kind = 0, flags = 0;
  int32_t index = -1;  // -1: depth-first position
  float positionMin[3] = {0, 0, 0}, positionScale[3] = {1, 1, 1};
  float scaleMin[3] = {0, 0, 0}, scaleScale[3] = {1, 1, 1};
  float orientationMin[4] = {0, 0, 0, 0}, orientationScale[4] = {1, 1, 1, 1};
  std::vector<ActrEvent> events;
  std::optional<ActrMesh> mesh;
  std::optional<std::vector<ActrPatch>> patches;
  std::optional<ActrMorph> morph;
  std::optional<std::array<float, 9>> axes;  // odd kinds without a mesh: the 3×3 at 0x80
  std::optional<std::array<float, 16>> bind;  // kind 1: the 4×4 bind matrix at 0x80 (row-major, row vectors)
  int32_t skinIndex = 0;                      // kind 1: palette entry, at 0xC0
  std::vector<ActrNode> children;
};
struct ActrSoftSkin {
  int32_t vertexCount = 0;
  std::vector<uint8_t> vertices;  // blended vertices (native layout of the actor's vertex type)
  std::vector<ActrBatch> batches;
  std::vector<ActrPrim> prims;  // 18-byte records
  int32_t solidCount = 0, ckeyCount = 0, alphaCount = 0;
  int32_t firstCkeyPrim = 0, firstAlphaPrim = 0, ckeyStart = 0, alphaStart = 0;
  uint8_t maxWeights = 1;
  uint16_t flags = 0;  // 0x2 display-list skin, 0x10 one-weight records of 16 bytes
  // Display-list skins: the list, one segment per primitive, the arrays the list indexes and the
  // source records the processor skins from (native layout: floats, then palette bytes at 12).
  std::vector<uint8_t> displayList;
  std::vector<std::array<uint32_t, 2>> segments;
  ActrDLArrays arrays;
  int32_t positionCount = 0, normalCount = 0;
  std::vector<uint8_t> sourcePositions, sourceNormals;
  std::optional<ActrMorph> morph;
  std::optional<std::vector<ActrPatch>> patches;
};
struct ActrActor {
  uint32_t flags = 0;
  uint16_t group = 0;
  float boxMin[3] = {0, 0, 0}, boxMax[3] = {0, 0, 0};
  uint8_t vertexType = 0;
  uint8_t skinMatrixCount = 0;
  std::vector<ActrNode> roots;  // the top-level ring
  std::vector<ActrSegment> segments;
  std::optional<ActrSoftSkin> skin;
  int nodeCountOverride = -1;  // tests: a stored node count other than the tree's
};

/// Where the writer put things, for tests that damage a block.
struct ActrLayout {
  std::vector<uint32_t> nodeAt;     // by depth-first position
  std::vector<uint32_t> segmentAt;  // by segment
  std::vector<std::vector<uint32_t>> trackAt;  // by segment, then node index
  std::vector<uint32_t> eventsAt;   // by depth-first position (0 without events)
  std::vector<uint32_t> meshAt;     // node's mesh record, by depth-first position
  std::vector<uint32_t> batchesAt;  // by depth-first position (0 without)
  std::vector<uint32_t> patchesAt;  // patch header by depth-first position (0 without)
  std::vector<uint32_t> descriptorAt;  // first descriptor by depth-first position (0 without)
  uint32_t stringBlockAt = 0;
};

/// Vertices of a native layout stored big-endian (floats and words swapped, colour bytes kept).
std::vector<uint8_t> actrStoredVertices(const std::vector<uint8_t>& native, int vertexType);
/// Writes the actor; an empty vector with error set when the recipe cannot be written.
std::vector<uint8_t> writeActor(const ActrActor& actor, ActrLayout* layout = nullptr, std::string* error = nullptr);

}  // namespace tools
