// The world-script records of the physical world: the "simulation" node's
// tuning, the prop part of every simulation object, the simulation item
// body classes (CECSimBody and its shape classes), "simulation_object",
// "collision_node" and "joint".
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/world_writer.h"
#include "world/CFEntityClass.h"

namespace tools {

/// A "simulation" node's values in file order.
struct WorldSimulationRecord {
  float gravity[3] = {0.0f, -9.8f, 0.0f};  // scaled by the world's scale
  float methodParameter = 0.0f;
  float rate = 60.0f;         // steps per second
  float minimumRate = 20.0f;  // 0: the world never advances
  int32_t method = 0;
  int32_t maxContacts = 64;
  int32_t sleepMode = 2;  // 0 never, 1 quick, other grouped
  int32_t noContactRows = 0;
  int32_t noJointRows = 0;
  int32_t solverToken = 1;
  int32_t bodyCacheSize = 0;
  int32_t maxJoints = 0;
  int32_t maxPointsPerContact = 0;
  float unused16 = 0.0f;
  float maxLinearSpeed = 100.0f;
  float maxAngularSpeed = 100.0f;
  float dragFactor = 0.0f;
  float springFactor = 1.0f;
  float sleepLinearVelocity = 0.1f;
  float sleepAngularVelocity = 0.5f;
  float sleepLinearAcceleration = 5.0f;
  float sleepAngularAcceleration = 40.0f;
  int32_t sleepTimer = 1;
  int32_t unscaled = 0;
  float sleepDelay = 0.5f;
  float restDrift = 0.1f;
  float restTurn = 0.1f;
  int32_t unused30 = 0, unused31 = 0;
  int32_t workspaceJoints = 0;
  int32_t constraintRows = 0;
};

/// The prop part of a record, after the advanced record.
struct WorldPropRecord {
  int32_t lightmapped = 0;
  int32_t useAnimTree = 0;
  int32_t animationSlots = 0;
  bool hasDrawDistance = false;
  float drawDistance = 0.0f;
  int32_t actorDeploy = 1;
  std::vector<std::pair<std::string, float>> levels;  // mesh name, switch distance ("x.lmp" names a lightmap layer)
  int32_t levelCount = -1;  // the count written; -1: the number of levels (another value makes a bad record)
  std::string animation = "<nomesh>";
  int32_t animationDeploy = 1;
  uint32_t defaultAnimation = 0;
  int32_t defaultAnimFlag = 0;
  int32_t castsShadow = 0;
  std::string shadowMesh = "<nomesh>";
  int32_t shadowDeploy = 1;
  int32_t lit = 0;
  int32_t maxLights = 3;
  int32_t ownLightingRig = 0;
  int32_t ownAmbient = 0;
  int32_t spin = 0;
  int32_t unscaledActor = 0;
  std::string collisionMesh = "<nomesh>";  // "<merged>" merges the shape into a compound root
  int32_t collisionDeploy = 1;
};

/// A simulation item body class ("SimBodyBox", "SimBodyPlane", ...) with its values; the shape fields used
/// follow the class.
struct WorldSimBodyClass {
  std::string name = "SimBodyBox";
  uint32_t signature = 0;  // 0: the class's own
  int32_t exclude = 0;
  uint32_t collisionGroups = 0;
  uint32_t ignoredGroups = 0;
  int32_t material = 0;
  float mass = 1.0f;
  int32_t dynamic = 1;
  float offset[3] = {};
  float rotation[3] = {};  // degrees
  uint32_t flags = 0;      // the class's flag word (FSIMBODY_* bits), written one int per bit
  int32_t collisionMode = 0;
  uint32_t collisionParent = 0;
  int32_t rotationAxis = 0;
  float inertiaScale = 1.0f;
  float gravityScale = 1.0f;
  float verticalSnap = 0.0f;
  float size[3] = {1.0f, 1.0f, 1.0f};  // box
  int32_t anchored = 0, anchorAxis = 0;
  float radius = 0.5f, height = 1.0f;  // sphere, cylinder, capsule, cone
  float normal[3] = {0.0f, 1.0f, 0.0f};  // plane
  int32_t bounded = 0;
  float width = 500.0f, depth = 500.0f;
};

/// A system class ("SimSystem", "SimSystemRagDoll", "SimSystemBuoyancyBox", ...) with its values; the rag doll
/// and buoyancy fields used follow the class.
struct WorldSimSystemClass {
  std::string name;
  uint32_t signature = 0;  // 0: the class's own
  int32_t exclude = 0;
  uint32_t collisionGroups = 0;
  uint32_t ignoredGroups = 0;
  int32_t material = 0;
  float massScale = 1.0f;
  float collisionOffset[3] = {};
  float rotation[3] = {};
  uint32_t flags = 0;  // the class's first flag word (FSIMSYS_* bits), written one int per bit
  int32_t animType = 0;
  uint32_t collisionParent = 0;  // node name CRCs
  uint32_t attachNode = 0;
  int32_t collisionMode = 0;
  int32_t groupNodeFlags = 0;
  uint32_t bodyFlags = 0;  // the second flag word (FSIMSYSBODY_* bits)
  float inertiaScale = 1.0f;
  float gravityScale = 1.0f;
  float animBodyMassMultiplier = 1.0f;
  float jointFriction = 0.0f;
  float jointSize = 0.0f;
  float jointSpringA = 0.0f, jointSpringB = 0.0f, jointSpringC = 0.0f;
  float torsoRadius = 10.0f, torsoLength = 15.0f;  // rag doll, the class's defaults
  float torsoOffset[3] = {};
  float surfaceHeight = 1.0f, surfaceArea = 1.0f, density = 1.0f, viscosity = 1.0f, dragFactor = 0.0f;  // buoyancy
  float size[3] = {1.0f, 1.0f, 1.0f};  // box
  float radius = 0.5f, height = 1.0f;  // sphere, cylinder, capsule, cone
  float normal[3] = {0.0f, 1.0f, 0.0f};  // plane
};

/// A "simulation_object"'s values after the node record.
struct WorldSimObjectRecord {
  WorldAdvancedRecord advanced;
  WorldPropRecord prop;
  int32_t kind = 0;  // 0 body, 1 system, 2 plain
  WorldSimBodyClass body;  // kind 0; an empty name writes "<noentclass>"
  int32_t compoundRoot = 0;
  WorldSimSystemClass system;  // kind 1; an empty name writes "<noentclass>"
  std::string systemData = "none";
  int32_t systemDeploy = 1;
};

/// A "collision_node"'s values after the node record: seven flag ints, then the division count.
struct WorldCollisionNodeRecord {
  int32_t dynamic = 0;             // 0x1
  int32_t automaticBounds = 1;     // 0x40
  int32_t noSelfPairs = 0;         // 0x4
  int32_t noSiblingsOrList = 0;    // 0x80
  int32_t noSiblings = 0;          // 0x100
  int32_t notInList = 0;           // 0x200
  int32_t ownBox = 1;              // 0x400, which the reader always sets
  int32_t division = 0;            // stored as a signed byte; below 2 never divided
};

/// A "joint"'s values after the node record.
struct WorldJointRecord {
  int32_t type = 0;
  uint32_t nodeA = 0, bodyKeyA = 0;  // name CRCs; node 0 is the world
  uint32_t nodeB = 0, bodyKeyB = 0;
  float anchorB[3] = {};
  int32_t enabled = 1, rows = 1, limitRows = 0, breakable = 0, worldAxes = 0, radial = 0;
  float springFactor = 1.0f, limitSpringFactor = 1.0f, dampingFactor = 1.0f;
  float jointSize = 0.0f;
  float linearFriction = 0.0f, angularFriction = 0.0f;
  float breakForce = 0.0f;  // written only when breakable
  float activationDistance = 0.0f;
  int32_t axes[3] = {0, 1, 2};
  float angles[4] = {};  // degrees; a pair of zeros is no limit
  float parameters[10] = {};
};

/// The descriptor of a simulation item, body or system class by name, or null.
const TFEntityClassDescriptor* simClassDescriptor(const std::string& name);
/// The number of values a record of the simulation class of that name holds (0 for an unknown name).
int32_t simClassValueCount(const std::string& name);

}  // namespace tools
