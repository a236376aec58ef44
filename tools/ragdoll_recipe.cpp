/*
 * Derives a simulation description and an actor node tree from one table of body parts. Both use
 * the table's indices for parentage and the same name checksums, so a body and its node carry
 * equal CRCs. A change to the table therefore reaches both.
 */
#include "tools/ragdoll_recipe.h"

#include <cstddef>
#include <functional>

#include "tools/name_crc.h"

namespace tools {

const std::vector<RagdollPart>& ragdollParts() {
  // The second value is the parent's index in this same list, so inserting or reordering rows
  // means renumbering the children.
  static const std::vector<RagdollPart> parts = {
      {"pelvis", -1, 0.0f, 0.0f, 0.22f, 4.0f},       {"chest", 0, 0.0f, 0.5f, 0.25f, 5.0f},
      {"head", 1, 0.0f, 1.0f, 0.2f, 2.0f},           {"upperarm_l", 1, -0.45f, 0.6f, 0.13f, 1.0f},
      {"forearm_l", 3, -0.85f, 0.6f, 0.12f, 0.8f},   {"upperarm_r", 1, 0.45f, 0.6f, 0.13f, 1.0f},
      {"forearm_r", 5, 0.85f, 0.6f, 0.12f, 0.8f},    {"thigh_l", 0, -0.15f, -0.45f, 0.15f, 2.0f},
      {"shin_l", 7, -0.15f, -0.9f, 0.13f, 1.5f},     {"thigh_r", 0, 0.15f, -0.45f, 0.15f, 2.0f},
      {"shin_r", 9, 0.15f, -0.9f, 0.13f, 1.5f},
  };
  return parts;
}

SimdData ragdollData() {
  const std::vector<RagdollPart>& parts = ragdollParts();
  SimdData d;
  d.systemType = 1;  // a biped
  // Body 0 keeps its default values and part i becomes body i + 1. Joint 0 also stays default,
  // because the pelvis has no parent.
  d.bodies.resize(parts.size() + 1);
  d.joints.resize(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    const RagdollPart& p = parts[i];
    d.shapes.push_back(simdSphere({0, 0, 0, 1}, p.radius, p.mass));
    SimdBody& b = d.bodies[i + 1];
    b.position = {p.x, p.y, 0, 1};
    b.shape = int32_t(i);
    b.nodeCRC[0] = nameCrc(p.node);
    b.key = nameCrc(p.node);
    if (p.parent < 0) continue;
    const RagdollPart& q = parts[size_t(p.parent)];
    SimdJoint& j = d.joints[i];  // type 0: ball and socket
    j.bodyA = p.parent + 1;
    j.bodyB = int32_t(i) + 1;
    // For the head at y 1.0 and the chest at 0.5 the anchor lies at y 0.75, joining bodies 2 and
    // 3.
    j.anchorA = j.anchorB = {0.5f * (p.x + q.x), 0.5f * (p.y + q.y), 0, 1};
  }
  return d;
}

ActrActor ragdollActor() {
  const std::vector<RagdollPart>& parts = ragdollParts();
  // The lambda calls itself through the captured std::function; the recursion ends at parts that
  // no row names as parent.
  std::function<ActrNode(int)> nodeOf = [&](int i) {
    ActrNode n;
    n.crc = nameCrc(parts[size_t(i)].node);
    for (size_t c = 0; c < parts.size(); ++c)
      if (parts[c].parent == i) n.children.push_back(nodeOf(int(c)));
    return n;
  };
  ActrActor a;
  a.roots.push_back(nodeOf(0));
  ActrSegment getUp;
  getUp.crc = getUp.groupCrc = nameCrc("getup");
  getUp.end = 10 * 1024;
  getUp.tracks.resize(parts.size());
  a.segments.push_back(getUp);
  return a;
}

}  // namespace tools
