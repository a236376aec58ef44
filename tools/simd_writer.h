// Writer of simulation data ("SIMD"), big-endian: a header of 0x50 bytes,
// then the shape, body, joint and controller arrays, then the triangles of
// every triangle list. Each shape record's collision record is 44 words
// laid out as the native record of its type; a triangle list's record is
// count, radius, attributes, a spare word, centre, a spare word and, at
// 0x24, the offset of its triangles from the start of the shape record.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

using SimdVec = std::array<float, 4>;

struct SimdTriangle {
  std::array<SimdVec, 3> vertex{};
  SimdVec normal{0, 1, 0, 1};
};

struct SimdShape {
  int32_t type = 14;  // EBBodyType
  float mass = 1;
  uint32_t flags = 0;  // 0x1 heads a chain, 0x2 sphere list, 0x4 mass as stored
  int32_t next = -1;
  SimdVec offset{0, 0, 0, 1};
  std::array<uint32_t, 44> record{};   // the collision record's words (not for triangle lists)
  std::vector<SimdTriangle> triangles;  // triangle lists (types 4 and 21)
  float listRadius = 0;
  SimdVec listCentre{0, 0, 0, 1};
};

struct SimdBody {
  SimdVec position{0, 0, 0, 1};
  SimdVec orientation{0, 0, 0, 1};
  int32_t shape = 0;
  std::array<uint32_t, 2> nodeCRC{};
  int32_t material = -1;
  uint32_t key = 0;
  uint32_t flags = 0;
  std::array<uint8_t, 6> ignoredGroups{};
  SimdVec centreOfMass{0, 0, 0, 1};
  int32_t axle = -1;
};

struct SimdJoint {
  int32_t type = 0;  // EBJointType
  int32_t bodyA = 0, bodyB = 0;  // body record numbers
  int32_t order = 0;
  SimdVec anchorA{0, 0, 0, 1};
  SimdVec anchorB{0, 0, 0, 1};
  uint32_t reserved = 0;
  uint32_t flags = 0;  // 0x1 body A is the world, 0x2 joint flag 0x8000
  float breakThreshold = 0;
  std::array<uint32_t, 20> parameters{};
};

struct SimdGearbox {
  std::array<SimdVec, 4> axles{};
  float throttle = 0;
  int32_t gears = 2, gear = 1;
  uint32_t flags = 0;
  float finalDrive = 1, shiftUpSpeed = 5000, shiftDownSpeed = 2000, engineSpeed = 0;
  std::array<int32_t, 4> bodies{};  // body record numbers
  float torqueScale = 1, bias = 1;
  int32_t bodyCount = 1;
  float slipLimit = 0;
  std::array<float, 7> ratios{};
};

struct SimdSteering {
  float input = 0;
  std::array<int32_t, 4> entries{};  // wheel joints or bodies, as stored
  int32_t entryCount = 0;
  uint32_t flags = 0;
  float zeroAngle = 0, anglePerInput = 0, angle = 0, targetAngle = 0, maxRate = 0;
};

struct SimdBrake {
  std::array<SimdVec, 4> axles{};
  std::array<int32_t, 4> bodies{};
  int32_t referenceBody = 0;
  float power = 0;
  int32_t bodyCount = 0, mode = 0;
  float gain = 0, maxBrake = 0;
};

struct SimdController {
  int32_t type = 4;  // 4 gearbox, 5 steering, 6 brake; any other type is written with a zero part
  int32_t body = 0;  // body record number
  uint32_t key = 0;
  SimdGearbox gearbox;
  SimdSteering steering;
  SimdBrake brake;
};

struct SimdData {
  uint32_t storage = 0;
  int32_t systemType = 0;  // 0 rigid group, 1 biped, 2 drag group
  uint32_t flags = 0;      // 0x2: body record 0 is the root body
  std::vector<SimdShape> shapes;
  std::vector<SimdBody> bodies;
  std::vector<SimdJoint> joints;
  std::vector<SimdController> controllers;
};

/// Offsets of the stored header and records, for tests that patch written data.
namespace simd {
constexpr uint32_t kHeaderSize = 0x50, kSystemType = 0x20, kFlags = 0x24, kCounts = 0x30, kOffsets = 0x40;
constexpr uint32_t kShapeSize = 0xD0, kBodySize = 0x60, kJointSize = 0xA0, kControllerSize = 0xB0,
                   kTriangleSize = 64;
}  // namespace simd

/// The collision record of a shape from its floats, in the order of its native record.
std::array<uint32_t, 44> simdRecord(const std::vector<float>& values);
/// A sphere, a box (centre, half extents; unturned) and a cylinder along y (base centre, radius, height).
SimdShape simdSphere(SimdVec centre, float radius, float mass);
SimdShape simdBox(SimdVec centre, SimdVec halfExtents, float mass);
SimdShape simdCylinder(SimdVec base, float radius, float height, float mass);

/// Builds the file.
std::vector<uint8_t> writeSimulationData(const SimdData& data);

}  // namespace tools
