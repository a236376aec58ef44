// A rag doll of eleven spheres: simulation data of a biped (pelvis, chest,
// head, two-part arms and legs, joined by ten ball joints with the pelvis as
// the lead body) and an actor whose node tree follows the joints, one node a
// body, with a clip "getup" to stand up with. The doll stands in a T pose in
// the x-y plane, the pelvis at the origin.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/actr_writer.h"
#include "tools/simd_writer.h"

namespace tools {

/// One body of the doll: the name of its actor node, its parent body (-1 for the pelvis), its place, radius and
/// mass. Each body but the pelvis hangs from its parent by a ball joint halfway between them.
struct RagdollPart {
  const char* node;
  int parent;
  float x, y, radius, mass;
};

/// The doll's bodies, parents before children.
const std::vector<RagdollPart>& ragdollParts();
/// The simulation data: body record n + 1 is part n, joint record n is the joint of part n.
SimdData ragdollData();
/// The actor: the nodes of the parts in a tree of the same shape, and the clip "getup" of 10 frames.
ActrActor ragdollActor();

}  // namespace tools
