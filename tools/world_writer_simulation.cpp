#include "tools/world_writer_simulation.h"

#include "simulation/nodes/CECSimSystem.h"

namespace tools {

namespace {
struct ClassInfo {
  const char* name;
  int32_t values;
  uint32_t signature;
};
constexpr ClassInfo kClasses[] = {
    {"SimItem", 65, 0x60B8E3D7u},        {"SimBody", 94, 0x74D11BB2u},        {"SimBodyPlane", 100, 0xE593BD3Bu},
    {"SimBodySphere", 95, 0x2174854Du},  {"SimBodyBox", 99, 0x5D81C948u},     {"SimBodyCylinder", 98, 0xFD191FFAu},
    {"SimBodyCapsule", 98, 0xE19BE191u}, {"SimBodyCone", 98, 0x3DF67B26u},    {"SimBodyMesh", 94, 0x74D11BB2u},
    {"SimBodyAnimMesh", 94, 0x74D11BB2u},
};
const ClassInfo* find(const std::string& name) {
  for (const ClassInfo& c : kClasses)
    if (name == c.name) return &c;
  return nullptr;
}
constexpr const TFEntityClassDescriptor* kSystemClasses[] = {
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
const TFEntityClassDescriptor* findSystem(const std::string& name) {
  for (const TFEntityClassDescriptor* d : kSystemClasses)
    if (name == d->name) return d;
  return nullptr;
}
}  // namespace

int32_t simSystemValueCount(const std::string& name) {
  const TFEntityClassDescriptor* d = findSystem(name);
  return d ? fSimSystemClassValueCount(d->id) : 0;
}

uint32_t simSystemSignature(const std::string& name) {
  const TFEntityClassDescriptor* d = findSystem(name);
  return d ? d->signature : 0;
}

int32_t simBodyValueCount(const std::string& name) {
  const ClassInfo* c = find(name);
  return c ? c->values : 0;
}

uint32_t simBodySignature(const std::string& name) {
  const ClassInfo* c = find(name);
  return c ? c->signature : 0;
}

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
  if (r.hasDrawDistance) real(r.drawDistance);
  integer(r.levelCount >= 0 ? r.levelCount : static_cast<int32_t>(r.levels.size())).integer(r.actorDeploy);
  for (const auto& [mesh, distance] : r.levels) token(mesh).real(distance);
  token(r.animation).integer(r.animationDeploy).hex8(r.defaultAnimation).integer(r.defaultAnimFlag);
  integer(r.castsShadow).token(r.shadowMesh).integer(r.shadowDeploy);
  integer(r.lit).integer(r.maxLights).integer(r.ownLightingRig).integer(r.ownAmbient);
  integer(r.spin).integer(r.unscaledActor).token(r.collisionMesh).integer(r.collisionDeploy);
  if (plainProp) integer(0);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::simBodyClass(const WorldSimBodyClass& r) {
  const int32_t count = simBodyValueCount(r.name);
  entityClass(r.name, 1, 0, r.signature ? r.signature : simBodySignature(r.name), count);
  integer(r.exclude);
  for (int k = 0; k < 32; ++k) integer((r.collisionGroups >> (31 - k)) & 1);
  for (int k = 0; k < 32; ++k) integer((r.ignoredGroups >> (31 - k)) & 1);
  if (r.name == "SimItem") return *this;
  auto bit = [&](uint32_t b) { integer((r.flags & b) ? 1 : 0); };
  integer(r.material).real(r.mass).integer(r.dynamic).integer(0).integer(0);
  for (float f : r.offset) real(f);
  for (float f : r.rotation) real(f);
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
  entityClass(r.name, 1, 0, r.signature ? r.signature : simSystemSignature(r.name), simSystemValueCount(r.name));
  integer(r.exclude);
  for (int k = 0; k < 32; ++k) integer((r.collisionGroups >> (31 - k)) & 1);
  for (int k = 0; k < 32; ++k) integer((r.ignoredGroups >> (31 - k)) & 1);
  auto bit = [&](uint32_t word, uint32_t b) { integer((word & b) ? 1 : 0); };
  integer(r.defaultMaterial).real(r.massMultiplier);
  for (float f : r.rootOffset) real(f);
  real(0).real(0).real(0);
  bit(r.flags, 0x80000000u);
  bit(r.flags, 0x40000000u);
  integer(r.animationType).hex8(r.collisionTree).hex8(r.attach);
  bit(r.flags, 0x20000000u);
  integer(r.memberCollisionFilter).integer(r.memberNodeOption);
  bit(r.flags, 0x10000000u);
  bit(r.flags, 0x08000000u);
  bit(r.flags, 0x04000000u);
  for (uint32_t b = 0x80000000u; b >= 0x04000000u; b >>= 1) bit(r.memberFlags, b);
  real(r.inertiaScale);
  bit(r.memberFlags, 0x02000000u);
  real(r.gravityFactor);
  bit(r.memberFlags, 0x01000000u);
  real(r.animBodyMassMultiplier).real(r.jointFriction).real(r.jointSize);
  real(r.jointDamping).real(r.jointSpring).real(r.jointLimitSpring);
  if (r.name == "SimSystemRagDoll") {
    real(r.torsoRadius).real(r.torsoLength);
    for (float f : r.torsoBase) real(f);
  }
  if (r.name.rfind("SimSystemBuoyancy", 0) == 0) {
    real(r.baseLevel).real(r.surfaceArea).real(r.density).real(r.viscosityFactor).real(r.quadraticDrag);
    if (r.name == "SimSystemBuoyancyBox") {
      for (float f : r.size) real(f);
      integer(0).integer(0);
    } else if (r.name == "SimSystemBuoyancySphere") {
      real(r.radius);
    } else if (r.name == "SimSystemBuoyancyCylinder" || r.name == "SimSystemBuoyancyCapsule" ||
               r.name == "SimSystemBuoyancyCone") {
      real(r.radius).real(r.length).integer(0).integer(0);
    } else if (r.name == "SimSystemBuoyancyPlane") {
      for (float f : r.normal) real(f);
      integer(0).real(0).real(0);
    }
  }
  return *this;
}

WorldScriptWriter& WorldScriptWriter::simulationObject(const WorldSimObjectRecord& r) {
  advanced(r.advanced).prop(r.prop, false).integer(r.kind);
  if (r.kind == 0) {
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

WorldScriptWriter& WorldScriptWriter::joint(const WorldJointRecord& r) {
  integer(r.type).hex8(r.nodeA).hex8(r.bodyKeyA).hex8(r.nodeB).hex8(r.bodyKeyB);
  for (float f : r.anchorB) real(f);
  integer(r.enabled).integer(r.rows).integer(r.limitRows).integer(r.breakable).integer(r.worldAxes).integer(r.radial);
  real(r.springFactor).real(r.limitSpringFactor).real(r.dampingFactor).real(r.jointSize);
  real(r.linearFriction).real(r.angularFriction);
  if (r.breakable) real(r.breakForce);
  real(r.activationDistance);
  for (int32_t a : r.axes) integer(a);
  for (float f : r.angles) real(f);
  for (float f : r.parameters) real(f);
  return *this;
}

}  // namespace tools
