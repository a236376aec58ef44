// The dispatcher and its tables, built from the families' rows before main.
#include <atomic>
#include <cstring>
#include <utility>

#include "collision/pair_table.h"
#include "kernel/debug.h"

// Picks and runs the collision test for two body types, from tables filled once during static
// initialisation. The pair table starts with placeholder, constant and null cells, then takes the
// rows of the families in kFamilies; the element tables are copied from it, and the bounds tables
// are filled separately. bcCollide maps each body type to a collision type, calls the cell it
// finds and tidies the records that come back. Clashing rows are logged and counted in
// bColTableDuplicates rather than stopping the program.
const float bcEpsilon = 0.002f;
const float bcSquaredEpsilon = 0.1f;
const float bcMinimumMotion = 0.0002f;
const float bcMinimumMotionInternal = 0.0001f;
const float bcMinimumSize = 0.00001f;
// The fallback normal where a contact gives no direction, such as a segment passing through a
// sphere's centre.
const float defaultNormal[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const float defaultNormal2D[2] = {1.0f, 0.0f};
_TBCollision bLastCollision[2];

// Indexed by body type, giving the row or column in the tables below. Several body types can share
// one: entries 6 and 7 both give 6. A body type added without an entry here would silently become
// collision type 0.
const int32_t bUniqueCollisionTypes[BBODYTYPE_COUNT] = {0, 1,  2,  3,  4,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10,
                                                        10, 11, 11, 12, 12, 13, 14, 15, 15, 16, 16, 17, 18, 19, 20};
// In the order of the collision types, so a new type must be inserted at its own index. The -1 and
// 0 entries are not struct sizes, and code that copies by size has to check for them.
const int32_t bColSizeList[BCOLLTYPE_COUNT] = {
    int32_t(sizeof(_TBCollisionPoint)),        int32_t(sizeof(_TBCollisionLine)),
    int32_t(sizeof(_TBCollisionTriangle)),     int32_t(sizeof(_TBCollisionPlane)),
    int32_t(sizeof(_TBCollisionTriangleList)), int32_t(sizeof(void*)),  // a mesh geometry holds its pointer
    int32_t(sizeof(_TBCollisionAACylinder)),   int32_t(sizeof(_TBCollisionCylinder)),
    int32_t(sizeof(_TBCollisionAABox)),        int32_t(sizeof(_TBCollisionBox)),
    int32_t(sizeof(_TBCollisionSphere)),       int32_t(sizeof(_TBCollisionAACapsule)),
    int32_t(sizeof(_TBCollisionCapsule)),      -1,
    int32_t(sizeof(_TBCollisionTriangleList)), int32_t(sizeof(_TBCollisionAACone)),
    int32_t(sizeof(_TBCollisionCone)),         -1,
    0,                                         0,
    -1,
};

// The first index is shape A's type and the second shape B's. A null cell means no test, and
// bcCollide then reports no contact.
TBCollisionTest bColFuncList[BCOLLTYPE_COUNT][BCOLL_TABLE_COLUMNS];
TBCollisionTest bColPrimTriFuncList[BCOLL_TABLE_COLUMNS];
TBCollisionTest bColTriPrimFuncList[BCOLL_TABLE_COLUMNS];
TBCollisionTest bColPrimSphereFuncList[BCOLL_TABLE_COLUMNS];
TBCollisionTest bColSpherePrimFuncList[BCOLL_TABLE_COLUMNS];
TBCollisionBoundsFunction bColPrimBoundsList[BCOLL_TABLE_COLUMNS];
TBCollisionStaticBoundsFunction bColPrimStaticBoundsList[BCOLL_TABLE_COLUMNS];
int bColTableDuplicates = 0;

int bcCollideFalse(const void*, const void*, const float*, const float*, const float*, int, _TBCollision*, int) {
  return 0;
}

// Reads neither shape. It writes one made-up record, with only the fields the flags ask for: time
// 0, the origin, the default normal and depth 0.
int bcCollideTrue(const void*, const void*, const float*, const float*, const float*, int flags, _TBCollision* out,
                  int max) {
  if (max < 1) return 0;
  if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
  static const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (flags & BCOLLFLAG_POINT) std::memcpy(out->point, origin, sizeof out->point);
  if (flags & BCOLLFLAG_NORMAL) std::memcpy(out->normal, defaultNormal, sizeof out->normal);
  if (flags & BCOLLFLAG_POSITION) std::memcpy(out->positionA, origin, sizeof out->positionA);
  if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
  return 1;
}

namespace {

// The stand-in of a cell whose test is not built yet: one log line per cell, no records.
template <int A, int B>
int pendingTest(const void*, const void*, const float*, const float*, const float*, int, _TBCollision*, int) {
  // Each pair of types instantiates its own flag, and the atomic exchange lets only the first
  // caller print, even when several threads arrive together.
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) bkPrintf("bcCollide: ERROR - no test for collision types %d and %d yet\n", A, B);
  return 0;
}

template <int A, int... B>
constexpr void pendingRow(TBCollisionTest (&row)[BCOLL_TABLE_COLUMNS], std::integer_sequence<int, B...>) {
  ((row[B] = &pendingTest<A, B>), ...);
}
template <int... A>
constexpr auto pendingTable(std::integer_sequence<int, A...>) {
  // An array cannot be returned from a function, so it is wrapped in a struct. The empty braces
  // leave columns past the last type null.
  struct Table {
    TBCollisionTest cell[BCOLLTYPE_COUNT][BCOLL_TABLE_COLUMNS];
  } t{};
  (pendingRow<A>(t.cell[A], std::make_integer_sequence<int, BCOLLTYPE_COUNT>{}), ...);
  return t;
}
constexpr auto kPending = pendingTable(std::make_integer_sequence<int, BCOLLTYPE_COUNT>{});

// A family missing from this list never reaches the tables. Order matters only when two families
// claim one cell, where the earlier one keeps it.
const TBCollisionFamily* const kFamilies[] = {
    &bcListTests,          &bcConeAsCylinderTests, &bcMeshTests,        &bcPointTests,     &bcSphereTests,          &bcTriangleTests,
    &bcSphereTriangleTests, &bcTriangleAABoxTests, &bcTriangleTriangleTests, &bcSphereSolidTests, &bcLineTests,
    &bcLineRoundTests,     &bcAABoxTests,       &bcAACapsuleTests, &bcAAConeTests,          &bcAACylinderTests,
    &bcBoxTests,           &bcCapsuleTests,     &bcConeTests,      &bcCylinderTests,
};

// A plane has no row as first shape in the pair table, but it is a normal column as second shape.
bool emptyRow(int t) { return t == BCOLLTYPE_PLANE || t == BCOLLTYPE_COMPOUND || t == BCOLLTYPE_USER; }
bool emptyColumn(int t) { return t == BCOLLTYPE_COMPOUND || t == BCOLLTYPE_USER || t >= BCOLLTYPE_COUNT; }
bool constantType(int t) { return t == BCOLLTYPE_NEVER || t == BCOLLTYPE_ALWAYS; }
bool validType(int t) { return t >= 0 && t < BCOLLTYPE_COUNT; }

// The other code of a triangle list, or -1.
int twin(int t) {
  return t == BCOLLTYPE_TRILIST ? BCOLLTYPE_TRILIST2 : t == BCOLLTYPE_TRILIST2 ? BCOLLTYPE_TRILIST : -1;
}

void place(TBCollisionTest& cell, int a, int b, TBCollisionTest test) {
  // Null and placeholder cells are free. A real test is never overwritten, so the first one placed
  // stays.
  if (cell && !bcCollisionTestIsPending(cell)) {
    ++bColTableDuplicates;
    bkPrintf("bcCollide: ERROR - two tests for collision types %d and %d\n", a, b);
    return;
  }
  cell = test;
}

void placeAll(TBCollisionTest (&table)[BCOLLTYPE_COUNT][BCOLL_TABLE_COLUMNS], int a, int b, TBCollisionTest test) {
  // A row for one triangle list code fills the cells of both. A list against a sphere fills two
  // cells, and a list against a list fills four. A family that named both codes itself would
  // therefore be reported as a duplicate.
  const int as[2] = {a, twin(a)}, bs[2] = {b, twin(b)};
  for (int i : as)
    for (int j : bs)
      if (i >= 0 && j >= 0) place(table[i][j], i, j, test);
}

// Tests whose first shape is a plane: only the walkers' element tables hold them.
TBCollisionTest planeFirst[BCOLL_TABLE_COLUMNS];

void buildPairTable() {
  for (int a = 0; a < BCOLLTYPE_COUNT; ++a)
    for (int b = 0; b < BCOLL_TABLE_COLUMNS; ++b) {
      TBCollisionTest& cell = bColFuncList[a][b];
      // The order of these checks decides the overlaps. NEVER beats ALWAYS whichever side it is
      // on, and a constant row is filled even in columns that are otherwise empty.
      if (a == BCOLLTYPE_NEVER) cell = bcCollideFalse;
      else if (a == BCOLLTYPE_ALWAYS) cell = b == BCOLLTYPE_NEVER ? bcCollideFalse : bcCollideTrue;
      else if (emptyRow(a) || emptyColumn(b)) cell = nullptr;
      else if (b == BCOLLTYPE_NEVER) cell = bcCollideFalse;
      else if (b == BCOLLTYPE_ALWAYS) cell = bcCollideTrue;
      else cell = kPending.cell[a][b];
    }
  for (int t = 0; t < BCOLL_TABLE_COLUMNS; ++t)
    planeFirst[t] = t < BCOLLTYPE_COUNT ? kPending.cell[BCOLLTYPE_PLANE][t] : nullptr;

  for (const TBCollisionFamily* f : kFamilies)
    for (int i = 0; i < f->pairCount; ++i) {
      const TBCollisionPairRow& r = f->pairs[i];
      if (!validType(r.typeA) || !validType(r.typeB) || constantType(r.typeA) || constantType(r.typeB)) {
        bkPrintf("bcCollide: ERROR - family %s names no cell (%d, %d)\n", f->name, r.typeA, r.typeB);
        continue;
      }
      // This must come before the emptyRow check, which would reject a plane row.
      if (r.typeA == BCOLLTYPE_PLANE) {
        place(planeFirst[r.typeB], r.typeA, r.typeB, r.test);
        continue;
      }
      if (emptyRow(r.typeA) || emptyColumn(r.typeB)) {
        bkPrintf("bcCollide: ERROR - family %s fills the empty cell (%d, %d)\n", f->name, r.typeA, r.typeB);
        continue;
      }
      placeAll(bColFuncList, r.typeA, r.typeB, r.test);
    }
}

void buildElementTables() {
  for (int t = 0; t < BCOLL_TABLE_COLUMNS; ++t) {
    const bool none = t == BCOLLTYPE_COMPOUND || t == BCOLLTYPE_USER || constantType(t) || t >= BCOLLTYPE_COUNT;
    if (none) {
      bColPrimTriFuncList[t] = bColTriPrimFuncList[t] = bColPrimSphereFuncList[t] = bColSpherePrimFuncList[t] =
          nullptr;
      continue;
    }
    // The plane's row in the pair table is null, so its triangle test comes from planeFirst.
    bColPrimTriFuncList[t] = t == BCOLLTYPE_PLANE ? planeFirst[BCOLLTYPE_TRIANGLE] : bColFuncList[t][BCOLLTYPE_TRIANGLE];
    bColPrimSphereFuncList[t] = t == BCOLLTYPE_PLANE ? nullptr : bColFuncList[t][BCOLLTYPE_SPHERE];
    // A triangle or sphere meets a triangle list's first code as a plane: the walkers never reach it.
    const int b = t == BCOLLTYPE_TRILIST ? BCOLLTYPE_PLANE : t;
    bColTriPrimFuncList[t] = bColFuncList[BCOLLTYPE_TRIANGLE][b];
    bColSpherePrimFuncList[t] = bColFuncList[BCOLLTYPE_SPHERE][b];
  }
}

void buildBoundsTables() {
  for (const TBCollisionFamily* f : kFamilies)
    for (int i = 0; i < f->boundsCount; ++i) {
      const TBCollisionBoundsRow& r = f->bounds[i];
      if (!validType(r.type)) continue;
      const int types[2] = {r.type, twin(r.type)};
      for (int t : types) {
        if (t < 0) continue;
        if (bColPrimBoundsList[t] || bColPrimStaticBoundsList[t]) {
          ++bColTableDuplicates;
          bkPrintf("bcCollide: ERROR - two bounds functions for collision type %d\n", t);
          continue;
        }
        bColPrimBoundsList[t] = r.swept;
        bColPrimStaticBoundsList[t] = r.fixed;
      }
    }
}

// buildElementTables copies cells from bColFuncList and planeFirst, so it has to run after
// buildPairTable. A bcCollide call from another static initialiser that runs earlier finds null
// cells and returns 0.
[[maybe_unused]] const bool kTablesBuilt = [] {
  buildPairTable();
  buildElementTables();
  buildBoundsTables();
  return true;
}();

bool solidBodyType(int type) {
  switch (type) {
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_CYLINDER: case BBODYTYPE_AABOX: case BBODYTYPE_BOX:
    case BBODYTYPE_SPHERE: case BBODYTYPE_AACAPSULE: case BBODYTYPE_CAPSULE: case BBODYTYPE_AACONE:
    case BBODYTYPE_CONE: case BBODYTYPE_SPHERELIST:
      return true;
    default:
      return false;
  }
}

void clearReference(_TBCollisionTriangleRef& r) {
  r.mesh = nullptr;
  r.triangle = 0;
  r.part = 0;
  r.userWord = 0;
}

}  // namespace

bool bcCollisionTestIsPending(TBCollisionTest test) {
  // Columns of kPending past the last type are null, so without this check a null test could match
  // one of them.
  if (!test) return false;
  for (const auto& row : kPending.cell)
    for (TBCollisionTest t : row)
      if (t == test) return true;
  return false;
}

int bcCollide(EBBodyType typeA, const void* a, EBBodyType typeB, const void* b, const float* motionA,
              const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (unsigned(typeA) >= unsigned(BBODYTYPE_COUNT) || unsigned(typeB) >= unsigned(BBODYTYPE_COUNT)) return 0;
  const TBCollisionTest test = bColFuncList[bUniqueCollisionTypes[typeA]][bUniqueCollisionTypes[typeB]];
  if (!test) return 0;
  // A solid B always gets the flag, while for other types the caller's own setting stands.
  if (solidBodyType(typeB)) flags |= BCOLLFLAG_SOLID;
  // Clears every slot the test may fill, so out must hold max records.
  for (int i = 0; i < max; ++i) out[i].started = 0;
  const int n = test(a, b, motionA, motionB, startA, flags, out, max);
  if ((flags & BCOLLFLAG_TIME) && !(flags & BCOLLFLAG_STOPATSTART))
    for (int i = 0; i < n; ++i) {
      if (out[i].time > 1.0f) out[i].time = 1.0f;
      else if (out[i].time < 0.0f) out[i].time = 0.0f;
    }
  for (int i = 0; i < n; ++i) {
    // Only a mesh side keeps its triangle reference; the others are wiped so that no stale one
    // reaches the caller.
    if (typeA != BBODYTYPE_MESH) clearReference(out[i].a);
    if (typeB != BBODYTYPE_MESH) clearReference(out[i].b);
  }
  return n;
}

// A selection sort by depth, so the records must have been made with depths. Depths 1, 3, 2 in
// descending order become 3, 1, 2 and then 3, 2, 1. Records of equal depth may change their
// relative order. A count of 0 or 1 changes nothing.
void bcOrderCollisions(_TBCollision* records, int count, int descending) {
  for (int i = 0; i + 1 < count; ++i) {
    int best = i;
    for (int j = i + 1; j < count; ++j)
      if (descending ? records[j].depth > records[best].depth : records[j].depth < records[best].depth) best = j;
    if (best != i) std::swap(records[i], records[best]);
  }
}
