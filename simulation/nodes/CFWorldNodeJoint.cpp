/*
 * Turns a parsed description into one joint between two bodies, or between a body and the world,
 * and looks after it while its nodes change. ParseNode only stores values; fix-up pass 1 finds the
 * named nodes and calls CreateJoint, which makes nothing if a named node has no body yet and can
 * be called again. RebindBodies and NamedNodeDeleted deal with bodies that are replaced or go
 * away, and Update switches the way the joint is solved by camera distance. The node owns the
 * joint, and the simulation only has it added and removed.
 */
#include "simulation/nodes/CFWorldNodeJoint.h"

#include <cstring>

#include "framework/CFCamera.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/systems/simulation_system.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {

// Radians per degree, so 90 in the file becomes about 1.5708.
constexpr float kDegrees = 0.017453292f;

/// The body a named node gives the joint, or null when it has none (yet): a body object's body, or a system
/// object's member body of that key (member 0 for key 0 or a key that names none).
_TBBody* bodyOf(CFWorldNode* node, uint32_t key) {
  if (node->type != FNODETYPE_SIMULATIONOBJECT) return nullptr;
  auto* object = static_cast<CFWorldNodeSimulationObject*>(node);
  if (object->kind != 1) return object->body;
  // A system object's handle reaches its system's lead body, and through it the system.
  _TBBody* lead = object->bodyHandle ? *object->bodyHandle : nullptr;
  _TBSimulationSystem* system = lead ? lead->system : nullptr;
  if (!system || system->bodyCount < 1) return nullptr;
  _TBBody* member = key ? bcSystemGetBody(system, key) : nullptr;
  return member ? member : system->bodies[0];
}

/// v = (0, 0, 0, 1) with component axis set to 1 (3 leaves it the zero direction), turned by q.
void nodeAxis(float* v, int axis, const float* q) {
  bmVanillaVectorSet(v, 0.0f, 0.0f, 0.0f, 1.0f);
  // Axis 3 writes the 1 that w already holds, so x, y and z stay zero and the rotation has nothing
  // to turn. Axis 1 with no rotation gives (0, 1, 0, 1).
  v[axis] = 1.0f;
  bmVanillaQuatRotateVector(q, v);
}

// Moves the write position on by four floats, so the order of the calls decides the layout of the
// parameter block.
void putVector(float*& at, const float* v) {
  std::memcpy(at, v, 4 * sizeof(float));
  at += 4;
}

}  // namespace

CFWorldNodeJoint::CFWorldNodeJoint() : CFWorldNode(FNODETYPE_JOINT, 0) {}

CFWorldNodeJoint::~CFWorldNodeJoint() {
  if (joint) bcJointDelete(joint);
  joint = nullptr;
}

// Values are read strictly in file order, so a read added, dropped or moved here shifts all those
// after it.
void CFWorldNodeJoint::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  jointType = static_cast<EBJointType>(p->fGetNextInt());
  nodeCrcA = p->fGetNextHex8(0);
  bodyKeyA = p->fGetNextHex8(0);
  nodeCrcB = p->fGetNextHex8(0);
  bodyKeyB = p->fGetNextHex8(0);
  for (int k = 0; k < 3; ++k) anchorB[k] = p->fGetNextFloat();
  anchorB[3] = 1.0f;
  static constexpr uint32_t kFlags[6] = {FJOINTNODE_ENABLED,   FJOINTNODE_ROWS,      FJOINTNODE_LIMITROWS,
                                         FJOINTNODE_BREAKABLE, FJOINTNODE_WORLDAXES, FJOINTNODE_RADIAL};
  jointNodeFlags = 0;
  for (uint32_t bit : kFlags)
    if (p->fGetNextInt()) jointNodeFlags |= bit;
  springFactor = p->fGetNextFloat();
  limitSpringFactor = p->fGetNextFloat();
  dampingFactor = p->fGetNextFloat();
  jointSize = p->fGetNextFloat();
  linearFriction = p->fGetNextFloat();
  angularFriction = p->fGetNextFloat();
  // The force is in the file only when the breakable flag was set; reading it regardless would
  // take the activation distance in its place.
  if (jointNodeFlags & FJOINTNODE_BREAKABLE) breakForce = p->fGetNextFloat();
  activationDistance = p->fGetNextFloat();
  // Per-frame updates serve only the distance switch, so a joint without one does not ask for
  // them.
  if (activationDistance != 0.0f) SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  int32_t axes[3];
  for (int32_t& a : axes) a = p->fGetNextInt();
  for (int k = 0; k < 4; ++k) angles[k] = p->fGetNextFloat() * kDegrees;
  // Angles come in pairs, 0 with 1 and 2 with 3. A pair of two zeros means no limit and becomes
  // FLT_MAX, while 0 and 45 keep their values.
  for (int k = 0; k < 4; k += 2)
    if (angles[k] == 0.0f && angles[k + 1] == 0.0f) angles[k] = angles[k + 1] = FLT_MAX;
  for (float& v : parameters) v = p->fGetNextFloat();

  // Axis numbers index a vector: 3 is the zero direction, anything else outside 0 to 2 makes no joint.
  bool refused = false;
  for (int k = 0; k < 3; ++k)
    if (axes[k] < 0 || axes[k] > 3) {
      bkPrintf("CFWorldNodeJoint::ParseNode: ERROR - axis number %d is not 0, 1, 2 or 3; no joint is made\n",
               int(axes[k]));
      refused = true;
    }
  // The planar types name two axes lying in the plane, and the first is replaced by the remaining
  // one, the plane's normal. Axes 0 and 2 give 3 - 2 = 1, axes 0 and 1 give 2, and axes 1 and 2
  // give 0.
  if (!refused && (jointType == BJOINT_PLANAR || jointType == BJOINT_TWISTABLEPLANAR))
    axes[0] = axes[0] && axes[1] ? 0 : axes[0] ? 3 - axes[0] : 3 - axes[1];
  // The -1 makes CreateJoint return before the number can index a vector.
  for (int k = 0; k < 3; ++k) axisIndex[k] = refused ? int8_t(-1) : static_cast<int8_t>(axes[k]);
}

void CFWorldNodeJoint::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  if (pass != 1) return;
  nodeA = nodeCrcA ? world->FindNodeByCrc(nodeCrcA, nullptr, 0) : nullptr;
  nodeB = nodeCrcB ? world->FindNodeByCrc(nodeCrcB, nullptr, 0) : nullptr;
  CreateJoint(world);
}

void CFWorldNodeJoint::CreateJoint(CFMode_World*) {
  // A joint once made stays; system objects bring it in and out of the simulation.
  if (joint || namedNodeGone) return;
  _TBBody* a = nullptr;
  _TBBody* b = nullptr;
  // A named node without a body ends the attempt with nothing changed. Going on would pass null,
  // which stands for the world.
  if (nodeA && !(a = bodyOf(nodeA, bodyKeyA))) return;
  if (nodeB && !(b = bodyOf(nodeB, bodyKeyB))) return;
  for (int8_t axis : axisIndex)
    if (axis < 0 || axis > 3) return;

  // bJointSize is shared by the whole engine, so this joint's own size is in force only while it
  // is created. There must be no return between here and the restoring line at the end.
  const float keptSize = bJointSize;
  if (jointSize != 0.0f) bJointSize = jointSize;
  uint32_t flags = BJOINTFLAG_WORLDANCHORS | BJOINTFLAG_WORLDPARAMETERS;
  if (!(jointNodeFlags & FJOINTNODE_ROWS)) flags |= BJOINTFLAG_NOROWS;
  if (jointNodeFlags & FJOINTNODE_WORLDAXES) flags |= BJOINTFLAG_WORLDAXES;
  if (jointNodeFlags & FJOINTNODE_RADIAL) flags |= BJOINTFLAG_RADIAL;
  if (jointNodeFlags & FJOINTNODE_LIMITROWS) flags |= BJOINTFLAG_LIMITROWS;
  if (jointNodeFlags & FJOINTNODE_ENABLED) flags |= BJOINTFLAG_ENABLED;

  static const float kIdentity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* position = currentTransform ? currentTransform->position : kIdentity;
  const float* rotation = currentTransform ? currentTransform->rotation : kIdentity;
  float anchorA[4], anchorOfB[4];
  for (int k = 0; k < 3; ++k) {
    // Anchors are offsets from the body's position along the world axes, not turned into the
    // body's frame. A node at x = 5 with body A at x = 3 gives 2; without a body the world
    // position itself is used.
    anchorA[k] = a ? position[k] - a->position[k] : position[k];
    anchorOfB[k] = b ? anchorB[k] - b->position[k] : anchorB[k];
  }
  anchorA[3] = anchorOfB[3] = 1.0f;
  float e[3][4];
  for (int k = 0; k < 3; ++k) nodeAxis(e[k], axisIndex[k], rotation);

  const float* a1 = &angles[0];
  const float* p = parameters;
  // Each joint type writes its own sequence of axes and numbers from the start. The longest, the
  // planar ball and socket, takes three vectors and five numbers, 17 of the 20 floats.
  float block[20] = {};
  float* at = block;
  bool made = true;
  switch (jointType) {
    case BJOINT_BALLANDSOCKET:
    case BJOINT_FIXED: break;
    case BJOINT_LIMITEDBALLANDSOCKET:
      putVector(at, e[0]);
      putVector(at, e[2]);
      *at++ = a1[1], *at++ = a1[2], *at++ = a1[3];
      break;
    case BJOINT_FIXEDORIENTATION:
      // Both anchors become the same offset of one joint size along y, so the node's position
      // plays no part. This relies on bJointSize having been set above.
      bmVanillaVectorSet(anchorA, 0.0f, bJointSize, 0.0f, 1.0f);
      bmVanillaVectorCopy(anchorOfB, anchorA);
      break;
    case BJOINT_HINGE:
    case BJOINT_PLANAR:
    case BJOINT_TWISTABLEPLANAR: putVector(at, e[0]); break;
    case BJOINT_LIMITEDHINGE:
      putVector(at, e[0]);
      *at++ = a1[0], *at++ = a1[1];
      break;
    case BJOINT_SPRUNGHINGE:
      putVector(at, e[0]);
      *at++ = a1[0], *at++ = a1[1], *at++ = p[6], *at++ = p[8];
      break;
    case BJOINT_LINE:
    case BJOINT_LIMITEDLINE: {
      // The two limits along the line are turned into a midpoint and a half length. With p[0] = 4
      // and p[3] = -2, c is 1, so the anchor moves by 1 along the line and the limit passed on is
      // 3 to either side.
      const float c = 0.5f * (p[0] + p[3]);
      if (c != 0.0f)
        for (int k = 0; k < 3; ++k) anchorA[k] += c * e[1][k];
      putVector(at, e[1]);
      if (jointType == BJOINT_LIMITEDLINE) {
        putVector(at, e[0]);
        putVector(at, e[2]);
        *at++ = p[0] - c, *at++ = a1[1], *at++ = a1[2], *at++ = a1[3];
      } else {
        *at++ = p[0] - c;
      }
      break;
    }
    case BJOINT_PLANARBALLANDSOCKET:
      putVector(at, e[0]);
      putVector(at, e[1]);
      putVector(at, e[2]);
      *at++ = p[0], *at++ = p[1], *at++ = a1[1], *at++ = a1[2], *at++ = a1[3];
      break;
    case BJOINT_BOX:
      putVector(at, e[0]);
      putVector(at, e[1]);
      *at++ = p[0], *at++ = p[1], *at++ = p[2];
      break;
    // An unknown type from the file makes no joint, but still falls through to the restoring of
    // the joint size.
    default: made = false; break;
  }
  if (made) joint = bcJointCreate(nullptr, a, b, anchorA, anchorOfB, int(flags), jointType, block, nullptr);
  if (joint) {
    bcJointSetSpringFactors(joint, springFactor, dampingFactor, limitSpringFactor, dampingFactor, limitSpringFactor,
                            dampingFactor);
    bcJointSetTorque(joint, parameters[9]);
    bcJointSetFriction(joint, angularFriction, linearFriction);
    if (jointNodeFlags & FJOINTNODE_BREAKABLE) bcJointMakeBreakable(joint, 0x2000, breakForce, 0.0f, nullptr);
    // With no simulation above the node the joint still exists and is owned here, but is added to
    // none.
    if (_TBSimulation* s = fNearestSimulation(this)) bcSimulationAddJoint(s, joint, 0);
  }
  if (jointSize != 0.0f) bJointSize = keptSize;
  for (CFTransform* t : {currentTransform, nextTransform})
    if (t) t->flags |= FTRANSFORM_CHANGED;
}

int CFWorldNodeJoint::RebindBodies() {
  if (!joint) return 0;
  _TBBody* a = nullptr;
  _TBBody* b = nullptr;
  // Both bodies are looked up before anything is written, so a failure leaves the joint with its
  // old pair and not with one new body.
  if (nodeA && !(a = bodyOf(nodeA, bodyKeyA))) return 0;
  if (nodeB && !(b = bodyOf(nodeB, bodyKeyB))) return 0;
  _TBJoint* head = bJointGetHead(joint);
  const int n = bJointGetNoof(head);
  // One joint can be a run of several records, each with its own body pointers, so the whole run
  // from the head is changed. The anchors are left as they were.
  for (int i = 0; i < n; ++i) {
    head[i].bodyA = a;
    head[i].bodyB = b;
  }
  return 1;
}

void CFWorldNodeJoint::NamedNodeDeleted(CFWorldNode* node) {
  if (!node || (nodeA != node && nodeB != node)) return;
  // The joint holds the node's bodies, which go with it; deleting it takes it out of its simulation too.
  if (joint) bcJointDelete(joint);
  joint = nullptr;
  if (nodeA == node) nodeA = nullptr;
  if (nodeB == node) nodeB = nullptr;
  // CreateJoint checks this flag, since the null pointer left above would otherwise read as the
  // world.
  namedNodeGone = true;
}

void CFWorldNodeJoint::Update() {
  CFWorldNode::Update();
  if (fActionListEnded) return;  // the list deleted this node
  if (!joint || activationDistance == 0.0f || !fCurrentCamera || !fCurrentCamera->transform || !currentTransform)
    return;
  // Compares squares to save the root: a distance of 10 clears the no-rows flag while the squared
  // distance is below 100. Once this switch is in use it decides, whatever FJOINTNODE_ROWS said.
  const float d2 = bmVanillaVectorSquaredDistance(fCurrentCamera->transform->position, currentTransform->position);
  bcJointSetFlags(joint, BJOINTFLAG_NOROWS,
                  d2 < activationDistance * activationDistance ? 0u : BJOINTFLAG_NOROWS);
}

void CFWorldNodeJoint::PreShutdown(int pass) {
  // Only takes the joint out of the simulation; the destructor deletes it later.
  if (pass == 0 && joint && joint->simulation) bcSimulationRemoveJoint(joint->simulation, joint);
  CFWorldNode::PreShutdown(pass);
}

void CFWorldNodeJoint::fReplicateNodeData(CFWorldNode* node) {
  CFWorldNode::fReplicateNodeData(node);
  auto* copy = static_cast<CFWorldNodeJoint*>(node);
  copy->jointType = jointType;
  copy->nodeCrcA = nodeCrcA;
  copy->nodeCrcB = nodeCrcB;
  copy->bodyKeyA = bodyKeyA;
  copy->bodyKeyB = bodyKeyB;
  std::memcpy(copy->anchorB, anchorB, sizeof anchorB);
  copy->springFactor = springFactor;
  copy->limitSpringFactor = limitSpringFactor;
  copy->dampingFactor = dampingFactor;
  copy->jointSize = jointSize;
  copy->linearFriction = linearFriction;
  copy->angularFriction = angularFriction;
  copy->jointNodeFlags = jointNodeFlags;
  copy->breakForce = breakForce;
  copy->activationDistance = activationDistance;
  std::memcpy(copy->axisIndex, axisIndex, sizeof axisIndex);
  // These angles are already in radians with FLT_MAX for no limit, so they are copied as they are
  // and must not be converted again.
  std::memcpy(copy->angles, angles, sizeof angles);
  std::memcpy(copy->parameters, parameters, sizeof parameters);
}

// Sets only the fields the structure has. The others keep their values, which on a new node means
// zero springs, friction and angles, and x for all three axes.
void CFWorldNodeJoint::InitialiseFromStructure(void* structure) {
  if (!structure) return;
  const auto* s = static_cast<const TFJointNodeStructure*>(structure);
  nodeCrcA = s->nodeCrcA;
  nodeCrcB = s->nodeCrcB;
  bodyKeyA = s->bodyKeyA;
  bodyKeyB = s->bodyKeyB;
  jointType = static_cast<EBJointType>(s->jointType);
  jointNodeFlags = s->jointNodeFlags;
  jointSize = s->jointSize;
  parameters[9] = s->motorTorque;
}

CFWorldNode* NodeFactory_CFWorldNodeJoint() { return bkNew(0x100D) CFWorldNodeJoint(); }
