// The demo world's chain watch, registered by name ("CDemoChainWatch").
#pragma once

class CFWorldNode;

constexpr int kDemoChainLinks = 5;

/// Where the chain's links were at the watch's last update, in world units on the x-y plane it swings in: each
/// link's centre and its turn about z (radians). Seen is false until the watch has found the whole chain.
struct DemoChainPose {
  bool seen;
  float pivot[2];
  float centre[kDemoChainLinks][2];
  float angle[kDemoChainLinks];
};
extern DemoChainPose demoChainPose;

/// A new chain watch: once the world's chain ("ChainLink1" to "ChainLink5", held by "ChainPin" and "ChainHinge1"
/// to "ChainHinge4") has its joints, it logs where the chain hangs from; then every 10 frames where the last link
/// is and how far apart the joints' anchors have come.
CFWorldNode* NodeFactory_CDemoChainWatch();
