// Fuzz target for the simulation-data loader, the walks a system builder
// makes over what it accepts, and a system built from it, stepped once in a
// simulation over a plane and deleted. The first byte picks the mode (bit 0)
// and the system's flags and scale (the other bits):
//   even: the input is a SIMD image;
//   odd: the input patches the vehicle fixture (3-byte records: 16-bit offset, xor byte).
#include <cstdint>
#include <vector>

#include "simulation/body.h"
#include "simulation/simulation.h"
#include "simulation/systems/simulation_data.h"
#include "simulation/systems/simulation_system.h"
#include "tests/simulation/simd_fixture.h"
#include "tests/support/fuzz_input.h"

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

// The system flags the first byte's upper bits choose among.
const unsigned kFlags[8] = {BSYSFLAG_MEMBERMODE,
                            BSYSFLAG_MODES,
                            BSYSFLAG_ROOTMODE,
                            BSYSFLAG_MEMBERMODE | BSYSFLAG_FIXJOINTS,
                            BSYSFLAG_MEMBERMODE | BSYSFLAG_STOREDANCHORS | BSYSFLAG_NOSELFPAIRS,
                            BSYSFLAG_MEMBERMODE | BSYSFLAG_DROPJOINTS,
                            BSYSFLAG_MODES | BSYSFLAG_NOCOLLISIONSPACE,
                            0};

void simulate(_TBSimulationData* d, uint8_t choice) {
  _TBSimulationSystem* s = bcSystemCreate(nullptr, d, int(kFlags[(choice >> 1) & 7]), 1.0f, nullptr, 0, nullptr,
                                          (choice & 0x10) ? 2.0f : 1.0f);
  if (!s) return;
  _TBSimulation* sim = bcSimulationCreate(nullptr, 16, 0, nullptr, 0, 0, 16, nullptr, 32, 8);
  bcSimulationSetMethod(sim, EBSimulationMethodType(choice >> 6), 1, 0, 0, 1.0f / 60);
  _TBCollisionPlane plane{{0, 1, 0}, 0};
  _TBBody* ground = bcBodyCreate(nullptr, bcCollisionGeometryCreate(nullptr, BBODYTYPE_PLANE, &plane, 0, nullptr, 7),
                                 nullptr, nullptr, nullptr, BBODYFLAG_OWNSGEOMETRY, 0, nullptr);
  bcSimulationAddBody(sim, ground, nullptr, nullptr);
  bcSimulationAddSystem(sim, s, nullptr, nullptr);
  if (choice & 0x20) bcSystemSetAnimType(s, BSYSANIM_ANIMATED, nullptr);
  bcSimulationStep(sim, 1.0f / 60, 0x400002, 0, 0);
  bcSimulationRemoveSystem(sim, s);
  bcSystemDelete(s);
  bcSimulationRemoveBody(sim, ground);
  bcBodyDelete(ground, 1);
  bcSimulationDelete(sim);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::dropLog();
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
    simulate(d, data[0]);
    bDeleteSimulationData(d);
  }
  return 0;
}
