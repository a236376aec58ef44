/*
 * Writes the physics records of a world script as flat runs of values whose order is the format. A
 * simulation object is the largest: its advanced and prop parts, a kind, then a body or system
 * class. Those classes start with a head whose signature and value count come from the class
 * descriptors, while the values themselves are written by hand below. A change to a descriptor or
 * to a writer therefore has to be matched in the other.
 */
#include "tools/world_writer_simulation.h"

#include "simulation/nodes/CECSimSystem.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace tools {

namespace {
// Lookup by name sees only the classes listed here; for one left out, simClassValueCount gives 0
// and head finds no signature.
constexpr const TFEntityClassDescriptor* kClasses[] = {
    &fSimItemDescriptor,
    &fSimBodyDescriptor,
    &fSimBodyPlaneDescriptor,
    &fSimBodySphereDescriptor,
    &fSimBodyBoxDescriptor,
    &fSimBodyCylinderDescriptor,
    &fSimBodyCapsuleDescriptor,
    &fSimBodyConeDescriptor,
    &fSimBodyMeshDescriptor,
    &fSimBodyAnimMeshDescriptor,
    &fSimSystemDescriptor,
    &fSimSystemRagDollDescriptor,
    &fSimSystemBuoyancyDescriptor,
    &fSimSystemBuoyancyBoxDescriptor,
    &fSimSystemBuoyancyConeDescriptor,
    &fSimSystemBuoyancyMeshDescriptor,
    &fSimSystemBuoyancyCylinderDescriptor,
    &fSimSystemBuoyancySphereDescriptor,
    &fSimSystemBuoyancyCapsuleDescriptor,
    &fSimSystemBuoyancyPlaneDescriptor,
};

/// The record's head from the class's descriptor: its signature (or the record's own) and value count.
void head(WorldScriptWriter& w, const std::string& name, uint32_t signature) {
  // An unknown name is still written, with a count of 0 and, unless the record gives its own, a
  // signature of 0.
  const TFEntityClassDescriptor* d = simClassDescriptor(name);
  w.entityClass(name, 1, 0, signature ? signature : d ? d->signature : 0u, simClassValueCount(name));
}
}  // namespace

const TFEntityClassDescriptor* simClassDescriptor(const std::string& name) {
  for (const TFEntityClassDescriptor* d : kClasses)
    if (name == d->name) return d;
  return nullptr;
}

int32_t simClassValueCount(const std::string& name) {
  const TFEntityClassDescriptor* d = simClassDescriptor(name);
  if (!d) return 0;
  // The rows need a named variable because the layout below only points into them; they must
  // outlive the count.
  const std::vector<TFValueDescriptor> rows = worldEntityClassRows(*d);
  // Tokens are counted rather than rows, as one row can stand for several written values.
  return worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d->blockSize});
}

// This writes 33 values. The numbers in the unused names are positions counted from one: gravity
// takes 1 to 3, unused16 is the 16th value and unused30 the 30th.
WorldScriptWriter& WorldScriptWriter::simulation(const WorldSimulationRecord& r) {
  for (float g : r.gravity) real(g);
  real(r.methodParameter).real(r.rate).real(r.minimumRate);
  integer(r.method).integer(r.maxContacts).integer(r.sleepMode).integer(r.noContactRows).integer(r.noJointRows);
  integer(r.solverToken).integer(r.bodyCacheSize).integer(r.maxJoints).integer(r.maxPointsPerContact);
  real(r.unused16).real(r.maxLinearSpeed).real(r.maxAngularSpeed).real(r.dragFactor).real(r.springFactor);
  real(r.sleepLinearVelocity).real(r.sleepAngularVelocity).real(r.sleepLinearAcceleration);
  real(r.sleepAngularAcceleration);
  integer(r.sleepTimer).integer(r.unscaled).real(r.sleepDelay).real(r.restDrift).real(r.restTurn);
  integer(r.unused30).integer(r.unused31).integer(r.workspaceJoints).integer(r.constraintRows);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::prop(const WorldPropRecord& r, bool plainProp) {
  integer(r.lightmapped).integer(r.useAnimTree).integer(r.animationSlots).integer(r.hasDrawDistance);
  // The distance is present only when the flag before it is 1, so the two must change together.
  if (r.hasDrawDistance) real(r.drawDistance);
  // A levelCount of 0 or more replaces the real count but not the pairs below: with two levels, -1
  // writes 2, while 5 writes 5 and still two pairs.
  integer(r.levelCount >= 0 ? r.levelCount : static_cast<int32_t>(r.levels.size())).integer(r.actorDeploy);
  for (const auto& [mesh, distance] : r.levels) token(mesh).real(distance);
  token(r.animation).integer(r.animationDeploy).hex8(r.defaultAnimation).integer(r.defaultAnimFlag);
  integer(r.castsShadow).token(r.shadowMesh).integer(r.shadowDeploy);
  integer(r.lit).integer(r.maxLights).integer(r.ownLightingRig).integer(r.ownAmbient);
  integer(r.spin).integer(r.unscaledActor).token(r.collisionMesh).integer(r.collisionDeploy);
  // A plain prop ends with one more value, which simulationObject leaves out by passing false.
  if (plainProp) integer(0);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::simBodyClass(const WorldSimBodyClass& r) {
  head(*this, r.name, r.signature);
  integer(r.exclude);
  // Groups go out one integer per bit, highest bit first: 0x00000003 becomes thirty zeros and then
  // two ones.
  for (int k = 0; k < 32; ++k) integer((r.collisionGroups >> (31 - k)) & 1);
  for (int k = 0; k < 32; ++k) integer((r.ignoredGroups >> (31 - k)) & 1);
  // An item has no more than exclude and the two group masks, 65 values after the head.
  if (r.name == "SimItem") return *this;
  auto bit = [&](uint32_t b) { integer((r.flags & b) ? 1 : 0); };
  integer(r.material).real(r.mass).integer(r.dynamic).integer(0).integer(0);
  for (float f : r.offset) real(f);
  for (float f : r.rotation) real(f);
  // The twelve highest flag bits are written in falling order down to 0x00100000, with other
  // values in between. Lower bits of the word are never written.
  bit(0x80000000u);
  bit(0x40000000u);
  bit(0x20000000u);
  integer(r.collisionMode).hex8(r.collisionParent);
  bit(0x10000000u);
  bit(0x08000000u);
  bit(0x04000000u);
  integer(r.rotationAxis);
  bit(0x02000000u);
  bit(0x01000000u);
  real(r.inertiaScale);
  bit(0x00800000u);
  real(r.gravityScale);
  bit(0x00400000u);
  real(r.verticalSnap);
  bit(0x00200000u);
  bit(0x00100000u);
  // The shape values depend on the exact class name; a name that matches no branch ends after the
  // common values.
  if (r.name == "SimBodyPlane") {
    for (float f : r.normal) real(f);
    integer(r.bounded).real(r.width).real(r.depth);
  } else if (r.name == "SimBodySphere") {
    real(r.radius);
  } else if (r.name == "SimBodyBox") {
    for (float f : r.size) real(f);
    integer(r.anchored).integer(r.anchorAxis);
  } else if (r.name == "SimBodyCylinder" || r.name == "SimBodyCapsule" || r.name == "SimBodyCone") {
    real(r.radius).real(r.height).integer(r.anchored).integer(r.anchorAxis);
  }
  return *this;
}

WorldScriptWriter& WorldScriptWriter::simSystemClass(const WorldSimSystemClass& r) {
  head(*this, r.name, r.signature);
  integer(r.exclude);
  for (int k = 0; k < 32; ++k) integer((r.collisionGroups >> (31 - k)) & 1);
  for (int k = 0; k < 32; ++k) integer((r.ignoredGroups >> (31 - k)) & 1);
  auto bit = [&](uint32_t word, uint32_t b) { integer((word & b) ? 1 : 0); };
  integer(r.material).real(r.massScale);
  for (float f : r.collisionOffset) real(f);
  for (float f : r.rotation) real(f);
  bit(r.flags, 0x80000000u);
  bit(r.flags, 0x40000000u);
  integer(r.animType).hex8(r.collisionParent).hex8(r.attachNode);
  bit(r.flags, 0x20000000u);
  integer(r.collisionMode).integer(r.groupNodeFlags);
  bit(r.flags, 0x10000000u);
  bit(r.flags, 0x08000000u);
  bit(r.flags, 0x04000000u);
  // Writes the six highest bits of bodyFlags, 0x80000000 to 0x04000000. The next two follow
  // separately because the scales stand between them.
  for (uint32_t b = 0x80000000u; b >= 0x04000000u; b >>= 1) bit(r.bodyFlags, b);
  real(r.inertiaScale);
  bit(r.bodyFlags, 0x02000000u);
  real(r.gravityScale);
  bit(r.bodyFlags, 0x01000000u);
  real(r.animBodyMassMultiplier).real(r.jointFriction).real(r.jointSize);
  real(r.jointSpringA).real(r.jointSpringB).real(r.jointSpringC);
  if (r.name == "SimSystemRagDoll") {
    real(r.torsoRadius).real(r.torsoLength);
    for (float f : r.torsoOffset) real(f);
  }
  // This is a prefix test, so each buoyancy class writes the five shared values, and one without a
  // branch below writes nothing further.
  if (r.name.rfind("SimSystemBuoyancy", 0) == 0) {
    real(r.surfaceHeight).real(r.surfaceArea).real(r.density).real(r.viscosity).real(r.dragFactor);
    if (r.name == "SimSystemBuoyancyBox") {
      for (float f : r.size) real(f);
      // Constant zeros fill the two places where a body box has anchored and anchorAxis.
      integer(0).integer(0);
    } else if (r.name == "SimSystemBuoyancySphere") {
      real(r.radius);
    } else if (r.name == "SimSystemBuoyancyCylinder" || r.name == "SimSystemBuoyancyCapsule" ||
               r.name == "SimSystemBuoyancyCone") {
      real(r.radius).real(r.height).integer(0).integer(0);
    } else if (r.name == "SimSystemBuoyancyPlane") {
      for (float f : r.normal) real(f);
      // These stand where a body plane has bounded, width and depth.
      integer(0).real(0).real(0);
    }
  }
  return *this;
}

WorldScriptWriter& WorldScriptWriter::simulationObject(const WorldSimObjectRecord& r) {
  advanced(r.advanced).prop(r.prop, false).integer(r.kind);
  // The kind just written tells which block follows. Kind 0 adds a body class and compoundRoot,
  // kind 1 a system class and its data; any other kind adds nothing.
  if (r.kind == 0) {
    // An empty name must not reach simBodyClass, which would write a full set of values after the
    // head.
    if (r.body.name.empty()) noEntityClass();
    else simBodyClass(r.body);
    integer(r.compoundRoot);
  } else if (r.kind == 1) {
    if (r.system.name.empty()) noEntityClass();
    else simSystemClass(r.system);
    token(r.systemData).integer(r.systemDeploy);
  }
  return *this;
}

WorldScriptWriter& WorldScriptWriter::collisionNode(const WorldCollisionNodeRecord& r) {
  integer(r.dynamic).integer(r.automaticBounds).integer(r.noSelfPairs).integer(r.noSiblingsOrList);
  integer(r.noSiblings).integer(r.notInList).integer(r.ownBox).integer(r.division);
  return *this;
}

// A joint has 38 values, or 39 when breakable.
WorldScriptWriter& WorldScriptWriter::joint(const WorldJointRecord& r) {
  integer(r.type).hex8(r.nodeA).hex8(r.bodyKeyA).hex8(r.nodeB).hex8(r.bodyKeyB);
  for (float f : r.anchorB) real(f);
  integer(r.enabled).integer(r.rows).integer(r.limitRows).integer(r.breakable).integer(r.worldAxes).integer(r.radial);
  real(r.springFactor).real(r.limitSpringFactor).real(r.dampingFactor).real(r.jointSize);
  real(r.linearFriction).real(r.angularFriction);
  // The force sits in the middle of the record, so writing it for an unbreakable joint would shift
  // every later value by one place.
  if (r.breakable) real(r.breakForce);
  real(r.activationDistance);
  for (int32_t a : r.axes) integer(a);
  for (float f : r.angles) real(f);
  for (float f : r.parameters) real(f);
  return *this;
}

}  // namespace tools
