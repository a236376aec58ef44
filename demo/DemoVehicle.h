// The demo world's vehicle: built from the media package's "vehicle"
// simulation data into the world's simulation, on a ground of its own, and
// driven from the remote (2 throttle, 1 brake, PLUS and MINUS steer right
// and left). Registered by name ("CDemoVehicle").
#pragma once

class CFWorldNode;

/// What the vehicle section draws: the chassis and wheel positions in the ground plane (x, z) and the chassis's
/// x axis there, as the vehicle node last saw them; seen is false until the vehicle is built.
struct DemoVehicleView {
  bool seen;
  float chassis[2];
  float axis[2];
  float wheels[4][2];
};
extern DemoVehicleView demoVehicleView;

CFWorldNode* NodeFactory_CDemoVehicle();
