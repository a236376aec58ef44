// The tests of the round shapes that work in another shape's frame, pinned
// byte for byte: seeded random poses and motions of every pair among
// triangles, boxes, cylinders, cones and capsules, run through the table
// cells into a poisoned buffer, and each pair's returned records hashed.
// A change to how those tests turn into a frame and back must leave every
// hash as it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "collision/collision.h"

namespace {

// Guards the results of 81 ordered shape pairs by hashing them. For each pair HashPair seeds one
// generator, has Make fill A and then B from it, draws the motions, calls the table cell directly
// and folds what comes back into a 64-bit hash, which the test compares with kPinned. All draws
// come from that one stream, so adding, dropping or reordering a single draw shifts each later
// pose and changes the hashes. They rest just as much on the pose count, the record capacity, the
// flag sets, the numbering of the body types and the layout of _TBCollision.
constexpr int kPoses = 300;
// The capacity handed to each test. A pair that finds more contacts is cut off here, so raising it
// could change the hashes.
constexpr int kMax = 4;

// Owns the random stream. It is passed by reference, because a copy would replay the same numbers
// for the second shape.
struct Pose {
  std::mt19937 random;
  // From the generator's bits alone, so that every standard library draws the same poses.
  float Uniform(float lo, float hi) { return lo + (hi - lo) * float(random() >> 8) * (1.0f / 16777216.0f); }
  // Takes three draws, in the order x, y, z, each within reach of 0; the fourth component is fixed
  // and uses none.
  void Point(float* p, float reach) {
    for (int k = 0; k < 3; ++k) p[k] = Uniform(-reach, reach);
    p[3] = 1.0f;
  }
  // Draws four components and divides them by their length, since a rotation needs a unit
  // quaternion: (1, 1, 1, 1) has length 2 and becomes (0.5, 0.5, 0.5, 0.5).
  void Orientation(float* q) {
    float l = 0.0f;
    for (int k = 0; k < 4; ++k) {
      q[k] = Uniform(-1.0f, 1.0f);
      l += q[k] * q[k];
    }
    l = std::sqrt(l);
    for (int k = 0; k < 4; ++k) q[k] /= l;
  }
};

// Any shape of the pairs below, filled for its type.
union Shape {
  _TBCollisionTriangle triangle;
  _TBCollisionAABox aabox;
  _TBCollisionBox box;
  _TBCollisionAACylinder aacylinder;
  _TBCollisionCylinder cylinder;
  _TBCollisionCapsule capsule;
};

// Fills s with a random shape of the given type. The cases differ in how many numbers they draw,
// so the type of A also decides where B's numbers begin in the stream.
void Make(EBBodyType type, Pose& pose, Shape* s) {
  // Clears the whole union, so that words a case does not fill hold 0 rather than what the stack
  // held.
  std::memset(s, 0, sizeof *s);
  switch (type) {
    case BBODYTYPE_TRIANGLE: {
      _TBCollisionTriangle& t = s->triangle;
      for (auto& v : t.vertex) pose.Point(v, 1.5f);
      float e1[3], e2[3];
      // The two edges leaving vertex 0. Their cross product follows the vertex order by the
      // right-hand rule: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives the normal (0, 0, 1).
      for (int k = 0; k < 3; ++k) e1[k] = t.vertex[1][k] - t.vertex[0][k], e2[k] = t.vertex[2][k] - t.vertex[0][k];
      const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (int k = 0; k < 3; ++k) t.normal[k] = n[k] / l;
      t.normal[3] = 1.0f;
      break;
    }
    case BBODYTYPE_AABOX: {
      float c[4];
      pose.Point(c, 1.0f);
      for (int k = 0; k < 3; ++k) {
        // The half size is at least 0.2, so min stays below max on each axis: a centre of 0.5 and
        // a half of 0.2 span 0.3 to 0.7.
        const float half = pose.Uniform(0.2f, 1.0f);
        s->aabox.min[k] = c[k] - half;
        s->aabox.max[k] = c[k] + half;
      }
      s->aabox.min[3] = s->aabox.max[3] = 1.0f;
      break;
    }
    case BBODYTYPE_BOX:
      pose.Point(s->box.centre, 1.0f);
      for (int k = 0; k < 3; ++k) s->box.halfExtents[k] = pose.Uniform(0.2f, 1.0f);
      // The orientation is drawn after the extents here, but before radius and height in the
      // default case; each order is baked into the hashes.
      pose.Orientation(s->box.orientation);
      break;
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_AACONE: case BBODYTYPE_AACAPSULE:
      // The upright records share one layout: position, radius, height.
      pose.Point(s->aacylinder.position, 1.0f);
      // Radius and height are written through the cylinder's record for the cone and capsule too,
      // which holds only as long as the three layouts agree.
      s->aacylinder.radius = pose.Uniform(0.2f, 1.0f);
      s->aacylinder.height = pose.Uniform(0.2f, 2.0f);
      break;
    // Any type without a case of its own also lands here, so a new shape with another layout needs
    // its own case first.
    default:  // the oriented cylinder, cone and capsule share one layout too
      pose.Point(s->cylinder.position, 1.0f);
      pose.Orientation(s->cylinder.orientation);
      s->cylinder.radius = pose.Uniform(0.2f, 1.0f);
      s->cylinder.height = pose.Uniform(0.2f, 2.0f);
      break;
  }
}

// One pinned row. The pair is ordered: A against B and B against A use different cells and seeds
// and have separate hashes.
struct PairHash {
  EBBodyType a, b;
  uint64_t hash;
};

// Folds n bytes into the running hash in the FNV-1a manner: xor the byte in, then multiply, with
// overflow wrapping modulo 2 to the power 64. Since each step builds on the last, the order of
// bytes and of calls matters. Floats and ints go in as they lie in memory, so the result depends
// on the machine's byte order.
void Mix(uint64_t* h, const void* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) *h = (*h ^ static_cast<const uint8_t*>(bytes)[i]) * 0x100000001b3ull;
}

// The hash of every returned record of the pair over the seeded poses, at rest and moving, under three flag sets.
uint64_t HashPair(EBBodyType typeA, EBBodyType typeB) {
  // The body types are first mapped to table indices. Calling the cell directly skips the
  // dispatcher, so no solid flag is added and no time is clamped before hashing.
  const TBCollisionTest test = bColFuncList[bUniqueCollisionTypes[typeA]][bUniqueCollisionTypes[typeB]];
  // No pinned hash is 0, so a pair whose cell is empty fails its comparison instead of crashing.
  if (!test) return 0;
  constexpr int kAll = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_DEPTH;
  // The same poses run under each set: everything asked for, the same with normals left
  // unnormalised, and points alone with a stop at the start.
  constexpr int kFlags[] = {kAll, kAll | BCOLLFLAG_UNNORMALISED, BCOLLFLAG_POINT | BCOLLFLAG_STOPATSTART};
  // The seed comes from the types' numbers, so each pair's poses stay the same whichever other
  // pairs run, but renumbering EBBodyType would change them. Swapping A and B changes the seed as
  // well.
  Pose pose{std::mt19937(uint32_t(typeA) * 97u + uint32_t(typeB))};
  uint64_t h = 0xcbf29ce484222325ull;
  for (int i = 0; i < kPoses; ++i) {
    Shape a, b;
    Make(typeA, pose, &a);
    Make(typeB, pose, &b);
    float motionA[4], motionB[4], start[4];
    // All three vectors are drawn for every pose, even when the call below gets null for them.
    // Drawing only what is used would tie the later poses to the kind of motion.
    pose.Point(motionA, 1.0f);
    pose.Point(motionB, 0.5f);
    pose.Point(start, 2.0f);
    // With 300 poses each of the four ways comes up 75 times, and each of those runs under all
    // three flag sets.
    const int way = i % 4;  // at rest; A moving; both moving; at rest with a reference point of its own
    for (int flags : kFlags) {
      _TBCollision out[kMax];
      // The buffer is filled afresh for each call. A field the test does not write keeps 0xA5 and
      // is hashed that way, so starting or ceasing to write a field changes the hash even if the
      // other values agree.
      std::memset(out, 0xA5, sizeof out);
      // This has to follow the fill, which would otherwise leave started nonzero.
      for (auto& r : out) r.started = 0;  // as the dispatcher leaves them
      const int n = test(&a, &b, way == 1 || way == 2 ? motionA : nullptr, way == 2 ? motionB : nullptr,
                         way == 3 ? start : nullptr, flags, out, kMax);
      // The count goes in first, so a pose without contacts still leaves its mark on the hash.
      Mix(&h, &n, sizeof n);
      // Only the returned records are hashed. A count below 0 is taken as 0, since converting it
      // to size_t would give a huge length.
      Mix(&h, out, sizeof(_TBCollision) * size_t(n > 0 ? n : 0));
    }
  }
  return h;
}

// Worked out before the frame change was shared (300 poses a pair here, 20,000 when it was made); the
// triangle pair's since its swept vertices got their A position.
const PairHash kPinned[] = {
    {BBODYTYPE_TRIANGLE, BBODYTYPE_TRIANGLE, 0x87860c639c06227eull},  // its vertex sweeps now write A's position
    {BBODYTYPE_TRIANGLE, BBODYTYPE_AABOX, 0x64f82efc437ba5ccull},
    {BBODYTYPE_TRIANGLE, BBODYTYPE_BOX, 0x4e285de100e868fdull},
    {BBODYTYPE_TRIANGLE, BBODYTYPE_AACYLINDER, 0x56fa7226219bfb1cull},
    {BBODYTYPE_TRIANGLE, BBODYTYPE_CYLINDER, 0xe9d2679d8a30be21ull},
    {BBODYTYPE_TRIANGLE, BBODYTYPE_AACONE, 0x7c64a82c8221c046ull},
    {BBODYTYPE_TRIANGLE, BBODYTYPE_CONE, 0xbfcfd37ee4d27dbbull},
    {BBODYTYPE_TRIANGLE, BBODYTYPE_AACAPSULE, 0x08e3016f4beb745dull},
    {BBODYTYPE_TRIANGLE, BBODYTYPE_CAPSULE, 0xed00f9b1ea0f1897ull},
    {BBODYTYPE_AABOX, BBODYTYPE_TRIANGLE, 0x06690a08306fa88cull},
    {BBODYTYPE_AABOX, BBODYTYPE_AABOX, 0x65cb22bed340411full},
    {BBODYTYPE_AABOX, BBODYTYPE_BOX, 0x0c2673119b1e4223ull},
    {BBODYTYPE_AABOX, BBODYTYPE_AACYLINDER, 0x6b1244a9f3774ce8ull},
    {BBODYTYPE_AABOX, BBODYTYPE_CYLINDER, 0x6dfbcfcd29274bd1ull},
    {BBODYTYPE_AABOX, BBODYTYPE_AACONE, 0x0bf398756672c41aull},
    {BBODYTYPE_AABOX, BBODYTYPE_CONE, 0x9afa8fba6d25a66cull},
    {BBODYTYPE_AABOX, BBODYTYPE_AACAPSULE, 0xbcfdaa93a31a8ee1ull},
    {BBODYTYPE_AABOX, BBODYTYPE_CAPSULE, 0x4557600096383379ull},
    {BBODYTYPE_BOX, BBODYTYPE_TRIANGLE, 0x69b7fcc1f48aaf16ull},
    {BBODYTYPE_BOX, BBODYTYPE_AABOX, 0x4d25cdebe4f24af7ull},
    {BBODYTYPE_BOX, BBODYTYPE_BOX, 0xff410758a3f993bfull},
    {BBODYTYPE_BOX, BBODYTYPE_AACYLINDER, 0xd6e134cbf934b3aaull},
    {BBODYTYPE_BOX, BBODYTYPE_CYLINDER, 0x1b1d925f5c4f0284ull},
    {BBODYTYPE_BOX, BBODYTYPE_AACONE, 0x8ef94b5d4b8ea064ull},
    {BBODYTYPE_BOX, BBODYTYPE_CONE, 0x51ad7a5c09ac264eull},
    {BBODYTYPE_BOX, BBODYTYPE_AACAPSULE, 0x672f91031b66a05eull},
    {BBODYTYPE_BOX, BBODYTYPE_CAPSULE, 0x105dc36de4c82ae4ull},
    {BBODYTYPE_AACYLINDER, BBODYTYPE_TRIANGLE, 0xa252184c516c1639ull},
    {BBODYTYPE_AACYLINDER, BBODYTYPE_AABOX, 0xd0e148c8889350ebull},
    {BBODYTYPE_AACYLINDER, BBODYTYPE_BOX, 0x736a0e558bbc6cf0ull},
    {BBODYTYPE_AACYLINDER, BBODYTYPE_AACYLINDER, 0xbd3fd26a4705c274ull},
    {BBODYTYPE_AACYLINDER, BBODYTYPE_CYLINDER, 0x7618da115b5e5376ull},
    {BBODYTYPE_AACYLINDER, BBODYTYPE_AACONE, 0xae8faf6a7419ba35ull},
    {BBODYTYPE_AACYLINDER, BBODYTYPE_CONE, 0x7dd0e2da59d9c0a9ull},
    {BBODYTYPE_AACYLINDER, BBODYTYPE_AACAPSULE, 0x7510ff0cab777556ull},
    {BBODYTYPE_AACYLINDER, BBODYTYPE_CAPSULE, 0x0f894bde09a7a03dull},
    {BBODYTYPE_CYLINDER, BBODYTYPE_TRIANGLE, 0xaa52c625f84a8e50ull},
    {BBODYTYPE_CYLINDER, BBODYTYPE_AABOX, 0x6f9653df8cd71ea8ull},
    {BBODYTYPE_CYLINDER, BBODYTYPE_BOX, 0xda9bb99ff420edf0ull},
    {BBODYTYPE_CYLINDER, BBODYTYPE_AACYLINDER, 0x1d904786fd0e5687ull},
    {BBODYTYPE_CYLINDER, BBODYTYPE_CYLINDER, 0x3d52d14c41685db0ull},
    {BBODYTYPE_CYLINDER, BBODYTYPE_AACONE, 0x16e6ec8750dd51daull},
    {BBODYTYPE_CYLINDER, BBODYTYPE_CONE, 0x983346daaf3b3a99ull},
    {BBODYTYPE_CYLINDER, BBODYTYPE_AACAPSULE, 0x5530dfd89ad92db1ull},
    {BBODYTYPE_CYLINDER, BBODYTYPE_CAPSULE, 0xa8f7e00a6e2e1ccdull},
    {BBODYTYPE_AACONE, BBODYTYPE_TRIANGLE, 0x381fbd88425ea784ull},
    {BBODYTYPE_AACONE, BBODYTYPE_AABOX, 0xe4c508a1eebf1c8bull},
    {BBODYTYPE_AACONE, BBODYTYPE_BOX, 0x914d2c6265541c37ull},
    {BBODYTYPE_AACONE, BBODYTYPE_AACYLINDER, 0xee54a39d6912792full},
    {BBODYTYPE_AACONE, BBODYTYPE_CYLINDER, 0xf22e743ec7fceda1ull},
    {BBODYTYPE_AACONE, BBODYTYPE_AACONE, 0xe0441779b4359f28ull},
    {BBODYTYPE_AACONE, BBODYTYPE_CONE, 0x36dec02e3e4ae64bull},
    {BBODYTYPE_AACONE, BBODYTYPE_AACAPSULE, 0x8d5de9d190f746f0ull},
    {BBODYTYPE_AACONE, BBODYTYPE_CAPSULE, 0x5dc79f4e9d0903abull},
    {BBODYTYPE_CONE, BBODYTYPE_TRIANGLE, 0x000a6918cbd897b4ull},
    {BBODYTYPE_CONE, BBODYTYPE_AABOX, 0x294f1879bcec9bf7ull},
    {BBODYTYPE_CONE, BBODYTYPE_BOX, 0x101bec02d4ceb5caull},
    {BBODYTYPE_CONE, BBODYTYPE_AACYLINDER, 0x3e79666a55332185ull},
    {BBODYTYPE_CONE, BBODYTYPE_CYLINDER, 0x930fc300f2456098ull},
    {BBODYTYPE_CONE, BBODYTYPE_AACONE, 0xd65471b715a1ebd3ull},
    {BBODYTYPE_CONE, BBODYTYPE_CONE, 0x22c6f5330929cc58ull},
    {BBODYTYPE_CONE, BBODYTYPE_AACAPSULE, 0x774fecd6fd89d2e1ull},
    {BBODYTYPE_CONE, BBODYTYPE_CAPSULE, 0xa90b867c30e04734ull},
    {BBODYTYPE_AACAPSULE, BBODYTYPE_TRIANGLE, 0xd5f74c3b2358038cull},
    {BBODYTYPE_AACAPSULE, BBODYTYPE_AABOX, 0xfbf26ee09c43b1f4ull},
    {BBODYTYPE_AACAPSULE, BBODYTYPE_BOX, 0xebc7f402bd01ce19ull},
    {BBODYTYPE_AACAPSULE, BBODYTYPE_AACYLINDER, 0xd0ad1da3135b98ccull},
    {BBODYTYPE_AACAPSULE, BBODYTYPE_CYLINDER, 0xeca7180f8ae1b553ull},
    {BBODYTYPE_AACAPSULE, BBODYTYPE_AACONE, 0xb863c07eba47eadbull},
    {BBODYTYPE_AACAPSULE, BBODYTYPE_CONE, 0x0fe0a9ec41f5e75cull},
    {BBODYTYPE_AACAPSULE, BBODYTYPE_AACAPSULE, 0x7b34d5545380dce5ull},
    {BBODYTYPE_AACAPSULE, BBODYTYPE_CAPSULE, 0x9f7ff1db75c4f48eull},
    {BBODYTYPE_CAPSULE, BBODYTYPE_TRIANGLE, 0x6c627ce75f1a00d9ull},
    {BBODYTYPE_CAPSULE, BBODYTYPE_AABOX, 0xbbc7d539a8054cdaull},
    {BBODYTYPE_CAPSULE, BBODYTYPE_BOX, 0x10cdeef5d9b6b5d9ull},
    {BBODYTYPE_CAPSULE, BBODYTYPE_AACYLINDER, 0xc6a19728a56eecfeull},
    {BBODYTYPE_CAPSULE, BBODYTYPE_CYLINDER, 0xc48a7ed58bec61a3ull},
    {BBODYTYPE_CAPSULE, BBODYTYPE_AACONE, 0xa634d9876cbedffdull},
    {BBODYTYPE_CAPSULE, BBODYTYPE_CONE, 0x3f02ba25dd18bc69ull},
    {BBODYTYPE_CAPSULE, BBODYTYPE_AACAPSULE, 0xff87035045c7b540ull},
    {BBODYTYPE_CAPSULE, BBODYTYPE_CAPSULE, 0x1199a841e2b575caull},
};

TEST(FramePairs, RecordsStayByteForByte) {
  // A mismatch does not end the loop, so one run names every pair that changed.
  for (const PairHash& row : kPinned)
    EXPECT_EQ(HashPair(row.a, row.b), row.hash) << "pair " << int(row.a) << " against " << int(row.b);
}

}  // namespace
