// The demo world's vehicle: a system object of the world script, built from
// the world package's "vehicle" simulation data on a ground of its own and
// driven from the remote (2 throttle, 1 brake, PLUS and MINUS steer right and
// left). Its watch is registered by name ("CDemoVehicleWatch").
#pragma once

class CFWorldNode;

/// What the vehicle section draws: the chassis and wheel positions in the ground plane (x, z) and the chassis's
/// x axis there, as the vehicle watch last saw them; seen is false while the vehicle has no system.
struct DemoVehicleView {
  bool seen;
  float chassis[2];
  float axis[2];
  float wheels[4][2];
};
extern DemoVehicleView demoVehicleView;

/// A new vehicle watch: every 20 frames it logs where the world's vehicle ("Vehicle") is and its gear.
CFWorldNode* NodeFactory_CDemoVehicleWatch();
