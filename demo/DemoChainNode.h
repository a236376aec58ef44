// The demo world's hanging chain, registered by name ("CDemoChain").
#pragma once

class CFWorldNode;

constexpr int kDemoChainLinks = 5;

/// Where the chain's links were at the node's last update, in world units on the x-y plane it swings in: each
/// link's centre and its turn about z (radians). Seen is false until the chain has been made.
struct DemoChainPose {
  bool seen;
  float pivot[2];
  float centre[kDemoChainLinks][2];
  float angle[kDemoChainLinks];
};
extern DemoChainPose demoChainPose;

/// A new chain node. Below a simulation node, on its first update, it hangs a chain of boxes from a ball and
/// socket at its own position, held out level to the right so that it falls and swings; every 10 frames it logs
/// where the last link is and how far apart the joints' anchors have come.
CFWorldNode* NodeFactory_CDemoChain();
