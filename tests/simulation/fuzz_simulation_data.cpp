// Fuzz target for the simulation-data loader and the walks a system builder
// makes over what it accepts. The first byte picks the mode:
//   0: the input is a SIMD image;
//   1: the input patches the vehicle fixture (3-byte records: 16-bit offset, xor byte).
#include <cstdint>
#include <vector>

#include "simulation/systems/simulation_data.h"
#include "tests/simulation/simd_fixture.h"

namespace {

// Every reference the loader accepted must name a record.
void walk(const _TBSimulationData* d) {
  volatile float sink = 0;
  const int members = bSimulationDataMemberCount(d);
  for (const _TBSimulationShapeRecord& s : d->shapes) {
    if (s.type == BBODYTYPE_TRIANGLELIST || s.type == BBODYTYPE_TRIANGLELIST2)
      for (int32_t k = 0; k < s.shape.triangleList.count; ++k) sink = sink + s.shape.triangleList.triangles[k].normal[0];
    if (s.flags & BSIMSHAPE_CHAIN)
      for (int32_t at = s.next; at >= 0; at = d->shapes[size_t(at)].next) sink = sink + d->shapes[size_t(at)].mass;
  }
  for (const _TBSimulationBodyRecord& b : d->bodies) {
    sink = sink + d->shapes[size_t(b.shape)].mass;
    const int axle = bSimulationDataAxleMember(d, b.axle);
    if (axle >= members) __builtin_trap();
  }
  for (size_t j = 1; j < d->joints.size(); ++j)
    if (bSimulationDataJointMember(d, d->joints[j].bodyB) >= members) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> bytes;
  if (data[0] % 2 == 0) {
    bytes.assign(data + 1, data + size);
  } else {
    static const std::vector<uint8_t> fixture = tools::writeSimulationData(simdtest::vehicle());
    bytes = fixture;
    for (size_t i = 1; i + 3 <= size; i += 3) {
      const size_t at = (size_t(data[i]) << 8 | data[i + 1]) % bytes.size();
      bytes[at] ^= data[i + 2];
    }
  }
  _TBSimulationData* d = bDecodeSimulationData(bytes.data(), int(bytes.size()), 0);
  if (d) {
    walk(d);
    bDeleteSimulationData(d);
  }
  return 0;
}
