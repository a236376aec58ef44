// How pair tests reach the dispatch table.
//
// The tests are grouped in families, one source file each (the sphere tests,
// the axis-aligned box tests, the lists, the meshes...). A family ends with a
// table of rows, one row per pair test, and names it in one TBCollisionFamily
// record; collision/dispatch.cpp lists every family and builds bColFuncList,
// the four element tables of the list walkers and the bounds tables from the
// rows once, before main. Every cell that should hold a test but has no row
// yet holds a placeholder that logs once and finds nothing
// (bcCollisionTestIsPending tells them apart).
//
// Adding a pair test:
//   1. Write it, typed, in its family's file and declare it in the family's
//      header:  int bcCollideSphereAABox(const _TBCollisionSphere* a,
//                 const _TBCollisionAABox* b, const float* motionA,
//                 const float* motionB, const float* startA, int flags,
//                 _TBCollision* out, int max);
//   2. Add its row to the family's table:
//        BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_AABOX, bcCollideSphereAABox),
//      A row naming BCOLLTYPE_TRILIST also fills BCOLLTYPE_TRILIST2. A row
//      with BCOLLTYPE_PLANE as A (a plane is never the first shape of
//      bcCollide) fills only the element tables of the list walkers
//      (bcCollidePlaneTriangle).
//   3. Bounds functions go in the same family's bounds rows:
//        BC_BOUNDS(BCOLLTYPE_SPHERE, bcSphereGetBounds, bcSphereGetStaticBounds),
//      (BC_SWEPT_BOUNDS for a kind without a static form).
// A new family: a file with its rows and
//   const TBCollisionFamily bcFooTests = BC_FAMILY("foo", rows, bounds);
// declared below and listed in dispatch.cpp. Two rows for one cell are
// counted in bColTableDuplicates (a test keeps it at 0); the first one wins.
#pragma once
#include <cstddef>
#include <iterator>

#include "collision/collision.h"

struct TBCollisionPairRow {
  int typeA, typeB;  // EBCollisionType
  TBCollisionTest test;
};
struct TBCollisionBoundsRow {
  int type;  // EBCollisionType
  TBCollisionBoundsFunction swept;
  TBCollisionStaticBoundsFunction fixed;  // null when the kind has no static form
};
struct TBCollisionFamily {
  const char* name;
  const TBCollisionPairRow* pairs;
  int pairCount;
  const TBCollisionBoundsRow* bounds;
  int boundsCount;
};

/// Calls a typed pair test through the table's untyped signature.
template <auto test>
struct bPairAdaptor;
template <typename A, typename B,
          int (*test)(const A*, const B*, const float*, const float*, const float*, int, _TBCollision*, int)>
struct bPairAdaptor<test> {
  static int call(const void* a, const void* b, const float* motionA, const float* motionB, const float* startA,
                  int flags, _TBCollision* out, int max) {
    return test(static_cast<const A*>(a), static_cast<const B*>(b), motionA, motionB, startA, flags, out, max);
  }
};
template <auto bounds>
struct bBoundsAdaptor;
template <typename S, void (*bounds)(const S*, _TBCollisionAABox*, const float*, const float*, const float*)>
struct bBoundsAdaptor<bounds> {
  static void call(const void* s, _TBCollisionAABox* out, const float* motion, const float* u0, const float* u1) {
    bounds(static_cast<const S*>(s), out, motion, u0, u1);
  }
};
template <auto bounds>
struct bStaticBoundsAdaptor;
template <typename S, void (*bounds)(const S*, _TBCollisionAABox*)>
struct bStaticBoundsAdaptor<bounds> {
  static void call(const void* s, _TBCollisionAABox* out) { bounds(static_cast<const S*>(s), out); }
};

#define BC_PAIR(typeA, typeB, test) TBCollisionPairRow{typeA, typeB, &bPairAdaptor<test>::call}
#define BC_BOUNDS(type, swept, fixed) \
  TBCollisionBoundsRow{type, &bBoundsAdaptor<swept>::call, &bStaticBoundsAdaptor<fixed>::call}
#define BC_SWEPT_BOUNDS(type, swept) TBCollisionBoundsRow{type, &bBoundsAdaptor<swept>::call, nullptr}
#define BC_FAMILY(name, pairs, bounds) \
  TBCollisionFamily{name, pairs, int(std::size(pairs)), bounds, int(std::size(bounds))}
#define BC_PAIRS_ONLY(name, pairs) TBCollisionFamily{name, pairs, int(std::size(pairs)), nullptr, 0}
#define BC_EMPTY_FAMILY(name) TBCollisionFamily{name, nullptr, 0, nullptr, 0}

// The families; each is defined at the end of its own file.
extern const TBCollisionFamily bcListTests;            // collision/list_tests.cpp
extern const TBCollisionFamily bcConeAsCylinderTests;  // collision/cone_as_cylinder.cpp
extern const TBCollisionFamily bcMeshTests;            // collision/mesh_pairs.cpp
extern const TBCollisionFamily bcPointTests;           // collision/point_tests.cpp
extern const TBCollisionFamily bcSphereTests;          // collision/sphere_tests.cpp
extern const TBCollisionFamily bcTriangleTests;        // collision/triangle_tests.cpp
extern const TBCollisionFamily bcSphereTriangleTests;  // collision/sphere_triangle.cpp
extern const TBCollisionFamily bcTriangleAABoxTests;   // collision/triangle_aabox.cpp
extern const TBCollisionFamily bcTriangleTriangleTests;  // collision/triangle_triangle.cpp
extern const TBCollisionFamily bcSphereSolidTests;     // collision/sphere_solids.cpp
extern const TBCollisionFamily bcLineTests;            // collision/line_tests.cpp
extern const TBCollisionFamily bcLineRoundTests;       // collision/line_round_tests.cpp
extern const TBCollisionFamily bcAABoxTests;           // collision/aabox_tests.cpp
extern const TBCollisionFamily bcAACapsuleTests;       // collision/aacapsule_tests.cpp
extern const TBCollisionFamily bcAAConeTests;          // collision/aacone_tests.cpp
extern const TBCollisionFamily bcAACylinderTests;      // collision/aacylinder_tests.cpp
extern const TBCollisionFamily bcBoxTests;             // collision/box_tests.cpp
extern const TBCollisionFamily bcCapsuleTests;         // collision/capsule_tests.cpp
extern const TBCollisionFamily bcConeTests;            // collision/cone_tests.cpp
extern const TBCollisionFamily bcCylinderTests;        // collision/cylinder_tests.cpp

/// Rows that named a cell another row had already filled (0 in a sound build).
extern int bColTableDuplicates;
