/*
 * Lays a SimdData out as one zero-filled, big-endian byte buffer. writeSimulationData first works
 * out where each array starts and the total size, then writes each record through an Out cursor
 * set to that record's start. The cursors never grow the buffer, and bytes they skip stay zero.
 * The order of the write calls is the file format, so a call moved or dropped shifts the fields
 * after it in that record.
 */
#include "tools/simd_writer.h"

#include <cstring>

#include "kernel/bereader.h"

namespace tools {

namespace {

// Copies the bit pattern with memcpy, since reading a float through a uint32_t pointer is
// undefined behaviour; 1.0f gives 0x3F800000.
uint32_t bits(float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

// A write cursor over a shared buffer: copies advance separately but write to the same bytes. It
// does no bounds check, so the buffer has to be sized before the first write.
struct Out {
  std::vector<uint8_t>& bytes;
  size_t at;
  void word(uint32_t v) {
    bePut32(&bytes[at], v);
    at += 4;
  }
  void i32(int32_t v) { word(uint32_t(v)); }
  void f32(float f) { word(bits(f)); }
  void vec(const SimdVec& v) {
    for (float f : v) f32(f);
  }
  void skip(size_t n) { at += n; }
};

bool triangleList(int32_t type) { return type == 4 || type == 21; }

// Takes the cursor by value, 16 bytes into the record. The gearbox part is the longest, with 156
// of the 160 bytes left there, so a new field has to fit that space.
void controllerPart(Out o, const SimdController& c) {
  if (c.type == 4) {
    const SimdGearbox& g = c.gearbox;
    for (const SimdVec& a : g.axles) o.vec(a);
    o.f32(g.throttle);
    o.i32(g.gears);
    o.i32(g.gear);
    o.word(g.flags);
    o.f32(g.finalDrive);
    o.f32(g.shiftUpSpeed);
    o.f32(g.shiftDownSpeed);
    o.f32(g.engineSpeed);
    for (int32_t b : g.bodies) o.i32(b);
    o.f32(g.torqueScale);
    o.f32(g.bias);
    o.i32(g.bodyCount);
    o.f32(g.slipLimit);
    for (float r : g.ratios) o.f32(r);
  } else if (c.type == 5) {
    const SimdSteering& s = c.steering;
    o.f32(s.input);
    o.i32(s.entryCount);
    o.word(s.flags);
    o.f32(s.zeroAngle);
    o.f32(s.anglePerInput);
    o.f32(s.angle);
    o.f32(s.targetAngle);
    o.f32(s.maxRate);
    for (int32_t e : s.entries) o.i32(e);
  } else if (c.type == 6) {
    const SimdBrake& b = c.brake;
    for (const SimdVec& a : b.axles) o.vec(a);
    for (int32_t n : b.bodies) o.i32(n);
    o.i32(b.referenceBody);
    o.f32(b.power);
    o.word(0);
    o.i32(b.bodyCount);
    o.i32(b.mode);
    o.word(0);
    o.f32(b.gain);
    o.f32(b.maxBrake);
  }
}

}  // namespace

// Words without a value stay 0, and values past the 44th are dropped.
std::array<uint32_t, 44> simdRecord(const std::vector<float>& values) {
  std::array<uint32_t, 44> words{};
  for (size_t k = 0; k < values.size() && k < words.size(); ++k) words[k] = bits(values[k]);
  return words;
}

SimdShape simdSphere(SimdVec centre, float radius, float mass) {
  SimdShape s;
  s.type = 14;
  s.mass = mass;
  s.record = simdRecord({centre[0], centre[1], centre[2], centre[3], radius});
  return s;
}

SimdShape simdBox(SimdVec centre, SimdVec halfExtents, float mass) {
  SimdShape s;
  s.type = 12;
  s.mass = mass;
  // The 0, 0, 0, 1 after the centre is the identity turn; the fourth half extent is ignored and
  // written as 0.
  s.record = simdRecord({centre[0], centre[1], centre[2], centre[3], 0, 0, 0, 1, halfExtents[0], halfExtents[1],
                         halfExtents[2], 0});
  return s;
}

SimdShape simdCylinder(SimdVec base, float radius, float height, float mass) {
  SimdShape s;
  s.type = 6;
  s.mass = mass;
  s.record = simdRecord({base[0], base[1], base[2], base[3], radius, height});
  return s;
}

std::vector<uint8_t> writeSimulationData(const SimdData& data) {
  using namespace simd;
  // The arrays follow one another without gaps. With one shape and two bodies, bodies start at
  // 0x50 + 0xD0 = 0x120 and joints at 0x120 + 2 * 0x60 = 0x1E0.
  const size_t shapes = kHeaderSize, bodies = shapes + data.shapes.size() * kShapeSize,
               joints = bodies + data.bodies.size() * kBodySize, controllers = joints + data.joints.size() * kJointSize,
               triangles = controllers + data.controllers.size() * kControllerSize;
  // Triangles are counted by the same type test as in the shape loop below, so the space reserved
  // matches what gets written.
  size_t total = triangles;
  for (const SimdShape& s : data.shapes)
    if (triangleList(s.type)) total += s.triangles.size() * kTriangleSize;
  std::vector<uint8_t> bytes(total, 0);

  Out h{bytes, 0};
  h.word(data.storage);
  h.skip(kSystemType - 4);
  h.i32(data.systemType);
  h.word(data.flags);
  h.skip(kCounts - kFlags - 4);
  h.word(uint32_t(data.shapes.size()));
  h.word(uint32_t(data.bodies.size()));
  h.word(uint32_t(data.joints.size()));
  h.word(uint32_t(data.controllers.size()));
  h.word(data.shapes.empty() ? 0 : uint32_t(shapes));
  h.word(data.bodies.empty() ? 0 : uint32_t(bodies));
  h.word(data.joints.empty() ? 0 : uint32_t(joints));
  h.word(data.controllers.empty() ? 0 : uint32_t(controllers));

  size_t nextTriangle = triangles;
  for (size_t i = 0; i < data.shapes.size(); ++i) {
    const SimdShape& s = data.shapes[i];
    const size_t start = shapes + i * kShapeSize;
    Out o{bytes, start};
    o.i32(s.type);
    o.f32(s.mass);
    o.word(s.flags);
    o.i32(s.next);
    o.vec(s.offset);
    if (!triangleList(s.type)) {
      for (uint32_t w : s.record) o.word(w);
      continue;
    }
    o.i32(int32_t(s.triangles.size()));
    o.f32(s.listRadius);
    o.word(0);
    o.word(0);
    o.vec(s.listCentre);
    o.word(0);
    // Counted from this shape record, unlike the header's offsets, which count from the start of
    // the buffer.
    o.word(s.triangles.empty() ? 0 : uint32_t(nextTriangle - start));
    Out t{bytes, nextTriangle};
    for (const SimdTriangle& tri : s.triangles) {
      for (const SimdVec& v : tri.vertex) t.vec(v);
      t.vec(tri.normal);
    }
    nextTriangle = t.at;
  }
  for (size_t i = 0; i < data.bodies.size(); ++i) {
    const SimdBody& b = data.bodies[i];
    Out o{bytes, bodies + i * kBodySize};
    o.vec(b.position);
    o.vec(b.orientation);
    o.i32(b.shape);
    o.word(b.nodeCRC[0]);
    o.word(b.nodeCRC[1]);
    o.i32(b.material);
    o.word(b.key);
    o.word(b.flags);
    // The groups are single bytes; after six of them the two skipped bytes bring the cursor back
    // to a multiple of four.
    for (uint8_t g : b.ignoredGroups) bytes[o.at++] = g;
    o.skip(2);
    o.vec(b.centreOfMass);
    o.i32(b.axle);
  }
  for (size_t i = 0; i < data.joints.size(); ++i) {
    const SimdJoint& j = data.joints[i];
    Out o{bytes, joints + i * kJointSize};
    o.i32(j.type);
    o.i32(j.bodyA);
    o.i32(j.bodyB);
    o.i32(j.order);
    o.vec(j.anchorA);
    o.vec(j.anchorB);
    o.skip(16);
    o.word(j.reserved);
    o.word(j.flags);
    o.f32(j.breakThreshold);
    o.skip(4);
    for (uint32_t w : j.parameters) o.word(w);
  }
  for (size_t i = 0; i < data.controllers.size(); ++i) {
    const SimdController& c = data.controllers[i];
    Out o{bytes, controllers + i * kControllerSize};
    o.i32(c.type);
    o.i32(c.body);
    o.word(c.key);
    o.skip(4);
    controllerPart(o, c);
  }
  return bytes;
}

}  // namespace tools
