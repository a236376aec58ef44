/*
 * Keeps a node's decals as runs in one vertex buffer and draws them with a single triangle strip.
 * AllocateVertices finds a run in runTable, takeRecord claims the record for it and the Add
 * methods write its vertices; removeDecal undoes all of this. Update ages the decals, removes the
 * expired ones and sorts the age list, from which replacement picks the next to go.
 * Render_Foreground moves attached decals to their nodes and draws. The first decal switches the
 * polling for both on, and it goes off when none is left.
 */
#include "nodes/CFWorldNodeDecalSystem.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "nodes/fNodeDrawing.h"
#include "world/CFMode_World.h"

namespace {
constexpr unsigned short kBlockTag = 0x2001;
constexpr uint32_t kPolled = FPOLL_UPDATE | FPOLL_FOREGROUND;

size_t aligned(size_t bytes) { return (bytes + 15u) & ~size_t(15u); }

// A limit below 0 or above its most, set to the nearest allowed value with a log line.
void clampLimit(int32_t* value, int32_t least, int32_t most, const char* what) {
  const int32_t clamped = std::clamp(*value, least, most);
  if (clamped != *value)
    bkPrintf("CFWorldNodeDecalSystem::AllocateMemory: WARNING - %s %d out of range, %d used\n", what, *value, clamped);
  *value = clamped;
}

// The square's corners of a simple decal: C0 = T, C1 = T - B, C2 = T - A, C3 = T - A - B.
void squareCorners(const float* p, const float* n, float size, const float* up, float c[4][3]) {
  static constexpr float kUp[3] = {0, 1, 0}, kSide[3] = {1, 0, 0};
  // The cross product with the normal gives the side direction, so the reference must not be
  // parallel to the normal: a steep normal takes the x axis, the others the y axis. A caller's own
  // up has to meet the same condition.
  const float* u = up ? up : (std::fabs(n[1]) < 0.5f ? kUp : kSide);
  float a[3], b[3];
  bmVanillaVectorCross(a, n, u);
  bmVanillaVectorScaleToLength(a, size);
  // With a unit normal b comes out as long as a, so the shape is a square centred on p. For p at
  // the origin, normal (0, 1, 0) and size 2, the corners lie at x and z of plus or minus 1.
  bmVanillaVectorCross(b, a, n);
  for (int i = 0; i < 3; ++i) {
    const float t = p[i] + 0.5f * (a[i] + b[i]);
    c[0][i] = t;
    c[1][i] = t - b[i];
    c[2][i] = t - a[i];
    c[3][i] = t - a[i] - b[i];
  }
}

// The triangle's corners: the middle of the square's edge C0-C2, then C1 and C3.
void triangleCorners(const float* p, const float* n, float size, const float* up, float c[3][3]) {
  float s[4][3];
  squareCorners(p, n, size, up, s);
  for (int i = 0; i < 3; ++i) {
    c[0][i] = 0.5f * (s[0][i] + s[2][i]);
    c[1][i] = s[1][i];
    c[2][i] = s[3][i];
  }
}

void place(_TBPrimVertex& v, const float* position, const float* normal) {
  v.x = position[0], v.y = position[1], v.z = position[2];
  v.nx = normal[0], v.ny = normal[1], v.nz = normal[2];
}

// Keeps the buffer locked for a scope. v is null when the lock failed, so test it before writing;
// the destructor then has nothing to unlock.
struct VertexLock {
  explicit VertexLock(_TBVertexBuffer* b) : buffer(b), v(static_cast<_TBPrimVertex*>(bdVertexBufferLock(b, 0))) {}
  ~VertexLock() {
    if (v) bdVertexBufferUnlock(buffer);
  }
  _TBVertexBuffer* buffer;
  _TBPrimVertex* v;
};

const float* eyePosition() {
  const CFTransform* camera = fCurrentCameraPlacement();
  return camera ? camera->position : nullptr;
}
}  // namespace

CFWorldNodeDecalSystem::CFWorldNodeDecalSystem() : CFWorldNodeAdvanced(FNODETYPE_DECALSYSTEM, 0) {
  CFResourceClient::type = FRESCLIENT_DECALSYSTEM;
  // Starts with neither Update nor foreground drawing asked for; setDecalPolling adds both with
  // the first decal.
  pollingFlags = (pollingFlags & ~(FPOLL_UPDATE | FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY)) |
                 FPOLL_VISIBLE;
}

CFWorldNodeDecalSystem::~CFWorldNodeDecalSystem() {
  if (deployLocation != 0 && IsRegistered() && feResourceHandler) feResourceHandler->UnregisterClient(this);
  freeMemory();
}

// The table, the records and the links are parts of one block, so their pointers must be cleared
// with it. A null runTable then tells AllocateVertices and FreeVertices that there is no storage.
void CFWorldNodeDecalSystem::freeMemory() {
  if (memory) bkHeapFree(memory);
  memory = nullptr;
  runTable = nullptr;
  decals = nullptr;
  movingInfos = nullptr;
  facingInfos = nullptr;
  ageLinks = nullptr;
  ageFirst = ageLast = -1;
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
  vertexBuffer = nullptr;
}

void CFWorldNodeDecalSystem::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  maxVertices = world->fGetNextInt();
  maxDecals = world->fGetNextInt();
  maxMovingDecals = world->fGetNextInt();
  textureCrc = world->fGetNextHex8(0);
  deployLocation = world->fGetNextInt();
  blockSize = world->fGetNextIntOf<uint8_t>();
  spareBlockSize = world->fGetNextIntOf<uint8_t>();
  zBias = world->fGetNextFloat();
  maxFacingDecals = world->fGetNextInt();
  // At least one frame between two turns of a decal: no rate gives a zero or negative interval.
  const int32_t rate = world->fGetNextInt();
  // A rate of 30 gives 2 frames, while 120 gives 0.5, cut to 0 and raised to 1. A rate of 0 gives
  // the longest interval an int can hold.
  facingInterval = rate == 0 ? INT_MAX : std::max(1, int32_t(60.0 / double(rate)));
  // Degrees in the record, a cosine in the node, so that the angle test is one dot product: 10
  // degrees become about 0.985.
  facingCosAngle = std::cos(world->fGetNextFloat() * 0.0174533f);
  facingDistance = world->fGetNextFloat();
  if (world->fGetNextInt() != 0)
    systemFlags |= FDECALSYSTEM_REPLACEOLDEST;
  else
    systemFlags &= ~FDECALSYSTEM_REPLACEOLDEST;
  AllocateMemory();
}

// Starts over from an empty system, so decal pointers held by callers are no longer valid. The
// limits are narrowed in order, each depending on the one before: 1000 vertices in blocks of 6
// give 166 records, which caps maxDecals, which caps the moving and facing decals.
void CFWorldNodeDecalSystem::AllocateMemory() {
  freeMemory();
  decalCount = movingCount = facingCount = verticesInUse = 0;
  highWater = searchStart = 0;
  oldestDecal = nullptr;
  // Every run is at least a block long, and a block longer than the shortest decal would let two share a record.
  int32_t block = std::max<int32_t>(blockSize, FDECAL_MINBLOCKSIZE);
  clampLimit(&block, FDECAL_MINBLOCKSIZE, FDECAL_MAXBLOCKSIZE, "block size");
  blockSize = uint8_t(block);
  spareBlockSize = uint8_t(std::max<int32_t>(spareBlockSize, FDECAL_MINBLOCKSIZE));
  // Run lengths and first vertices are stored as int16_t, so FDECAL_MAXVERTICES must not exceed
  // 32767.
  clampLimit(&maxVertices, 0, FDECAL_MAXVERTICES, "maximum vertices");
  clampLimit(&maxDecals, 0, INT_MAX, "maximum decals");
  clampLimit(&maxMovingDecals, 0, INT_MAX, "maximum moving decals");
  clampLimit(&maxFacingDecals, 0, INT_MAX, "maximum camera-facing decals");
  if (facingInterval < 1) facingInterval = 1;
  infoCount = maxVertices / blockSize;
  maxDecals = std::min(maxDecals, infoCount);
  maxMovingDecals = std::min(maxMovingDecals, maxDecals);
  maxFacingDecals = std::min(maxFacingDecals, maxDecals);
  if (maxVertices == 0) return;
  if (bdVertexBufferCreate(&vertexBuffer, maxVertices, 0, 0, 1) && vertexBuffer) {
    VertexLock lock(vertexBuffer);
    // Zeroed vertices all lie at one point, so the free stretches of the strip form triangles
    // without area.
    if (lock.v) std::memset(lock.v, 0, sizeof(_TBPrimVertex) * size_t(maxVertices));
  } else {
    vertexBuffer = nullptr;
  }
  const size_t tableBytes = aligned(sizeof(int16_t) * size_t(maxVertices));
  const size_t decalBytes = aligned(sizeof(_TFDecalInfo) * size_t(infoCount));
  const size_t movingBytes = aligned(sizeof(_TFDecalMovingInfo) * size_t(maxMovingDecals));
  const size_t facingBytes = aligned(sizeof(_TFDecalCameraFacingInfo) * size_t(maxFacingDecals));
  const size_t linkBytes = sizeof(AgeLink) * size_t(infoCount);
  // One block laid out as table, records, moving infos, facing infos and links; the pointers below
  // must add up the sizes in the same order.
  memory = bkHeapAlloc(static_cast<unsigned int>(tableBytes + decalBytes + movingBytes + facingBytes + linkBytes),
                       "File", 0, kBlockTag);
  if (!memory) {
    bkPrintf("CFWorldNodeDecalSystem::AllocateMemory: ERROR - Out of memory\n");
    maxVertices = maxDecals = maxMovingDecals = maxFacingDecals = infoCount = 0;
    freeMemory();
    return;
  }
  auto* at = static_cast<uint8_t*>(memory);
  runTable = reinterpret_cast<int16_t*>(at);
  decals = reinterpret_cast<_TFDecalInfo*>(at + tableBytes);
  movingInfos = maxMovingDecals > 0 ? reinterpret_cast<_TFDecalMovingInfo*>(at + tableBytes + decalBytes) : nullptr;
  facingInfos = maxFacingDecals > 0
                    ? reinterpret_cast<_TFDecalCameraFacingInfo*>(at + tableBytes + decalBytes + movingBytes)
                    : nullptr;
  ageLinks = reinterpret_cast<AgeLink*>(at + tableBytes + decalBytes + movingBytes + facingBytes);
  // A free cell holds the number of free cells from itself to the end of its run, a used cell the
  // same count negated. For 12 vertices the table starts as 12, 11 and so on down to 1; a run of 6
  // taken at 0 turns the first half into -6 to -1 and leaves 6 to 1 in the rest.
  for (int32_t i = 0; i < maxVertices; ++i) runTable[i] = int16_t(maxVertices - i);
  for (int32_t i = 0; i < infoCount; ++i) decals[i] = _TFDecalInfo{0, 0, 0.0f, 0u, nullptr};
  for (int32_t i = 0; i < infoCount; ++i) ageLinks[i] = AgeLink{-1, -1, 0};
  for (int32_t i = 0; i < maxMovingDecals; ++i) movingInfos[i].inUse = 0;
  for (int32_t i = 0; i < maxFacingDecals; ++i) facingInfos[i].inUse = 0;
}

void CFWorldNodeDecalSystem::InitialiseFromStructure(void* structure) {
  if (const auto* limits = static_cast<const TFDecalSystemLimits*>(structure)) {
    maxVertices = limits->maxVertices;
    maxDecals = limits->maxDecals;
    maxMovingDecals = limits->maxMovingDecals;
    blockSize = static_cast<uint8_t>(limits->blockSize);
    spareBlockSize = static_cast<uint8_t>(limits->spareBlockSize);
    maxFacingDecals = limits->maxFacingDecals;
  }
  AllocateMemory();
}

void CFWorldNodeDecalSystem::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNodeAdvanced::fReplicateNodeData(copy);
  auto* to = static_cast<CFWorldNodeDecalSystem*>(copy);
  to->maxVertices = maxVertices;
  to->maxDecals = maxDecals;
  to->maxMovingDecals = maxMovingDecals;
  to->textureCrc = textureCrc;
  to->deployLocation = deployLocation;
  to->blockSize = blockSize;
  to->spareBlockSize = spareBlockSize;
  to->zBias = zBias;
  to->maxFacingDecals = maxFacingDecals;
  to->facingInterval = facingInterval;
  to->facingCosAngle = facingCosAngle;
  to->facingDistance = facingDistance;
  to->systemFlags = systemFlags;
  // Only settings are copied: the replica builds an empty buffer and records of its own, and its
  // texture is left to Load.
  to->AllocateMemory();
}

void CFWorldNodeDecalSystem::RegisterResourceClients(CFMode_World* world, unsigned int packageA,
                                                     unsigned int packageB) {
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  if (deployLocation != 0)
    fRegisterResourceClientEx(this, world, packageA, packageB, static_cast<EFDeployLocation>(deployLocation), 0);
}

int CFWorldNodeDecalSystem::Load(_TBPackageIndex* package) {
  CFResourceClient::Load(package);
  if (textureCrc) texture = fFindNodeTexture(package, textureCrc);
  return 1;
}

void CFWorldNodeDecalSystem::Unload() {
  texture = nullptr;
  CFResourceClient::Unload();
}

void CFWorldNodeDecalSystem::setDecalPolling(bool on) { SetPollingFlags(on ? kPolled : 0u, kPolled); }

// Starts of neighbouring runs lie at least blockSize apart, so each maps to a record of its own:
// in blocks of 5, runs starting at 0, 6 and 11 use records 0, 1 and 2. Runs shorter than blockSize
// would break this.
_TFDecalInfo* CFWorldNodeDecalSystem::recordAt(int first) const { return &decals[first / blockSize]; }

// When the buffer begins with free cells, the records before the first used run can be skipped: 12
// free cells in blocks of 6 skip records 0 and 1. A searchStart above 0 means that cell 0 is in
// use.
int CFWorldNodeDecalSystem::firstRecordToScan() const {
  if (searchStart != 0 || !runTable || runTable[0] <= 0) return 0;
  return runTable[0] / blockSize;
}

// --- The run-length free table -------------------------------------------------------------------------------

int CFWorldNodeDecalSystem::AllocateVertices(uint8_t count) {
  // Takes the first free run of at least count cells and returns its first cell, or -1. In replace
  // mode it gives up the oldest decal when the decal limit is reached, then one more each time no
  // run is long enough, until one fits or nothing replaceable is left.
  const int n = count;
  if (!runTable || n == 0) return -1;
  const bool replace = (systemFlags & FDECALSYSTEM_REPLACEOLDEST) != 0;
  if (decalCount >= maxDecals && (!replace || !RemoveOldestDecal(FDECALTYPE_ANY))) return -1;
  int found = -1;
  for (;;) {
    for (int i = searchStart; i < maxVertices - 1;) {
      const int e = runTable[i];
      if (e >= n) {
        found = i;
        break;
      }
      if (e == 0) break;
      // Steps over a whole used or too short run at once: an entry of -6 moves 6 cells on, an
      // entry of 4 moves 4.
      i += std::abs(e);
    }
    if (found >= 0) break;
    if (!replace || !RemoveOldestDecal(FDECALTYPE_ANY)) return -1;
  }
  // The rest of a longer free run needs no change, as its entries count to the run's end.
  for (int k = 0; k < n; ++k) runTable[found + k] = int16_t(-(n - k));
  {
    VertexLock lock(vertexBuffer);
    if (_TBPrimVertex* lone = loneVertexAfter(lock.v, found, n)) *lone = lone[-1];
  }
  highWater = std::max(highWater, found + n - 1);
  // No free cell lies below searchStart; FreeVertices lowers it again.
  if (found == searchStart) searchStart = found + n;
  if (decalCount == 0) setDecalPolling(true);
  ++decalCount;
  verticesInUse += n;
  return found;
}

// The cell at first must be the start of a used run, since its entry is taken as the run's length.
// The freed cells join the free runs on both sides: freeing 6 to 11 of 18, with all the rest free,
// writes 12 down to 7 there, then 13 up to 18 going back from cell 5 to 0.
void CFWorldNodeDecalSystem::FreeVertices(int first, int) {
  if (!runTable || first < 0 || first >= maxVertices || runTable[first] >= 0) return;
  // Callers free a decal's run without its record: the record leaves the age list with it.
  if (recordAt(first)->firstVertex == first) unlistAge(first / blockSize);
  const int n = -runTable[first];
  const int end = first + n;
  const bool freeAfter = end < maxVertices && runTable[end] > 0;
  const int m = n + (freeAfter ? runTable[end] : 0);
  for (int k = 0; k < n; ++k) runTable[first + k] = int16_t(m - k);
  {
    VertexLock lock(vertexBuffer);
    // The first cell of the free run behind may hold a copy of this run's last vertex, put there
    // through loneVertexAfter. It is cleared too, as it could otherwise stretch a visible triangle
    // to the next decal.
    if (lock.v) std::memset(lock.v + first, 0, sizeof(_TBPrimVertex) * size_t(n + (freeAfter ? 1 : 0)));
  }
  int j = first - 1;
  for (; j >= 0 && runTable[j] > 0; --j) runTable[j] = int16_t(m + (first - j));
  const int noted = std::max(j, 0);
  --decalCount;
  if (highWater == end - 1) highWater = noted;
  searchStart = std::min(searchStart, first);
  verticesInUse -= n;
}

// Zeroes cannot hide a gap of exactly one cell: the strip would join the last vertex of one run,
// the zero vertex and the first of the next into a real triangle. Callers fill that cell with a
// copy of their run's last vertex instead. In a longer gap each triangle that touches it has two
// equal vertices, given doubled ends.
_TBPrimVertex* CFWorldNodeDecalSystem::loneVertexAfter(_TBPrimVertex* base, int first, int count) const {
  const int after = first + count;
  if (!base || after >= maxVertices || runTable[after] != 1) return nullptr;
  return base + after;
}

// Life must be in place before listAge, which sorts by it. A life of FLT_MAX marks the decal
// permanent and keeps it out of the age list, so it is neither aged nor replaced.
_TFDecalInfo* CFWorldNodeDecalSystem::takeRecord(int first, int count, float life) {
  _TFDecalInfo* decal = recordAt(first);
  decal->flags = FDECAL_INUSE | (life == FLT_MAX ? FDECAL_PERMANENT : 0u);
  decal->life = life;
  decal->extra = nullptr;
  decal->firstVertex = int16_t(first);
  decal->vertexCount = uint8_t(count);
  const int32_t i = int32_t(decal - decals);
  unlistAge(i);
  if (!(decal->flags & FDECAL_PERMANENT)) listAge(i);
  return decal;
}

// --- Adding and shaping decals ---------------------------------------------------------------------------------

void CFWorldNodeDecalSystem::layRun(int first, int count, const int* corner, const float (*corners)[3],
                                    const float (*uv)[2], const float* normal, unsigned int red, unsigned int green,
                                    unsigned int blue, unsigned int alpha) {
  VertexLock lock(vertexBuffer);
  if (!lock.v) return;
  for (int k = 0; k < count; ++k) {
    _TBPrimVertex& v = lock.v[first + k];
    place(v, corners[corner[k]], normal);
    v.r = uint8_t(red), v.g = uint8_t(green), v.b = uint8_t(blue), v.a = uint8_t(alpha);
    v.u = uv[corner[k]][0], v.v = uv[corner[k]][1];
  }
  if (_TBPrimVertex* lone = loneVertexAfter(lock.v, first, count)) *lone = lock.v[first + count - 1];
}

_TFDecalInfo* CFWorldNodeDecalSystem::AddSimpleDecal(const float* position, const float* normal, float size,
                                                     unsigned int red, unsigned int green, unsigned int blue,
                                                     unsigned int alpha, float life, float uEnd, float vEnd,
                                                     float uStart, float vStart, const float* up) {
  const int first = AllocateVertices(6);
  if (first < 0) return nullptr;
  _TFDecalInfo* decal = takeRecord(first, 6, life);
  float c[4][3];
  squareCorners(position, normal, size, up, c);
  const float uv[4][2] = {{uStart, vStart}, {uStart, vEnd}, {uEnd, vStart}, {uEnd, vEnd}};
  // As a strip this gives the two triangles 0 1 2 and 1 2 3. The doubled ends hide the joins to
  // the neighbouring runs: 3 3 followed by 0 0 yields no triangle with three different vertices.
  static constexpr int kCorner[6] = {0, 0, 1, 2, 3, 3};
  layRun(first, 6, kCorner, c, uv, normal, red, green, blue, alpha);
  return decal;
}

_TFDecalInfo* CFWorldNodeDecalSystem::AddSimpleTriDecal(const float* position, const float* normal, float size,
                                                        unsigned int red, unsigned int green, unsigned int blue,
                                                        unsigned int alpha, float life, float uEnd, float vEnd,
                                                        float uStart, float vStart, const float* up) {
  // A run of 5 in blocks of 6 would share its record with the decal after it.
  if (blockSize > 5) return nullptr;
  const int first = AllocateVertices(5);
  if (first < 0) return nullptr;
  _TFDecalInfo* decal = takeRecord(first, 5, life);
  float c[3][3];
  triangleCorners(position, normal, size, up, c);
  const float uv[3][2] = {{0.5f * (uStart + uEnd), vStart}, {uStart, vEnd}, {uEnd, vEnd}};
  static constexpr int kCorner[5] = {0, 0, 1, 2, 2};
  layRun(first, 5, kCorner, c, uv, normal, red, green, blue, alpha);
  return decal;
}

void CFWorldNodeDecalSystem::AdjustSimpleDecal(_TFDecalInfo* decal, const float* position, const float* normal,
                                               float size, const float* up) {
  VertexLock lock(vertexBuffer);
  // Only position and normal are rewritten; colour and texture coordinates stay. A decal with
  // another vertex count is left alone.
  if (!decal || !lock.v || decal->vertexCount != 6) return;
  float c[4][3];
  squareCorners(position, normal, size, up, c);
  static constexpr int kCorner[6] = {0, 0, 1, 2, 3, 3};
  for (int k = 0; k < 6; ++k) place(lock.v[decal->firstVertex + k], c[kCorner[k]], normal);
  if (_TBPrimVertex* lone = loneVertexAfter(lock.v, decal->firstVertex, 6)) place(*lone, c[3], normal);
}

void CFWorldNodeDecalSystem::AdjustSimpleTriDecal(_TFDecalInfo* decal, const float* position, const float* normal,
                                                  float size, const float* up) {
  VertexLock lock(vertexBuffer);
  if (!decal || !lock.v || decal->vertexCount != 5) return;
  float c[3][3];
  triangleCorners(position, normal, size, up, c);
  static constexpr int kCorner[5] = {0, 0, 1, 2, 2};
  for (int k = 0; k < 5; ++k) place(lock.v[decal->firstVertex + k], c[kCorner[k]], normal);
  if (_TBPrimVertex* lone = loneVertexAfter(lock.v, decal->firstVertex, 5)) place(*lone, c[2], normal);
}

// Copies the caller's strip into a new run. With 4 vertices, a reserve of 8 and addDegenerates the
// run is 10 long: cell 0 repeats cell 1, cells 1 to 4 are the source and 5 to 9 repeat cell 4.
// Without addDegenerates the source must bring its own doubled ends, or the strip joins it to its
// neighbours.
_TFDecalInfo* CFWorldNodeDecalSystem::AddCustomDecal(const _TBPrimVertex* source, uint8_t count, float life,
                                                     uint8_t reserve, int addDegenerates) {
  // Counted as an int: a run longer than a record's count, the buffer or shorter than a block is refused.
  const int n = std::max<int>(reserve, count) + (addDegenerates ? 2 : 0);
  if (n > 255 || n > maxVertices || n < blockSize || (count > 0 && !source)) return nullptr;
  const int first = AllocateVertices(uint8_t(n));
  if (first < 0) return nullptr;
  _TFDecalInfo* decal = takeRecord(first, n, life);
  VertexLock lock(vertexBuffer);
  if (!lock.v) return decal;
  _TBPrimVertex* run = lock.v + first;
  // Only the caller's count is read; the reserve beyond it repeats the last vertex.
  const int offset = addDegenerates ? 1 : 0;
  if (count > 0) std::memcpy(run + offset, source, sizeof(_TBPrimVertex) * count);
  if (addDegenerates && count > 0) run[0] = run[1];
  for (int k = offset + count; k < n && offset + count > 0; ++k) run[k] = run[k - 1];
  if (_TBPrimVertex* lone = loneVertexAfter(lock.v, first, n)) *lone = run[n - 1];
  return decal;
}

void CFWorldNodeDecalSystem::SetDecalAlpha(_TFDecalInfo* decal, unsigned int alpha) {
  VertexLock lock(vertexBuffer);
  if (!decal || !lock.v) return;
  for (int k = 0; k < decal->vertexCount; ++k) lock.v[decal->firstVertex + k].a = uint8_t(alpha);
}

// --- Moving and camera-facing decals ---------------------------------------------------------------------------

_TFDecalMovingInfo* CFWorldNodeDecalSystem::AllocateDecalMovingInfo() {
  // At the limit, replace mode removes the oldest moving decal, whose info is then free for the
  // search below. movingCount must equal the number of infos in use. With a limit of 0 there is
  // nothing to replace and the result is null.
  if (movingCount >= maxMovingDecals &&
      (!(systemFlags & FDECALSYSTEM_REPLACEOLDEST) || !RemoveOldestDecal(FDECALTYPE_MOVING)))
    return nullptr;
  for (int32_t i = 0; i < maxMovingDecals; ++i) {
    if (movingInfos[i].inUse) continue;
    movingInfos[i].inUse = 1;
    ++movingCount;
    return &movingInfos[i];
  }
  return nullptr;
}

_TFDecalCameraFacingInfo* CFWorldNodeDecalSystem::AllocateDecalCameraFacingInfo() {
  if (facingCount >= maxFacingDecals &&
      (!(systemFlags & FDECALSYSTEM_REPLACEOLDEST) || !RemoveOldestDecal(FDECALTYPE_CAMERAFACING)))
    return nullptr;
  for (int32_t i = 0; i < maxFacingDecals; ++i) {
    if (facingInfos[i].inUse) continue;
    facingInfos[i].inUse = 1;
    ++facingCount;
    return &facingInfos[i];
  }
  return nullptr;
}

void CFWorldNodeDecalSystem::AttachDecalToNode(_TFDecalInfo* decal, CFWorldNodeAdvanced* node) {
  // One extra record a decal: one that already moves or faces the camera keeps what it has.
  if (!decal || !node || (decal->flags & (FDECAL_MOVING | FDECAL_CAMERAFACING))) return;
  // The info is taken before the decal is flagged as moving, so that a replacement made for it
  // cannot choose this same decal.
  _TFDecalMovingInfo* info = AllocateDecalMovingInfo();
  if (!info) return;
  decal->flags |= FDECAL_MOVING;
  decal->extra = info;
  // A plain pointer, read at each draw: RemoveDecalsAttachedTo has to be called before the node is
  // destroyed.
  info->node = node;
  float m[4][4], inverse[4][4];
  if (node->currentTransform)
    node->currentTransform->GetMatrix(m);
  else
    std::memcpy(m, bIdentityMatrix, sizeof m);
  // The vertices are kept in the node's space. With an unrotated node at x 10, a vertex at 12 is
  // stored as 2; once the node stands at 15, PositionDecalFromNode writes 17.
  bmVanillaMatInverse(inverse, m);
  VertexLock lock(vertexBuffer);
  if (!lock.v) return;
  const _TBPrimVertex* run = lock.v + decal->firstVertex;
  // The normal is a direction: it turns with the node but does not move with it.
  info->localNormal[0] = run[0].nx, info->localNormal[1] = run[0].ny, info->localNormal[2] = run[0].nz;
  info->localNormal[3] = 0.0f;
  bmGCMatMultiplyVector(inverse, info->localNormal);
  for (int k = 0; k < std::min<int>(decal->vertexCount, FDECAL_MAXSTOREDVERTICES); ++k) {
    float* p = info->localPositions[k];
    p[0] = run[k].x, p[1] = run[k].y, p[2] = run[k].z, p[3] = 1.0f;
    bmGCMatMultiplyVector(inverse, p);
  }
}

void CFWorldNodeDecalSystem::PositionDecalFromNode(_TFDecalInfo* decal) {
  auto* info = static_cast<_TFDecalMovingInfo*>(decal->extra);
  VertexLock lock(vertexBuffer);
  if (!info || !info->node || !info->node->currentTransform || !lock.v) return;
  float m[4][4];
  info->node->currentTransform->GetMatrix(m);
  float normal[4];
  bmGCMatMultiplyVector2(normal, m, info->localNormal);
  _TBPrimVertex* run = lock.v + decal->firstVertex;
  for (int k = 0; k < decal->vertexCount; ++k) run[k].nx = normal[0], run[k].ny = normal[1], run[k].nz = normal[2];
  for (int k = 0; k < std::min<int>(decal->vertexCount, FDECAL_MAXSTOREDVERTICES); ++k) {
    float p[4];
    bmGCMatMultiplyVector2(p, m, info->localPositions[k]);
    run[k].x = p[0], run[k].y = p[1], run[k].z = p[2];
  }
}

void CFWorldNodeDecalSystem::UpdateMovingDecals() {
  for (int32_t i = 0; i < infoCount; ++i)
    if ((decals[i].flags & (FDECAL_INUSE | FDECAL_MOVING)) == (FDECAL_INUSE | FDECAL_MOVING))
      PositionDecalFromNode(&decals[i]);
}

// A null node removes the moving decals of all nodes. Removal leaves the records where they are,
// so the walk by index can go on.
void CFWorldNodeDecalSystem::RemoveDecalsAttachedTo(CFWorldNodeAdvanced* node) {
  for (int32_t i = 0; i < infoCount; ++i) {
    _TFDecalInfo& decal = decals[i];
    if ((decal.flags & (FDECAL_INUSE | FDECAL_MOVING)) != (FDECAL_INUSE | FDECAL_MOVING)) continue;
    if (node && static_cast<_TFDecalMovingInfo*>(decal.extra)->node != node) continue;
    removeDecal(&decal);
  }
}

// A negative cosAngle or distance takes the node's own setting. The vertices are stored as laid,
// with their mean as the centre to turn about; in a simple square the doubled corners are opposite
// ones, so the mean is still its middle.
void CFWorldNodeDecalSystem::MakeDecalCameraFacing(_TFDecalInfo* decal, float cosAngle, float distance) {
  if (!decal || (decal->flags & (FDECAL_MOVING | FDECAL_CAMERAFACING))) return;
  _TFDecalCameraFacingInfo* info = AllocateDecalCameraFacingInfo();
  if (!info) return;
  decal->flags |= FDECAL_CAMERAFACING;
  decal->extra = info;
  info->distance = distance < 0.0f ? facingDistance : distance;
  info->cosAngle = cosAngle < 0.0f ? facingCosAngle : cosAngle;
  VertexLock lock(vertexBuffer);
  if (!lock.v) return;
  const _TBPrimVertex* run = lock.v + decal->firstVertex;
  info->facing[0] = run[0].nx, info->facing[1] = run[0].ny, info->facing[2] = run[0].nz, info->facing[3] = 1.0f;
  const int stored = std::min<int>(decal->vertexCount, FDECAL_MAXSTOREDVERTICES);
  float sum[3] = {};
  for (int k = 0; k < stored; ++k) {
    float* p = info->positions[k];
    p[0] = run[k].x, p[1] = run[k].y, p[2] = run[k].z, p[3] = 1.0f;
    for (int i = 0; i < 3; ++i) sum[i] += p[i];
  }
  for (int i = 0; i < 3; ++i) info->centre[i] = stored > 0 ? sum[i] / float(stored) : 0.0f;
  // Without a camera the decal is facing but keeps its place until an Update turns it.
  if (const float* eye = eyePosition()) UpdateCameraFacingDecal(decal, eye);
}

// Turns the stored vertices, not those in the buffer, so that repeated turns do not add up errors.
void CFWorldNodeDecalSystem::UpdateCameraFacingDecal(_TFDecalInfo* decal, const float* eye) {
  auto* info = static_cast<_TFDecalCameraFacingInfo*>(decal->extra);
  if (!info) return;
  const float d[3] = {eye[0] - info->centre[0], eye[1] - info->centre[1], eye[2] - info->centre[2]};
  const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (dd <= 0.0f) return;
  const float s = fApproxSqrt(dd);
  const float dir[3] = {d[0] / s, d[1] / s, d[2] / s};
  const bool close = info->distance > 0.0f && s <= info->distance;
  const float along = dir[0] * info->facing[0] + dir[1] * info->facing[1] + dir[2] * info->facing[2];
  // Beyond the close distance a decal turns only after the eye has left its last facing by more
  // than the angle: with cosAngle 0.985, an eye 5 degrees off gives 0.996 and nothing is done. A
  // cosAngle of 1 or more turns it at each call.
  if (!close && info->cosAngle < 1.0f && along >= info->cosAngle) return;
  float r[3][3];
  const float back[3] = {-dir[0], -dir[1], -dir[2]};
  bmVanillaVectorNorm(r[2], back);
  const float* f = r[2];
  // The side axis is normally level. That form shrinks to nothing for an eye straight above or
  // below, so there the axis is built in the y z plane instead.
  const float side[3] = {std::fabs(dir[1]) > 0.999f ? 0.0f : f[2], std::fabs(dir[1]) > 0.999f ? f[2] : 0.0f,
                         std::fabs(dir[1]) > 0.999f ? -f[1] : -f[0]};
  bmVanillaVectorNorm(r[0], side);
  bmVanillaVectorCross(r[1], r[2], r[0]);
  for (int i = 0; i < 3; ++i) info->facing[i] = dir[i];
  VertexLock lock(vertexBuffer);
  if (!lock.v) return;
  _TBPrimVertex* run = lock.v + decal->firstVertex;
  for (int k = 0; k < std::min<int>(decal->vertexCount, FDECAL_MAXSTOREDVERTICES); ++k) {
    const float* p = info->positions[k];
    const float q[3] = {p[0] - info->centre[0], p[1] - info->centre[1], p[2] - info->centre[2]};
    float turned[3];
    // The stored offset's x, y and z are laid along the side, up and view axes, so a decal laid
    // flat in z ends up square to the eye.
    for (int i = 0; i < 3; ++i) turned[i] = q[0] * r[0][i] + q[1] * r[1][i] + q[2] * r[2][i] + info->centre[i];
    run[k].x = turned[0], run[k].y = turned[1], run[k].z = turned[2];
  }
  for (int k = 0; k < decal->vertexCount; ++k) run[k].nx = dir[0], run[k].ny = dir[1], run[k].nz = dir[2];
}

// --- Ageing and replacement ------------------------------------------------------------------------------------

_TFDecalInfo* CFWorldNodeDecalSystem::FindOldestDecal(EFDecalType type) {
  // The list runs from the least life left upwards, so the first decal of the right kind is the
  // answer: oldest means nearest to its end, not first laid. Fresh and permanent decals are passed
  // over, and the result is null if there is nothing else.
  if (decalCount == 0) return nullptr;
  _TFDecalInfo* oldest = nullptr;
  oldestLife = FLT_MAX;
  for (int32_t i = ageFirst; i >= 0; i = ageLinks[i].after) {
    _TFDecalInfo& decal = decals[i];
    const uint32_t flags = decal.flags;
    if (!(flags & FDECAL_INUSE) || (flags & (FDECAL_PERMANENT | FDECAL_FRESH))) continue;
    const bool moving = (flags & FDECAL_MOVING) != 0, facing = (flags & FDECAL_CAMERAFACING) != 0;
    const bool kind = type == FDECALTYPE_ANY || (type == FDECALTYPE_PLAIN && !moving && !facing) ||
                      (type == FDECALTYPE_MOVING && moving) || (type == FDECALTYPE_CAMERAFACING && facing);
    if (!kind) continue;
    oldest = &decal;
    oldestLife = decal.life;
    break;
  }
  if (type == FDECALTYPE_ANY) oldestDecal = oldest;
  return oldest;
}

int CFWorldNodeDecalSystem::RemoveOldestDecal(EFDecalType type) {
  // A choice noted by Update or an earlier search is used without searching again; removeDecal
  // clears it, so that it cannot serve twice.
  _TFDecalInfo* decal = type == FDECALTYPE_ANY && oldestDecal && (oldestDecal->flags & FDECAL_INUSE)
                            ? oldestDecal
                            : FindOldestDecal(type);
  if (!decal) return 0;
  removeDecal(decal);
  return 1;
}

// Gives back what a decal holds: its list entry, its vertices and its moving or facing info. The
// two kind flags are cleared last because they tell which sort of info extra points to.
void CFWorldNodeDecalSystem::removeDecal(_TFDecalInfo* decal) {
  unlistAge(int32_t(decal - decals));
  decal->flags &= ~FDECAL_INUSE;
  FreeVertices(decal->firstVertex, 0);
  if ((decal->flags & FDECAL_MOVING) && decal->extra) {
    --movingCount;
    static_cast<_TFDecalMovingInfo*>(decal->extra)->inUse = 0;
  } else if ((decal->flags & FDECAL_CAMERAFACING) && decal->extra) {
    --facingCount;
    static_cast<_TFDecalCameraFacingInfo*>(decal->extra)->inUse = 0;
  }
  decal->flags &= ~(FDECAL_MOVING | FDECAL_CAMERAFACING);
  decal->extra = nullptr;
  if (oldestDecal == decal) oldestDecal = nullptr;
}

void CFWorldNodeDecalSystem::Update() {
  CFWorldNode::Update();
  if (decalCount == 0) {
    setDecalPolling(false);
    return;
  }
  const int32_t interval = std::max(1, facingInterval);
  // Spreads the turning over frames: one facing decal in every interval is turned, and the start
  // shifts by one each frame. With an interval of 3 and six such decals, flip count 0 turns the
  // first and fourth, 1 the second and fifth, 2 the third and sixth.
  uint32_t countdown = bFlipCount % uint32_t(interval) + 1u;
  const float* eye = eyePosition();
  oldestDecal = nullptr;
  oldestLife = FLT_MAX;
  for (int32_t i = firstRecordToScan(); i < infoCount; ++i) {
    _TFDecalInfo& decal = decals[i];
    if (!(decal.flags & FDECAL_INUSE)) {
      unlistAge(i);
      continue;
    }
    if (decal.flags & FDECAL_FRESH) {
      decal.flags &= ~FDECAL_FRESH;
    } else if (!(decal.flags & FDECAL_PERMANENT)) {
      // A decal laid with no life left (0 or less) lasts until it is replaced.
      const bool mortal = decal.life > 0.0f;
      // Decals laid with a life of 0 go on counting below zero, so those that have aged longer
      // come first for replacement.
      decal.life -= CFSystem::deltaTSeconds;
      if (mortal && decal.life <= 0.0f) {
        removeDecal(&decal);
        continue;
      }
      if (decal.life < oldestLife) {
        oldestDecal = &decal;
        oldestLife = decal.life;
      }
    }
    // Out of order here is put right below.
    if (decal.flags & FDECAL_PERMANENT)
      unlistAge(i);
    else if (!ageLinks[i].listed)
      linkAgeAfter(i, ageLast);
    if ((decal.flags & FDECAL_CAMERAFACING) && eye && --countdown == 0) {
      UpdateCameraFacingDecal(&decal, eye);
      countdown = uint32_t(interval);
    }
  }
  sortAges();
}

// --- The age list ----------------------------------------------------------------------------------------------

bool CFWorldNodeDecalSystem::agesBefore(int32_t a, int32_t b) const {
  // Equal lives are ordered by index, so that the place of two records is settled even then.
  const float la = decals[a].life, lb = decals[b].life;
  return la < lb || (!(lb < la) && a < b);
}

void CFWorldNodeDecalSystem::linkAgeAfter(int32_t i, int32_t before) {
  AgeLink& link = ageLinks[i];
  link.before = before;
  link.after = before < 0 ? ageFirst : ageLinks[before].after;
  (link.after < 0 ? ageLast : ageLinks[link.after].before) = i;
  (before < 0 ? ageFirst : ageLinks[before].after) = i;
  link.listed = 1;
}

void CFWorldNodeDecalSystem::unlistAge(int32_t i) {
  // Does nothing for a record that is not listed, so callers need not check.
  if (!ageLinks || !ageLinks[i].listed) return;
  AgeLink& link = ageLinks[i];
  (link.before < 0 ? ageFirst : ageLinks[link.before].after) = link.after;
  (link.after < 0 ? ageLast : ageLinks[link.after].before) = link.before;
  link = AgeLink{-1, -1, 0};
}

// Searches from both ends at once, so a record that belongs near either end is placed in a few
// steps.
void CFWorldNodeDecalSystem::listAge(int32_t i) {
  // front: the first that does not come before i; back: the last that does.
  for (int32_t front = ageFirst, back = ageLast;; front = ageLinks[front].after, back = ageLinks[back].before) {
    if (front < 0 || !agesBefore(front, i)) {
      linkAgeAfter(i, front < 0 ? ageLast : ageLinks[front].before);
      return;
    }
    if (back < 0 || agesBefore(back, i)) {
      linkAgeAfter(i, back);
      return;
    }
  }
}

// An insertion sort, close to a single pass because lives mostly fall by the same amount. Order
// can change when a fresh decal skips its first step: lives of 5.0 (fresh) and 5.01 become 5.0 and
// about 4.99, and the second moves ahead. The next record is noted first because relinking changes
// the links of i.
void CFWorldNodeDecalSystem::sortAges() {
  for (int32_t i = ageFirst; i >= 0;) {
    const int32_t next = ageLinks[i].after;
    int32_t before = ageLinks[i].before;
    if (before >= 0 && agesBefore(i, before)) {
      unlistAge(i);
      while (before >= 0 && agesBefore(i, before)) before = ageLinks[before].before;
      linkAgeAfter(i, before);
    }
    i = next;
  }
}

void CFWorldNodeDecalSystem::Render_Foreground(TFRoomViewInfo*) {
  if (decalCount == 0) {
    setDecalPolling(false);
    return;
  }
  // Done at the draw, so that attached decals use their nodes' transforms as they stand now.
  UpdateMovingDecals();
  if (zBias != 0.0f) bdSetZBias(zBias);
  // Decals lie in the world: a node drawn before in the pass (the sky's sun, a sprite batch) may have left
  // the screen's or the sprites' projection set.
  bdSetProjectionMode(1, 0);
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, texture);
  if (!fApplyNodeRenderStates(this)) {
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  }
  // A positive first entry is the number of leading free cells, and so the index of the first used
  // one: with cells 0 to 5 free and 17 the last in use, 12 vertices are drawn from 6 on.
  const int first = runTable[0] > 0 ? runTable[0] : 0;
  if (vertexBuffer && highWater >= first)
    bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, vertexBuffer, first, highWater - first + 1);
  if (zBias != 0.0f) bdSetZBias(0.0f);
}

CFWorldNode* NodeFactory_CFWorldNodeDecalSystem() { return bkNew(0x100D) CFWorldNodeDecalSystem(); }
