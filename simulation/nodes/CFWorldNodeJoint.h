// The joint node (type 26, "joint"): one joint between the bodies of two
// simulation objects named by node, or between one of them and the world,
// at the node's position with axes turned by the node's rotation. It makes
// the joint after loading, adds it to the nearest simulation, and with an
// activation distance solves it exactly only while the current camera is
// near, by soft forces otherwise.
#pragma once
#include <cstdint>

#include "simulation/constraints/joint.h"
#include "world/CFWorldNode.h"

// jointNodeFlags.
enum : uint32_t {
  FJOINTNODE_ROWS = 0x80000000u,       // solved as constraint rows; else soft forces only
  FJOINTNODE_BREAKABLE = 0x40000000,
  FJOINTNODE_WORLDAXES = 0x20000000,   // joint flag 0x2
  FJOINTNODE_RADIAL = 0x10000000,      // joint flag 0x80
  FJOINTNODE_LIMITROWS = 0x08000000,   // joint flag 0x20000000
  FJOINTNODE_ENABLED = 0x04000000,     // joint flag 0x1
};

/// What InitialiseFromStructure reads, in order.
struct TFJointNodeStructure {
  uint32_t nodeCrcA;
  uint32_t nodeCrcB;
  uint32_t bodyKeyA;
  uint32_t bodyKeyB;
  int32_t jointType;
  uint32_t jointNodeFlags;
  float jointSize;
  float motorTorque;
};

class CFWorldNodeJoint : public CFWorldNode {
 public:
  CFWorldNodeJoint();
  ~CFWorldNodeJoint() override;

  void ParseNode(CFMode_World* world) override;
  /// Pass 1: resolves the two nodes and makes the joint.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Pass 0: the joint leaves its simulation, then the attachments are broken.
  void PreShutdown(int pass) override;
  /// The camera-distance switch between constraint rows and soft forces.
  void Update() override;
  /// The copy takes every parsed value; it has no joint and no resolved nodes until its own fix-up.
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// A TFJointNodeStructure, or null for nothing.
  void InitialiseFromStructure(void* structure) override;
  /// Makes the joint when both named nodes have their bodies, and adds it to the nearest simulation.
  virtual void CreateJoint(CFMode_World* world);
  /// Points a joint kept out of its simulation at the named nodes' bodies of now (a reloaded system's members
  /// are new bodies); 0 when a named node has none, and the joint must stay out.
  int RebindBodies();
  /// A named node is being deleted: the joint on its bodies is deleted now, the pointer to it cleared, and no
  /// joint is made again (a cleared node would stand for the world).
  void NamedNodeDeleted(CFWorldNode* node);

  _TBJoint* joint = nullptr;
  uint32_t jointNodeFlags = 0;
  EBJointType jointType = BJOINT_BALLANDSOCKET;
  CFWorldNode* nodeA = nullptr;  // null: the world
  CFWorldNode* nodeB = nullptr;
  uint32_t bodyKeyA = 0;  // 0: member body 0 of a system object
  uint32_t bodyKeyB = 0;
  uint32_t nodeCrcA = 0;  // 0: none
  uint32_t nodeCrcB = 0;
  float anchorB[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float springFactor = 0.0f;
  float limitSpringFactor = 0.0f;
  float dampingFactor = 0.0f;
  float jointSize = 0.0f;  // 0 keeps the engine-wide size
  float linearFriction = 0.0f;
  float angularFriction = 0.0f;
  float breakForce = 0.0f;
  float activationDistance = 0.0f;  // 0 never switches
  int8_t axisIndex[3] = {};          // 0 x, 1 y, 2 z, 3 none; -1 refused
  float angles[4] = {};              // radians; FLT_MAX none
  float parameters[10] = {};         // p9 is the motor torque

 private:
  bool namedNodeGone = false;
};

CFWorldNode* NodeFactory_CFWorldNodeJoint();
