// What the ready-made players read: the controller their class names
// through a controller node, a channel as an axis or a press, the yaw of
// the camera they steer by, and the body they push.
#pragma once

#include "world/values.h"

class CFCamera;
class CFController;
class CFWorldNodeSimulationObject;
struct _TBBody;

/// The controller of the node a class value names, or null when it names no controller node.
CFController* fPlayerController(const TFNodeValue& node);
/// A channel's value divided by its range; 0 for a channel the controller does not have.
float fPlayerAxis(const CFController* controller, int channel);
/// True while the channel counts presses.
bool fPlayerPressed(const CFController* controller, int channel);
/// The yaw of the current camera, from the blended placement when it is still the camera that was
/// current before (noted) and blends from another, else from its own placement; 0 without a camera.
float fPlayerCameraYaw(CFCamera* noted);
/// The body a player pushes: the node's body, or a system object's root body while in a simulation.
_TBBody* fPlayerLeadBody(CFWorldNodeSimulationObject* node);
/// The point (0, 0, forward, 1) turned by q.
void fPlayerForward(float* out, const float* q, float forward);
