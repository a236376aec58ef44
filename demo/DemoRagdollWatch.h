// The demo world's rag doll watch, registered by name ("CDemoRagdollWatch").
#pragma once

class CFWorldNode;

constexpr int kDemoRagdollMaxBodies = 16;

/// The rag doll as the watch last saw it: each member body's centre (x, y) and bounding radius, and the two
/// member bodies of each joint.
struct TDemoRagdollPose {
  bool seen;
  int bodyCount, jointCount;
  float centre[kDemoRagdollMaxBodies][2];
  float radius[kDemoRagdollMaxBodies];
  int joined[kDemoRagdollMaxBodies][2];
};
extern TDemoRagdollPose demoRagdollPose;

/// A new rag doll watch: once the world's "Ragdoll" has its system it logs its bodies and joints, then every 10
/// frames how high its lead body (the pelvis) stands above its "DollGround" and whether the doll sleeps.
CFWorldNode* NodeFactory_CDemoRagdollWatch();
