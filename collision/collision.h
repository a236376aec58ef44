// The collision vocabulary every pair test shares: body types and the
// collision types they collapse to, the shape records, the contact record,
// the request flags, the one test signature, the module's tolerances, and the
// dispatcher that picks a pair test from bColFuncList. How a pair test is
// written and added to the table: collision/pair_table.h.
#pragma once
#include <cstdint>

#include "kernel/maths/geometry.h"  // _TBCollisionLine, _TBCollisionLine2D
#include "kernel/maths/inertia.h"   // EBBodyType

struct _TBCollisionMesh;

/// The 21 collision types; bUniqueCollisionTypes maps each EBBodyType to one.
enum EBCollisionType {
  BCOLLTYPE_POINT = 0,
  BCOLLTYPE_LINE = 1,
  BCOLLTYPE_TRIANGLE = 2,
  BCOLLTYPE_PLANE = 3,
  BCOLLTYPE_TRILIST = 4,
  BCOLLTYPE_MESH = 5,
  BCOLLTYPE_AACYLINDER = 6,
  BCOLLTYPE_CYLINDER = 7,
  BCOLLTYPE_AABOX = 8,
  BCOLLTYPE_BOX = 9,
  BCOLLTYPE_SPHERE = 10,
  BCOLLTYPE_AACAPSULE = 11,
  BCOLLTYPE_CAPSULE = 12,
  BCOLLTYPE_COMPOUND = 13,
  BCOLLTYPE_TRILIST2 = 14,  // body type 21; every module treats it as BCOLLTYPE_TRILIST
  BCOLLTYPE_AACONE = 15,
  BCOLLTYPE_CONE = 16,
  BCOLLTYPE_USER = 17,
  BCOLLTYPE_NEVER = 18,
  BCOLLTYPE_ALWAYS = 19,
  BCOLLTYPE_SPHERELIST = 20,
  BCOLLTYPE_COUNT = 21,
};
constexpr int BBODYTYPE_COUNT = 30;
constexpr int BCOLL_TABLE_COLUMNS = 32;  // columns 21-31 are filled only in the never and always rows

// Shape records. Positions are four floats with w = 1; y is up.
struct _TBCollisionPoint {
  float position[4];
};
struct _TBCollisionTriangle {
  float vertex[3][4];  // edge 0 runs v0->v1, edge 1 v1->v2, edge 2 v2->v0
  float normal[4];     // unit face normal, w = 1
};
/// Half-space: solid where dot(normal, p) <= d; the normal points out of the solid.
struct _TBCollisionPlane {
  float normal[3];
  float d;
};
/// Also the bounding box every bounds function writes.
struct _TBCollisionAABox {
  float min[4];
  float max[4];
};
struct _TBCollisionBox {
  float centre[4];
  float orientation[4];  // quaternion x, y, z, w
  float halfExtents[4];  // along the box's local x, y, z
};
struct _TBCollisionSphere {
  float centre[4];
  float radius;
};
/// Spans position.y to position.y + height; the cone uses the same layout.
struct _TBCollisionAACylinder {
  float position[4];  // centre of the bottom disc
  float radius;
  float height;
};
/// Axis: local +y turned by the orientation, from the position to position + R(0, height, 0).
struct _TBCollisionCylinder {
  float position[4];
  float orientation[4];
  float radius;
  float height;
};
/// Core segment from the position (centre of the lower end sphere) to position + (0, height, 0).
struct _TBCollisionAACapsule {
  float position[4];
  float radius;
  float height;
};
struct _TBCollisionCapsule {
  float position[4];
  float orientation[4];
  float radius;
  float height;
};
struct _TBCollisionAACone {
  float position[4];  // reference point on the axis at the lower end
  float radius;
  float height;
};
struct _TBCollisionCone {
  float position[4];
  float orientation[4];
  float radius;
  float height;
};
struct _TBCollisionTriangleList {
  int32_t count;
  float radius;         // bounding-sphere radius; 0 = no bounding sphere
  uint32_t attributes;  // ORed into the flags of each triangle test when the list is B (top byte: bits 24-31)
  float centre[4];      // bounding-sphere centre
  _TBCollisionTriangle* triangles;
  _TBCollisionAABox* boxes;  // one per triangle, or null
};
struct _TBCollisionSphereList {
  int32_t count;  // at least 1
  _TBCollisionSphere* spheres;
};

/// Which mesh triangle a contact touched, on one side of the record.
struct _TBCollisionTriangleRef {
  const _TBCollisionMesh* mesh;  // null for a triangle list or a single shape
  uint32_t reserved;             // left alone by the collision code
  uint16_t triangle;             // index within the mesh or list
  uint16_t part;                 // feature: 1-3 vertex 0-2, 4-6 an edge, 7 the face, 8 a box's own side
  uint32_t userWord;             // the triangle's attribute word, written only with BCOLLFLAG_USERWORD
};

/// One contact. A test writes only the fields its flags ask for.
struct _TBCollision {
  float time;            // fraction of A's motion at first touch; 0 when overlapping at the start
  float angle;           // the 2-D circle test's crossing angle under BCOLLFLAG_ALLCONTACTS
  uint32_t started;      // BCOLL_STARTED, BCOLL_MARKED
  float point[4];        // world-space contact point
  float normal[4];       // out of B towards A, w = 1
  float positionA[4];    // A's reference point at the time of impact
  float depth;           // penetration along the normal, positive when overlapping
  _TBCollisionTriangleRef a, b;
};

// Bits of _TBCollision::started.
constexpr uint32_t BCOLL_STARTED = 0x1;  // a swept test found the shapes overlapping at the start
constexpr uint32_t BCOLL_MARKED = 0x4;   // about to be removed by the mesh walkers; never returned

// Request flags (the flags argument of every test).
enum : int {
  BCOLLFLAG_TIME = 0x1,
  BCOLLFLAG_POINT = 0x2,
  BCOLLFLAG_NORMAL = 0x4,
  BCOLLFLAG_POSITION = 0x8,
  BCOLLFLAG_DEPTH = 0x10,          // collectors that keep the best records prefer the deepest
  BCOLLFLAG_USERWORD = 0x40,       // copy mesh triangles' attribute words into the references
  BCOLLFLAG_SOLID = 0x100,         // B is solid: containment counts; set by bcCollide only
  BCOLLFLAG_INVERTED = 0x200,      // B's outside is solid and its normals point in
  BCOLLFLAG_UNNORMALISED = 0x400,  // leave the normal as the raw separation vector
  BCOLLFLAG_STOPATSTART = 0x800,   // a swept test overlapping at the start marks record 0 and returns 1
  BCOLLFLAG_ALLCONTACTS = 0x1000,  // report every contact of the pair, up to max
  BCOLLFLAG_LINEOPTION = 0x2000,   // internal option of the segment tests
  BCOLLFLAG_WALLONLY = 0x4000,     // cylinder wall only, no end caps (segment tests)
  BCOLLFLAG_EDGEBYTE = int(0xFF000000u),  // the mesh triangle's edge-flag byte, put there by the walkers
};
// Inner-edge bits of the edge-flag byte as they stand in the flags.
constexpr uint32_t BCOLLFLAG_INNEREDGE0 = 0x10000000u, BCOLLFLAG_INNEREDGE1 = 0x20000000u,
                   BCOLLFLAG_INNEREDGE2 = 0x40000000u;

/// Every pair test: (A, B, motion of A, motion of B, reference point of A or null, flags, out, max) -> records
/// written. Both motions null: a test at rest. The typed tests are bcCollide<A><B>(const A*, const B*, ...);
/// the tables hold them through the adaptors of collision/pair_table.h.
typedef int (*TBCollisionTest)(const void* a, const void* b, const float* motionA, const float* motionB,
                               const float* startA, int flags, _TBCollision* out, int max);
/// Swept bounds: the static box extended by the motion; the last two arguments are not read.
typedef void (*TBCollisionBoundsFunction)(const void* shape, _TBCollisionAABox* out, const float* motion,
                                          const float* unused0, const float* unused1);
typedef void (*TBCollisionStaticBoundsFunction)(const void* shape, _TBCollisionAABox* out);

// Module constants; nothing changes them.
extern const float bcEpsilon;                // 0.002
extern const float bcSquaredEpsilon;         // 0.1
extern const float bcMinimumMotion;          // 0.0002
extern const float bcMinimumMotionInternal;  // 0.0001
extern const float bcMinimumSize;            // 0.00001: a sphere below it is tested as a point
extern const float defaultNormal[4];         // (0, 0, 1, 1)
extern const float defaultNormal2D[2];       // (1, 0)
/// Working space of the segment-point, point-segment and triangle-triangle tests.
extern _TBCollision bLastCollision[2];

extern const int32_t bUniqueCollisionTypes[BBODYTYPE_COUNT];
extern const int32_t bColSizeList[BCOLLTYPE_COUNT];
/// Row: collision type of A; column: collision type of B. Null cells collide with nothing.
extern TBCollisionTest bColFuncList[BCOLLTYPE_COUNT][BCOLL_TABLE_COLUMNS];
// Element tables of the list walkers, by the other shape's collision type.
extern TBCollisionTest bColPrimTriFuncList[BCOLL_TABLE_COLUMNS];     // shape t against one triangle
extern TBCollisionTest bColTriPrimFuncList[BCOLL_TABLE_COLUMNS];     // one triangle against shape t
extern TBCollisionTest bColPrimSphereFuncList[BCOLL_TABLE_COLUMNS];  // shape t against one sphere
extern TBCollisionTest bColSpherePrimFuncList[BCOLL_TABLE_COLUMNS];  // one sphere against shape t
extern TBCollisionBoundsFunction bColPrimBoundsList[BCOLL_TABLE_COLUMNS];
extern TBCollisionStaticBoundsFunction bColPrimStaticBoundsList[BCOLL_TABLE_COLUMNS];

/// Tests A against B with the test of their collision types: adds BCOLLFLAG_SOLID for a solid B, clears
/// the started words of all max records, clamps times into [0, 1] (with BCOLLFLAG_TIME, without
/// BCOLLFLAG_STOPATSTART) and keeps triangle references only for meshes. Returns the records written.
int bcCollide(EBBodyType typeA, const void* a, EBBodyType typeB, const void* b, const float* motionA,
              const float* motionB, const float* startA, int flags, _TBCollision* out, int max);
/// Never collides: 0, touches nothing.
int bcCollideFalse(const void* a, const void* b, const float* motionA, const float* motionB, const float* startA,
                   int flags, _TBCollision* out, int max);
/// Always collides: 1, record 0 filled by the flags with time 0, point and A position (0, 0, 0, 1),
/// normal defaultNormal, depth 0; the started word is left alone.
int bcCollideTrue(const void* a, const void* b, const float* motionA, const float* motionB, const float* startA,
                  int flags, _TBCollision* out, int max);
/// Selection sort of whole records by depth, deepest first when descending; the earliest of equals wins.
void bcOrderCollisions(_TBCollision* records, int count, int descending);

/// Whether a table cell still holds the placeholder of a pair test that is not built yet.
bool bcCollisionTestIsPending(TBCollisionTest test);
